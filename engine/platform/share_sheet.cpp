/*
 * Saves a screenshot as a PNG in the cache folder and hands the file to an opener program started
 * as a separate process. shareScreenshot() does the saving and shareFile() the starting.
 */
#include "engine/platform/share_sheet.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/capture.h"

extern char** environ;

namespace lw {

bool DesktopShareSheet::shareFile(const std::string& path) {
  // Copies, because the argument list needs writable, null-terminated text.
  std::string program = opener_, file = path;
  char* argv[] = {program.data(), file.data(), nullptr};
  pid_t child = 0;
  // The error number is the return value; `errno` is not used.
  const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    Log::write("Share: could not start '", opener_, "' to open ", path, " (", std::strerror(error),
               "); the file stays where it is");
    return false;
  }
  // The opener returns quickly; wait for it off the main thread so it leaves no zombie.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  Log::write("Share: handed ", path, " to ", opener_);
  return true;
}

std::string shareScreenshot(const RgbImage& picture, const std::string& cacheDir, ShareSheet& sheet) {
  std::error_code ec;
  std::filesystem::create_directories(cacheDir, ec);
  if (ec) {
    Log::write("Share: the cache folder ", cacheDir, " cannot be made (", ec.message(), ")");
    return {};
  }
  const std::string path = (std::filesystem::path(cacheDir) / kShareScreenshotName).string();
  if (!writePng(picture, path)) return {};  // the capture says why in the log
  // The result is not used: the picture exists even if no opener started, so its path is returned
  // either way.
  sheet.shareFile(path);
  return path;
}

}  // namespace lw
