/*
 * Turns RGB pictures into PNG by two routes. encodePng gives a whole picture to stb and gathers
 * the bytes in memory, while writePngRows streams a file row by row through PngFile, and writePng
 * feeds it from a picture already held. A PngFile wants its calls in order: header, then the rows,
 * then finish. Rows pass through zlib into one fixed buffer, which goes out as an IDAT chunk
 * whenever it fills. The first failure sticks in ok_, and the later steps then return false
 * without writing.
 */
#include "engine/render/capture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <zlib.h>

#include "engine/core/log.h"

namespace lw {
namespace {
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> encodePng(const RgbImage& image) {
  std::vector<uint8_t> out;
  // stb reads width * height * 3 bytes without knowing the vector's length, so a short buffer must
  // be turned away here. The product is taken in size_t, where a large picture does not overflow
  // an int.
  if (image.width <= 0 || image.height <= 0 || image.rgb.size() < std::size_t(image.width) * image.height * 3)
    return out;
  stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 3, image.rgb.data(), image.width * 3);
  return out;
}

namespace {

constexpr int kDeflateLevel = 6;              // zlib's default: good size at a fair speed
constexpr std::size_t kChunkBytes = 1 << 16;  // compressed bytes gathered per IDAT chunk
constexpr uint8_t kFilterUp = 2;              // each row stored as its difference from the one above

// PNG stores its numbers high byte first: 800 (0x320) goes out as 00 00 03 20.
void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

/// A PNG file written chunk by chunk: the signature and header, IDAT chunks of the deflated
/// rows as they come, then the end.
class PngFile {
 public:
  PngFile(const std::string& path, std::string* error) : path_(path), error_(error), file_(std::fopen(path.c_str(), "wb"), &std::fclose) {
    if (!file_) fail(std::strerror(errno));
    zlibReady_ = deflateInit(&z_, kDeflateLevel) == Z_OK;
    if (!zlibReady_) fail("the compressor could not start");
    z_.next_out = compressed_.data();
    z_.avail_out = uInt(compressed_.size());
  }
  ~PngFile() {
    // z_ holds zlib memory only after deflateInit succeeded, which may be so even when the file
    // did not open.
    if (zlibReady_) deflateEnd(&z_);
  }
  // z_ points into this object's own buffer, and its zlib state may be ended only once, so a
  // PngFile must not be copied.
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  bool ok() const { return ok_; }
  // Returns false so that a caller can fail and return in one statement. Only the first reason is
  // logged and stored; a later one would merely follow from it.
  bool fail(const std::string& why) {
    if (!ok_) return false;
    ok_ = false;
    const std::string message = "Screen capture: cannot write " + path_ + ": " + why;
    Log::line(message);
    if (error_) *error_ = message;
    return false;
  }

  bool header(int width, int height) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!write(kSignature, sizeof kSignature)) return false;
    std::vector<uint8_t> ihdr;
    putBigEndian(ihdr, uint32_t(width));
    putBigEndian(ihdr, uint32_t(height));
    const uint8_t rest[] = {8, 2, 0, 0, 0};  // 8 bits a channel, RGB, deflate, no filter set, no interlace
    ihdr.insert(ihdr.end(), rest, rest + sizeof rest);
    return chunk("IHDR", ihdr.data(), ihdr.size());
  }
  /// One row as it is stored: its filter byte, then the bytes.
  bool row(const uint8_t* bytes, std::size_t size) { return deflateSome(bytes, size, Z_NO_FLUSH); }
  // The order matters: Z_FINISH drains zlib, flushIdat writes what is left in the buffer, and only
  // then may IEND close the picture. The flush brings out errors of buffered writes, such as a
  // full disk, while they can still be reported.
  bool finish() {
    if (!deflateSome(nullptr, 0, Z_FINISH) || !flushIdat() || !chunk("IEND", nullptr, 0)) return false;
    if (std::fflush(file_.get()) != 0) return fail(std::strerror(errno));
    return ok_;
  }

 private:
  bool write(const void* data, std::size_t size) {
    if (!ok_) return false;
    if (size && std::fwrite(data, 1, size, file_.get()) != size) return fail(std::strerror(errno));
    return true;
  }
  // The length counts the data alone, while the CRC covers the type and the data. With no data the
  // second crc32 call must be skipped, since zlib answers a null buffer with the starting value
  // and the type's CRC would be lost.
  bool chunk(const char* type, const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> head;
    putBigEndian(head, uint32_t(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size) crc = crc32(crc, data, uInt(size));
    std::vector<uint8_t> tail;
    putBigEndian(tail, uint32_t(crc));
    return write(head.data(), head.size()) && write(data, size) && write(tail.data(), tail.size());
  }
  // The bytes used are the buffer's size less the room left: 65536 - 60000 gives a chunk of 5536.
  // An empty buffer writes no chunk.
  bool flushIdat() {
    const std::size_t used = compressed_.size() - z_.avail_out;
    const bool written = !used || chunk("IDAT", compressed_.data(), used);
    z_.next_out = compressed_.data();
    z_.avail_out = uInt(compressed_.size());
    return written;
  }
  // Feeds zlib until it has taken the whole input or, with Z_FINISH, until it reports the end of
  // the stream. Small rows may give no output for a while, as zlib holds them back to compress
  // them together.
  bool deflateSome(const uint8_t* bytes, std::size_t size, int flush) {
    if (!ok_) return false;
    // zlib declares its input pointer non-const but does not write through it.
    z_.next_in = const_cast<Bytef*>(bytes);
    z_.avail_in = uInt(size);
    for (;;) {
      const int result = deflate(&z_, flush);
      if (result == Z_STREAM_ERROR) return fail("the compressor failed");
      if (z_.avail_out == 0 && !flushIdat()) return false;
      if (flush == Z_FINISH ? result == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out > 0) return true;
    }
  }

  std::string path_;
  std::string* error_;
  std::unique_ptr<FILE, int (*)(FILE*)> file_;
  z_stream z_{};
  bool zlibReady_ = false;
  bool ok_ = true;
  std::vector<uint8_t> compressed_ = std::vector<uint8_t>(kChunkBytes);
};

}  // namespace

bool writePngRows(const std::string& path, int width, int height,
                  const std::function<void(int y, uint8_t* rgb)>& fillRow, std::string* error) {
  // Checked before PngFile opens the path, so an empty picture does not truncate a file already
  // there.
  if (width <= 0 || height <= 0) {
    const std::string message = "Screen capture: cannot write " + path + ": the picture is empty";
    Log::line(message);
    if (error) *error = message;
    return false;
  }
  PngFile png(path, error);
  if (!png.ok()) return false;
  if (!png.header(width, height)) return false;
  const std::size_t rowBytes = std::size_t(width) * 3;
  // `above` starts as zeros because PNG takes the row above the first one as zero.
  std::vector<uint8_t> above(rowBytes, 0), now(rowBytes), stored(rowBytes + 1);
  stored[0] = kFilterUp;
  for (int y = 0; y < height; ++y) {
    fillRow(y, now.data());
    // The difference wraps modulo 256: 10 under 250 is stored as 16, and a reader gets back 250 +
    // 16 = 266, which is 10 again.
    for (std::size_t i = 0; i < rowBytes; ++i) stored[i + 1] = uint8_t(now[i] - above[i]);
    if (!png.row(stored.data(), stored.size())) return false;
    // After the swap `now` holds an older row, so fillRow has to write all of its bytes.
    above.swap(now);
  }
  return png.finish();
}

bool writePng(const RgbImage& image, const std::string& path, std::string* error) {
  // A picture with too few bytes is passed on with width 0, so writePngRows reports it as empty
  // and the copy below does not run.
  const bool whole = image.width > 0 && image.height > 0 && image.rgb.size() >= std::size_t(image.width) * image.height * 3;
  const int width = whole ? image.width : 0;
  return writePngRows(path, width, image.height, [&](int y, uint8_t* rgb) {
    std::memcpy(rgb, &image.rgb[std::size_t(y) * width * 3], std::size_t(width) * 3);
  }, error);
}

}  // namespace lw
