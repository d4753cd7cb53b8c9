/*
 * Turns the settings file into a DesktopConfig and back. Reading starts from a config that holds
 * the defaults and overwrites a field only once its value has passed a check, so the caller gets a
 * usable config whatever the file holds, with the problems listed beside it. One FieldReader
 * carries the file name and that list through the section readers. Writing builds the same JSON
 * shape, puts it in a neighbouring file and renames that over the old one.
 */
#include "engine/platform/desktop_config.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lw {
namespace {
using nlohmann::json;

constexpr int kMinWindowSide = 320, kMaxWindowSide = 16384;  // px, sizes a desktop can show
constexpr size_t kPushIdLength = 36;                         // characters of a GUID

// Reads one field into `out` when it is there and sound; names the problem otherwise.
class FieldReader {
 public:
  FieldReader(std::string file, std::vector<std::string>& problems) : file_(std::move(file)), problems_(problems) {}

  void problem(const std::string& field, const std::string& what) {
    problems_.push_back(file_ + ": " + field + " " + what + "; using the default");
  }
  void boolean(const json& j, const char* key, const std::string& field, bool& out) {
    // A missing key is no problem: `out` keeps the default it came in with.
    if (!j.contains(key)) return;
    if (j[key].is_boolean()) out = j[key].get<bool>();
    else problem(field, "is not true or false");
  }
  void text(const json& j, const char* key, const std::string& field, std::string& out) {
    if (!j.contains(key)) return;
    if (j[key].is_string()) out = j[key].get<std::string>();
    else problem(field, "is not a text");
  }
  // Both bounds are inclusive. A value written as 800.0 parses as a floating-point number and is
  // refused, just as text is. A width of 200 is reported as "window.width is 200, not a whole
  // number from 320 to 16384".
  std::optional<int> integer(const json& j, const char* key, const std::string& field, int lo, int hi) {
    if (!j.contains(key)) return std::nullopt;
    const json& v = j[key];
    if (v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi) return v.get<int>();
    problem(field, "is " + v.dump() + ", not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return std::nullopt;
  }

 private:
  std::string file_;
  // Belongs to the caller, so it must outlive the reader.
  std::vector<std::string>& problems_;
};

void readWindow(const json& j, FieldReader& r, DesktopWindowPlacement& w) {
  if (!j.is_object()) return r.problem("window", "is not an object");
  if (auto v = r.integer(j, "width", "window.width", kMinWindowSide, kMaxWindowSide)) w.width = *v;
  if (auto v = r.integer(j, "height", "window.height", kMinWindowSide, kMaxWindowSide)) w.height = *v;
  // Negative corners are accepted, because a monitor left of or above the main one has them.
  if (auto v = r.integer(j, "x", "window.x", -kMaxWindowSide, kMaxWindowSide)) w.x = v;
  if (auto v = r.integer(j, "y", "window.y", -kMaxWindowSide, kMaxWindowSide)) w.y = v;
  r.boolean(j, "fullscreen", "window.fullscreen", w.fullscreen);
}

void readBindings(const json& j, FieldReader& r, std::map<std::string, std::vector<std::string>>& out) {
  if (!j.is_object()) return r.problem("bindings", "is not an object");
  for (auto& [action, controls] : j.items()) {
    const std::string field = "bindings." + action;
    if (!controls.is_array()) {
      r.problem(field, "is not a list of key and button names");
      continue;
    }
    std::vector<std::string> names;
    for (const json& c : controls)
      if (c.is_string()) names.push_back(c.get<std::string>());
    // One bad entry drops the whole list rather than binding half of it: ["Space", 3] gives 1 name
    // for 2 entries, so the action stays out of the map. An empty list passes (0 and 0) and is
    // stored as an action with no controls.
    if (names.size() != controls.size()) r.problem(field, "holds something that is not a name");
    else out[action] = std::move(names);
  }
}

}  // namespace

DesktopConfigRead readDesktopConfig(const std::string& path) {
  DesktopConfigRead read;
  std::error_code ec;
  // With `ec` this does not throw; a path that cannot be examined counts as not found.
  if (!std::filesystem::exists(path, ec)) return read;
  read.found = true;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    read.problems.push_back(path + ": cannot be read; using the defaults");
    return read;
  }
  // The `false` turns exceptions off: malformed text gives a discarded value, tested next.
  json j = json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    read.problems.push_back(path + ": is not a JSON object; using the defaults");
    return read;
  }
  FieldReader r(path, read.problems);
  DesktopConfig& c = read.config;
  if (j.contains("window")) readWindow(j["window"], r, c.window);
  r.text(j, "audioDevice", "audioDevice", c.audioDevice);
  r.boolean(j, "advertisementsOff", "advertisementsOff", c.advertisementsOff);
  // The id goes through a copy so that one of the wrong length never reaches the config. When the
  // key is missing or not a text, the copy still holds the 36-character default and passes the
  // length check, so no second problem is added.
  std::string pushId = c.pushApplicationId;
  r.text(j, "pushApplicationId", "pushApplicationId", pushId);
  if (pushId.size() == kPushIdLength) c.pushApplicationId = pushId;
  else r.problem("pushApplicationId", "is not 36 characters long");
  if (j.contains("bindings")) readBindings(j["bindings"], r, c.bindings);
  return read;
}

bool writeDesktopConfig(const std::string& path, const DesktopConfig& c, std::string* error) {
  json window = {{"width", c.window.width}, {"height", c.window.height}, {"fullscreen", c.window.fullscreen}};
  // An unset corner is left out of the file, so reading it back leaves it unset again.
  if (c.window.x) window["x"] = *c.window.x;
  if (c.window.y) window["y"] = *c.window.y;
  json j = {{"window", window},
            {"audioDevice", c.audioDevice},
            {"advertisementsOff", c.advertisementsOff},
            {"pushApplicationId", c.pushApplicationId},
            {"bindings", c.bindings}};
  namespace fs = std::filesystem;
  std::error_code ec;
  // A failure here is not reported by itself; it shows when the temporary file cannot be opened,
  // and the rename below reuses `ec`.
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    // Buffered data reaches the file only here, so a full disk is noticed before the old settings
    // are replaced.
    if (!out.flush()) {
      if (error) *error = "cannot write " + temporary;
      return false;
    }
  }
  // The block above has closed the stream, so the complete file is what takes the old one's place.
  fs::rename(temporary, path, ec);
  if (ec && error) *error = "cannot replace " + path + ": " + ec.message();
  return !ec;
}

}  // namespace lw
