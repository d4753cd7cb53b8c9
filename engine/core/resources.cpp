#include "engine/core/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace lw {
namespace fs = std::filesystem;
namespace {
std::string& rootPath() {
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
  for (auto& ext : extensions) {
    fs::path p = fs::path(root()) / (name + ext);
    std::error_code ec;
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
  out << in.rdbuf();
  return out.str();
}

std::optional<std::string> Resources::text(const std::string& name, ResourceError* error) {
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
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path->c_str(), &w, &h, &n, 4);
  if (!data) {
    fail(error, "cannot decode image " + *path + ": " + stbi_failure_reason());
    return std::nullopt;
  }
  Bitmap img{w, h, std::vector<uint8_t>(data, data + size_t(w) * h * 4)};
  stbi_image_free(data);
  return img;
}

}  // namespace lw
