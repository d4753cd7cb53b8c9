/*
 * Runs JSON scripts of player actions and checks against a small counter scene, and tests
 * recordings of input frames. A script passes through parseScript, which rejects malformed steps,
 * and then runScript, which plays it through Play and describes the first step that fails. Failure
 * texts count steps from 1 and quote the step as JSON. The recording tests build runs of frames,
 * write and read them back, and compare end states.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/play.h"
#include "engine/app/recording.h"
#include "engine/app/script.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphics.h"

namespace lw {
namespace {

/// A label that counts the frames Space is held and shows "ready" once it has been held 30.
struct HoldCounter : Behaviour<HoldCounter> {
  Text* label = nullptr;
  // Never reset on release, so separate holds add up.
  int held = 0;
  void update() override {
    if (Input::getKey(Key::Space)) ++held;
    label->setText(held >= 30 ? "ready" : std::to_string(held));
  }
};

void defineCounter(SceneBuilder& b) {
  b.step([](Scene& s) {
    SceneObject& o = s.createObject("Counter");
    Text& t = o.addComponent<Text>("0");
    // The label is set in the same scene step that adds the component, because update uses it
    // without a null check.
    o.addComponent<HoldCounter>().label = &t;
  });
}

struct ScriptRunTest : ::testing::Test {
  Play play;
  // Registering the scene under this name is what lets a script's boot step find it.
  ScriptRunTest() { play.world().registerScene("Counter", defineCounter); }

  // Gives an empty string on success and the failure text otherwise. A script that cannot be
  // parsed also fails the test here, so callers must pass well-formed ones.
  std::string run(const std::string& text) {
    std::string error;
    auto script = parseScript(text, "test.json", &error);
    EXPECT_TRUE(script) << error;
    if (!script) return "unreadable";
    std::string failure;
    return runScript(play, *script, plainStoreValue, &failure) ? "" : failure;
  }
};

TEST_F(ScriptRunTest, StepsPlayAsAPlayerWouldAndChecksPass) {
  play.store().setInt("QualityLevel", 2);
  // Ten held frames make the label 10, and the two frames after the release leave it there. The
  // second hold continues from 10, so "ready" needs 20 more frames, which must fit within one
  // second.
  EXPECT_EQ(run(R"({"steps": [
      {"boot": "Counter"}, {"hold": "Space"}, {"frames": 10}, {"release": "Space"}, {"frames": 2},
      {"expect": {"label": "Counter", "text": "10"}},
      {"hold": "Space"}, {"until": {"label": "Counter", "text": "ready"}, "within": 1},
      {"expect": {"active": "Counter", "is": true}}, {"expect": {"active": "Nothing", "is": false}},
      {"expect": {"store": "QualityLevel", "equals": 2}}]})"),
            "");
}

TEST_F(ScriptRunTest, TheFirstFailingStepIsNamedWithWhatWasSeen) {
  struct Case {
    const char* steps;
    const char* named;
  };
  // These scripts all parse and fail only when played, a missing scene included. In the first no
  // key is held, so the label still reads 0. A missing store value is reported as not stored,
  // which keeps it apart from an empty one.
  const Case cases[] = {
      {R"([{"boot": "Counter"}, {"frames": 1}, {"expect": {"label": "Counter", "text": "5"}}])",
       "step 3 ({\"expect\":{\"label\":\"Counter\",\"text\":\"5\"}}): expected the label Counter reads \"5\"; it is \"0\""},
      {R"([{"boot": "Counter"}, {"until": {"label": "Counter", "text": "ready"}, "within": 0.5}])",
       "step 2"},
      {R"([{"boot": "Nowhere"}])", "step 1 ({\"boot\":\"Nowhere\"}): there is no scene named Nowhere"},
      {R"([{"boot": "Counter"}, {"press": "Play"}])", "no visible, uncovered Play to press"},
      {R"([{"boot": "Counter"}, {"expect": {"store": "Money", "equals": "5"}}])", "it is \"(not stored)\""},
      {R"([{"boot": "Counter"}, {"lift": "Counter"}])", "no finger is on Counter"},
  };
  for (const Case& c : cases) {
    const std::string failure = run(std::string(R"({"steps": )") + c.steps + "}");
    EXPECT_NE(failure.find(c.named), std::string::npos) << failure;
  }
}

TEST(ScriptReader, ABrokenScriptIsNamedByFileAndStep) {
  struct Case {
    const char* text;
    const char* named;
  };
  // Everything here is rejected on reading, before any step could run: key names are looked up at
  // this stage, and so are amounts and the fields a check needs.
  const Case cases[] = {
      {"not json", "test.json: is not a script"},
      {R"({"steps": 3})", "is not a script"},
      {R"({"steps": [{"frames": 1}, {"fly": "away"}]})", "step 2 ({\"fly\":\"away\"}): no step is called \"fly\""},
      {R"({"steps": [{"hold": "Hyper"}]})", "step 1 ({\"hold\":\"Hyper\"}): no key is named \"Hyper\""},
      {R"({"steps": [{"frames": -5}]})", "frames is not a sensible amount"},
      {R"({"steps": [{"seconds": "long"}]})", "step 1"},
      {R"({"steps": [{"expect": {"label": "Money"}}]})", "step 1"},
      {R"({"steps": [{"expect": {"colour": "red"}}]})", "a check names a \"label\""},
      {R"({"steps": [{}]})", "a step is an object with one action"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseScript(c.text, "test.json", &error)) << c.text;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  std::string error;
  // A path that cannot be opened fails before there is any text to parse, and the error still
  // begins with the path.
  EXPECT_FALSE(readScript("/nonexistent/script.json", &error));
  EXPECT_NE(error.find("/nonexistent/script.json: cannot be read"), std::string::npos) << error;
}

TEST(Recording, FramesAndEndStateReadBackAndABrokenFileIsNamed) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("laneway-recording-" + std::to_string(::getpid()) + ".json");
  Recording r;
  r.seed = 42;
  r.scene = "TestDrive";
  // Snapshots copy the global input state, so it is cleared first to make the idle one hold no
  // keys from earlier tests.
  Input::reset();
  const std::string idle = Input::snapshot();
  Input::keyDown(Key::W);
  const std::string pressed = Input::snapshot();
  Input::reset();
  // The input changes at i = 50, so these 100 calls make two runs of 50 frames. The frame appended
  // after them differs in length, focus and pointers and starts a third.
  for (int i = 0; i < 100; ++i) appendFrame(r, {1.0 / 60, true, i < 50 ? idle : pressed, {}});
  appendFrame(r, {1.0 / 30, false, pressed, {{1, {10, 20}, true, true, false}}});
  ASSERT_EQ(r.frames.size(), 3u) << "equal frames in a row are one run";
  r.endState = {{"money", "120"}};
  std::string error;
  ASSERT_TRUE(writeRecording(file.string(), r, &error)) << error;
  auto back = readRecording(file.string(), &error);
  ASSERT_TRUE(back) << error;
  // Counts frames and not runs: 50 + 50 + 1 = 101.
  ASSERT_EQ(frameCount(*back), 101u);
  ASSERT_EQ(back->frames.size(), 3u);
  EXPECT_EQ(back->seed, 42u);
  EXPECT_EQ(back->frames[0].input, idle);
  EXPECT_EQ(back->frames[0].repeat, 50u);
  EXPECT_EQ(back->frames[1].input, pressed);
  EXPECT_FALSE(back->frames[2].focused);
  EXPECT_EQ(back->frames[2].pointers.at(0).screenPosition, vec2(10, 20));
  EXPECT_EQ(back->endState.at("money"), "120");
  ASSERT_TRUE(Input::restore(back->frames[1].input));
  EXPECT_TRUE(Input::getKey(Key::W) && Input::getKeyDown(Key::W)) << "a restored frame has its held keys and edges";
  Input::reset();
  // Malformed state is refused through the return value, here a number where the snapshot's format
  // does not accept one.
  EXPECT_FALSE(Input::restore("{\"k\": 5}"));

  // In turn: an empty file, missing fields, a negative frame time, and a run repeated zero times.
  for (const char* broken : {"", "{\"version\": 1}", R"({"version": 1, "seed": 1, "scene": "S", "width": 9, "height": 9, "frames": [{"dt": -1, "input": ""}]})",
                             R"({"version": 1, "seed": 1, "scene": "S", "width": 9, "height": 9, "frames": [{"dt": 0.1, "input": "", "repeat": 0}]})"}) {
    std::ofstream(file) << broken;
    EXPECT_FALSE(readRecording(file.string(), &error)) << broken;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
  fs::remove(file);
}

TEST(Recording, EndStatesCompareBodiesWithinATolerance) {
  const std::map<std::string, std::string> recorded = {{"position: Car", "1000 0 2000"}, {"money", "5"}};
  // With 0.01, a coordinate recorded as 1000 may be off by 9 but not by 11, which fits a margin of
  // one percent, or 10.
  EXPECT_TRUE(compareEndStates(recorded, {{"position: Car", "1009 0 2000"}, {"money", "5"}}, 0.01).empty());
  const auto far = compareEndStates(recorded, {{"position: Car", "1011 0 2000"}, {"money", "6"}, {"position: Bus", "0 0 0"}}, 0.01);
  // The three differences are the car beyond the tolerance, the money, which gets no such margin,
  // and a bus that exists only in the replay.
  ASSERT_EQ(far.size(), 3u);
  EXPECT_EQ(compareEndStates(recorded, {{"money", "5"}}, 0.01).size(), 1u) << "a body missing from the replay is a difference";
}

}  // namespace
}  // namespace lw
