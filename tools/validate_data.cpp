// Checks the authored data under an assets folder before a player meets it: one line per
// problem, then a summary. Exit code 0 when the data is sound, 1 when any error was found.
//   validate_data --assets assets

#include <cstdio>
#include <optional>
#include <string>

#include "engine/cli/command_line.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/scenes/city_network_checks.h"
#include "game/scenes/content_checks.h"

int main(int argc, char** argv) {
  std::string assets;
  lw::CommandLine cli{"Checks the game's authored data: ids, point lists, translations, icons, waypoints"};
  cli.option("--assets", assets, "Folder of the game's assets").existingDirectory();
  // --help is not a failure; a bad argument is
  if (std::optional<int> exitCode = cli.parse(argc, argv)) return *exitCode == 0 ? 0 : 1;
  if (!assets.empty()) lw::Resources::setRoot(assets);

  // The report carries every problem; the readers' own log lines would only repeat them.
  lw::Log::setQuiet(true);
  laneway::content::Report report = laneway::content::checkAssets();
  laneway::content::checkCityAssets(report);
  for (const std::string& line : report.lines()) std::printf("%s\n", line.c_str());
  std::printf("validate_data: %s in %s: %s\n", report.summary().c_str(), lw::Resources::root().c_str(),
              report.ok() ? "sound" : "broken");
  return report.ok() ? 0 : 1;
}
