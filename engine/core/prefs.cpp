#include "engine/core/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

struct StoreSettings {
  // Pages in the write-ahead log before SQLite folds it in by itself. The engine checkpoints at
  // calm moments (scene loads, focus lost); this is only the safety net for a long session, set
  // high so the ~10 ms fold rarely lands inside a frame. Typical: 4000 pages (~16 MB).
  int autoCheckpointPages = 4000;
  // How long a statement waits for a lock held by another process before failing, in ms.
  int busyTimeoutMs = 2000;
};
constexpr StoreSettings kSettings{};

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

}  // namespace

struct Prefs::Impl {
  std::string path;
  sqlite3* db = nullptr;
  Statement select, upsert, remove, removeAll;
  std::string checkFinding;  // the integrity check's first finding when it found damage

  ~Impl() { close(); }

  void close() {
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
  // database. Returns the SQLite code of the first failure (SQLITE_OK when all went well).
  int tryOpen(const std::string& file) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.empty() ? ":memory:" : file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kSettings.busyTimeoutMs);
    const std::string autoCheckpoint = "PRAGMA wal_autocheckpoint=" + std::to_string(kSettings.autoCheckpointPages);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", autoCheckpoint.c_str(), kSchema})
      if ((rc = exec(sql)) != SQLITE_OK) return rc;
    if ((rc = quickCheck()) != SQLITE_OK) return rc;
    select = Statement(db, "SELECT kind, value FROM prefs WHERE key = ?1");
    upsert = Statement(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    remove = Statement(db, "DELETE FROM prefs WHERE key = ?1");
    removeAll = Statement(db, "DELETE FROM prefs");
    return select && upsert && remove && removeAll ? SQLITE_OK : sqlite3_extended_errcode(db);
  }

  // A header that reads but pages that do not: quick_check answers anything but "ok" (one
  // finding is enough to tell, and keeps the log line short).
  int quickCheck() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* finding = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      checkFinding = finding ? finding : "";
      for (char& c : checkFinding)
        if (c == '\n') c = ' ';  // one log line
      rc = checkFinding == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  void open(const std::string& file) {
    int rc = tryOpen(file);
    if (rc == SQLITE_OK) return;
    const std::string why = checkFinding.empty() || checkFinding == "ok" ? error() : "integrity check: " + checkFinding;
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

  template <class Bind>
  void write(const std::string& key, Kind kind, Bind&& bind) {
    if (!upsert) return;
    Use use{upsert.get()};
    sqlite3_bind_text(upsert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert.get(), 2, static_cast<int>(kind));
    bind(upsert.get());
    if (sqlite3_step(upsert.get()) != SQLITE_DONE)
      Log::write("Preferences store: writing \"", key, "\" failed: ", error());
  }
};

Prefs::Prefs(const std::string& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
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

void Prefs::setString(const std::string& key, const std::string& value) {
  impl_->write(key, Kind::Text, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

void Prefs::setInt(const std::string& key, int64_t value) {
  impl_->write(key, Kind::Integer, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

void Prefs::setFloat(const std::string& key, double value) {
  const std::string text = floatText(value);
  impl_->write(key, Kind::Float, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  });
}

void Prefs::deleteKey(const std::string& key) {
  if (!impl_->remove) return;
  Use use{impl_->remove.get()};
  sqlite3_bind_text(impl_->remove.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(impl_->remove.get()) != SQLITE_DONE)
    Log::write("Preferences store: deleting \"", key, "\" failed: ", impl_->error());
}

void Prefs::deleteAll() {
  if (!impl_->removeAll) return;
  Use use{impl_->removeAll.get()};
  if (sqlite3_step(impl_->removeAll.get()) != SQLITE_DONE)
    Log::write("Preferences store: clearing failed: ", impl_->error());
}

void Prefs::transaction(const std::function<void()>& writes) {
  // A savepoint rather than BEGIN, so transactions nest: an inner one joins the outer.
  if (impl_->exec("SAVEPOINT lw_writes") != SQLITE_OK) {
    Log::write("Preferences store: cannot start a transaction: ", impl_->error());
    writes();
    return;
  }
  try {
    writes();
  } catch (...) {
    impl_->exec("ROLLBACK TO lw_writes");
    impl_->exec("RELEASE lw_writes");
    throw;
  }
  if (impl_->exec("RELEASE lw_writes") != SQLITE_OK)
    Log::write("Preferences store: committing a transaction failed: ", impl_->error());
}

void Prefs::checkpoint() {
  if (!impl_->db || impl_->path.empty()) return;
  const int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) Log::write("Preferences store: checkpoint failed: ", impl_->error());
}

const std::string& Prefs::path() const { return impl_->path; }

namespace {
Prefs* gCurrent = nullptr;
}

Prefs& Prefs::current() {
  if (gCurrent) return *gCurrent;
  static Prefs memory("");  // before the engine sets one up (and in tests that need no file)
  return memory;
}

void Prefs::setCurrent(Prefs* prefs) { gCurrent = prefs; }

}  // namespace lw
