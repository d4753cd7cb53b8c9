#pragma once
// Checks of what the game leaves to its authors (levels, the garage catalogue, the language
// document and its icons, the waypoint network), so broken content is caught before a player
// meets it. Every file is read by the game's own reader; these checks add what no single
// reader can see (ids shared across files, keys missing from one language) and gather the
// readers' own problems into one report. Each line names the file, the record and the field.
//
// They live in the game library, beside the scene builders that use the same data, so the
// validator program (tools/validate_data.cpp) and the game's tests call the same code.
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/garage/catalogue_data.h"
#include "game/garage/data_reader.h"
#include "game/gameplay/level_data.h"

namespace laneway::content {

/// What the checks found, one line each, every line naming its file.
struct Report {
  std::vector<std::string> errors;    // content a player would meet broken
  std::vector<std::string> warnings;  // used as it stands, but an author should look
  std::vector<std::string> notes;     // worth knowing, nothing wrong
  bool ok() const { return errors.empty(); }
  /// Takes a reader's problems, each prefixed with the reader's file.
  void take(const data::Problems& problems);
  /// Every line, errors first, each with its kind ("error: ", "warning: ", "note: ").
  std::vector<std::string> lines() const;
  /// "N errors, N warnings, N notes".
  std::string summary() const;
};

/// Where the saved records were read from, for naming them.
struct SavedRecordFiles {
  std::string levels = "levels.json";
  std::string cars = "cars.json";
  std::string parts = "parts.json";
};

/// Ids that name more than one saved record among the levels with their four mode records,
/// the cars and all their parts: they share one key space in the saved game, so buying or
/// completing one would buy or complete the other. One error per id, naming every place.
void checkSavedIds(const LevelData& levels, const Catalogue& catalogue, const SavedRecordFiles& files, Report& report);

/// What the garage offers: at least five cars with a body of their own (a body style the
/// builder knows) and a price of their own, each with at least three records of every part
/// kind, a free stock part first in every list and an adjustable air suspension among its
/// suspensions. An unknown body is an error (the builder would quietly make another one);
/// the rest are warnings.
void checkGarage(const Catalogue& catalogue, const SavedRecordFiles& files, Report& report);

/// The first upgrade is within reach: the cheapest engine, brake or handling upgrade of the
/// first car costs at most three runs of the first level's smallest mode reward. A warning
/// otherwise, naming both figures.
void checkFirstUpgrade(const LevelData& levels, const Catalogue& catalogue, const SavedRecordFiles& files,
                       Report& report);

/// Every key of the English entries and of the document's key catalogue is translated (present,
/// not empty) in every language; each language has a name; the default language exists.
/// `root` is the LanguageCollection element, as LanguageDataManager::parseDocument gives it.
/// Returns the language codes in document order.
std::vector<std::string> checkLanguages(pugi::xml_node root, const std::string& path, Report& report);
/// The same over a document's text, read by the game's own LanguageDataManager::parseDocument;
/// a text that is not a language document is one error with the parser's reason.
std::vector<std::string> checkLanguages(std::string_view text, const std::string& path, Report& report);

/// Every language code has an icon image under LanguageIcons/ of the assets folder.
void checkLanguageIcons(const std::vector<std::string>& langCodes, Report& report);
/// Every mode icon of the result panels has its picture under ModeIcons/ of the assets folder.
void checkModeIcons(Report& report);

/// The waypoint network (WaypointSystem/waypoints.json): a note when it is absent, an error
/// when it is not JSON.
void checkWaypoints(Report& report);

/// Reads every authored file under the assets folder (lw::Resources::root()) with the game's
/// readers and runs every check above.
Report checkAssets();

}  // namespace laneway::content
