#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace lw {
namespace {
struct LogState {
  std::ofstream file;
  bool quiet = false;
  int nextId = 1;
  std::map<int, Log::Listener> listeners;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void Log::line(std::string_view text) {
  auto& s = state();
  if (!s.quiet) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file.is_open()) s.file << text << '\n' << std::flush;
  for (auto& [id, listener] : s.listeners) listener(text);
}

void Log::openFile(const std::string& path) {
  auto& s = state();
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return;
  s.file.open(path, std::ios::app);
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
