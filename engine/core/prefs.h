#pragma once
// The preferences store: one SQLite file of keys with typed values (text, integer, float).
// Every write is committed at once (WAL, synchronous=NORMAL), so a crash or kill never loses
// a committed write. A read with the wrong type answers the caller's default. A damaged file
// is renamed aside with a log line and the store starts fresh.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lw {

class Prefs {
 public:
  /// Opens (or creates) the store file. An empty path gives an in-memory store.
  explicit Prefs(const std::string& path);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  bool hasKey(const std::string& key) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  int64_t getInt(const std::string& key, int64_t fallback = 0) const;
  double getFloat(const std::string& key, double fallback = 0) const;
  void setString(const std::string& key, const std::string& value);
  void setInt(const std::string& key, int64_t value);
  void setFloat(const std::string& key, double value);
  void deleteKey(const std::string& key);
  void deleteAll();

  /// Runs `writes` so that all its writes land together or none does (one transaction);
  /// an exception thrown by `writes` rolls them back and propagates.
  void transaction(const std::function<void()>& writes);
  /// Folds the write-ahead log into the file; call at calm moments (scene load, focus lost).
  void checkpoint();
  const std::string& path() const;

  /// The store the game uses; set by the engine at start (an in-memory store until then).
  static Prefs& current();
  static void setCurrent(Prefs* prefs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lw
