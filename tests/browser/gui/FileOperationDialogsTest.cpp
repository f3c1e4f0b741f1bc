// The file operations with their dialogs answered as a user would: the
// replace question's four answers and the files on disk after them, the
// progress window's Cancel, and the questions and reports in message boxes.

#include "browser/FileOperationDialogs.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "ScreenTesting.h"
#include "TempFolder.h"
#include "browser/core/FileOperations.h"
#include "framework/drawing/ProgressDialog.h"
#include "platform/MessageBox.h"

namespace {

using browser::FileOperationResult;
using screentest::ModalAnswers;

class FileOperationDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxScript();
    main_ = new wxFrame(nullptr, wxID_ANY, "main");
    wxTheApp->SetTopWindow(main_);
    main_->Show();
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      WriteWholeFile(from_ / name, std::string("new ") + name);
      WriteWholeFile(to_ / name, "old");
    }
  }
  void TearDown() override {
    platform::ClearMessageBoxScript();
    main_->Destroy();
    wxTheApp->SetTopWindow(nullptr);
    wxTheApp->ProcessIdle();
  }

  std::vector<std::string> Sources() const { return {from_ / "a.jpg", from_ / "b.jpg", from_ / "c.jpg"}; }
  // The targets' contents: "N" for a new copy, "o" for the old file.
  std::string Targets() const {
    std::string state;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      state += ReadWholeFile(to_ / name) == "old" ? 'o' : 'N';
    return state;
  }
  browser::VolumeList Volumes() const {
    return browser::VolumeList::FromMountInfo("40 1 8:1 / " + from_.Path() + " rw - ext4 /dev/sdz1 rw\n41 1 8:2 / " +
                                              to_.Path() + " rw - ext4 /dev/sdz2 rw\n");
  }

  wxFrame* main_ = nullptr;
  TempFolder from_, to_;
};

TEST_F(FileOperationDialogsTest, TheReplaceAnswersDecideWhichTargetsAreReplaced) {
  const int yes = wxID_YES, all = FileOperationDialogs::kIdYesToAll, no = wxID_NO, cancel = wxID_CANCEL;
  const struct {
    std::vector<int> presses;
    std::string targets;
    FileOperationResult result;
  } cases[] = {
      {{yes, no, yes}, "NoN", FileOperationResult::Done},
      {{no, all}, "oNN", FileOperationResult::Done},
      {{no, no, no}, "ooo", FileOperationResult::Done},
      {{yes, cancel}, "Noo", FileOperationResult::Cancelled},
  };
  for (const auto& c : cases) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      WriteWholeFile(to_ / name, "old");
    ModalAnswers answers;
    for (int id : c.presses)
      answers.Press(id);
    FileOperationDialogs dialogs(main_);
    browser::FileOperations operations(dialogs, Volumes(), dialogs.Progress());
    EXPECT_EQ(operations.CopyInto(Sources(), to_.Path()), c.result) << c.targets;
    EXPECT_EQ(Targets(), c.targets);
    EXPECT_EQ(answers.Answered(), static_cast<int>(c.presses.size())) << c.targets;
    EXPECT_EQ(answers.Left(), 0u) << c.targets;
  }
  EXPECT_EQ(from_.Listing(), "a.jpg b.jpg c.jpg");
}

TEST_F(FileOperationDialogsTest, CancelInTheProgressWindowStopsTheCopyAndKeepsTheOldTarget) {
  FileOperationDialogs dialogs(main_);
  dialogs.Progress()->SetShowFlag(0);
  ModalAnswers answers;
  bool progressShown = false;
  answers.Press(wxID_YES);
  answers.Add([&](wxDialog& question) {
    auto* progress = static_cast<ProgressDialogSink*>(dialogs.Progress())->Dialog();
    progressShown = progress && progress->Window()->IsShown();
    if (progressShown)
      ModalAnswers::Click(*progress->Window(), wxID_CANCEL);
    ModalAnswers::Click(question, wxID_YES);
  });
  browser::FileOperations operations(dialogs, Volumes(), dialogs.Progress());
  EXPECT_EQ(operations.CopyInto(Sources(), to_.Path()), FileOperationResult::Cancelled);
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(Targets(), "Noo");
  EXPECT_TRUE(main_->IsEnabled());
}

TEST_F(FileOperationDialogsTest, QuestionsAndRefusalsGoThroughMessageBoxes) {
  const std::string folder = from_ / "trip";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  FileOperationDialogs dialogs(main_);
  browser::FileOperations operations(dialogs, Volumes(), dialogs.Progress());

  platform::QueueMessageBoxAnswer(platform::kIdNo);
  EXPECT_EQ(operations.Delete({folder}), FileOperationResult::Done);
  EXPECT_EQ(operations.MoveInto({folder}, folder), FileOperationResult::Refused);
  EXPECT_EQ(from_.Listing(), "a.jpg b.jpg c.jpg trip");

  const auto shown = platform::MessageBoxLog();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].style, platform::kMbYesNo | platform::kMbIconQuestion);
  EXPECT_NE(shown[0].text.find(folder), std::string::npos);
  EXPECT_EQ(shown[1].style, platform::kMbOk | platform::kMbIconWarning);
  EXPECT_EQ(shown[1].text, "The folder " + folder + " cannot be put into itself.");
  EXPECT_EQ(shown[1].caption, "Snapdeck Suite");
}

}  // namespace
