#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "browser/core/TemporaryFiles.h"
#include "platform/FileTimes.h"

namespace {

int64_t MadeAt(const std::string& path) {
  platform::FileTimes times;
  EXPECT_TRUE(platform::GetFileTimes(path, times));
  return times.created.seconds;
}

TEST(TemporaryFiles, AFileLivesAMinuteAfterItWasMade) {
  TempFolder folder;
  const std::string path = folder / "drag.jpg";
  WriteWholeFile(path, "picture");
  browser::TemporaryFiles files;
  files.Add(path);
  files.SweepFirst(MadeAt(path) + 59);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(files.Count(), 1u);
  files.SweepFirst(MadeAt(path) + 61);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(files.Empty());
}

TEST(TemporaryFiles, AFileAlreadyGoneDoesNotHoldTheOthersUp) {
  TempFolder folder;
  const std::string kept = folder / "kept.jpg";
  WriteWholeFile(kept, "picture");
  browser::TemporaryFiles files;
  files.Add(folder / "gone.jpg");
  files.Add(kept);
  files.SweepFirst(MadeAt(kept) + 61);
  ASSERT_EQ(files.Count(), 1u);
  files.SweepFirst(MadeAt(kept) + 61);
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_TRUE(files.Empty());
}

TEST(TemporaryFiles, TheSheetGoingDeletesEveryFile) {
  TempFolder folder;
  const std::string first = folder / "a.jpg";
  const std::string second = folder / "b.jpg";
  WriteWholeFile(first, "a");
  WriteWholeFile(second, "b");
  {
    browser::TemporaryFiles files;
    files.Add(first);
    files.Add(second);
  }
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
}

}  // namespace
