// The authored-data checks behind tools/validate_data: broken fixtures in, the reported lines out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/resources.h"
#include "game/scenes/content_checks.h"

namespace laneway {
namespace {

using content::Report;

// One car with one record in each part list; `paintId` is its first paint.
Catalogue catalogueWithPaint(const std::string& paintId) {
  // The id c1 joins the two documents: it is the carId here and the key under "cars" in the parts
  // document below.
  const std::string cars = R"({"cars": [{"carId": "c1", "price": 0, "carConfig": {"IdleRPM": 800, "MaxEngineRPM": 6000}}]})";
  // The raw string closes and reopens around `paintId`, which goes in unescaped, so an id holding
  // a quote or a backslash would break the JSON.
  const std::string parts = R"({"cars": {"c1": {"paintList": [{"id": ")" + paintId + R"(", "price": 0}],
      "spoilerList": [{"id": "s1", "price": 0}], "roofList": [{"id": "r1", "price": 0}],
      "rimList": [{"id": "w1", "price": 0, "radius": 0.3}],
      "engineList": [{"id": "e1", "price": 0, "torque": 500, "gear": {"GearboxGearRatio": [3, 2], "ReverseGearRatio": 3, "LastGearRatio": 4}}],
      "brakeList": [{"id": "b1", "price": 0, "brakeForce": 1000}], "handlingList": [{"id": "h1", "price": 0, "roadGrip": 1}],
      "suspensionList": [{"id": "u1", "price": 0, "frontSuspensionHeight": 0.2, "rearSuspensionHeight": 0.2}]}}})";
  // The two names given here are what the problem texts show as the place, as in "parts.json:
  // cars.c1.paintList[0].id".
  return readCatalogue(cars, "cars.json", parts, "parts.json");
}

LevelData levelWithDriftId(const std::string& driftId) {
  // The level's own id and the ids of the other three modes all differ, so a clash can come only
  // from `driftId`.
  return readLevels(R"({"levels": [{"id": "l1", "checkpoint": {"id": "l1-cp", "time": 60, "pointList": [[0, 0, 0], [0, 0, 50]]},
      "drift": {"id": ")" + driftId + R"(", "time": 60}, "park": {"id": "l1-park", "time": 60},
      "highway": {"id": "l1-hw", "time": 60}}]})",
                    "levels.json");
}

// Every line ends in a newline and an empty list gives an empty string, so the result serves both
// as a failure message and as one text to search.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(ContentChecks, AnIdSharedByALevelAndAPartIsOneErrorNamingBothPlaces) {
  // "red" stands once in the levels and once in the parts. Each reader sees a single use and
  // accepts its file, so only the comparison across files can find the clash.
  const LevelData levels = levelWithDriftId("red");
  const Catalogue catalogue = catalogueWithPaint("red");
  ASSERT_TRUE(levels.ok()) << levels.problems.summary();
  ASSERT_TRUE(catalogue.ok()) << "each file alone is sound: " << catalogue.problems.summary();

  Report report;
  content::checkSavedIds(levels, catalogue, {}, report);
  ASSERT_EQ(report.errors.size(), 1u) << joined(report.errors);
  // A shared id gives one line, not one for each place: the level comes first and the part follows
  // after "also at".
  EXPECT_EQ(report.errors[0],
            "levels.json: levels[0].drift.id: id \"red\" names more than one saved record; also at "
            "parts.json: cars.c1.paintList[0].id");
  EXPECT_FALSE(report.ok());

  // A report gathers whatever each check adds, so the sound case needs a fresh one.
  Report sound;
  content::checkSavedIds(levelWithDriftId("l1-drift"), catalogue, {}, sound);
  EXPECT_TRUE(sound.ok()) << joined(sound.errors);
}

TEST(ContentChecks, ACarIdSharedWithALevelIsFound) {
  Report report;
  // The names stand in the order levels, cars, parts and replace the default ones in the messages.
  // The paint is "p1" here, which leaves "c1" as the only shared id.
  content::checkSavedIds(levelWithDriftId("c1"), catalogueWithPaint("p1"), {"L.json", "C.json", "P.json"}, report);
  ASSERT_EQ(report.errors.size(), 1u) << joined(report.errors);
  // Both places are looked for separately, so the test does not fix which of them is named first.
  EXPECT_NE(report.errors[0].find("C.json: cars[0].carId"), std::string::npos) << report.errors[0];
  EXPECT_NE(report.errors[0].find("L.json: levels[0].drift.id"), std::string::npos) << report.errors[0];
}

// A language document of English, Turkish and German with two keys, changed by each case.
std::string languageDocument(const std::string& en, const std::string& tr, const std::string& keys = "<BUY/><YES/>",
                             const std::string& defaultLang = "en") {
  // German is fixed and complete for BUY and YES. A case that adds a third key therefore finds it
  // missing in German as well, while the default keys give no German error.
  return "<LanguageCollection><Languages>"
         "<en><name>English</name><translates>" + en + "</translates></en>"
         "<tr><name>Türkçe</name><translates>" + tr + "</translates></tr>"
         "<de><name>Deutsch</name><translates><BUY>kaufen</BUY><YES>ja</YES></translates></de>"
         "</Languages><Keys>" + keys + "</Keys><DefaultLang>" + defaultLang + "</DefaultLang></LanguageCollection>";
}

TEST(ContentChecks, TheShippedGarageIsWhole) {
  Report report;
  const Catalogue shipped = loadCatalogue();
  content::checkGarage(shipped, {}, report);
  // `ok()` would not be enough here, since it stays true when there are only warnings. The shipped
  // garage must have neither kind.
  EXPECT_TRUE(report.errors.empty() && report.warnings.empty()) << joined(report.lines());
}

TEST(ContentChecks, AThinGarageIsNamedCarByCarAndKind) {
  Catalogue garage = loadCatalogue();
  // Two cars are the fewest that can still be compared with each other, and they are below the
  // minimum of five.
  garage.cars.resize(2);
  // Body and price are copied from the first car, and each match must give a warning of its own.
  garage.cars[1].model = garage.cars[0].model;
  garage.cars[1].price = garage.cars[0].price;
  garage.cars[0].parts.roofList.pop_back();
  // The front record of a part list counts as the stock part, and a price on it is what the check
  // must notice.
  garage.cars[0].parts.brakeList.front().price = 100;
  // Every air suspension goes, because a single one left in the list would satisfy the check.
  std::erase_if(garage.cars[1].parts.suspensionList, [](const Suspension& s) { return s.air; });
  Report report;
  content::checkGarage(garage, {}, report);
  const std::string warnings = joined(report.warnings);
  // The expected texts are built from the ids actually loaded, so the test does not depend on
  // which cars the garage ships.
  const std::string first = garage.cars[0].carId, second = garage.cars[1].carId;
  EXPECT_NE(warnings.find("2 cars, fewer than 5"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find(second + " has the body of " + first), std::string::npos) << warnings;
  EXPECT_NE(warnings.find(second + " costs as much as " + first), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("cars." + first + ".roofList: 2 records"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("cars." + first + ".brakeList: the stock part"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("cars." + second + ".suspensionList: no air suspension"), std::string::npos) << warnings;
  // A garage that is thin but readable earns warnings only. This line also matters for the next
  // step, which adds to the same report: an error found there must come from the second call.
  EXPECT_TRUE(report.errors.empty());
  garage.cars[1].model = "hovercraft";
  content::checkGarage(garage, {}, report);
  EXPECT_NE(joined(report.errors).find("cars[1].model: \"hovercraft\" is no body style"), std::string::npos);
}

TEST(ContentChecks, AFirstUpgradeBeyondThreeEarlyRunsIsAWarning) {
  LevelData levels = levelWithDriftId("l1-drift");
  Level& first = *levels.levels.front();
  // With all four modes paying 400, a run is worth 400 whichever mode the check looks at, so three
  // runs give 1200.
  first.checkpoint.reward = first.drift.reward = first.park.reward = first.highway.reward = 400;
  Catalogue garage = loadCatalogue();
  CarPartLists& parts = garage.cars.front().parts;
  // Engines and handling are lifted to at least 1300, above the 1200 in reach, so neither can
  // offer a cheaper first upgrade than the brake priced below. Dearer records keep their price.
  for (Engine& e : parts.engineList) e.price = std::max(e.price, 1300);
  for (Handling& h : parts.handlingList) h.price = std::max(h.price, 1300);
  parts.brakeList[1].price = 1200;  // three runs of 400: just within reach
  Report within;
  content::checkFirstUpgrade(levels, garage, {}, within);
  EXPECT_TRUE(within.warnings.empty()) << joined(within.warnings);
  // One more than 3 * 400 = 1200 tips it over: the limit itself is still within reach.
  parts.brakeList[1].price = 1201;
  Report beyond;
  content::checkFirstUpgrade(levels, garage, {}, beyond);
  EXPECT_NE(joined(beyond.warnings).find("costs 1201, more than 3 runs"), std::string::npos) << joined(beyond.warnings);
}

TEST(ContentChecks, EveryLanguageTranslatesEveryKey) {
  const std::string en = "<BUY>buy</BUY><YES>yes</YES>";
  const std::string tr = "<BUY>satın al</BUY><YES>evet</YES>";
  struct Case {
    std::string document;
    std::vector<std::string> errors;
  };
  // The expected lines stand in document order, en, tr, de, because the whole list is compared
  // below.
  const Case cases[] = {
      {languageDocument(en, tr), {}},
      {languageDocument(en, "<BUY>satın al</BUY>"), {"lang.xml: Languages/tr/translates/YES: missing"}},
      {languageDocument(en, "<BUY>satın al</BUY><YES></YES>"), {"lang.xml: Languages/tr/translates/YES: empty"}},
      // A key only the catalogue lists is still one the game asks for, in English too.
      {languageDocument(en, tr, "<BUY/><YES/><NO/>"),
       {"lang.xml: Languages/en/translates/NO: missing", "lang.xml: Languages/tr/translates/NO: missing",
        "lang.xml: Languages/de/translates/NO: missing"}},
      // An English entry the other languages lack, absent from the catalogue as well.
      {languageDocument(en + "<NO>no</NO>", tr, "<BUY/><YES/>"),
       {"lang.xml: Languages/tr/translates/NO: missing", "lang.xml: Languages/de/translates/NO: missing"}},
      {languageDocument(en, tr, "<BUY/><YES/>", "fr"), {"lang.xml: DefaultLang: \"fr\" is not a language of the document"}},
  };
  for (const Case& c : cases) {
    Report report;
    const auto codes = content::checkLanguages(c.document, "lang.xml", report);
    // Comparing the full lists makes a surplus, lacking or reordered line fail, not just a wrong
    // text.
    EXPECT_EQ(report.errors, c.errors) << c.document;
    // The codes come back complete and in document order even when translations are missing or the
    // default language is unknown.
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "tr", "de"}));
  }
}

TEST(ContentChecks, AnEnglishKeyOutsideTheCatalogueIsAWarning) {
  Report report;
  // YES is translated in all three languages but left out of the keys, so nothing is missing. The
  // warning appears once, for en, although tr and de hold the key too.
  content::checkLanguages(languageDocument("<BUY>buy</BUY><YES>yes</YES>", "<BUY>a</BUY><YES>b</YES>", "<BUY/>"), "lang.xml",
                          report);
  EXPECT_TRUE(report.ok()) << joined(report.errors);
  EXPECT_EQ(report.warnings, (std::vector<std::string>{"lang.xml: Keys/YES: translated in en but not in the key catalogue"}));
}

TEST(ContentChecks, ADocumentThatIsNotALanguageDocumentIsOneError) {
  // The first text is cut off and does not parse; the second is well-formed XML with another root
  // element. Both must end as one "document" error.
  for (const char* text : {"<LanguageCollection><Languages>", "<Other/>"}) {
    Report report;
    EXPECT_TRUE(content::checkLanguages(text, "lang.xml", report).empty());
    ASSERT_EQ(report.errors.size(), 1u) << text << "\n" << joined(report.errors);
    // `rfind` with position 0 can match only at the very start, which makes this a test of the
    // prefix.
    EXPECT_EQ(report.errors[0].rfind("lang.xml: document: ", 0), 0u) << report.errors[0];
    EXPECT_GT(report.errors[0].size(), std::string("lang.xml: document: ").size()) << "the parser's reason is kept";
  }
}

// Points the resources at a scratch assets folder for one test.
struct ValidatorAssets : ::testing::Test {
  // The old root is read before the body runs, and `dir` is set by then too through its
  // initialiser below.
  ValidatorAssets() : previous(lw::Resources::root()) {
    // `copy_file` does not create folders, so the icon folder must exist before a test copies into
    // it.
    std::filesystem::create_directories(dir / "LanguageIcons");
    lw::Resources::setRoot(dir.string());
  }
  ~ValidatorAssets() override {
    // The root is shared by the whole process. Without this, later tests that load the shipped
    // garage would look in the deleted folder.
    lw::Resources::setRoot(previous);
    std::filesystem::remove_all(dir);
  }
  void write(const std::string& name, const std::string& text) {
    // An output stream does not create missing folders; it would fail to open and write nothing.
    std::filesystem::create_directories((dir / name).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next check reads the full text. Writing a name again replaces the old content.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string previous;
  // The process id keeps test programs running at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lw_validator_" + std::to_string(::getpid()));
};

// A mode icon missing or not a picture is named with its file; the others pass.
TEST_F(ValidatorAssets, AModeIconMissingOrDamagedIsAnError) {
  std::filesystem::create_directories(dir / "ModeIcons");
  // Three icons are copied from the real assets, park is left out and drift becomes plain text
  // below: two errors are due, one for each kind of damage.
  for (const char* name : {"checkpoint", "highway", "city"})
    std::filesystem::copy_file(std::filesystem::path(previous) / "ModeIcons" / (std::string(name) + ".png"),
                               dir / "ModeIcons" / (std::string(name) + ".png"));
  write("ModeIcons/drift.png", "not a picture");
  Report report;
  content::checkModeIcons(report);
  ASSERT_EQ(report.errors.size(), 2u) << joined(report.errors);
  EXPECT_NE(joined(report.errors).find((dir / "ModeIcons/park.png").string()), std::string::npos) << joined(report.errors);
  EXPECT_NE(joined(report.errors).find((dir / "ModeIcons/drift.png").string()), std::string::npos) << joined(report.errors);
  EXPECT_NE(joined(report.errors).find("the drift mode"), std::string::npos) << joined(report.errors);
}

TEST_F(ValidatorAssets, ALanguageWithoutAnIconIsAnError) {
  std::filesystem::copy_file(std::filesystem::path(previous) / "LanguageIcons/en.png", dir / "LanguageIcons/en.png");
  Report report;
  content::checkLanguageIcons({"en", "tr"}, report);
  ASSERT_EQ(report.errors.size(), 1u) << joined(report.errors);
  EXPECT_NE(report.errors[0].find((dir / "LanguageIcons/tr.png").string()), std::string::npos) << report.errors[0];
  EXPECT_NE(report.errors[0].find("\"tr\""), std::string::npos) << report.errors[0];
}

TEST_F(ValidatorAssets, AnAbsentWaypointNetworkIsANoteABrokenOneAnError) {
  Report absent;
  content::checkWaypoints(absent);
  EXPECT_TRUE(absent.ok());
  // The absence is noted rather than passed over in silence, yet the report stays ok.
  ASSERT_EQ(absent.notes.size(), 1u);
  EXPECT_NE(absent.notes[0].find("WaypointSystem/waypoints.json: absent"), std::string::npos) << absent.notes[0];

  write("WaypointSystem/waypoints.json", "{\"points\": [");
  Report broken;
  content::checkWaypoints(broken);
  ASSERT_EQ(broken.errors.size(), 1u);
  EXPECT_NE(broken.errors[0].find("waypoints.json: document: not JSON"), std::string::npos) << broken.errors[0];

  // An empty point list is valid. The missing note shows that the file was found this time.
  write("WaypointSystem/waypoints.json", "{\"points\": []}");
  Report sound;
  content::checkWaypoints(sound);
  EXPECT_TRUE(sound.ok() && sound.notes.empty()) << joined(sound.lines());
}

TEST_F(ValidatorAssets, TheReadersProblemsComeThroughNamingTheirFile) {
  // A single point is valid JSON but too short a route, so the problem comes from the levels
  // reader and not from the parser.
  write("data/levels.json", R"({"levels": [{"id": "l1", "checkpoint": {"id": "cp", "pointList": [[0, 0, 9]]}}]})");
  // The translations are complete, so this file adds no text errors, but none of its three
  // languages has an icon in the scratch folder.
  write("languages.xml", languageDocument("<BUY>buy</BUY><YES>yes</YES>", "<BUY>a</BUY><YES>b</YES>"));
  const Report report = content::checkAssets();
  const std::string all = joined(report.lines());
  EXPECT_FALSE(report.ok());
  EXPECT_NE(all.find("error: " + (dir / "data/levels.json").string() +
                     ": levels[0].checkpoint.pointList: needs at least two points (the last is the finish)"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("data/cars"), std::string::npos) << all;
  // With no garage to read, the ids cannot be compared, and the report must say so instead of
  // looking as if the comparison had passed.
  EXPECT_NE(all.find("note: ids across the levels and the garage not compared"), std::string::npos) << all;
  EXPECT_NE(all.find("LanguageIcons/de.png"), std::string::npos) << "icons of the document's own languages: " << all;
}

}  // namespace
}  // namespace laneway
