// Localisation: the language document, Turkish casing, the language manager with its device
// detection, label refreshes across scene loads and language changes, and the language switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/app/play.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/platform/device_language.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/localisation/language_change_manager.h"
#include "game/localisation/language_data_manager.h"
#include "game/localisation/language_manager.h"
#include "game/localisation/language_text_ui_helper.h"

namespace laneway {
namespace {

using TT = TextTransform;

// Three languages in document order en, Tr, de; "Tr" is spelt unlike a device code on purpose
// and has no icon.
constexpr const char* kDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<LanguageCollection>
  <DefaultLang>en</DefaultLang>
  <Keys><PLAY/><DISTANCE_WITH_VALUE/><ONLY_EN/></Keys>
  <Languages>
    <en><name>English</name><translates>
      <PLAY>play</PLAY><DISTANCE_WITH_VALUE>{0} m</DISTANCE_WITH_VALUE><ONLY_EN>only</ONLY_EN>
      <AMP>Tom &amp; Jerry</AMP><BLANK>   </BLANK><KEEP>  kept  </KEEP><MIXED>a<b>b</b>c</MIXED>
    </translates></en>
    <Tr><name>Türkçe</name><translates><PLAY>oyna</PLAY><DISTANCE_WITH_VALUE>{0} metre</DISTANCE_WITH_VALUE></translates></Tr>
    <de><name>Deutsch</name><translates><PLAY>spielen</PLAY></translates></de>
  </Languages>
</LanguageCollection>)";

// Every case sets the document text it needs and the device language; both are process-wide.
struct Localisation : ::testing::Test {
  // Every case starts from the same document and from a device that reports no language, so
  // neither the machine's locale nor an earlier case decides the outcome. An override holding
  // nullopt still counts as an override; clearOverride is what makes the environment count again.
  Localisation() {
    LanguageDataManager::instance().setDocumentText(std::string(kDocument));
    lw::DeviceLanguage::setOverride(std::nullopt);
  }
  // Undoes both process-wide settings. A nullopt text brings back the shipped document, which is
  // also how the test of the shipped document asks for it.
  ~Localisation() override {
    LanguageDataManager::instance().setDocumentText(std::nullopt);
    lw::DeviceLanguage::clearOverride();
  }
  // Returns the shared instance, so a change a case makes through it is seen by the manager and
  // the labels too.
  LanguageDataManager& data() { return LanguageDataManager::instance(); }
};

// Calls the casing functions directly, without a document, so no fixture is needed.
TEST(TextTransforms, TurkishCasingForEveryTransform) {
  // Capitalize splits at plain spaces, drops them, and sets each piece to an upper first letter
  // and lower rest: "SPEED LIMIT {0}" gives "Speed", "Lımıt" and "{0}", joined without gaps. A
  // no-break space does not split. FirstLetterUpper keeps the spaces and lowers all but the very
  // first character, so " x" stays as it is because that character is a space.
  const struct {
    const char* in;
    TT transform;
    const char* out;
  } cases[] = {
      {"drift", TT::UpperCase, "DRİFT"},
      {"DRIFT", TT::LowerCase, "drıft"},
      {"İSTANBUL", TT::LowerCase, "istanbul"},
      // Turkish rules even for English words: the rest of a word is lowered with I -> ı.
      {"SPEED LIMIT {0}", TT::Capitalize, "SpeedLımıt{0}"},
      {"speed limit {0}", TT::Capitalize, "SpeedLimit{0}"},
      {"paint", TT::Capitalize, "Paint"},
      {"new car {0}", TT::Capitalize, "NewCar{0}"},
      {"iyi ılık IŞIK", TT::Capitalize, "İyiIlıkIşık"},
      {"hELLO wORLD", TT::FirstLetterUpper, "Hello world"},
      {"ığdır", TT::FirstLetterUpper, "Iğdır"},
      {"inci", TT::FirstLetterUpper, "İnci"},
      {"Drift İ", TT::Default, "Drift İ"},
      {"çğöşü", TT::UpperCase, "ÇĞÖŞÜ"},
      // Empty texts and empty pieces.
      {"", TT::UpperCase, ""},
      {"", TT::Capitalize, ""},
      {"", TT::FirstLetterUpper, ""},
      {" ", TT::Capitalize, ""},
      {"  a  b ", TT::Capitalize, "AB"},
      {" x", TT::FirstLetterUpper, " x"},
      {"buy\u00a0for {0}", TT::Capitalize, "Buy\u00a0for{0}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageDataManager::CaseSensitive(c.in, c.transform), c.out) << c.in << " / " << int(c.transform);
  // A value outside the enumeration leaves the text unchanged instead of emptying it.
  EXPECT_EQ(applyTextTransform("abc", static_cast<TT>(42)), "abc");
  // Bytes that are no UTF-8 do not fail any transform.
  for (TT t : {TT::UpperCase, TT::LowerCase, TT::Capitalize, TT::FirstLetterUpper})
    EXPECT_FALSE(applyTextTransform("a\xff\xc3 b", t).empty());
}

// A failed lookup gives an empty string, whatever the cause: unknown language, unknown key, or a
// key that only another language translates. Callers can therefore show the result without a
// check, but cannot tell a missing text from an empty one.
TEST_F(Localisation, LookupsFindTheKeyInTheLanguageOrGiveEmpty) {
  EXPECT_EQ(data().GetLangTranslateValue("en", "PLAY", TT::UpperCase), "PLAY");
  EXPECT_EQ(data().GetLangTranslateValue("Tr", "PLAY", TT::Default), "oyna");
  EXPECT_EQ(data().GetLangTranslateValue("en", "ONLY_EN", TT::Default), "only");
  EXPECT_EQ(data().GetLangTranslateValue("Tr", "ONLY_EN", TT::Default), "") << "a key only another language has";
  EXPECT_EQ(data().GetLangTranslateValue("tr", "PLAY", TT::Default), "") << "codes match case and all";
  EXPECT_EQ(data().GetLangTranslateValue("xx", "PLAY", TT::Default), "");
  EXPECT_EQ(data().GetLangTranslateValue("", "PLAY", TT::Default), "");
  // Some of these could not even be XML element names. They must read as absent keys, not raise an
  // error.
  for (const char* badKey : {"", "NOT A NAME", "1BAD", "<PLAY>", "MISSING"})
    EXPECT_EQ(data().GetLangTranslateValue("en", badKey, TT::Default), "") << badKey;
  // The document holds the escaped form &amp;, and the lookup returns the decoded character.
  EXPECT_EQ(data().GetLangTranslateValue("en", "AMP", TT::Default), "Tom & Jerry");
  EXPECT_EQ(data().GetLangTranslateValue("en", "BLANK", TT::Default), "") << "white space alone reads as empty";
  EXPECT_EQ(data().GetLangTranslateValue("en", "KEEP", TT::Default), "  kept  ") << "nothing trimmed";
  // The text of nested elements is joined in reading order: "a", then "b" from the inner element,
  // then "c".
  EXPECT_EQ(data().GetLangTranslateValue("en", "MIXED", TT::Default), "abc");
  EXPECT_EQ(data().GetLangTranslateValue("PLAY", TT::Capitalize), "Play") << "in the document's DefaultLang";
  EXPECT_EQ(data().GetLangName("Tr"), "Türkçe");
  // Unlike the translation lookups, the name lookup tells an unknown language apart, by returning
  // nullopt.
  EXPECT_EQ(data().GetLangName("xx"), std::nullopt);
  EXPECT_FALSE(data().GetTranslateList("xx"));
}

TEST_F(Localisation, CodesAndKeysInDocumentOrderAndSectionsAddedWhenMissing) {
  // The order matters beyond this test, because the language switch steps through the languages in
  // the order of the document.
  EXPECT_EQ(data().GetLangCodes(), (std::vector<std::string>{"en", "Tr", "de"}));
  EXPECT_EQ(data().KeysToArray(), (std::vector<std::string>{"PLAY", "DISTANCE_WITH_VALUE", "ONLY_EN"}));
  EXPECT_EQ(data().DefaultLang(), "en");

  // This document lacks Keys, DefaultLang and translates, so the checks below show what each read
  // does when its section is absent.
  data().setDocumentText(R"(<LanguageCollection><Languages><fr><name>Français</name></fr></Languages></LanguageCollection>)");
  // Has to come before KeysToArray, since that call adds the section.
  EXPECT_FALSE(data().GetRoot().child("Keys"));
  EXPECT_TRUE(data().KeysToArray().empty());
  EXPECT_TRUE(data().GetRoot().child("Keys")) << "an empty Keys is added in memory";
  EXPECT_EQ(data().GetLangTranslateValue("fr", "PLAY", TT::Default), "");
  EXPECT_TRUE(data().GetLanguage("fr").child("translates")) << "an empty translates is added in memory";
  EXPECT_EQ(data().DefaultLang(), "");
  // There is no DefaultLang element to change at this point, so the first call has to create one;
  // the second call then has to replace its value, not add another beside it.
  data().setDefaultLang("fr");
  EXPECT_EQ(data().DefaultLang(), "fr");
  data().setDefaultLang("de");
  EXPECT_EQ(data().DefaultLang(), "de");

  lw::LogCapture log;
  // Reads the text set above again. That text has no DefaultLang, so the "de" written in memory is
  // gone and the default is empty.
  data().LoadLastSavedData();
  EXPECT_TRUE(log.contains("Loaded Last Saved Data"));
  EXPECT_EQ(data().DefaultLang(), "") << "reloading drops what was changed in memory";
}

// Covers text that does not parse, text without any element, and well-formed text with the wrong
// root. Each must leave lookups working with empty results and name the problem in a single log
// line.
TEST_F(Localisation, ABrokenDocumentIsReportedOnceAndServesEmptyTexts) {
  const struct {
    const char* text;
    const char* expected;  // a fragment of the log line
  } cases[] = {
      {"<LanguageCollection><Languages><en>", "line 1, column"},
      {"\n\n  <LanguageCollection><Languages></Lang></LanguageCollection>", "line 3, column"},
      {"not xml at all", "line 1"},
      {"", "No document element found"},
      {"<Languages><en><name>English</name></en></Languages>", "root <Languages>"},
  };
  for (const auto& c : cases) {
    data().setDocumentText(std::string(c.text));
    // Capturing starts after the text is set, so the one line expected below must come from the
    // reads. Three reads follow and only one line may appear, which shows that a failed document
    // is not reported again on every lookup.
    lw::LogCapture log;
    EXPECT_EQ(data().GetLangTranslateValue("en", "PLAY", TT::Default), "");
    EXPECT_TRUE(data().GetLangCodes().empty());
    EXPECT_EQ(data().DefaultLang(), "");
    // An ASSERT, because the checks after it index the first line and must not run on an empty
    // log.
    ASSERT_EQ(log.lines().size(), 1u) << c.text;
    EXPECT_NE(log.lines()[0].find(c.expected), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("Language document"), std::string::npos) << log.lines()[0];
  }
}

// Guards the real content, not the code: a key added to the document without a text in each
// language, or a language without a name or an icon, fails here.
TEST_F(Localisation, TheShippedDocumentTranslatesEveryKeyInEveryLanguage) {
  // Replaces the fixture's small document with the shipped one.
  data().setDocumentText(std::nullopt);
  lw::LogCapture log;
  const std::vector<std::string> codes = data().GetLangCodes();
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(data().DefaultLang(), "en");
  EXPECT_EQ(codes[0], "en");
  EXPECT_NE(std::find(codes.begin(), codes.end(), "tr"), codes.end());
  // Keys that the code asks for by name. A key removed or renamed in the document would otherwise
  // just show as an empty text in the game, since a failed lookup gives no error.
  const std::vector<std::string> askedByCode = {
      "ADD_TIME", "BOUGHT_THE_CAR_MESSAGE", "BRAKE", "ENGINE", "HANDLING", "PAINT", "RIM", "ROOF", "SPOILER",
      "SUSPENSION", "BUY", "BUY_WITH_VALUE", "CANCEL", "CHECKPOINT", "CITY", "CLOSE_OVERTAKES_WITH_VALUE",
      "CONGRATULATIONS", "CRASH_FAILED", "DEFICIENT_MONEY_QUESTION", "DISTANCE_WITH_VALUE", "DONE", "DRIFT",
      "FREE_RIDE", "GAME_CLOSING_QUESTION", "HIGHWAY", "LEVEL_WITH_VALUE", "MODIFICATION_WARNING",
      "MONEY_WITH_VALUE", "NO", "ONE_WAY", "OPEN_GARAGE_QUESTION", "OVERTAKE_FAILED", "PARK", "REPAIR_CAR",
      "REWARD_WITH_VALUE", "TIME_OVER", "TWO_WAY", "WARNING", "YES"};
  std::vector<std::string> keys = data().KeysToArray();
  for (const auto& key : askedByCode) EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
  // Takes the keys from the document's own list, so a new key is covered without changing this
  // test.
  for (const auto& code : codes) {
    EXPECT_FALSE(data().GetLangName(code).value_or("").empty()) << code;
    EXPECT_TRUE(data().GetLanguageTexture(code).has_value()) << "icon for " << code;
    for (const auto& key : keys) EXPECT_NE(data().GetLangTranslateValue(code, key, TT::Default), "") << code << " " << key;
  }
  // Texts the code upper-cases are written upper-cased, so Turkish casing adds no "İ" to them.
  for (const char* key : {"BUY", "CANCEL", "CLOSE_OVERTAKES_WITH_VALUE", "CONGRATULATIONS", "DISTANCE_WITH_VALUE",
                          "DONE", "NO", "TIME_OVER", "WARNING", "YES"})
    for (const auto& code : codes)
      EXPECT_EQ(data().GetLangTranslateValue(code, key, TT::UpperCase), data().GetLangTranslateValue(code, key, TT::Default))
          << code << " " << key;
  // Capitalize drops plain spaces, so none may be left in the Turkish text.
  EXPECT_EQ(data().GetLangTranslateValue("tr", "BUY_WITH_VALUE", TT::Capitalize).find(' '), std::string::npos);
}

// The harness with a start scene holding the manager, a label on an active object and one on
// an inactive object.
struct ManagerScenes : Localisation {
  // As a member of the derived fixture it is made after the base has set the document and the
  // device language, and is destroyed before the base puts them back.
  lw::Play play;

  // The text "authored" matches no translation in the document, so a label that was never
  // refreshed is easy to spot. The object gets its active state before its components, so a label
  // made inactive has not been active with them.
  static void label(lw::Scene& s, const std::string& name, const std::string& key, TT transform, bool active = true) {
    lw::SceneObject& o = s.createObject(name);
    o.setActive(active);
    o.addComponent<lw::Text>("authored");
    o.addComponent<LanguageTextUIHelper>(key, transform);
  }
  // Only registers the scene; nothing in it exists until loadGarage runs. One label is active and
  // the other inactive, to show that a load refreshes both.
  ManagerScenes() {
    play.world().registerScene("Garage", [](lw::SceneBuilder& b) {
      b.step([](lw::Scene& s) {
        label(s, "GarageTitle", "PLAY", TT::UpperCase);
        label(s, "HiddenPanel", "PLAY", TT::Default, false);
      });
    });
  }
  // Kept out of the constructor so that a test can first set the device language or a saved
  // choice. The manager picks its language while starting, and later changes to either would come
  // too late.
  void boot() {
    play.boot("Start", [](lw::SceneBuilder& b) {
      b.step([](lw::Scene& s) {
        s.createObject("LanguageManager").addComponent<LanguageManager>();
        label(s, "StartLabel", "PLAY", TT::Default);
        label(s, "Distance", "DISTANCE_WITH_VALUE", TT::Default, false);
        // A helper on an object without a Text has nothing to write to, and a refresh has to pass
        // over it without failing.
        s.createObject("NoLabel").addComponent<LanguageTextUIHelper>("PLAY");
      });
    });
  }
  // Runs one frame after asking for the load, so that the labels can be checked as soon as this
  // returns.
  void loadGarage() {
    play.world().loadScene("Garage");
    play.frames(1);
  }
  // Asking for the instance creates a manager if there is none, so a test about a missing manager
  // must not go through this.
  LanguageManager& manager() { return *LanguageManager::instance(); }
  lw::Prefs& store() { return play.store(); }
};

// The device says "TR" and the document "Tr". What gets saved must be "Tr", because lookups by
// code are case-sensitive and "TR" would find no text.
TEST_F(ManagerScenes, DeviceLanguageMatchesIgnoringCaseAndSavesTheDocumentsSpelling) {
  lw::DeviceLanguage::setOverride("TR");
  boot();
  EXPECT_EQ(store().getString("Language"), "Tr");
  EXPECT_EQ(manager().DefaultLanguage(), "Tr");
  EXPECT_EQ(play.label("StartLabel"), "oyna");
  EXPECT_EQ(manager().GetActiveLanguage()->name, "Türkçe");
}

// The default language is used without being saved as though the player had chosen it.
TEST_F(ManagerScenes, NoDeviceLanguageOrNoMatchSavesNothing) {
  // Each round builds its own Play with its own settings, so no stored choice carries over from
  // the first round to the second.
  for (std::optional<std::string> device : {std::optional<std::string>(), std::optional<std::string>("ja")}) {
    lw::PlaySettings settings;
    settings.deviceLanguage = device;
    lw::Play fresh(settings);
    fresh.boot("Start", [](lw::SceneBuilder& b) {
      b.step([](lw::Scene& s) { s.createObject("LanguageManager").addComponent<LanguageManager>(); });
    });
    EXPECT_FALSE(fresh.store().hasKey("Language")) << device.value_or("none");
    EXPECT_EQ(LanguageManager::instance()->DefaultLanguage(), "en");
    EXPECT_EQ(LanguageManager::instance()->GetKeyValue("PLAY", TT::Capitalize), "Play");
  }
}

TEST_F(ManagerScenes, ASavedChoiceIsKeptOverTheDeviceLanguage) {
  // Saved before boot, since the manager reads the choice when it starts. The device language "tr"
  // would match "Tr" if the choice were ignored, and the label would then read "oyna".
  store().setString("Language", "de");
  lw::DeviceLanguage::setOverride("tr");
  boot();
  EXPECT_EQ(store().getString("Language"), "de");
  EXPECT_EQ(play.label("StartLabel"), "spielen");
}

// The fallback applies to what is shown, not to what is stored: the unknown code is logged and
// stays in the store.
TEST_F(ManagerScenes, ASavedLanguageTheDocumentLacksFallsBackToTheDefaultAndIsKept) {
  store().setString("Language", "xx");
  lw::LogCapture log;
  boot();
  EXPECT_EQ(manager().DefaultLanguage(), "en");
  EXPECT_EQ(play.label("StartLabel"), "play");
  EXPECT_TRUE(log.contains("\"xx\""));
  EXPECT_EQ(store().getString("Language"), "xx");
}

// Walks one manager through a load, a change, two refused changes and a change after a label was
// destroyed. The steps build on each other, so their order matters.
TEST_F(ManagerScenes, SceneLoadsAndLanguageChangesRefreshEveryLabelInactiveOnesToo) {
  boot();
  EXPECT_TRUE(play.active("StartLabel")) << "the object after the manager in its scene still wakes";
  EXPECT_EQ(play.label("StartLabel"), "play");
  EXPECT_EQ(play.label("Distance"), "{0} m") << "an inactive label is refreshed too";
  loadGarage();
  EXPECT_EQ(play.label("GarageTitle"), "PLAY");
  EXPECT_EQ(play.label("HiddenPanel"), "play");
  // Living in the persistent scene is what lets the manager outlast the start scene and refresh
  // the garage's labels.
  EXPECT_EQ(play.find("LanguageManager")->scene(), &play.world().persistentScene());

  // Saves the code and refreshes the labels before returning, with no frame in between. Each label
  // applies its own transform: "oyna" becomes "OYNA" on the title and stays as it is on the hidden
  // panel.
  manager().setDefaultLanguage("Tr");
  EXPECT_EQ(store().getString("Language"), "Tr");
  EXPECT_EQ(play.label("GarageTitle"), "OYNA");
  EXPECT_EQ(play.label("HiddenPanel"), "oyna");
  EXPECT_EQ(manager().GetKeyValue("PLAY", TT::UpperCase), "OYNA");

  manager().setDefaultLanguage("tr");  // not a language of the document: nothing changes
  manager().setDefaultLanguage("");
  EXPECT_EQ(store().getString("Language"), "Tr");
  EXPECT_EQ(play.label("GarageTitle"), "OYNA");

  // A destroyed label is skipped, the others still change.
  play.world().destroy(*play.find("HiddenPanel"));
  // Lets the destruction take effect before the next refresh goes through the labels.
  play.frames(1);
  manager().setDefaultLanguage("de");
  // CaseSensitive by itself turns i into İ, as "drift" into "DRİFT". The title shows "SPIELEN" and
  // not "SPİELEN", so the casing of a label has to depend on the active language.
  EXPECT_EQ(play.label("GarageTitle"), "SPIELEN") << "the dotted capital I is Turkish only";
}

// The later manager gives way, so the instance pointer taken before stays valid and keeps its
// listeners.
TEST_F(ManagerScenes, ASecondManagerDestroysItsOwnObject) {
  boot();
  LanguageManager* first = LanguageManager::instance();
  lw::SceneObject& second = play.world().createObject("SecondManager");
  second.addComponent<LanguageManager>();
  play.frames(1);
  EXPECT_EQ(play.find("SecondManager"), nullptr);
  EXPECT_EQ(LanguageManager::instance(), first);
  loadGarage();
  EXPECT_EQ(play.label("GarageTitle"), "PLAY") << "the first manager still refreshes after loads";
}

TEST_F(ManagerScenes, AskingForTheManagerMakesOneKeptAcrossLoads) {
  // The scene is empty, so the first call to instance() below has to make the manager itself.
  play.boot("Empty", [](lw::SceneBuilder&) {});
  LanguageManager* m = LanguageManager::instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->sceneObject().name, "LanguageManager");
  EXPECT_EQ(LanguageManager::instance(), m);
  // A manager made on demand must also be kept across a load and refresh the new scene's labels,
  // just like one placed in a scene.
  loadGarage();
  EXPECT_EQ(LanguageManager::instance(), m);
  EXPECT_EQ(play.label("GarageTitle"), "PLAY");
}

// Placeholders are filled by position. One without an argument stays in the text as written, and a
// missing key gives an empty string even when arguments are passed.
TEST_F(ManagerScenes, FormatsFillPlaceholdersAndKeepMissingOnes) {
  boot();
  EXPECT_EQ(manager().GetKeyValueWithFormat("DISTANCE_WITH_VALUE", TT::Default, {12}), "12 m");
  // The number is grouped before it is passed in, so the argument is already text. The
  // upper-casing shows on the unit: "{0} m" ends up as "1,234 M".
  EXPECT_EQ(manager().GetKeyValueWithFormat("DISTANCE_WITH_VALUE", TT::UpperCase, {lw::formatNumber(1234, "#,##0")}),
            "1,234 M");
  EXPECT_EQ(manager().GetKeyValueWithFormat("DISTANCE_WITH_VALUE", TT::Default, {}), "{0} m");
  EXPECT_EQ(manager().GetKeyValueWithFormat("MISSING", TT::Default, {1}), "");
}

TEST_F(ManagerScenes, LanguagesCarryNamesAndIconsAndAMissingIconIsReported) {
  // Starts before boot, because the list of languages is built once and the missing icon would not
  // be reported again later.
  lw::LogCapture log;
  boot();
  const auto& languages = manager().GetLanguages();
  ASSERT_EQ(languages.size(), 3u);
  EXPECT_EQ(languages[1].code, "Tr");
  EXPECT_EQ(languages[1].name, "Türkçe");
  ASSERT_TRUE(languages[0].icon && languages[0].icon->image);
  EXPECT_GT(languages[0].icon->image->width, 0);
  // The sprite exists although its image is null, so code that shows an icon has to check the
  // image as well as the sprite.
  ASSERT_TRUE(languages[1].icon);
  EXPECT_EQ(languages[1].icon->image, nullptr) << "a plain placeholder";
  EXPECT_TRUE(log.contains("Language icon for \"Tr\" is missing"));
  EXPECT_TRUE(log.contains("LanguageIcons/Tr"));
  // Built once: a changed document does not rebuild it.
  data().setDefaultLang("de");
  // Compares addresses: the same list is returned even though the document has changed since it
  // was built.
  EXPECT_EQ(&manager().GetLanguages(), &languages);
}

// The language switch: an image on a canvas that a player taps.
struct LanguageSwitch : ManagerScenes {
  // Stands in for boot() and adds the button. The title is inactive, so the tests also show that a
  // tap refreshes hidden labels.
  void bootWithSwitch() {
    play.boot("Start", [](lw::SceneBuilder& b) {
      b.step([](lw::Scene& s) {
        s.createObject("LanguageManager").addComponent<LanguageManager>();
        label(s, "Title", "PLAY", TT::Default, false);
        lw::SceneObject& canvas = s.createObject("Canvas");
        canvas.addComponent<lw::RectTransform>();
        canvas.addComponent<lw::Canvas>();
        lw::SceneObject& flag = canvas.createChild("LanguageButton");
        // Gives the button an area of 120 by 80 for the tap to land in.
        flag.addComponent<lw::RectTransform>().sizeDelta = {120, 80};
        flag.addComponent<lw::Image>();
        flag.addComponent<LanguageChangeManager>();
      });
    });
  }
  // An image without a sprite reads as an empty name, which is what the button shows while the
  // active language is not in the document.
  std::string shownIcon() {
    auto* image = play.find("LanguageButton")->getComponent<lw::Image>();
    return image->sprite ? image->sprite->name : "";
  }
};

TEST_F(LanguageSwitch, TapsCycleThroughTheLanguagesInDocumentOrder) {
  int menuRefreshes = 0;
  bootWithSwitch();
  // Added after boot, so only the taps are counted: three taps, three calls.
  LanguageManager::instance()->languageChanged.add([&] { ++menuRefreshes; });
  EXPECT_EQ(shownIcon(), "LanguageIcons/en");
  // Each row holds the saved code, the title's text and the icon after one tap. Starting from en,
  // the taps give Tr, de and then en again, so the last language wraps round to the first.
  const char* expected[][3] = {{"Tr", "oyna", "LanguageIcons/Tr"},
                               {"de", "spielen", "LanguageIcons/de"},
                               {"en", "play", "LanguageIcons/en"}};
  for (const auto& step : expected) {
    ASSERT_TRUE(play.press("LanguageButton"));
    EXPECT_EQ(store().getString("Language"), step[0]);
    EXPECT_EQ(play.label("Title"), step[1]);
    EXPECT_EQ(shownIcon(), step[2]);
  }
  EXPECT_EQ(menuRefreshes, 3);
}

// With no active language in the list there is no position to step on from, so the tap starts at
// the first entry.
TEST_F(LanguageSwitch, WithTheActiveLanguageMissingATapChoosesTheFirst) {
  // The 15 characters replaced are "<DefaultLang>en", 13 for the tag and 2 for the code. The
  // position is found in a second copy of the same text, so it fits the copy being changed.
  data().setDocumentText(std::string(kDocument).replace(std::string(kDocument).find("<DefaultLang>en"), 15,
                                                        "<DefaultLang>xx"));
  lw::LogCapture log;
  bootWithSwitch();
  EXPECT_TRUE(log.contains("\"xx\" is not in the language document"));
  EXPECT_EQ(shownIcon(), "");
  ASSERT_TRUE(play.press("LanguageButton"));
  EXPECT_EQ(store().getString("Language"), "en");
  EXPECT_EQ(play.label("Title"), "play");
}

// The language is the part before the first "_", "-" or ".", in lower case. Two or three letters
// are accepted, as in "fil"; "e1" has a digit, "english" is too long, and "C" and "POSIX" name no
// language.
TEST(DeviceLanguage, LocaleNamesGiveTheirLanguage) {
  const struct {
    const char* locale;
    std::optional<std::string> language;
  } cases[] = {{"tr_TR.UTF-8", "tr"}, {"en_GB", "en"}, {"DE", "de"}, {"pt-BR", "pt"}, {"fr.UTF-8@euro", "fr"},
               {"fil_PH", "fil"}, {"C", std::nullopt}, {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt},
               {"", std::nullopt}, {"e1_XX", std::nullopt}, {"english", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(lw::DeviceLanguage::fromLocaleName(c.locale), c.language) << c.locale;
}

TEST(DeviceLanguage, TheEnvironmentServesUnlessOverridden) {
  // Holds copies, because a pointer from getenv may no longer be valid once the environment is
  // changed.
  struct SavedEnv {
    std::string name;
    std::optional<std::string> value;
  };
  std::vector<SavedEnv> saved;
  // All four are cleared, so that LANG alone decides the results below whatever the machine has
  // set.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    ::unsetenv(name);
  }
  // This test has no fixture, so it makes sure itself that no override hides the environment.
  lw::DeviceLanguage::clearOverride();
  ::setenv("LANG", "tr_TR.UTF-8", 1);
  EXPECT_EQ(lw::DeviceLanguage::code(), "tr");
  ::setenv("LANG", "C", 1);
  EXPECT_EQ(lw::DeviceLanguage::code(), std::nullopt);
  lw::DeviceLanguage::setOverride("es");
  EXPECT_EQ(lw::DeviceLanguage::code(), "es");
  // LANG is set to German next, yet the code must stay empty: an override of nullopt hides the
  // environment just as "es" did.
  lw::DeviceLanguage::setOverride(std::nullopt);
  ::setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(lw::DeviceLanguage::code(), std::nullopt) << "an override of none stands for no language";
  lw::DeviceLanguage::clearOverride();
  // Variables that were unset before are unset again, not left as empty strings. The checks above
  // are EXPECTs, which do not return on failure, so this loop is reached either way.
  for (const auto& e : saved) {
    if (e.value)
      ::setenv(e.name.c_str(), e.value->c_str(), 1);
    else
      ::unsetenv(e.name.c_str());
  }
}

}  // namespace
}  // namespace laneway
