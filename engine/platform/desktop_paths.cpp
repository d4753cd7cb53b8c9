#include "engine/platform/desktop_paths.h"

#include <cstdlib>
#include <filesystem>

namespace lw {
namespace fs = std::filesystem;
namespace {

// An XDG base folder: the variable when it holds an absolute path (the rules ignore relative
// ones), else the fallback under $HOME, else the system's temporary folder.
std::string xdgDir(const char* variable, const char* homeFallback) {
  fs::path base;
  if (const char* value = std::getenv(variable); value && *value == '/')
    base = value;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / homeFallback;
  else
    base = fs::temp_directory_path();
  return (base / "laneway").string();
}

}  // namespace

std::string desktopDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share"); }
std::string desktopConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }
std::string desktopCacheDir() { return xdgDir("XDG_CACHE_HOME", ".cache"); }

std::string executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string installedAssetsDir() {
  const std::string bin = executableDir();
  if (bin.empty()) return {};
  fs::path share = fs::path(bin).parent_path() / "share" / "laneway";
  std::error_code ec;
  return fs::is_regular_file(share / "languages.xml", ec) ? share.lexically_normal().string() : std::string();
}

}  // namespace lw
