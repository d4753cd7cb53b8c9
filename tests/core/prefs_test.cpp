// The preferences store: values survive a reopen and a killed process, reads of the wrong type
// answer the default, a damaged file or one of a foreign shape is set aside (not deleted) and a
// fresh store starts, a transaction interrupted by an exception leaves none of its writes, and a
// write the disk or another program's lock refuses is answered as a failure, after which the
// store goes on saving once the disk does.
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"
#include "tests/support/store_faults.h"

namespace fs = std::filesystem;

namespace {

class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("lw_prefs_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.sqlite").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Files in the folder whose names start with the store's name and mark it as set aside.
  std::vector<fs::path> setAside() const {
    std::vector<fs::path> found;
    for (auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      const bool journal = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.starts_with("prefs.sqlite.damaged-") && !journal) found.push_back(entry.path());
    }
    return found;
  }

  // Writes a row straight into the file, as another tool or an older build might have.
  void writeRaw(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }

  fs::path dir;
  std::string path;
};

TEST_F(PrefsFile, ValuesAreKeptAcrossAReopenWithTheirTypes) {
  {
    lw::Prefs store(path);
    store.setString("ActiveCarID", "car_2");
    store.setString("empty", "");
    store.setString("Turkish", "Araç Fazla Hasar Aldı");
    store.setInt("QualityLevel", 3);
    store.setInt("big", -9'000'000'000'000LL);
    store.setFloat("Music", 0.4f);
    store.setFloat("precise", 0.1);
    store.setString("ActiveCarID", "car_3");  // the second write replaces the first
  }
  lw::Prefs store(path);
  EXPECT_EQ(store.getString("ActiveCarID"), "car_3");
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_EQ(store.getString("empty", "fallback"), "");
  EXPECT_EQ(store.getString("Turkish"), "Araç Fazla Hasar Aldı");
  EXPECT_EQ(store.getInt("QualityLevel"), 3);
  EXPECT_EQ(store.getInt("big"), -9'000'000'000'000LL);
  EXPECT_EQ(static_cast<float>(store.getFloat("Music")), 0.4f);
  EXPECT_EQ(store.getFloat("precise"), 0.1);
}

TEST_F(PrefsFile, AbsentKeyOrWrongTypeGivesTheCallersDefault) {
  lw::Prefs store(path);
  store.setString("text", "12");
  store.setInt("int", 7);
  store.setFloat("float", 2.5);
  EXPECT_FALSE(store.hasKey("missing"));
  EXPECT_EQ(store.getString("missing", "d"), "d");
  EXPECT_EQ(store.getInt("missing", -1), -1);
  EXPECT_EQ(store.getFloat("missing", 1.5), 1.5);
  // Every read of another type answers the default, however convertible the stored value.
  EXPECT_EQ(store.getInt("text", -1), -1);
  EXPECT_EQ(store.getFloat("text", -1), -1);
  EXPECT_EQ(store.getString("int", "d"), "d");
  EXPECT_EQ(store.getFloat("int", -1), -1);
  EXPECT_EQ(store.getString("float", "d"), "d");
  EXPECT_EQ(store.getInt("float", -1), -1);
  // A key that changes type reads as its new type only.
  store.setInt("text", 5);
  EXPECT_EQ(store.getInt("text", -1), 5);
  EXPECT_EQ(store.getString("text", "d"), "d");
}

TEST_F(PrefsFile, FloatsAreWrittenWithAPointAndReadWithPointOrComma) {
  { lw::Prefs store(path); store.setFloat("Sound", 0.75); }
  writeRaw("INSERT INTO prefs(key, kind, value) VALUES('comma', 2, '0,4'), ('junk', 2, 'loud')");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Sound'", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "0.75");
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  lw::Prefs store(path);
  EXPECT_EQ(store.getFloat("Sound"), 0.75);
  EXPECT_FLOAT_EQ(static_cast<float>(store.getFloat("comma")), 0.4f);
  lw::LogCapture log;
  EXPECT_EQ(store.getFloat("junk", 1.0), 1.0);
  EXPECT_TRUE(log.contains("\"junk\""));
}

TEST_F(PrefsFile, ADamagedFileIsSetAsideAndAFreshStoreStarts) {
  const std::string garbage(8192, 'x');
  { std::ofstream(path, std::ios::binary) << "this is no database" << garbage; }
  lw::LogCapture log;
  {
    lw::Prefs store(path);
    EXPECT_FALSE(store.hasKey("ActiveCarID"));
    store.setString("ActiveCarID", "car_1");
  }
  EXPECT_TRUE(log.contains("damaged")) << "the log must say why the store was reset";
  EXPECT_TRUE(log.contains(path));
  const auto aside = setAside();
  ASSERT_EQ(aside.size(), 1u) << "the damaged file must be kept under a new name";
  std::ifstream old(aside.front(), std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.rfind("this is no database", 0), 0u) << "the old file is kept as it was";
  lw::Prefs reopened(path);
  EXPECT_EQ(reopened.getString("ActiveCarID"), "car_1");
}

TEST_F(PrefsFile, DamagedPagesBehindASoundHeaderAreFoundToo) {
  {
    lw::Prefs store(path);
    for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
    store.checkpoint();
  }
  fs::remove(path + "-wal");
  fs::remove(path + "-shm");
  {
    // Overwrite the middle of the file (page 2 onwards), keeping the header on page 1.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 + 100);
    const std::string noise(3 * 4096, '\x5a');
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  lw::LogCapture log;
  lw::Prefs store(path);
  EXPECT_TRUE(log.contains("damaged"));
  EXPECT_EQ(setAside().size(), 1u);
  store.setInt("QualityLevel", 2);
  EXPECT_EQ(store.getInt("QualityLevel"), 2);
}

TEST_F(PrefsFile, AnInterruptedTransactionLeavesNeitherWrite) {
  lw::Prefs store(path);
  store.setString("car_1", "old record");
  store.setString("875916245", "old money");
  EXPECT_THROW((void)store.transaction([&] {
    store.setString("car_1", "new record");
    throw std::runtime_error("crash between the two writes");
    store.setString("875916245", "new money");
  }),
               std::runtime_error);
  EXPECT_EQ(store.getString("car_1"), "old record");
  EXPECT_EQ(store.getString("875916245"), "old money");
  // A transaction that completes keeps both, also when nested inside another.
  EXPECT_TRUE(store.transaction([&] {
    store.setString("car_1", "new record");
    EXPECT_TRUE(store.transaction([&] { store.setString("875916245", "new money"); }));
  }));
  lw::Prefs reopened(path);
  EXPECT_EQ(reopened.getString("car_1"), "new record");
  EXPECT_EQ(reopened.getString("875916245"), "new money");
}

TEST_F(PrefsFile, ACommittedWriteSurvivesAKilledProcess) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    lw::Prefs store(path);
    store.setString("ActiveCarID", "car_9");
    store.setInt("QualityLevel", 1);
    ::_exit(0);  // no destructor runs: the connection is never closed, the log never folded in
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  lw::Prefs store(path);
  EXPECT_EQ(store.getString("ActiveCarID"), "car_9");
  EXPECT_EQ(store.getInt("QualityLevel"), 1);
}

TEST_F(PrefsFile, DeleteAndCheckpointKeepTheRest) {
  lw::Prefs store(path);
  store.setString("a", "1");
  store.setString("b", "2");
  store.deleteKey("a");
  store.checkpoint();
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_EQ(store.getString("b"), "2");
  store.deleteAll();
  EXPECT_FALSE(store.hasKey("b"));
}

TEST(PrefsCurrent, AskingWithNoStoreSetIsAnError) {
  lw::Prefs::setCurrent(nullptr);
  EXPECT_FALSE(lw::Prefs::hasCurrent());
  lw::LogCapture log;
  EXPECT_THROW(lw::Prefs::current(), std::logic_error) << "saving into a store nobody keeps would lose the game";
  EXPECT_TRUE(log.contains("none is set"));
  lw::Prefs mine("");
  lw::Prefs::setCurrent(&mine);
  lw::Prefs::current().setInt("x", 1);
  EXPECT_EQ(mine.getInt("x"), 1);
  lw::Prefs::setCurrent(nullptr);
}

TEST_F(PrefsFile, AFullDiskFailsTheTransactionAndTheStoreRecoversWithTheSpace) {
  lw::Prefs store(path);
  ASSERT_TRUE(store.setString("875916245", "money 1000"));
  auto purchase = [&](const std::string& item, const std::string& money) {
    return store.transaction([&] {
      store.setString(item, "Purchased");
      store.setString("875916245", money);
    });
  };
  {
    lw::LogCapture log;
    lw::test::FileSizeLimit full(lw::test::FileSizeLimit::noRoomAfter(path));
    EXPECT_FALSE(purchase("car_1", "money 900")) << "a purchase the disk refused must not answer success";
    EXPECT_FALSE(purchase("car_2", "money 800"));
    EXPECT_FALSE(store.setString("QualityLevel", "3")) << "a single write answers too";
    EXPECT_TRUE(log.contains("failed")) << "the reason is logged";
    EXPECT_FALSE(store.hasKey("car_1"));
    EXPECT_EQ(store.getString("875916245"), "money 1000");
  }
  // Space is back: what is written now commits and survives a reopen.
  EXPECT_TRUE(purchase("car_3", "money 700"));
  EXPECT_TRUE(store.setString("QualityLevel", "2"));
  lw::Prefs reopened(path);
  EXPECT_FALSE(reopened.hasKey("car_1"));
  EXPECT_FALSE(reopened.hasKey("car_2"));
  EXPECT_EQ(reopened.getString("car_3"), "Purchased");
  EXPECT_EQ(reopened.getString("875916245"), "money 700");
  EXPECT_EQ(reopened.getString("QualityLevel"), "2");
}

TEST_F(PrefsFile, ALockHeldByAnotherProgramFailsTheWriteAfterABoundedWait) {
  lw::Prefs store(path, {.busyTimeoutMs = 50});
  ASSERT_TRUE(store.setString("875916245", "money 1000"));
  {
    lw::test::WriteLockHolder other(path);
    ASSERT_TRUE(other.held());
    lw::LogCapture log;
    EXPECT_FALSE(store.transaction([&] {
      store.setString("car_1", "Purchased");
      store.setString("875916245", "money 900");
    }));
    EXPECT_FALSE(store.setString("QualityLevel", "3"));
    EXPECT_TRUE(log.contains("locked")) << "SQLite's reason is in the log";
  }
  EXPECT_FALSE(store.hasKey("car_1"));
  EXPECT_EQ(store.getString("875916245"), "money 1000");
  EXPECT_TRUE(store.transaction([&] { store.setString("car_1", "Purchased"); }));
  lw::Prefs reopened(path);
  EXPECT_EQ(reopened.getString("car_1"), "Purchased");
}

TEST_F(PrefsFile, AKeyIndexThatDisagreesWithTheRowsIsFoundAtOpen) {
  // A file whose row was changed behind its key index (one key's bytes edited on the table's
  // page only): quick_check passes it, while a lookup by key then finds the wrong row.
  writeRaw("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
           "INSERT INTO prefs VALUES ('car_A', 0, 'record A'), ('car_B', 0, 'record B')");
  const long pageSize = 4096, tablePage = 2;  // the first table made in a fresh file has page 2
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string page(static_cast<size_t>(pageSize), '\0');
    f.seekg((tablePage - 1) * pageSize);
    f.read(page.data(), pageSize);
    const size_t at = page.find("car_A");
    ASSERT_NE(at, std::string::npos);
    f.seekp((tablePage - 1) * pageSize + static_cast<long>(at) + 4);
    f.put('C');
  }
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") << "the fault this test is about";
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  lw::LogCapture log;
  lw::Prefs store(path);
  EXPECT_TRUE(log.contains("damaged"));
  EXPECT_TRUE(log.contains("integrity check"));
  EXPECT_EQ(setAside().size(), 1u);
  EXPECT_TRUE(store.setString("car_1", "fresh"));
  EXPECT_EQ(store.getString("car_1"), "fresh");
}

TEST_F(PrefsFile, ATableOfAnotherShapeIsSetAsideAndNamed) {
  writeRaw("CREATE TABLE prefs (name TEXT, setting TEXT); INSERT INTO prefs VALUES ('ActiveCarID', 'car_1')");
  lw::LogCapture log;
  {
    lw::Prefs store(path);
    EXPECT_TRUE(log.contains("name, setting")) << "the log names the columns found";
    EXPECT_TRUE(store.setString("ActiveCarID", "car_2")) << "a fresh store takes writes";
  }
  ASSERT_EQ(setAside().size(), 1u);
  lw::Prefs reopened(path);
  EXPECT_EQ(reopened.getString("ActiveCarID"), "car_2");
  log.clear();
  lw::Prefs again(path);
  EXPECT_FALSE(log.contains("damaged")) << "our own table passes";
}

TEST_F(PrefsFile, ALongRunFoldsTheLogInOnAThreadOfItsOwn) {
  constexpr int kPages = 40;
  lw::Prefs store(path, {.backgroundCheckpointPages = kPages});
  const std::string value(300, 'v');
  const auto fileBefore = std::filesystem::file_size(path);
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(store.setString("key" + std::to_string(i), value));
  // No write folds the log in itself and no calm moment came: only the background connection
  // can have moved the writes (about 1 MB) from the log into the file.
  for (int wait = 0; wait < 200 && std::filesystem::file_size(path) < 512 * 1024; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(store.backgroundCheckpoints(), 0);
  EXPECT_GT(std::filesystem::file_size(path), fileBefore + 512 * 1024) << "the file holds the writes";
  lw::Prefs reopened(path);
  EXPECT_EQ(reopened.getString("key2999"), value);
}

}  // namespace
