#pragma once
// Reading authored data (assets/data/*.json) into records by field name. A field that is
// absent keeps the record's default; a field of the wrong type is an error naming the file
// and the field's place ("levels.json: levels[1].drift.time: expected an integer"); an
// unknown field is reported too, since it is most often a misspelt name. Nothing throws out
// of the reader: a broken file gives errors, never a crash.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace laneway::data {

/// What a read found wrong; empty when the file was sound.
struct Problems {
  std::string path;                  // the file being read; empty for merged problems
  std::vector<std::string> errors;   // the data is unusable
  std::vector<std::string> warnings; // the data is used, but an author should look
  bool ok() const { return errors.empty(); }
  void error(const std::string& where, const std::string& what);
  void warning(const std::string& where, const std::string& what);
  /// All errors and warnings as log lines, each naming the file.
  void log() const;
  /// Takes another file's problems, each prefixed with that file's path.
  void merge(const Problems& other);
  /// The first error as one line (for callers that report a single message).
  std::string summary() const;
};

/// The span an authored number may take, in its field's unit, both ends included. A value
/// outside is an error naming the file, the record and the field.
struct Range {
  double min = 0;
  double max = 0;
};

/// Problems met in the data the game ships, gathered while the game runs so it can show
/// them on screen (a player reads no log). Each line names the file and the problem; a line
/// already noted is not noted again.
class ShippedProblems {
 public:
  static void note(const std::string& line);
  /// Every error of `problems`, each prefixed with its file.
  static void note(const Problems& problems);
  static const std::vector<std::string>& lines();
  /// For tests: forget every line.
  static void clear();
};

/// Parses a JSON document; a syntax error becomes an error with the parser's message.
bool parse(std::string_view text, nlohmann::json& out, Problems& problems);

/// Fills fields of one JSON object by name.
class Fields {
 public:
  Fields(const nlohmann::json& object, std::string where, Problems& problems);
  /// Reports every member that no read() asked for. Call after the last read.
  ~Fields();
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  bool has(const char* name) const;
  /// Each read answers whether the field was there and of the right type (and then filled
  /// `out`); an absent field keeps the default and answers false without a problem.
  bool read(const char* name, int& out);
  bool read(const char* name, float& out);  // a number beyond what a float holds is an error
  bool read(const char* name, bool& out);
  bool read(const char* name, std::string& out);
  bool read(const char* name, lw::vec3& out);  // [x, y, z] or {"x":, "y":, "z":}
  bool read(const char* name, lw::vec4& out);  // [r, g, b, a] (a defaults to 1 for 3 numbers)
  bool read(const char* name, std::vector<float>& out);
  bool read(const char* name, std::vector<lw::vec3>& out);
  /// The same, with every number (each axis, each element) held to `range`. A value out of
  /// it is an error; `out` keeps what was read, and the caller drops the record.
  bool read(const char* name, int& out, Range range);
  bool read(const char* name, float& out, Range range);
  bool read(const char* name, lw::vec3& out, Range range);
  bool read(const char* name, lw::vec4& out, Range range);
  bool read(const char* name, std::vector<float>& out, Range range);
  bool read(const char* name, std::vector<lw::vec3>& out, Range range);
  /// An enumeration by its value name, from a table of (name, value).
  template <class E>
  void readEnum(const char* name, E& out, std::initializer_list<std::pair<const char*, E>> names);
  /// A nested object, filled by `fill`.
  void object(const char* name, const std::function<void(Fields&)>& fill);
  /// A list of objects; `add` fills one element.
  void list(const char* name, const std::function<void(Fields&)>& add);
  /// Marks a member as used by the caller (read by other means).
  void skip(const char* name) { used_.push_back(name); }

  const std::string& where() const { return where_; }
  Problems& problems() { return problems_; }

 private:
  const nlohmann::json* member(const char* name);
  std::string at(const char* name) const;
  /// Whether every value lies in `range`; the first that does not is an error.
  bool within(const char* name, const float* values, std::size_t count, Range range);

  const nlohmann::json& object_;
  std::string where_;
  Problems& problems_;
  std::vector<std::string> used_;
};

template <class E>
void Fields::readEnum(const char* name, E& out, std::initializer_list<std::pair<const char*, E>> names) {
  const nlohmann::json* v = member(name);
  if (!v) return;
  if (v->is_string()) {
    for (const auto& [n, value] : names)
      if (v->get<std::string>() == n) {
        out = value;
        return;
      }
  }
  std::string options;
  for (const auto& entry : names) options += std::string(options.empty() ? "" : ", ") + entry.first;
  problems_.error(at(name), "expected one of " + options);
}

}  // namespace laneway::data
