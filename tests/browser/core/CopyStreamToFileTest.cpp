#include "browser/core/CopyStreamToFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "imagecore/base/Progress.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"

namespace {

using browser::CopyStreamToFile;

// Records where each block left the copy; cancels after `blocks` of them.
class RecordingScope : public ProgressScope {
 public:
  explicit RecordingScope(size_t blocks = SIZE_MAX) : ProgressScope(nullptr), blocks_(blocks) {}
  void SetPosition(int32_t value) override {
    positions.push_back(value);
    ProgressScope::SetPosition(value);
  }
  int IsCancelled() override { return positions.size() >= blocks_; }
  std::vector<int32_t> positions;

 private:
  size_t blocks_;
};

class CopyStreamToFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < 40000; ++i)
      content += static_cast<char>(i * 7 + i / 251);
    source = platform::OpenMemoryFile("picture");
    ASSERT_GE(source, 0);
    ASSERT_EQ(platform::WriteFile(source, content.data(), content.size()), 40000);
    WriteWholeFile(target, "the old picture");
  }
  void TearDown() override {
    platform::ClearInjectedFaults();
    close(source);
  }

  std::string content;
  int source = -1;
  TempFolder folder;
  const std::string target = folder / "PIC00001.JPG";
};

TEST_F(CopyStreamToFileTest, CopiesFromTheStartInSixteenKilobyteBlocks) {
  RecordingScope progress;
  EXPECT_EQ(CopyStreamToFile(source, target, &progress), 1);
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 16384, 32768, 40000}));
  EXPECT_EQ(ReadWholeFile(target), content);
  EXPECT_EQ(folder.Listing(), "PIC00001.JPG");
}

TEST_F(CopyStreamToFileTest, AnEmptySourceMakesAnEmptyFile) {
  const int empty = platform::OpenMemoryFile("empty");
  EXPECT_EQ(CopyStreamToFile(empty, folder / "new.JPG"), 1);
  close(empty);
  EXPECT_TRUE(platform::FileExists(folder / "new.JPG"));
  EXPECT_EQ(ReadWholeFile(folder / "new.JPG"), "");
}

// The old file stays whole until the new one is complete.
TEST_F(CopyStreamToFileTest, ACancelledOrFailedCopyLeavesTheOldTargetAndNoPartialFile) {
  {
    RecordingScope cancelAfterOne(2);  // the start and one block
    EXPECT_EQ(CopyStreamToFile(source, target, &cancelAfterOne), 0);
  }
  EXPECT_EQ(ReadWholeFile(target), "the old picture");
  EXPECT_EQ(folder.Listing(), "PIC00001.JPG");
  platform::InjectNoUnnamedFiles();  // a named temporary file must go too
  platform::InjectDiskFull(20000);
  EXPECT_EQ(CopyStreamToFile(source, target), 0);
  EXPECT_EQ(ReadWholeFile(target), "the old picture");
  EXPECT_EQ(folder.Listing(), "PIC00001.JPG");
  platform::ClearInjectedFaults();
  EXPECT_EQ(CopyStreamToFile(source, folder / "missing/x.JPG"), 0);
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0700), 0);
  EXPECT_EQ(CopyStreamToFile(source, folder / "sub"), 0) << "a folder is never replaced";
  EXPECT_EQ(folder.Listing(), "PIC00001.JPG sub");
}

}  // namespace
