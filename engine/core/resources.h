#pragma once
// Text and image resources by path under the assets folder. A resource is named without
// its extension ("languages", "WaypointSystem/waypoints", "LanguageIcons/en"), as the game
// names it; a missing one is an error that names the path it looked for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first, 4 bytes a pixel
};

struct ResourceError {
  std::string message;  // names the path
};

class Resources {
 public:
  /// The assets folder: --assets, else $LANEWAY_ASSETS, else ./assets beside the binary's
  /// working directory, else the source tree's assets.
  static void setRoot(const std::string& root);
  static const std::string& root();
  /// Full path of a resource file with one of the given extensions, if it exists.
  static std::optional<std::string> find(const std::string& name, const std::vector<std::string>& extensions);
  /// Text of "name.xml", "name.json" or "name.txt"; on failure the error names the path.
  static std::optional<std::string> text(const std::string& name, ResourceError* error = nullptr);
  /// Image "name.png" decoded to RGBA.
  static std::optional<Bitmap> image(const std::string& name, ResourceError* error = nullptr);
  /// PNG bytes decoded to RGBA; `path` names them in the error. Bytes of another format, and
  /// an image larger than 8192 pixels on a side, are refused before they are decoded.
  static std::optional<Bitmap> decodeImage(std::string_view bytes, const std::string& path, ResourceError* error = nullptr);
  static std::optional<std::string> readFile(const std::string& path, ResourceError* error = nullptr);
};

}  // namespace lw
