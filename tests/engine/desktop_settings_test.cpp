/*
 * Covers a desktop player's settings: rebinding actions to controls by name, the JSON settings
 * file, and the directories for config, cache and data. Bindings live in global state, which a
 * fixture resets before and after each of its tests. The config tests write real files to a
 * temporary directory and read them back. Faults in the settings are reported as text while the
 * affected values keep what they had or their defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/bindings.h"
#include "engine/platform/desktop_config.h"
#include "engine/platform/desktop_paths.h"

namespace lw {
namespace {
namespace fs = std::filesystem;

// The string is the name that rebinding looks for; the key and the pad button are the defaults in
// force until then.
const InputAction kTestHandbrake{"Handbrake", {Key::Space}, {GamepadButton::A}};

struct BindingsTest : ::testing::Test {
  BindingsTest() { Input::reset(); }
  ~BindingsTest() override { Input::reset(); }
};

TEST_F(BindingsTest, AnActionFollowsItsDefaultsUntilRebound) {
  Input::keyDown(Key::Space);
  EXPECT_TRUE(Bindings::held(kTestHandbrake));
  EXPECT_TRUE(Bindings::wentDown(kTestHandbrake));

  std::string problem;
  ASSERT_TRUE(Bindings::rebind("Handbrake", {"H", "PadX"}, &problem)) << problem;
  // Space is still physically down here, so the action must follow the current binding and not a
  // state remembered from the press.
  EXPECT_FALSE(Bindings::held(kTestHandbrake)) << "Space no longer pulls the handbrake";
  Input::keyDown(Key::H);
  EXPECT_TRUE(Bindings::held(kTestHandbrake));
  // A rebind replaces the whole list: both defaults are gone, not merely the key.
  EXPECT_EQ(controlNames(kTestHandbrake), (std::vector<std::string>{"H", "PadX"}));

  Input::reset();  // a new engine starts on the defaults
  EXPECT_EQ(controlNames(kTestHandbrake), (std::vector<std::string>{"Space", "PadA"}));
}

TEST_F(BindingsTest, AnUnknownControlNameKeepsTheActionAsItWas) {
  std::string problem;
  // "H" is valid and comes before the bad name, so this also shows that a rebind is all or
  // nothing.
  EXPECT_FALSE(Bindings::rebind("Handbrake", {"H", "Hyper"}, &problem));
  EXPECT_NE(problem.find("Hyper"), std::string::npos);
  EXPECT_EQ(controlNames(kTestHandbrake), (std::vector<std::string>{"Space", "PadA"}));
}

// Two values sharing one name would fail here, because the lookup can return only one of them.
TEST(ControlNames, EveryKeyAndButtonNameReadsBack) {
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    EXPECT_EQ(keyFromName(keyName(static_cast<Key>(k))), static_cast<Key>(k));
  for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
    EXPECT_EQ(padButtonFromName(padButtonName(static_cast<GamepadButton>(b))), static_cast<GamepadButton>(b));
}

struct DesktopConfigTest : ::testing::Test {
  // The process id keeps test runs going on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("laneway-config-" + std::to_string(::getpid()));
  fs::path file = dir / "settings.json";
  DesktopConfigTest() { fs::create_directories(dir); }
  ~DesktopConfigTest() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read; each call replaces the earlier content.
  void write(const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(DesktopConfigTest, WhatIsWrittenReadsBack) {
  DesktopConfig c;
  // The values differ from the defaults, such as the width of 1280, so a field that was dropped
  // cannot pass unnoticed. The negative y must survive too.
  c.window = {1600, 900, 40, -20, true};
  c.audioDevice = "USB headset";
  c.advertisementsOff = true;
  c.bindings["Handbrake"] = {"H"};
  std::string error;
  ASSERT_TRUE(writeDesktopConfig(file.string(), c, &error)) << error;
  DesktopConfigRead read = readDesktopConfig(file.string());
  EXPECT_TRUE(read.found);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(read.config.window.width, 1600);
  EXPECT_EQ(read.config.window.y, -20);
  EXPECT_TRUE(read.config.window.fullscreen);
  EXPECT_EQ(read.config.audioDevice, "USB headset");
  EXPECT_TRUE(read.config.advertisementsOff);
  EXPECT_EQ(read.config.bindings["Handbrake"], (std::vector<std::string>{"H"}));
}

TEST_F(DesktopConfigTest, AMissingFileGivesTheDefaultsQuietly) {
  DesktopConfigRead read = readDesktopConfig((dir / "absent.json").string());
  // Absence is told through this flag alone and is not listed as a problem, unlike an empty file,
  // which is.
  EXPECT_FALSE(read.found);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(read.config.window.width, 1280);
}

TEST_F(DesktopConfigTest, EachBadFieldIsNamedAndKeepsItsDefault) {
  struct Case {
    const char* text;
    const char* named;
  };
  // Each text holds one fault: a wrong type, a number out of range such as a height of 5 or a
  // width of 1e12, a wrong element inside a list, or JSON that is cut short or empty. Nested
  // fields are named by their dotted path.
  const Case cases[] = {
      {R"({"window": {"width": "wide"}})", "window.width"},
      {R"({"window": {"height": 5}})", "window.height"},
      {R"({"window": {"width": 1e12}})", "window.width"},
      {R"({"window": 3})", "window"},
      {R"({"advertisementsOff": "yes"})", "advertisementsOff"},
      {R"({"pushApplicationId": "short"})", "pushApplicationId"},
      {R"({"bindings": {"Handbrake": "Space"}})", "bindings.Handbrake"},
      {R"({"bindings": {"Handbrake": [1]}})", "bindings.Handbrake"},
      {R"({"window": {"width": 800)", "not a JSON object"},
      {"", "not a JSON object"},
  };
  for (const Case& c : cases) {
    write(c.text);
    DesktopConfigRead read = readDesktopConfig(file.string());
    // Exactly one problem is expected, so a fault in one field must not set off follow-up
    // complaints about others.
    ASSERT_EQ(read.problems.size(), 1u) << c.text;
    EXPECT_NE(read.problems[0].find(c.named), std::string::npos) << read.problems[0];
    EXPECT_NE(read.problems[0].find(file.string()), std::string::npos) << "the problem names the file";
    EXPECT_EQ(read.config.window.width, 1280) << c.text;
    EXPECT_FALSE(read.config.advertisementsOff) << c.text;
    // A bad binding leaves no entry at all, which keeps it distinct from an action bound to an
    // empty list.
    EXPECT_TRUE(read.config.bindings.empty()) << c.text;
  }
}

TEST(DesktopPaths, FollowTheXdgVariablesAndIgnoreRelativeOnes) {
  // Copied into a string at once, because the pointer from getenv may stop being valid when setenv
  // changes the variable.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  setenv("XDG_CACHE_HOME", "relative/cache", 1);  // the rules say: ignore it
  unsetenv("XDG_DATA_HOME");
  // The three results show the three cases: an absolute path is used, a relative one falls back to
  // the place under HOME, and so does an unset one.
  EXPECT_EQ(desktopConfigDir(), "/tmp/cfg/laneway");
  EXPECT_EQ(desktopCacheDir(), "/home/player/.cache/laneway");
  EXPECT_EQ(desktopDataDir(), "/home/player/.local/share/laneway");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_CACHE_HOME");
  setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace lw
