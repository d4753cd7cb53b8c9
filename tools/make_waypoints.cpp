// Writes the traffic's waypoint network (assets/WaypointSystem/waypoints.json) from the city's
// road graph (assets/data/city.json), so the network always follows the roads that are drawn.
//   make_waypoints --city assets/data/city.json --out assets/WaypointSystem/waypoints.json
// With --check it writes nothing and fails when the file differs from what the graph gives
// (a test runs it that way, so an edited graph cannot ship with an old network).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/cli/command_line.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/scenes/city_network.h"

int main(int argc, char** argv) {
  std::string cityPath, outPath;
  bool check = false;
  lw::CommandLine cli{"Makes the traffic's waypoint network from the city's road graph"};
  cli.option("--city", cityPath, "The city's road graph (city.json)").required().existingFile();
  cli.option("--out", outPath, "The waypoint document to write (waypoints.json)").required();
  cli.flag("--check", check, "Write nothing; fail when the document is not what the graph gives");
  if (std::optional<int> exitCode = cli.parse(argc, argv)) return *exitCode == 0 ? 0 : 1;

  lw::ResourceError error;
  const auto cityText = lw::Resources::readFile(cityPath, &error);
  if (!cityText) {
    std::fprintf(stderr, "make_waypoints: %s\n", error.message.c_str());
    return 1;
  }
  const laneway::CityGraph city = laneway::readCityGraph(*cityText, cityPath);
  if (!city.ok()) {
    for (const std::string& e : city.problems.errors) std::fprintf(stderr, "make_waypoints: %s: %s\n", cityPath.c_str(), e.c_str());
    return 1;
  }
  const std::string text = laneway::writeWaypointNetwork(laneway::makeWaypointNetwork(city));

  if (check) {
    const auto shipped = lw::Resources::readFile(outPath, &error);
    if (shipped && *shipped == text) return 0;
    std::fprintf(stderr, "make_waypoints: %s is not what %s gives; run make_waypoints --city %s --out %s\n",
                 outPath.c_str(), cityPath.c_str(), cityPath.c_str(), outPath.c_str());
    return 1;
  }
  std::filesystem::create_directories(std::filesystem::path(outPath).parent_path());
  std::ofstream out(outPath, std::ios::binary);
  out << text;
  if (!out) {
    std::fprintf(stderr, "make_waypoints: %s could not be written\n", outPath.c_str());
    return 1;
  }
  std::printf("make_waypoints: wrote %s\n", outPath.c_str());
  return 0;
}
