#pragma once
// What a player's machine does to the store file, for tests: a disk that fills up (a limit on
// the size of every file this process writes, as RLIMIT_FSIZE gives) and another program that
// holds the store's write lock.
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

namespace lw::test {

/// While it lives, no file of this process grows past `bytes`: a write beyond fails as on a
/// full disk (the signal the kernel sends for it is ignored, so the write just fails).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit capped{bytes, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  /// The largest of the store file and its write-ahead log now: capping files there leaves
  /// no room for one more committed write.
  static rlim_t noRoomAfter(const std::string& storePath) {
    std::uintmax_t largest = 0;
    for (const std::string& file : {storePath, storePath + "-wal"}) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(file, ec);
      if (!ec) largest = std::max(largest, size);
    }
    return static_cast<rlim_t>(largest);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

/// Another connection to the store file holding its write lock while it lives.
class WriteLockHolder {
 public:
  explicit WriteLockHolder(const std::string& storePath) {
    sqlite3_open(storePath.c_str(), &db_);
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLockHolder() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;
  bool held() const { return held_; }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

}  // namespace lw::test
