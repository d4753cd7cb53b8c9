/*
 * Turns a resource name into a file under one root folder and gives back its text or its decoded
 * pixels. Text and image lookups go through find and then readFile, and image passes the bytes on
 * to decodeImage, which checks signature, chunk lengths and size before stb_image decodes.
 * Failures come back as nullopt, with the reason written only when the caller passed an error
 * object.
 */
#include "engine/core/resources.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace lw {
namespace fs = std::filesystem;
namespace {
std::string& rootPath() {
  // The default is worked out once, on the first call; a later change of the environment variable
  // or working directory has no effect, while setRoot overwrites the stored string.
  static std::string r = [] {
    if (const char* env = std::getenv("LANEWAY_ASSETS"); env && *env) return std::string(env);
    if (fs::is_directory("assets")) return std::string("assets");
    return std::string(LANEWAY_SOURCE_DIR) + "/assets";
  }();
  return r;
}
void fail(ResourceError* error, std::string message) {
  if (error) error->message = std::move(message);
}
}  // namespace

void Resources::setRoot(const std::string& root) { rootPath() = root; }
const std::string& Resources::root() { return rootPath(); }

std::optional<std::string> Resources::find(const std::string& name, const std::vector<std::string>& extensions) {
  // The order of the extensions is the priority: the first one that exists wins.
  for (auto& ext : extensions) {
    fs::path p = fs::path(root()) / (name + ext);
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

std::optional<std::string> Resources::readFile(const std::string& path, ResourceError* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail(error, "cannot read " + path);
    return std::nullopt;
  }
  std::ostringstream out;
  // An empty file inserts nothing and sets the fail bit of `out`, which is not consulted, so the
  // result is an empty string and not nullopt.
  out << in.rdbuf();
  return out.str();
}

std::optional<std::string> Resources::text(const std::string& name, ResourceError* error) {
  // The empty extension comes last, so a name that already carries its own, such as "notes.csv",
  // is still found.
  auto path = find(name, {".xml", ".json", ".txt", ""});
  if (!path) {
    fail(error, "missing text resource " + (fs::path(root()) / name).string() + " (.xml, .json or .txt)");
    return std::nullopt;
  }
  return readFile(*path, error);
}

std::optional<Bitmap> Resources::image(const std::string& name, ResourceError* error) {
  auto path = find(name, {".png"});
  if (!path) {
    fail(error, "missing image resource " + (fs::path(root()) / name).string() + ".png");
    return std::nullopt;
  }
  auto bytes = readFile(*path, error);
  if (!bytes) return std::nullopt;
  return decodeImage(*bytes, *path, error);
}

namespace {
// The decoder grows its buffer to a chunk's claimed length before it reads the chunk, so a
// damaged length made it ask for gigabytes. Every chunk must fit in the bytes that follow it.
std::string overlongPngChunk(std::string_view bytes) {
  constexpr std::size_t kSignature = 8, kLengthAndType = 8, kCrc = 4;
  std::size_t at = kSignature;
  while (at + kLengthAndType <= bytes.size()) {
    const auto byte = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const std::string type(bytes.substr(at + 4, 4));
    // Cannot wrap below zero, because the loop condition guarantees the eight bytes of length and
    // type.
    const std::size_t room = bytes.size() - at - kLengthAndType;
    // Comparing length with room first keeps room - length from wrapping. With 20 bytes of room, a
    // claim of 16 just fits its 4-byte CRC and 17 is refused.
    if (length > room || room - length < kCrc)
      return "its " + type + " chunk claims " + std::to_string(length) + " bytes, more than the file holds";
    if (type == "IEND") break;
    // Steps over the whole chunk: a 13-byte first chunk at offset 8 puts the next one at 8 + 8 +
    // 13 + 4 = 33.
    at += kLengthAndType + length + kCrc;
  }
  return {};
}
}  // namespace

std::optional<Bitmap> Resources::decodeImage(std::string_view bytes, const std::string& path, ResourceError* error) {
  // The game's images are PNG files; only that decoder of stb_image is let near the bytes.
  constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
  // For input shorter than the signature, substr returns what there is and the comparison fails.
  if (bytes.substr(0, kPngSignature.size()) != kPngSignature) {
    fail(error, "cannot decode image " + path + ": not a PNG file");
    return std::nullopt;
  }
  if (const std::string bad = overlongPngChunk(bytes); !bad.empty()) {
    fail(error, "cannot decode image " + path + ": " + bad);
    return std::nullopt;
  }
  // An image's header can claim any size: refuse one too big for the game before decoding
  // allocates for it.
  constexpr int kMaxSide = 8192;  // pixels
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // stb_image takes the length as an int, so a larger size is capped instead of turning negative.
  const int length = bytes.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // If the header cannot be read, this check is passed over and the load below reports the reason.
  // At the limit, 8192 x 8192 pixels take 268,435,456 bytes.
  if (stbi_info_from_memory(data, length, &w, &h, &n) && (w > kMaxSide || h > kMaxSide)) {
    fail(error, "cannot decode image " + path + ": " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels is larger than " + std::to_string(kMaxSide) + " on a side");
    return std::nullopt;
  }
  // The final 4 forces RGBA output whatever the file holds; n receives the file's own channel
  // count and is not used for sizing.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &n, 4);
  if (!pixels) {
    fail(error, "cannot decode image " + path + ": " + stbi_failure_reason());
    return std::nullopt;
  }
  Bitmap img{w, h, std::vector<uint8_t>(pixels, pixels + size_t(w) * h * 4)};
  // The bitmap has its own copy by now, so stb_image's buffer can go.
  stbi_image_free(pixels);
  return img;
}

}  // namespace lw
