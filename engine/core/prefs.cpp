#include "engine/core/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// The stored kind of each value; a read asking for another kind answers its default.
enum class Kind : int { Text = 0, Integer = 1, Float = 2 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value)";  // no declared type: SQLite keeps text as text and integers as integers

bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A statement prepared once and reset after each use.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept {
    std::swap(stmt_, o.stmt_);
    return *this;
  }
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement and clears its bindings when a use ends, whatever path it takes.
struct Use {
  sqlite3_stmt* s;
  ~Use() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

std::string timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  localtime_r(&now, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
  return buffer;
}


// The columns the store's table must have, in order; a table of another shape belongs to
// another program (or another version) and is set aside like a damaged file.
constexpr const char* kColumns[] = {"key", "kind", "value"};

// Folds the write-ahead log into the file on a connection and a thread of its own, so a long
// run keeps the log bounded without a write ever waiting for the fold. WAL lets a checkpoint
// run beside the writer; a passive one never takes the writer's lock.
class BackgroundCheckpoint {
 public:
  explicit BackgroundCheckpoint(std::string file) : file_(std::move(file)) {}
  ~BackgroundCheckpoint() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }
  BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
  BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;

  void request() {
    {
      std::lock_guard lock(mutex_);
      if (wanted_) return;
      wanted_ = true;
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
  }
  int runs() const { return runs_.load(); }
  // The last failure's reason, taken once (the thread never logs: the log is the main thread's).
  std::string takeFailure() {
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, {});
  }

 private:
  // A connection sees the log only once it has read the file, so it reads the schema once;
  // before that a checkpoint on it folds nothing.
  bool open(sqlite3*& db) {
    return sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  void run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return wanted_ || stop_; });
      if (stop_) break;
      wanted_ = false;  // taken: a request made while this run folds starts another
      lock.unlock();
      std::string why;
      if (!db && !open(db)) why = db ? sqlite3_errmsg(db) : "out of memory";
      else if (const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
               rc != SQLITE_OK && rc != SQLITE_BUSY)
        why = sqlite3_errmsg(db);
      ++runs_;
      lock.lock();
      if (!why.empty()) failure_ = why;
    }
    if (db) sqlite3_close_v2(db);
  }

  std::string file_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_ = false, stop_ = false;
  std::string failure_;
  std::atomic<int> runs_{0};
};

}  // namespace

struct Prefs::Impl {
  std::string path;
  PrefsSettings settings;
  sqlite3* db = nullptr;
  Statement select, upsert, remove, removeAll;
  std::string finding;  // why the open checks refused the file (damage or a foreign table)
  int transactionDepth = 0;
  bool transactionFailed = false;  // a write inside the open transaction failed
  int64_t writesTaken = 0;
  std::unique_ptr<BackgroundCheckpoint> background;

  ~Impl() { close(); }

  void close() {
    background.reset();  // its connection goes first, so the last close folds the log in
    select = Statement();
    upsert = Statement();
    remove = Statement();
    removeAll = Statement();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Opens the file, sets the journal up, makes the table and checks the file is a sound
  // database of ours. Returns the SQLite code of the first failure (SQLITE_OK when all went
  // well); a refusal of the checks answers SQLITE_CORRUPT with `finding` saying why.
  int tryOpen(const std::string& file) {
    finding.clear();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.empty() ? ":memory:" : file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, settings.busyTimeoutMs);
    // wal_autocheckpoint=0: SQLite never folds the log in inside a commit (see the header).
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0", kSchema})
      if ((rc = exec(sql)) != SQLITE_OK) return rc;
    if ((rc = integrityCheck()) != SQLITE_OK || (rc = schemaCheck()) != SQLITE_OK) return rc;
    select = Statement(db, "SELECT kind, value FROM prefs WHERE key = ?1");
    upsert = Statement(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    remove = Statement(db, "DELETE FROM prefs WHERE key = ?1");
    removeAll = Statement(db, "DELETE FROM prefs");
    if (!(select && upsert && remove && removeAll)) return sqlite3_extended_errcode(db);
    if (!file.empty()) {
      background = std::make_unique<BackgroundCheckpoint>(file);
      sqlite3_wal_hook(db, &Impl::onCommit, this);
    }
    return SQLITE_OK;
  }

  // After every commit SQLite tells how many pages the log holds; past the bound the
  // background connection folds it in.
  static int onCommit(void* self, sqlite3*, const char*, int logPages) {
    auto* impl = static_cast<Impl*>(self);
    if (logPages >= impl->settings.backgroundCheckpointPages) impl->background->request();
    return SQLITE_OK;
  }

  // The full check, not quick_check: a file whose key index disagrees with its rows passes
  // quick_check and then answers lookups with the wrong rows (a purchase paid and not
  // stored). The store is small, so the whole check costs little at open.
  int integrityCheck() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      std::string result = text ? text : "";
      for (char& c : result)
        if (c == '\n') c = ' ';  // one log line
      rc = result == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
      if (rc != SQLITE_OK) finding = "integrity check: " + result;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // The table must be ours: exactly the columns key, kind, value, keyed by key. Any other
  // shape would answer every read with the default and drop every write.
  int schemaCheck() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::vector<std::string> columns;
    bool keyed = false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      columns.emplace_back(name ? name : "");
      if (columns.back() == kColumns[0]) keyed = sqlite3_column_int(s, 1) == 1;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return rc;
    const bool ours = keyed && std::equal(columns.begin(), columns.end(), std::begin(kColumns), std::end(kColumns));
    if (ours) return SQLITE_OK;
    std::string found;
    for (const std::string& c : columns) found += (found.empty() ? "" : ", ") + c;
    finding = "its table prefs has the columns (" + found + "), not (key, kind, value) keyed by key";
    return SQLITE_CORRUPT;
  }

  void open(const std::string& file) {
    int rc = tryOpen(file);
    if (rc == SQLITE_OK) return;
    const std::string why = finding.empty() ? error() : finding;
    close();
    if (!file.empty() && isDamage(rc) && setAside(file, why)) {
      rc = tryOpen(file);
      if (rc == SQLITE_OK) return;
      close();
    }
    Log::write("Preferences store ", file, " cannot be opened (", sqlite3_errstr(rc),
               "); this session keeps its settings in memory only");
    tryOpen("");
  }

  // Moves a damaged file (and its journal files) to a free name beside it, keeping it for a look.
  bool setAside(const std::string& file, const std::string& why) {
    std::string aside = file + ".damaged-" + timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = file + ".damaged-" + timestamp() + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
      Log::write("Preferences store ", file, " is damaged (", why, ") and cannot be moved aside: ", ec.message());
      return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignored;
      if (fs::exists(file + suffix, ignored)) fs::rename(file + suffix, aside + suffix, ignored);
    }
    Log::write("Preferences store ", file, " is damaged (", why, "); kept as ", aside, ", starting a fresh store");
    return true;
  }

  // Steps the bound select; on a row, calls `read` with the statement. Returns whether a row came.
  template <class Read>
  bool find(const std::string& key, Read&& read) {
    if (!select) return false;
    Use use{select.get()};
    sqlite3_bind_text(select.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select.get());
    if (rc == SQLITE_ROW) {
      read(select.get());
      return true;
    }
    if (rc != SQLITE_DONE) Log::write("Preferences store: reading \"", key, "\" failed: ", error());
    return false;
  }

  // Steps a bound writing statement; a failure is logged and, inside a transaction, fails it.
  bool step(sqlite3_stmt* s, const char* what, const std::string& key) {
    if (sqlite3_step(s) == SQLITE_DONE) {
      ++writesTaken;
      return true;
    }
    Log::write("Preferences store: ", what, key.empty() ? "" : " \"", key, key.empty() ? "" : "\"", " failed: ", error());
    if (transactionDepth > 0) transactionFailed = true;
    return false;
  }

  template <class Bind>
  bool write(const std::string& key, Kind kind, Bind&& bind) {
    if (!upsert) return false;
    Use use{upsert.get()};
    sqlite3_bind_text(upsert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert.get(), 2, static_cast<int>(kind));
    bind(upsert.get());
    return step(upsert.get(), "writing", key);
  }

  // Ends the open transaction without keeping any of it. SQLite may already have rolled it
  // back by itself (a full disk does); then there is nothing left to end.
  void rollBackAll() {
    if (!sqlite3_get_autocommit(db) && exec("ROLLBACK") != SQLITE_OK)
      Log::write("Preferences store: rolling a transaction back failed: ", error());
  }

  bool outerTransaction(const std::function<void()>& writes) {
    if (exec("SAVEPOINT lw_writes") != SQLITE_OK) {
      Log::write("Preferences store: cannot start a transaction: ", error());
      return false;
    }
    transactionDepth = 1;
    transactionFailed = false;
    try {
      writes();
    } catch (...) {
      transactionDepth = 0;
      rollBackAll();
      throw;
    }
    transactionDepth = 0;
    if (transactionFailed) {
      rollBackAll();
      return false;
    }
    if (exec("RELEASE lw_writes") != SQLITE_OK) {
      Log::write("Preferences store: committing a transaction failed: ", error());
      rollBackAll();
      return false;
    }
    return true;
  }

  // An inner transaction joins the outer one: its own savepoint undoes it alone on an
  // exception, and a failed write inside it fails the outer transaction too.
  bool innerTransaction(const std::function<void()>& writes) {
    if (exec("SAVEPOINT lw_inner") != SQLITE_OK) {
      transactionFailed = true;
      return false;
    }
    ++transactionDepth;
    try {
      writes();
    } catch (...) {
      --transactionDepth;
      exec("ROLLBACK TO lw_inner");
      exec("RELEASE lw_inner");
      throw;
    }
    --transactionDepth;
    if (exec("RELEASE lw_inner") != SQLITE_OK) transactionFailed = true;
    return !transactionFailed;
  }
};

Prefs::Prefs(const std::string& path, PrefsSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  impl_->settings = settings;
  impl_->open(path);
}

Prefs::~Prefs() = default;

bool Prefs::hasKey(const std::string& key) const {
  return impl_->find(key, [](sqlite3_stmt*) {});
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
  std::string out = fallback;
  impl_->find(key, [&](sqlite3_stmt* s) {
    if (sqlite3_column_int(s, 0) != static_cast<int>(Kind::Text) || sqlite3_column_type(s, 1) != SQLITE_TEXT) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    out.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
  });
  return out;
}

int64_t Prefs::getInt(const std::string& key, int64_t fallback) const {
  int64_t out = fallback;
  impl_->find(key, [&](sqlite3_stmt* s) {
    if (sqlite3_column_int(s, 0) == static_cast<int>(Kind::Integer) && sqlite3_column_type(s, 1) == SQLITE_INTEGER)
      out = sqlite3_column_int64(s, 1);
  });
  return out;
}

double Prefs::getFloat(const std::string& key, double fallback) const {
  double out = fallback;
  impl_->find(key, [&](sqlite3_stmt* s) {
    if (sqlite3_column_int(s, 0) != static_cast<int>(Kind::Float)) return;
    const int type = sqlite3_column_type(s, 1);
    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
      out = sqlite3_column_double(s, 1);
      return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    double parsed = 0;
    if (text && parseFloat(text, parsed))
      out = parsed;
    else
      Log::write("Preferences store: \"", key, "\" holds no number (\"", text ? text : "", "\"); using the default");
  });
  return out;
}

bool Prefs::setString(const std::string& key, const std::string& value) {
  return impl_->write(key, Kind::Text, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

bool Prefs::setInt(const std::string& key, int64_t value) {
  return impl_->write(key, Kind::Integer, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

bool Prefs::setFloat(const std::string& key, double value) {
  const std::string text = floatText(value);
  return impl_->write(key, Kind::Float, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  });
}

bool Prefs::deleteKey(const std::string& key) {
  if (!impl_->remove) return false;
  Use use{impl_->remove.get()};
  sqlite3_bind_text(impl_->remove.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return impl_->step(impl_->remove.get(), "deleting", key);
}

bool Prefs::deleteAll() {
  if (!impl_->removeAll) return false;
  Use use{impl_->removeAll.get()};
  return impl_->step(impl_->removeAll.get(), "clearing", "");
}

bool Prefs::transaction(const std::function<void()>& writes) {
  if (!impl_->db) return false;
  return impl_->transactionDepth == 0 ? impl_->outerTransaction(writes) : impl_->innerTransaction(writes);
}

void Prefs::checkpoint() {
  if (!impl_->db || !impl_->background) return;  // an in-memory store has no log to fold
  if (const std::string failure = impl_->background->takeFailure(); !failure.empty())
    Log::write("Preferences store: a background checkpoint failed: ", failure);
  const int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) Log::write("Preferences store: checkpoint failed: ", impl_->error());
}

bool Prefs::copyTo(const std::string& file, std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error) *error = "the saved game could not be copied to " + file + ": " + why;
    return false;
  };
  if (!impl_->db) return fail("the store is not open");
  if (impl_->transactionDepth > 0) return fail("a transaction is open");
  std::error_code ec;
  std::filesystem::remove(file, ec);  // VACUUM INTO writes only a file that is not there
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(impl_->db, "VACUUM INTO ?1", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fail(impl_->error());
  return true;
}

int64_t Prefs::writesTaken() const { return impl_->writesTaken; }

int Prefs::backgroundCheckpoints() const { return impl_->background ? impl_->background->runs() : 0; }

const std::string& Prefs::path() const { return impl_->path; }

namespace {
Prefs* gCurrent = nullptr;
}

Prefs& Prefs::current() {
  if (!gCurrent) {
    // A missing store is a programming error: whoever runs the game (the engine, a test's
    // fixture) creates one. Saving into a store that vanishes at exit would lose the game.
    Log::line("Preferences store: asked for the current store, but none is set");
    throw std::logic_error("no preferences store is set (lw::Prefs::setCurrent)");
  }
  return *gCurrent;
}

void Prefs::setCurrent(Prefs* prefs) { gCurrent = prefs; }

bool Prefs::hasCurrent() { return gCurrent != nullptr; }

}  // namespace lw
