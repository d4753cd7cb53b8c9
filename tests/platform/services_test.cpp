/*
 * Checks the desktop push, share and advertising services: how they install and remove themselves,
 * what they log and how a file reaches another program. Log captures are set up before the calls
 * whose lines they must hear. The opener test runs a real script in a temporary folder and polls
 * for its output, since the script may still be running when the share call returns.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/play.h"
#include "engine/core/log.h"
#include "engine/platform/desktop_services.h"
#include "engine/platform/push_notifications.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/capture.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running side by side apart. Two of these alive in one process
// would share a folder, and the first to go would delete it for both.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("laneway_share_" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// The shell creates the output file before printf fills it, so an empty file counts as not written
// yet. On timeout the result is empty, which fails the caller's comparison.
std::string readWhenWritten(const fs::path& file, std::chrono::seconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(file);
    std::string text;
    if (in && std::getline(in, text) && !text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

TEST(PushNotificationsTest, TheDesktopOnlySaysOnceThatItHasNone) {
  LogCapture log;
  DesktopPushNotifications push;
  push.start("12345678-1234-1234-1234-123456789012");
  push.start("12345678-1234-1234-1234-123456789012");
  EXPECT_TRUE(push.started());
  // The second start must add no line.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("12345678-1234-1234-1234-123456789012"));
}

TEST(DesktopServicesTest, InstallsEachServiceWhileItLives) {
  Play play;
  play.boot("game", [](SceneBuilder&) {});
  LogCapture log;
  {
    // The true switches advertisements off: the service is still installed but offers no video.
    DesktopServices services(PlatformSettings{true, "abcdefab-abcd-abcd-abcd-abcdefabcdef"});
    EXPECT_EQ(&AdvertisingService::current(), services.advertising());
    EXPECT_FALSE(AdvertisingService::current().rewardedVideoReady());  // advertisements off
    EXPECT_TRUE(PushService::current().started());
    EXPECT_TRUE(log.contains("abcdefab-abcd-abcd-abcd-abcdefabcdef"));
    EXPECT_TRUE(ShareService::present());
    play.boot("menu", [](SceneBuilder&) {});
    EXPECT_EQ(&AdvertisingService::current(), services.advertising());  // kept across the load
  }
  // The services ended with the block above; a frame passes before the check that none is left.
  play.frames(1);
  EXPECT_FALSE(AdvertisingService::present());
  EXPECT_FALSE(PushService::present());
  EXPECT_FALSE(ShareService::present());
}

TEST(ShareTest, TheScreenshotIsWrittenToTheCacheFolderAndHandedOn) {
  TempDir dir;
  // 2 x 2 pixels of 3 bytes make the 12 values.
  RgbImage picture{2, 2, std::vector<uint8_t>(12, 200)};
  ScriptedShareSheet sheet;
  // Only the parent folder exists so far; the cache folder is left for the call to create.
  const std::string path = shareScreenshot(picture, (dir.path / "cache").string(), sheet);
  EXPECT_EQ(fs::path(path).filename(), "screen_shot_cache.png");
  EXPECT_GT(fs::file_size(path), 0u);
  EXPECT_EQ(sheet.shared, std::vector<std::string>{path});
}

// The path reaches the opener as one argument, quotes and semicolons and all: no shell runs.
TEST(ShareTest, TheOpenerGetsThePathAsOneArgument) {
  TempDir dir;
  const fs::path opener = dir.path / "opener";
  const fs::path heard = dir.path / "heard";
  {
    // The inner block closes the script before it is started: its text must be flushed, and Linux
    // refuses to execute a file still open for writing.
    std::ofstream script(opener);
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << heard.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  const std::string tricky = (dir.path / "a b; touch pwned 'x'.png").string();
  DesktopShareSheet sheet(opener.string());
  ASSERT_TRUE(sheet.shareFile(tricky));
  // The script prints its argument count, a bar and the first argument. Split at its spaces, the
  // file name alone would give five arguments instead of 1.
  EXPECT_EQ(readWhenWritten(heard, std::chrono::seconds(10)), "1|" + tricky);
  EXPECT_FALSE(fs::exists(dir.path / "pwned"));
}

TEST(ShareTest, AMissingOpenerIsALogLineNotAFailure) {
  LogCapture log;
  DesktopShareSheet sheet("laneway-no-such-opener");
  // A failed start comes back as false, and the log line names both the opener and the file.
  EXPECT_FALSE(sheet.shareFile("/tmp/picture.png"));
  EXPECT_TRUE(log.contains("laneway-no-such-opener"));
  EXPECT_TRUE(log.contains("/tmp/picture.png"));
}

}  // namespace
}  // namespace lw
