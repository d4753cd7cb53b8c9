#pragma once
// Sharing a file. A phone build plugs in its share sheet; the desktop hands the file to the
// desktop's opener (xdg-open), started directly with an argument vector, never through a
// shell, so no file name can become a command. A missing opener is said in the log; sharing
// is never a failure the game has to handle.
#include <string>
#include <vector>

#include "engine/platform/service_slot.h"

namespace lw {

struct RgbImage;

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  /// Shares the file at `path`; true when it was handed on.
  virtual bool shareFile(const std::string& path) = 0;
};

class DesktopShareSheet : public ShareSheet {
 public:
  /// `opener`: the program that opens a file, looked up on PATH when it has no slash.
  explicit DesktopShareSheet(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
  bool shareFile(const std::string& path) override;

 private:
  std::string opener_;
};

/// Records the paths it was asked to share; for tests.
class ScriptedShareSheet : public ShareSheet {
 public:
  std::vector<std::string> shared;
  bool shareFile(const std::string& path) override {
    shared.push_back(path);
    return true;
  }
};

/// No share sheet: nothing is handed on.
class AbsentShareSheet : public ShareSheet {
 public:
  bool shareFile(const std::string&) override { return false; }
};

using ShareService = ServiceSlot<ShareSheet, AbsentShareSheet>;

/// The screenshot's file name in the cache folder.
inline constexpr const char* kShareScreenshotName = "screen_shot_cache.png";

/// Writes `picture` as "screen_shot_cache.png" in `cacheDir` (created if absent) and shares
/// it. Returns the file's path, or empty when it could not be written (the reason is logged).
std::string shareScreenshot(const RgbImage& picture, const std::string& cacheDir, ShareSheet& sheet);

}  // namespace lw
