// "Rename File" driven as a user would: the name typed, OK pressed, and the
// files on disk afterwards.

#include "browser/RenameFileDialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include "ScreenTesting.h"
#include "TempFolder.h"
#include "platform/MessageBox.h"

namespace {

class RenameFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxScript();
    WriteWholeFile(folder_ / "beach.JPG", "picture");
    WriteWholeFile(folder_ / "sea.JPG", "other");
  }
  void TearDown() override { platform::ClearMessageBoxScript(); }

  // The texts of the boxes shown, joined by " | ".
  static std::string Shown() {
    std::string texts;
    for (const auto& box : platform::MessageBoxLog())
      texts += (texts.empty() ? "" : " | ") + box.text;
    return texts;
  }

  TempFolder folder_;
};

TEST_F(RenameFileDialogTest, OkRenamesTheFileAndKeepsItsExtension) {
  RenameFileDialog dialog(nullptr, folder_ / "beach.JPG");
  EXPECT_EQ(dialog.NameEdit()->GetValue(), "beach.JPG");
  wxTheApp->CallAfter([&dialog] {
    dialog.NameEdit()->SetValue("dunes");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.GetEventHandler()->ProcessEvent(ok);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(dialog.NewPath(), folder_ / "dunes.JPG");
  EXPECT_EQ(folder_.Listing(), "dunes.JPG sea.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "dunes.JPG"), "picture");
  EXPECT_EQ(Shown(), "");
}

TEST_F(RenameFileDialogTest, UnusableNamesKeepTheDialogOpenAndTheFilesAsTheyWere) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"sea", "sea.JPG\nA file with this name already exists.  Please choose another name."},
      {"../beach", "../beach\nA new name cannot hold a folder.  Please type a file name only."},
      {"a\\b", "a\\b\nA new name cannot hold a folder.  Please type a file name only."},
      {"..", "..\nThe above filename is invalid."},
      {"", "\nThe above filename is invalid."},
  };
  RenameFileDialog dialog(nullptr, folder_ / "beach.JPG");
  for (const Case& c : cases) {
    platform::ClearMessageBoxScript();
    dialog.NameEdit()->SetValue(c.typed);
    EXPECT_FALSE(dialog.Accept()) << c.typed;
    EXPECT_EQ(Shown(), c.message);
    EXPECT_EQ(dialog.NewPath(), "");
  }
  EXPECT_EQ(folder_.Listing(), "beach.JPG sea.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "sea.JPG"), "other");
}

TEST_F(RenameFileDialogTest, AReadOnlyFileIsRenamedOnlyAfterYes) {
  const std::string picture = folder_ / "beach.JPG";
  ASSERT_EQ(chmod(picture.c_str(), 0444), 0);
  {
    RenameFileDialog dialog(nullptr, picture);
    dialog.NameEdit()->SetValue("dunes");
    platform::QueueMessageBoxAnswer(platform::kIdNo);
    EXPECT_TRUE(dialog.Accept()) << "No closes the dialog";
    EXPECT_EQ(Shown(), "Are you sure you want to rename the read-only file beach.JPG?");
    EXPECT_EQ(dialog.NewPath(), "");
  }
  {
    // Yes, then a name that is taken, then Cancel: nothing moves.
    platform::ClearMessageBoxScript();
    RenameFileDialog dialog(nullptr, picture);
    dialog.NameEdit()->SetValue("sea");
    platform::QueueMessageBoxAnswer(platform::kIdYes);
    EXPECT_FALSE(dialog.Accept());
  }
  EXPECT_EQ(folder_.Listing(), "beach.JPG sea.JPG");
  RenameFileDialog dialog(nullptr, picture);
  dialog.NameEdit()->SetValue("dunes.JPG");
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  EXPECT_TRUE(dialog.Accept());
  EXPECT_EQ(folder_.Listing(), "dunes.JPG sea.JPG");
}

}  // namespace
