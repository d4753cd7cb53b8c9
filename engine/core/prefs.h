#pragma once
// The preferences store: one SQLite file of keys with typed values (text, integer, float).
// Every write is committed at once (WAL, synchronous=NORMAL), so a crash or kill never loses
// a committed write, and every write answers whether it committed: a full disk or a lock
// held too long by another process is reported to the caller, never swallowed. A read with
// the wrong type answers the caller's default. A damaged file, or one whose table has a
// shape of another program, is renamed aside with a log line and the store starts fresh.
//
// The write-ahead log is never folded in by SQLite inside a write (that stalls a frame by
// 10-16 ms): the engine calls checkpoint() at calm moments, and when the log grows past a
// bound during a long run a thread of the store's own folds it in on a second connection.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lw {

struct PrefsSettings {
  // How long a write waits for a lock held by another process before it fails, in ms.
  // Bounded so a stuck process costs the player one failed save, not a frozen game.
  int busyTimeoutMs = 1000;
  // Pages in the write-ahead log past which the background thread folds it into the file
  // (4 KiB pages; 1000 pages is about 4 MB, a few thousand writes).
  int backgroundCheckpointPages = 1000;
};

class Prefs {
 public:
  /// Opens (or creates) the store file. An empty path gives an in-memory store.
  explicit Prefs(const std::string& path, PrefsSettings settings = {});
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  bool hasKey(const std::string& key) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  int64_t getInt(const std::string& key, int64_t fallback = 0) const;
  double getFloat(const std::string& key, double fallback = 0) const;
  /// Each write answers whether it committed (inside a transaction: whether it was taken into
  /// it). A failure is logged with the key and SQLite's reason.
  bool setString(const std::string& key, const std::string& value);
  bool setInt(const std::string& key, int64_t value);
  bool setFloat(const std::string& key, double value);
  bool deleteKey(const std::string& key);
  bool deleteAll();

  /// Runs `writes` so that all its writes land together or none does (one transaction), and
  /// answers whether they committed. A write that fails inside it, or a commit that fails,
  /// rolls every write of it back and releases the transaction, so the store goes on working
  /// when the disk does. Transactions nest: an inner one joins the outer, and its failure
  /// fails the outer. An exception thrown by `writes` rolls them back and propagates.
  [[nodiscard("a transaction can fail")]] bool transaction(const std::function<void()>& writes);
  /// Writes a copy of everything the store holds to a new store file at `file` (one that is
  /// there is replaced), consistent as of this moment; false with the reason in `error`.
  bool copyTo(const std::string& file, std::string* error) const;
  /// Folds the write-ahead log into the file; call at calm moments (scene load, focus lost).
  void checkpoint();
  const std::string& path() const;

  /// The store the game uses, set by whoever owns it (the engine at start, a test fixture).
  /// Asking with none set is a programming error: it throws std::logic_error.
  static Prefs& current();
  static void setCurrent(Prefs* prefs);
  static bool hasCurrent();

  /// How many writes (sets and deletes) the store has taken since it was opened, counted
  /// when each statement runs (for tests: a frame that should save nothing leaves it alone).
  int64_t writesTaken() const;
  /// How many times the background thread has folded the log in (for tests and benchmarks).
  int backgroundCheckpoints() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lw
