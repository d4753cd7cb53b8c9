#pragma once
// Where a desktop game keeps its things, by the XDG base directory rules: the saved game in
// the data folder, settings that are not progress in the config folder, throw-away files
// (the share screenshot) in the cache folder; each with a "laneway" folder of its own.
#include <string>

namespace lw {

/// $XDG_DATA_HOME/laneway, else ~/.local/share/laneway.
std::string desktopDataDir();
/// $XDG_CONFIG_HOME/laneway, else ~/.config/laneway.
std::string desktopConfigDir();
/// $XDG_CACHE_HOME/laneway, else ~/.cache/laneway.
std::string desktopCacheDir();
/// The folder of the running program (empty where the system cannot tell).
std::string executableDir();
/// The assets of an installed game: <prefix>/share/laneway beside <prefix>/bin/laneway, if
/// that folder holds the language document; empty otherwise (the build folder's layout).
std::string installedAssetsDir();

}  // namespace lw
