#include "shell/core/DownloadFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempFolder.h"
#include "imagecore/base/TextString.h"
#include "platform/MessageBox.h"
#include "shell/core/CommandStrings.h"

namespace {

class DownloadFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::InstallCommandStrings();
    platform::ClearMessageBoxScript();
  }
  void TearDown() override { platform::ClearMessageBoxScript(); }

  // The choice of `chosen` as the folder browser answers it.
  bool Choose(const std::string& chosen, TextString& folder, std::string& shown) {
    return shell::ChooseDownloadFolder(folder, [&](std::string& path) {
      path = chosen + "/*.*";
      return true;
    }, shown);
  }
  TempFolder temp_;
};

TEST_F(DownloadFolder, AWritableChoiceIsTakenWithoutItsPatternAndTheShownFolderIsReadAgain) {
  TextString folder("");
  std::string shown = temp_.Path();
  ASSERT_TRUE(Choose(temp_.Path(), folder, shown));
  EXPECT_EQ(std::string(folder.Text()), temp_.Path());
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(platform::MessageBoxLog().empty());
  // The probe leaves nothing behind.
  EXPECT_TRUE(std::filesystem::is_empty(temp_.Path()));
}

TEST_F(DownloadFolder, AFolderNothingCanBeWrittenInIsRefusedWithItsMessage) {
  std::string readOnly = temp_ / "cd";
  std::filesystem::create_directory(readOnly);
  chmod(readOnly.c_str(), 0555);
  // A privileged user writes there anyway; nobody makes files in /proc.
  if (shell::IsWritableFolder(readOnly))
    readOnly = "/proc/self";
  for (const std::string& refused : {readOnly, temp_ / "missing"}) {
    platform::ClearMessageBoxScript();
    TextString folder("/earlier");
    std::string shown = refused;
    EXPECT_FALSE(Choose(refused, folder, shown)) << refused;
    EXPECT_EQ(std::string(folder.Text()), "/earlier");
    EXPECT_EQ(shown, refused);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].text, shell::CommandString(shell::kStringDownloadRefused));
  }
}

TEST_F(DownloadFolder, ACancelledBrowserChoosesNothing) {
  TextString folder("/earlier");
  std::string shown;
  EXPECT_FALSE(shell::ChooseDownloadFolder(folder, [](std::string&) { return false; }, shown));
  EXPECT_TRUE(platform::MessageBoxLog().empty());
}

}  // namespace
