/*
 * Sends each text line to standard error, an optional file and the registered listeners, in that
 * order. All of it works on one process-wide state, built on first use, so lines can be written
 * before a file is opened. Opening a file resets its byte count, and a file that fills up closes
 * itself while the other outputs carry on.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace lw {
namespace {
struct LogState {
  std::ofstream file;
  std::uintmax_t written = 0, maxBytes = 0;  // bytes of this run's file, and its bound (0: none)
  bool quiet = false;
  int nextId = 1;
  std::map<int, Log::Listener> listeners;
};
LogState& state() {
  static LogState s;
  return s;
}
void writeToFile(LogState& s, std::string_view text) {
  s.written += text.size() + 1;
  // The line that would cross the bound is dropped and the notice takes its place. Closing the
  // file makes the is_open test in Log::line skip it from then on.
  if (s.maxBytes > 0 && s.written > s.maxBytes) {
    s.file << "Log: this run's log reached its bound of " << s.maxBytes
           << " bytes; later lines go to standard error only\n";
    s.file.close();
    return;
  }
  s.file << text << '\n' << std::flush;
}

// laneway.log -> laneway.log.1 -> ... -> laneway.log.<kept>, the oldest dropped.
void rotate(const std::string& path, int kept) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Works from the oldest name down so each rename finds its target free: with kept = 3, .3 is
  // removed, .2 becomes .3, .1 becomes .2, then the live file becomes .1. Errors are ignored
  // because early runs lack some of these files.
  fs::remove(path + "." + std::to_string(kept), ec);
  for (int i = kept - 1; i >= 1; --i) fs::rename(path + "." + std::to_string(i), path + "." + std::to_string(i + 1), ec);
  fs::rename(path, path + ".1", ec);
}
}  // namespace

void Log::line(std::string_view text) {
  auto& s = state();
  if (!s.quiet) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file.is_open()) writeToFile(s, text);
  for (auto& [id, listener] : s.listeners) listener(text);
}

void Log::openFile(const std::string& path, LogFileLimits limits) {
  auto& s = state();
  if (s.file.is_open()) s.file.close();
  s.written = 0;
  s.maxBytes = limits.maxBytes;
  if (path.empty()) return;
  if (limits.keptRuns > 0) rotate(path, limits.keptRuns);
  s.file.open(path, std::ios::app);
  // The file is not open here, so this line reaches only standard error and the listeners.
  if (!s.file) line("Log: cannot open log file " + path);
}

void Log::setQuiet(bool quiet) { state().quiet = quiet; }

int Log::addListener(Listener listener) {
  auto& s = state();
  int id = s.nextId++;
  s.listeners.emplace(id, std::move(listener));
  return id;
}

void Log::removeListener(int id) { state().listeners.erase(id); }

LogCapture::LogCapture() : id_(Log::addListener([this](std::string_view l) { lines_.emplace_back(l); })) {}
LogCapture::~LogCapture() { Log::removeListener(id_); }

bool LogCapture::contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace lw
