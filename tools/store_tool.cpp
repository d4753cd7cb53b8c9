// The saved game abused as a user's machine abuses it, through the game's own store code:
//   --work DIR        buys items, completes records that pay rewards and writes settings until
//                     it is killed (scripts/kill-store kills it at random moments);
//   --check DIR       checks what was left: the file passes SQLite's integrity check, the game
//                     did not set it aside as damaged, and the money plus the prices of what is
//                     owned equals the starting money plus the rewards of what is completed;
//   --make-save DIR   a good save to damage: starting money, three items bought;
//   --set DIR KEY VALUE   writes a raw text value (garbage where the game keeps scrambled text);
//   --hold-lock DIR SECONDS   holds the store's write lock, as another process would.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/cli/command_line.h"
#include "engine/core/prefs.h"
#include "game/garage/player_prefs_manager.h"
#include "game/garage/purchase.h"
#include "game/gameplay/level.h"

namespace {
namespace fs = std::filesystem;
using laneway::PlayerPrefsManager;

constexpr int kStartMoney = 3'000'000;  // money given once, with the start marker, in one transaction
constexpr int kItems = 3000;            // things to buy, prices 10 .. 1009: enough that kills land in buying throughout
constexpr int kRecords = 3000;          // records to complete, rewards 5 .. 504
constexpr const char* kStartMarker = "StoreStressStartMoney";

std::string itemKey(int i) { return "StoreStressItem" + std::to_string(i); }
int itemPrice(int i) { return 10 + (37 * i) % 1000; }

laneway::CompletionRecord record(int i) {
  laneway::CompletionRecord r;
  r.id = "StoreStressRecord" + std::to_string(i);
  r.reward = 5 + (23 * i) % 500;
  return r;
}

std::string storePath(const std::string& dir) { return (fs::path(dir) / "prefs.sqlite").string(); }

// The starting money and its marker land together or not at all.
bool giveStartMoney(lw::Prefs& store) {
  const bool saved = store.transaction([&] {
    PlayerPrefsManager::setMoney(kStartMoney);
    store.setInt(kStartMarker, kStartMoney);
  });
  if (!saved) std::fputs("store_tool: the starting money could not be saved\n", stderr);
  return saved;
}

[[noreturn]] void work(const std::string& dir, unsigned seed) {
  fs::create_directories(dir);
  lw::Prefs store(storePath(dir));
  lw::Prefs::setCurrent(&store);
  if (!store.hasKey(kStartMarker) && !giveStartMoney(store)) std::exit(1);
  std::mt19937 random(seed);
  for (;;) {
    const unsigned pick = random() % 10;
    if (pick < 5) {
      const int i = static_cast<int>(random() % kItems);
      laneway::buyItem(itemKey(i), itemPrice(i));
    } else if (pick < 7) {
      const laneway::CompletionRecord r = record(static_cast<int>(random() % kRecords));
      if (r.status() != laneway::LevelStatus::Completed) r.completed();  // each pays once
    } else {
      store.setInt("QualityLevel", static_cast<int>(random() % 3) + 1);
      store.setFloat("MusicVolume", static_cast<double>(random() % 100) / 100.0);
    }
  }
}

bool integrityOk(const std::string& path, std::string& said) {
  sqlite3* db = nullptr;
  // Opened as the game opens it: a read-only connection cannot recover the write-ahead log a
  // kill left behind, and would report that as a write to a read-only database.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    said = sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
  said = s && sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return said == "ok";
}

int check(const std::string& dir) {
  const std::string path = storePath(dir);
  if (!fs::exists(path)) return std::puts("consistent: no store yet"), 0;
  std::string said;
  if (!integrityOk(path, said)) return std::printf("DAMAGED: integrity check says %s\n", said.c_str()), 1;
  lw::Prefs store(path);
  lw::Prefs::setCurrent(&store);
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find("damaged") != std::string::npos)
      return std::printf("SET ASIDE: the game called the store damaged (%s)\n", entry.path().c_str()), 1;
  long long owned = 0, rewards = 0;
  int ownedCount = 0, completedCount = 0;
  for (int i = 0; i < kItems; ++i)
    if (laneway::isOwned(itemKey(i), itemPrice(i))) owned += itemPrice(i), ++ownedCount;
  for (int i = 0; i < kRecords; ++i)
    if (record(i).status() == laneway::LevelStatus::Completed) rewards += record(i).reward, ++completedCount;
  const long long money = PlayerPrefsManager::money();
  const long long start = store.getInt(kStartMarker, 0);
  if (start == 0 && (money != 0 || owned != 0 || rewards != 0))
    return std::puts("INCONSISTENT: things were written without the starting money"), 1;
  if (money + owned != start + rewards) {
    std::printf("INCONSISTENT: money %lld + owned %lld != start %lld + rewards %lld\n", money, owned, start, rewards);
    return 1;
  }
  std::printf("consistent: money %lld, %d owned, %d completed\n", money, ownedCount, completedCount);
  return 0;
}

int makeSave(const std::string& dir) {
  fs::create_directories(dir);
  lw::Prefs store(storePath(dir));
  lw::Prefs::setCurrent(&store);
  if (!giveStartMoney(store)) return 1;
  for (int i : {1, 2, 3}) laneway::buyItem(itemKey(i), itemPrice(i));
  return check(dir);
}

int setRaw(const std::vector<std::string>& args) {
  lw::Prefs store(storePath(args.at(0)));
  store.setString(args.at(1), args.at(2));
  return 0;
}

int holdLock(const std::string& dir, double seconds) {
  sqlite3* db = nullptr;
  if (sqlite3_open(storePath(dir).c_str(), &db) != SQLITE_OK || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "store_tool: cannot take the write lock: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  std::puts("locked");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  sqlite3_close(db);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  lw::CommandLine cli{"The saved game abused through the game's own store code"};
  std::string workDir, checkDir, saveDir, lockDir;
  std::vector<std::string> set;
  unsigned seed = 1;
  double lockSeconds = 5;
  cli.option("--work", workDir, "Store folder to buy, pay and write in until killed");
  cli.option("--check", checkDir, "Store folder to check for consistency");
  cli.option("--make-save", saveDir, "Store folder to make a good save in");
  cli.option("--set", set, "DIR KEY VALUE: a raw text value").values(3);
  cli.option("--hold-lock", lockDir, "Store folder whose write lock to hold");
  cli.option("--seconds", lockSeconds, "How long --hold-lock holds it");
  cli.option("--seed", seed, "Seed of the work's random choices");
  if (std::optional<int> exitCode = cli.parse(argc, argv)) return *exitCode;
  if (!workDir.empty()) work(workDir, seed);
  if (!checkDir.empty()) return check(checkDir);
  if (!saveDir.empty()) return makeSave(saveDir);
  if (!set.empty()) return setRaw(set);
  if (!lockDir.empty()) return holdLock(lockDir, lockSeconds);
  std::fputs("store_tool: give --work, --check, --make-save, --set or --hold-lock\n", stderr);
  return 2;
}
