/*
 * Turns parsed JSON into typed values and collects what went wrong as text. A caller parses the
 * text, wraps an object in a Fields and calls its readers; each looks its member up through
 * member(), which also records the name as used, converts it, and adds an error to the shared
 * Problems on a mismatch. Ranged readers run the plain reader first, then within(). When a Fields
 * is destroyed it compares the object's keys with the recorded names, so it must go before the
 * JSON document and the Problems it refers to. A separate process-wide list keeps error lines for
 * display.
 */
#include "game/garage/data_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/log.h"

namespace laneway::data {

void Problems::error(const std::string& where, const std::string& what) { errors.push_back(where + ": " + what); }
void Problems::warning(const std::string& where, const std::string& what) { warnings.push_back(where + ": " + what); }

void Problems::log() const {
  const std::string prefix = path.empty() ? std::string() : path + ": ";
  for (const auto& e : errors) lw::Log::write(prefix, "error: ", e);
  for (const auto& w : warnings) lw::Log::write(prefix, "warning: ", w);
}

// Gives an empty string when there are only warnings, as these do not make a read fail.
std::string Problems::summary() const {
  return errors.empty() ? std::string() : (path.empty() ? std::string() : path + ": ") + errors.front();
}

// The other path goes into each line because the merged list has no single file; this object's own
// path stays as it was.
void Problems::merge(const Problems& other) {
  const std::string prefix = other.path.empty() ? std::string() : other.path + ": ";
  for (const auto& e : other.errors) errors.push_back(prefix + e);
  for (const auto& w : other.warnings) warnings.push_back(prefix + w);
}

namespace {
// A function-local static is built on first use, so a note made during start-up of other static
// objects still finds a live list.
std::vector<std::string>& shippedLines() {
  static std::vector<std::string> lines;
  return lines;
}
}  // namespace

void ShippedProblems::note(const std::string& line) {
  auto& lines = shippedLines();
  if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

// Passes errors on and drops warnings, since data with only warnings is still used.
void ShippedProblems::note(const Problems& problems) {
  const std::string prefix = problems.path.empty() ? std::string() : problems.path + ": ";
  for (const auto& e : problems.errors) note(prefix + e);
}

const std::vector<std::string>& ShippedProblems::lines() { return shippedLines(); }

void ShippedProblems::clear() { shippedLines().clear(); }

// On a syntax error the message is filed under "document", as there is no field to name yet. Text
// that parses to another kind of value, such as a list, also gives false, though out has by then
// been overwritten.
bool parse(std::string_view text, nlohmann::json& out, Problems& problems) {
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    problems.error("document", e.what());
    return false;
  }
  if (!out.is_object()) {
    problems.error("document", "expected a JSON object at the top");
    return false;
  }
  return true;
}

// The error uses the member where_ because the parameter of that name has already been moved from.
Fields::Fields(const nlohmann::json& object, std::string where, Problems& problems)
    : object_(object), where_(std::move(where)), problems_(problems) {
  if (!object_.is_object()) problems_.error(where_, "expected an object");
}

Fields::~Fields() {
  // A non-object was already reported by the constructor and has no member names to compare.
  if (!object_.is_object()) return;
  for (const auto& [key, value] : object_.items())
    if (std::find(used_.begin(), used_.end(), key) == used_.end())
      problems_.warning(at(key.c_str()), "unknown field, ignored");
}

std::string Fields::at(const char* name) const { return where_.empty() ? name : where_ + "." + name; }

// Does not mark the name as used, so a field that is only tested here still gets the unknown-field
// warning.
bool Fields::has(const char* name) const { return object_.is_object() && object_.contains(name); }

const nlohmann::json* Fields::member(const char* name) {
  // Recorded before the lookup, so a field with a wrong type gets its type error without an
  // unknown-field warning as well.
  used_.push_back(name);
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

bool Fields::read(const char* name, int& out) {
  const nlohmann::json* v = member(name);
  if (!v) return false;
  // JSON keeps 2 and 2.0 apart: 2 passes here, while 2.0 is a floating number and gets the error
  // below.
  if (v->is_number_integer()) {
    const auto value = v->get<long long>();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(value);
      return true;
    }
    problems_.error(at(name), "integer out of the 32-bit range");
    return false;
  }
  problems_.error(at(name), "expected an integer");
  return false;
}

namespace {
// A JSON number that a float holds: finite, and not beyond the float range (narrowing
// 1e300 to float would give infinity).
bool floatNumber(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Checked while still a double, before the narrowing; out stays untouched on failure.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// May leave out partly filled when a later element fails, so callers pass a scratch array with
// room for maxCount floats.
bool numbers(const nlohmann::json& v, std::size_t minCount, std::size_t maxCount, float* out) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!floatNumber(v[i], out[i])) return false;
  return true;
}

bool point(const nlohmann::json& v, lw::vec3& out) {
  float xyz[3] = {0, 0, 0};
  if (v.is_object()) {
    for (const auto& [key, value] : v.items()) {
      // An axis left out of the object form stays 0, so {"y": 2} gives (0, 2, 0); any other key
      // makes the whole point fail.
      const int axis = key == "x" ? 0 : key == "y" ? 1 : key == "z" ? 2 : -1;
      if (axis < 0 || !floatNumber(value, xyz[axis])) return false;
    }
  } else if (!numbers(v, 3, 3, xyz)) {
    return false;
  }
  out = lw::vec3(xyz[0], xyz[1], xyz[2]);
  return true;
}

// Stream formatting drops trailing zeros, so a limit of 0.5 appears in messages as 0.5 and not
// 0.500000.
std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
}  // namespace

bool Fields::read(const char* name, float& out) {
  const nlohmann::json* v = member(name);
  if (!v) return false;
  if (floatNumber(*v, out)) return true;
  problems_.error(at(name), v->is_number() ? "a number beyond what the game can hold" : "expected a number");
  return false;
}

bool Fields::read(const char* name, bool& out) {
  const nlohmann::json* v = member(name);
  if (!v) return false;
  if (v->is_boolean()) {
    out = v->get<bool>();
    return true;
  }
  problems_.error(at(name), "expected true or false");
  return false;
}

bool Fields::read(const char* name, std::string& out) {
  const nlohmann::json* v = member(name);
  if (!v) return false;
  if (v->is_string()) {
    out = v->get<std::string>();
    return true;
  }
  problems_.error(at(name), "expected a text");
  return false;
}

bool Fields::read(const char* name, lw::vec3& out) {
  const nlohmann::json* v = member(name);
  if (!v) return false;
  if (point(*v, out)) return true;
  problems_.error(at(name), "expected a position [x, y, z]");
  return false;
}

bool Fields::read(const char* name, lw::vec4& out) {
  const nlohmann::json* v = member(name);
  if (!v) return false;
  // With three numbers the fourth slot is not written, so [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  float rgba[4] = {0, 0, 0, 1};
  if (!numbers(*v, 3, 4, rgba)) {
    problems_.error(at(name), "expected a colour [r, g, b, a]");
    return false;
  }
  out = lw::vec4(rgba[0], rgba[1], rgba[2], rgba[3]);
  return true;
}

bool Fields::read(const char* name, std::vector<float>& out) {
  const nlohmann::json* v = member(name);
  if (!v) return false;
  std::vector<float> values;
  bool good = v->is_array();
  // emplace_back() appends a zero and returns a reference that floatNumber fills. The loop stops
  // at the first bad element, and out is replaced only if the whole list was good.
  for (std::size_t i = 0; good && i < v->size(); ++i) good = floatNumber((*v)[i], values.emplace_back());
  if (good)
    out = std::move(values);
  else
    problems_.error(at(name), "expected a list of numbers");
  return good;
}

bool Fields::read(const char* name, std::vector<lw::vec3>& out) {
  const nlohmann::json* v = member(name);
  if (!v) return false;
  std::vector<lw::vec3> points;
  bool good = v->is_array();
  for (std::size_t i = 0; good && i < v->size(); ++i) good = point((*v)[i], points.emplace_back());
  if (good)
    out = std::move(points);
  else
    problems_.error(at(name), "expected a list of positions [x, y, z]");
  return good;
}

bool Fields::within(const char* name, const float* values, std::size_t count, Range range) {
  for (std::size_t i = 0; i < count; ++i)
    if (!(values[i] >= range.min && values[i] <= range.max)) {
      problems_.error(at(name), number(values[i]) + " is outside the sane range " + number(range.min) + " to " +
                                    number(range.max));
      return false;
    }
  return true;
}

bool Fields::read(const char* name, int& out, Range range) {
  if (!read(name, out)) return false;
  const float value = static_cast<float>(out);
  return within(name, &value, 1, range);
}

// The range is checked only after a successful read, so an absent field's default is never held to
// it.
bool Fields::read(const char* name, float& out, Range range) { return read(name, out) && within(name, &out, 1, range); }

bool Fields::read(const char* name, lw::vec3& out, Range range) {
  return read(name, out) && within(name, &out.x, 3, range);
}

// Alpha is held to the range too, including the 1 filled in for a three-number colour.
bool Fields::read(const char* name, lw::vec4& out, Range range) {
  return read(name, out) && within(name, &out.x, 4, range);
}

bool Fields::read(const char* name, std::vector<float>& out, Range range) {
  return read(name, out) && within(name, out.data(), out.size(), range);
}

// Checks point by point, and the error names the list field, not the element. An empty list
// passes.
bool Fields::read(const char* name, std::vector<lw::vec3>& out, Range range) {
  if (!read(name, out)) return false;
  for (const lw::vec3& p : out)
    if (!within(name, &p.x, 3, range)) return false;
  return true;
}

void Fields::object(const char* name, const std::function<void(Fields&)>& fill) {
  const nlohmann::json* v = member(name);
  if (!v) return;
  // Built even for a non-object, because its constructor reports that error. Its destructor runs
  // after fill returns and then warns about names fill did not ask for.
  Fields nested(*v, at(name), problems_);
  if (v->is_object()) fill(nested);
}

void Fields::list(const char* name, const std::function<void(Fields&)>& add) {
  const nlohmann::json* v = member(name);
  if (!v) return;
  if (!v->is_array()) {
    problems_.error(at(name), "expected a list");
    return;
  }
  for (std::size_t i = 0; i < v->size(); ++i) {
    // Each element gets its own Fields with its index in the place, such as levels[1], so unused
    // names are tracked per element. A non-object element is reported and skipped, and the loop
    // goes on to the next.
    Fields element((*v)[i], at(name) + "[" + std::to_string(i) + "]", problems_);
    if ((*v)[i].is_object()) add(element);
  }
}

}  // namespace laneway::data
