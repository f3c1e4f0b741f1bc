// The file-exists dialog answered as a user would: each button, Esc and the
// close box, and the folder browser chosen from or cancelled.

#include "browser/FileExistsDialog.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

#include "ScreenTesting.h"
#include "TempFolder.h"

namespace {

using screentest::ModalAnswers;

class FileExistsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteWholeFile(existing_, "old"); }

  // The dialog's folder browser: answers `chosen`, or cancels when empty.
  FileExistsDialog::FolderBrowser Browser(const std::string& chosen) {
    return [this, chosen](std::string& folder) {
      browsedFrom_.push_back(folder);
      if (chosen.empty())
        return false;
      folder = chosen;
      return true;
    };
  }

  TempFolder folder_;
  std::string existing_ = folder_ / "PIC00012.JPG";
  std::vector<std::string> browsedFrom_;
};

TEST_F(FileExistsDialogTest, EachButtonGivesItsResult) {
  const struct {
    int button;
    int result;
  } cases[] = {
      {wxID_OK, browser::kFileExistsOverwrite},
      {FileExistsDialog::kIdOverwriteAll, browser::kFileExistsOverwriteAll},
      {wxID_CANCEL, browser::kFileExistsSkip},
      {FileExistsDialog::kIdCancelAll, browser::kFileExistsCancelAll},
  };
  for (const auto& c : cases) {
    ModalAnswers answers;
    answers.Press(c.button);
    FileExistsDialog dialog(nullptr, existing_, Browser(""));
    EXPECT_EQ(dialog.DoModal(), c.result) << c.button;
    EXPECT_EQ(dialog.Folder(), "");
  }
  EXPECT_TRUE(browsedFrom_.empty());
  EXPECT_EQ(ReadWholeFile(existing_), "old");
}

TEST_F(FileExistsDialogTest, TheQuestionNamesTheExistingFile) {
  FileExistsDialog dialog(nullptr, existing_, Browser(""));
  wxString texts;
  for (wxWindow* child : dialog.GetChildren())
    if (auto* text = wxDynamicCast(child, wxStaticText))
      texts += text->GetLabel();
  texts.Replace("\n", " ");
  EXPECT_EQ(texts.utf8_string(), "The file " + existing_ + " already exists.  What do you want to do?");
  EXPECT_EQ(dialog.GetTitle(), "Snapdeck Suite");
}

TEST_F(FileExistsDialogTest, EscapeAndTheCloseBoxSkipTheFile) {
  const std::function<void(wxDialog&)> ways[] = {
      [](wxDialog& dialog) {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(escape);
      },
      [](wxDialog& dialog) { dialog.Close(); },
  };
  for (const auto& way : ways) {
    ModalAnswers answers;
    answers.Add(way);
    FileExistsDialog dialog(nullptr, existing_, Browser(""));
    EXPECT_EQ(dialog.DoModal(), browser::kFileExistsSkip);
  }
}

TEST_F(FileExistsDialogTest, AnotherFolderStartsAtTheFilesFolderAndEndsWithItsPath) {
  TempFolder other;
  ModalAnswers answers;
  answers.Press(FileExistsDialog::kIdOtherFolder);
  FileExistsDialog dialog(nullptr, existing_, Browser(other.Path()));
  EXPECT_EQ(dialog.DoModal(), browser::kFileExistsOtherFolder);
  EXPECT_EQ(dialog.Folder(), other.Path() + "/");
  EXPECT_EQ(browsedFrom_, std::vector<std::string>{folder_.Path()});
}

TEST_F(FileExistsDialogTest, ACancelledFolderBrowserLeavesTheDialogOpen) {
  ModalAnswers answers;
  bool openAfterBrowsing = false;
  answers.Add([&](wxDialog& dialog) {
    ModalAnswers::Click(dialog, FileExistsDialog::kIdOtherFolder);
    openAfterBrowsing = dialog.IsModal();
    ModalAnswers::Click(dialog, FileExistsDialog::kIdCancelAll);
  });
  FileExistsDialog dialog(nullptr, existing_, Browser(""));
  EXPECT_EQ(dialog.DoModal(), browser::kFileExistsCancelAll);
  EXPECT_TRUE(openAfterBrowsing);
  EXPECT_EQ(browsedFrom_.size(), 1u);
  EXPECT_EQ(dialog.Folder(), "");
}

}  // namespace
