/*
 * Turns a JSON list of steps into ScriptStep records and plays them against a Play harness until
 * one fails. Parse errors travel as exceptions: stepFrom and its helpers throw, and parseScript
 * turns that into a message with the step's number, so a script with one malformed step is
 * rejected before anything runs. Run-time errors travel as text: play() returns the problem, or an
 * empty string for success, and runScript stops at the first non-empty one. Checks compare text
 * with text, so checkFrom and the store reader must write the same value the same way.
 */
#include "engine/app/script.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/play.h"
#include "engine/core/format.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/input/bindings.h"

namespace lw {
namespace {
using nlohmann::json;

constexpr double kDefaultUntilSeconds = 10;  // s, how long "until" waits when no "within" is given
constexpr double kMaxWaitSeconds = 24 * 3600;  // s, no step waits longer than a day of game time

const std::map<std::string, ScriptStep::Kind, std::less<>> kNameSteps = {
    {"boot", ScriptStep::Kind::Boot}, {"press", ScriptStep::Kind::Press}, {"hold", ScriptStep::Kind::Hold},
    {"release", ScriptStep::Kind::Release}, {"tap", ScriptStep::Kind::Tap}, {"touch", ScriptStep::Kind::Touch},
    {"lift", ScriptStep::Kind::Lift}};

// The keys are tried in the order label, active, store, and the first one present decides the
// kind. A missing partner such as "text" or "equals" makes at() throw, which parseScript reports
// with the step.
ScriptCheck checkFrom(const json& j) {
  ScriptCheck c;
  if (!j.is_object()) throw std::invalid_argument("a check is an object such as {\"label\": ..., \"text\": ...}");
  if (j.contains("label")) {
    c.kind = ScriptCheck::Kind::Label;
    c.name = j.at("label").get<std::string>();
    c.expected = j.at("text").get<std::string>();
  } else if (j.contains("active")) {
    c.kind = ScriptCheck::Kind::Active;
    c.name = j.at("active").get<std::string>();
    c.expected = j.value("is", true) ? "true" : "false";
  } else if (j.contains("store")) {
    c.kind = ScriptCheck::Kind::Store;
    c.name = j.at("store").get<std::string>();
    const json& v = j.at("equals");
    // dump() would put quotes around a string, so strings are taken bare: "equals": 2 and
    // "equals": "2" both expect the text 2.
    c.expected = v.is_string() ? v.get<std::string>() : v.dump();
  } else {
    throw std::invalid_argument("a check names a \"label\", an \"active\" object or a \"store\" key");
  }
  return c;
}

double waitFrom(const json& v, const char* what) {
  const double amount = v.get<double>();
  // For frames the ceiling is 86400 * 60 = 5184000, which still fits the int that play() casts to.
  if (!std::isfinite(amount) || amount < 0 || amount > kMaxWaitSeconds * 60)
    throw std::invalid_argument(std::string(what) + " is not a sensible amount");
  return amount;
}

ScriptStep stepFrom(const json& j) {
  if (!j.is_object() || j.empty()) throw std::invalid_argument("a step is an object with one action");
  ScriptStep s;
  s.text = j.dump();
  // The JSON library keeps object keys in alphabetical order, not as written, so begin() is the
  // smallest key. {"within": 5, "until": ...} still yields "until", because "until" and "expect"
  // both sort before "within". A new action that takes "within" must sort before it too.
  const auto first = j.begin();  // the step's one action and its value
  const std::string action = first.key();
  const json& value = first.value();
  if (auto it = kNameSteps.find(action); it != kNameSteps.end()) {
    s.kind = it->second;
    s.name = value.get<std::string>();
    const bool isKey = s.kind == ScriptStep::Kind::Hold || s.kind == ScriptStep::Kind::Release || s.kind == ScriptStep::Kind::Tap;
    // Checked here because play() dereferences the result of keyFromName without testing it.
    if (isKey && !keyFromName(s.name)) throw std::invalid_argument("no key is named \"" + s.name + "\"");
  } else if (action == "frames") {
    s.kind = ScriptStep::Kind::Frames;
    // A fractional count is rounded down, so 2.9 runs 2 frames.
    s.amount = std::floor(waitFrom(value, "frames"));
  } else if (action == "seconds") {
    s.kind = ScriptStep::Kind::Seconds;
    s.amount = waitFrom(value, "seconds");
  } else if (action == "until" || action == "expect") {
    s.kind = action == "until" ? ScriptStep::Kind::Until : ScriptStep::Kind::Expect;
    s.check = checkFrom(value);
    // Expect gets an amount as well, but play() reads it for Until and not for Expect, which looks
    // once and at once.
    s.amount = j.contains("within") ? waitFrom(j.at("within"), "within") : kDefaultUntilSeconds;
  } else {
    throw std::invalid_argument("no step is called \"" + action + "\"");
  }
  return s;
}

// What the check finds now, as text.
std::string observe(Play& play, const ScriptCheck& c, const StoreValueReader& readStore) {
  switch (c.kind) {
    case ScriptCheck::Kind::Label: return play.label(c.name);
    case ScriptCheck::Kind::Active: return play.active(c.name) ? "true" : "false";
    // A missing key becomes readable text, so the failure message can show it.
    case ScriptCheck::Kind::Store: return readStore(play.store(), c.name).value_or("(not stored)");
  }
  return {};
}

// Words the condition so that it fits after "expected" and after "waited N s for" in the messages
// of play().
std::string describe(const ScriptCheck& c) {
  switch (c.kind) {
    case ScriptCheck::Kind::Label: return "the label " + c.name + " reads \"" + c.expected + "\"";
    case ScriptCheck::Kind::Active: return c.name + (c.expected == "true" ? " is shown" : " is hidden");
    case ScriptCheck::Kind::Store: return "the store keeps " + c.name + " = " + c.expected;
  }
  return {};
}

// Fingers held by "touch" steps, by the name of what they touch.
struct Fingers {
  std::map<std::string, int> byName;
  // Ids count up from 1 and are not reused within a run: touch, lift and touch again gives finger
  // 1, then finger 2.
  int next = 1;
};

// Plays one step; an empty result is success, otherwise what went wrong.
std::string play(Play& p, const ScriptStep& s, const StoreValueReader& readStore, Fingers& fingers) {
  using K = ScriptStep::Kind;
  switch (s.kind) {
    case K::Boot:
      if (!p.world().hasScene(s.name)) return "there is no scene named " + s.name;
      p.boot(s.name);
      return {};
    case K::Press: return p.press(s.name) ? "" : "no visible, uncovered " + s.name + " to press";
    case K::Hold: p.holdKey(*keyFromName(s.name)); return {};
    case K::Release: p.releaseKey(*keyFromName(s.name)); return {};
    case K::Tap: p.tapKey(*keyFromName(s.name)); return {};
    case K::Touch:
      if (fingers.byName.count(s.name)) return "a finger is already on " + s.name;
      if (p.touch(s.name, fingers.next) < 0) return "nothing named " + s.name + " to touch";
      fingers.byName[s.name] = fingers.next++;
      // One frame runs at once, so a lift in the very next step still leaves the object touched
      // for a frame.
      p.frames(1);
      return {};
    case K::Lift: {
      auto it = fingers.byName.find(s.name);
      if (it == fingers.byName.end()) return "no finger is on " + s.name;
      p.pointerUp(it->second);
      fingers.byName.erase(it);
      p.frames(1);
      return {};
    }
    case K::Frames: p.frames(static_cast<int>(s.amount)); return {};
    case K::Seconds: p.seconds(s.amount); return {};
    case K::Until:
      // The check is observed afresh whenever runUntil asks. After a timeout the message observes
      // once more, so it shows the state at the end of the wait.
      if (p.runUntil([&] { return observe(p, s.check, readStore) == s.check.expected; }, s.amount)) return {};
      return "waited " + formatNumber(s.amount, "0.##") + " s for " + describe(s.check) + "; it is " + observe(p, s.check, readStore);
    case K::Expect: {
      const std::string seen = observe(p, s.check, readStore);
      return seen == s.check.expected ? "" : "expected " + describe(s.check) + "; it is \"" + seen + "\"";
    }
  }
  return "unknown step";
}

}  // namespace

std::optional<Script> parseScript(const std::string& text, const std::string& source, std::string* error) {
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value
  // instead.
  const json j = json::parse(text, nullptr, false);
  // contains() has to come before j["steps"], since the library does not allow [] with a missing
  // key on a const object.
  if (j.is_discarded() || !j.is_object() || !j.contains("steps") || !j["steps"].is_array()) {
    if (error) *error = source + ": is not a script (a JSON object with a list of \"steps\")";
    return std::nullopt;
  }
  Script script;
  const json& steps = j["steps"];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    try {
      script.steps.push_back(stepFrom(steps[i]));
    } catch (const std::exception& e) {
      // Counted from 1, as in runScript, so both messages number a step alike.
      if (error) *error = source + ": step " + std::to_string(i + 1) + " (" + steps[i].dump() + "): " + e.what();
      return std::nullopt;
    }
  }
  return script;
}

std::optional<Script> readScript(const std::string& path, std::string* error) {
  const std::optional<std::string> text = Resources::readFile(path);
  if (!text) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  return parseScript(*text, path, error);
}

std::optional<std::string> plainStoreValue(Prefs& store, const std::string& key) {
  if (!store.hasKey(key)) return std::nullopt;
  // A read of the wrong type gives the fallback, so a fallback no value can have tells the type.
  const std::string noText = "\x01";
  if (std::string text = store.getString(key, noText); text != noText) return text;
  // The smallest 64-bit integer plays the same part for whole numbers as the odd string does for
  // text.
  constexpr int64_t noInt = std::numeric_limits<int64_t>::min();
  if (int64_t n = store.getInt(key, noInt); n != noInt) return std::to_string(n);
  // NaN equals nothing, itself included, hence the isnan test instead of a comparison with the
  // fallback.
  const double x = store.getFloat(key, std::nan(""));
  if (std::isnan(x)) return std::nullopt;
  std::ostringstream out;
  // The stream's default of six significant digits applies: 0.5 reads "0.5", and a decimal 1234567
  // reads "1.23457e+06".
  out << x;
  return out.str();
}

bool runScript(Play& p, const Script& script, const StoreValueReader& readStore, std::string* failure) {
  // Lives for one run, so a script can lift only the fingers it put down itself.
  Fingers fingers;
  for (std::size_t i = 0; i < script.steps.size(); ++i) {
    const std::string problem = play(p, script.steps[i], readStore, fingers);
    if (problem.empty()) continue;
    if (failure) *failure = "step " + std::to_string(i + 1) + " (" + script.steps[i].text + "): " + problem;
    return false;
  }
  return true;
}

}  // namespace lw
