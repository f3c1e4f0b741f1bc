#include <gtest/gtest.h>

#include "AppTesting.h"
#include "platform/Registry.h"

using namespace apptest;

namespace {

constexpr const char* kRecentKey = "Software\\Vistrel Works\\imageapp_program\\Recent File List";

// A user hive of the test's own while it runs; the application's is put back after.
class OwnUserHive {
 public:
  OwnUserHive() : previous_(std::getenv("SNAPDECK_USER_HIVE")) {
    setenv("SNAPDECK_USER_HIVE", (folder_ / "user.reg").c_str(), 1);
    platform::RegistryResetForTests();
  }
  ~OwnUserHive() {
    setenv("SNAPDECK_USER_HIVE", previous_.c_str(), 1);
    platform::RegistryResetForTests();
  }

 private:
  std::string previous_;
  TempFolder folder_;
};

void SetRecent(const char* name, const std::string& path) {
  platform::RegKey key{};
  ASSERT_EQ(platform::RegCreateKey(platform::HKEY_CURRENT_USER, kRecentKey, &key), platform::kRegOk);
  ASSERT_EQ(platform::RegSetString(key, name, path.c_str()), platform::kRegOk);
  platform::RegCloseKey(key);
}

// The value's text; "(none)" when it is missing.
std::string RecentValue(const char* name) {
  platform::RegistryResetForTests();
  platform::RegKey key{};
  if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, kRecentKey, &key) != platform::kRegOk)
    return "(none)";
  std::string text(8192, '\0');
  uint32_t size = static_cast<uint32_t>(text.size());
  const int code = platform::RegQueryValue(key, name, nullptr, text.data(), &size);
  platform::RegCloseKey(key);
  return code == platform::kRegOk ? std::string(text.c_str()) : "(none)";
}

}  // namespace

// The program reads the list at start-up (dropping the entry too long for a
// path, keeping the one whose file has gone), puts the file it opened first,
// and writes the list back at exit.
TEST(RecentFiles, LoadedAtStartAndSavedAtExit) {
  OwnUserHive hive;
  TempFolder runtime, spillA, spillB, marksA, marksB, pictures;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  const std::string picture = pictures / "start.bmp";
  const std::string earlier = pictures / "earlier.bmp";
  const std::string gone = pictures / "gone.bmp";
  ASSERT_TRUE(WritePictureFile(picture, *MakePicture(20, 10, 3), kFileFormatBmp));
  ASSERT_TRUE(WritePictureFile(earlier, *MakePicture(8, 8, 1), kFileFormatBmp));
  SetRecent("File1", earlier);
  SetRecent("File2", "/" + std::string(5000, 'x'));
  SetRecent("File3", gone);

  setenv("IMAGEAPP_SPILL", spillA.Path().c_str(), 1);
  setenv("IMAGEAPP_MARKS", marksA.Path().c_str(), 1);
  const pid_t first = StartProgram(IMAGEAPP_PROGRAM, {picture});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForFile(marksA / "ready", 30000));
  // A second start makes the first report its list and close.
  setenv("IMAGEAPP_SPILL", spillB.Path().c_str(), 1);
  setenv("IMAGEAPP_MARKS", marksB.Path().c_str(), 1);
  const pid_t second = StartProgram(IMAGEAPP_PROGRAM, {});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second, 30000), 0);
  EXPECT_EQ(WaitForExit(first, 30000), 0);

  EXPECT_EQ(ReadWholeFile(marksA / "recent"), picture + "\n" + earlier + "\n" + gone + "\n");
  EXPECT_EQ(RecentValue("File1"), picture);
  EXPECT_EQ(RecentValue("File2"), earlier);
  EXPECT_EQ(RecentValue("File3"), gone);
  EXPECT_EQ(RecentValue("File4"), "(none)");
}
