#pragma once
// The debug log: plain lines without levels, to standard error and to a log file in
// the data folder. Tests listen to it to check the lines the game writes.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

/// How much a run's log file may hold and how many earlier runs' logs are kept beside it
/// (laneway.log.1 is the run before, .2 the one before that...).
struct LogFileLimits {
  int keptRuns = 0;                        // earlier logs kept; 0: append to the file as it is
  std::uintmax_t maxBytes = 0;             // bytes of this run's file; 0: no bound
};

class Log {
 public:
  using Listener = std::function<void(std::string_view line)>;

  static void line(std::string_view text);
  /// Concatenates the streamable arguments into one line.
  template <class... Args>
  static void write(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    line(out.str());
  }
  /// Also appends every line to this file (created if absent). Empty path closes it. With
  /// limits, the earlier runs' files move one step back first (the oldest is dropped) and the
  /// file stops growing at its bound, saying so in its last line.
  static void openFile(const std::string& path, LogFileLimits limits = {});
  /// Stops writing to standard error (headless benchmarks); the file and listeners still get lines.
  static void setQuiet(bool quiet);
  static int addListener(Listener listener);
  static void removeListener(int id);
};

/// Collects log lines while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  int id_;
};

}  // namespace lw
