#include "engine/render/capture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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
  if (image.width <= 0 || image.height <= 0 || image.rgb.size() < std::size_t(image.width) * image.height * 3)
    return out;
  stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 3, image.rgb.data(), image.width * 3);
  return out;
}

bool writePng(const RgbImage& image, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    std::string message = "Screen capture: cannot write " + path + ": " + why;
    Log::line(message);
    if (error) *error = message;
    return false;
  };
  std::vector<uint8_t> png = encodePng(image);
  if (png.empty()) return fail("the picture is empty");
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return fail(std::strerror(errno));
  if (std::fwrite(png.data(), 1, png.size(), f.get()) != png.size()) return fail(std::strerror(errno));
  if (std::fflush(f.get()) != 0) return fail(std::strerror(errno));
  return true;
}

}  // namespace lw
