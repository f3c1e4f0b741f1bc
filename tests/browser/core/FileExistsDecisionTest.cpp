#include "browser/core/FileExistsDecision.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>

#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"

namespace {

using browser::FileExistsAnswer;
using browser::FileExistsDecision;
using Action = FileExistsDecision::Action;

class FileExistsDecisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteWholeFile(folder / "a.JPG", "a");
    WriteWholeFile(folder / "b.JPG", "b");
    ASSERT_EQ(mkdir((folder / "other").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder / "full").c_str(), 0700), 0);
    WriteWholeFile(folder / "full/a.JPG", "a");
  }

  // Answers in turn, recording what was asked.
  FileExistsDecision Scripted(std::deque<FileExistsAnswer> answers) {
    return FileExistsDecision([this, answers](const std::string& path) mutable {
      asked.push_back(path);
      const FileExistsAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }

  TempFolder folder;
  std::vector<std::string> asked;
};

TEST_F(FileExistsDecisionTest, AMissingTargetIsWrittenWithoutAQuestion) {
  FileExistsDecision decision = Scripted({});
  std::string target = folder / "new.JPG";
  EXPECT_EQ(decision.Settle(target), Action::Write);
  EXPECT_TRUE(asked.empty());
}

TEST_F(FileExistsDecisionTest, EachAnswerDecidesThisFileAndTheRest) {
  struct Case {
    int first;
    Action action;       // for a.JPG
    Action next;         // for b.JPG, which exists too
    size_t questions;    // asked over both
  };
  const Case cases[] = {
      {browser::kFileExistsOverwrite, Action::Write, Action::Skip, 2},
      {browser::kFileExistsOverwriteAll, Action::Write, Action::Write, 1},
      {browser::kFileExistsSkip, Action::Skip, Action::Skip, 2},
      {browser::kFileExistsCancelAll, Action::CancelAll, Action::CancelAll, 1},
  };
  for (const Case& c : cases) {
    asked.clear();
    FileExistsDecision decision = Scripted({{c.first, ""}, {browser::kFileExistsSkip, ""}});
    std::string a = folder / "a.JPG", b = folder / "b.JPG";
    EXPECT_EQ(decision.Settle(a), c.action) << c.first;
    EXPECT_EQ(decision.Settle(b), c.next) << c.first;
    EXPECT_EQ(asked.size(), c.questions) << c.first;
  }
}

// Another folder where the name exists too asks again there.
TEST_F(FileExistsDecisionTest, AnotherFolderTakesTheFileUnderItsName) {
  FileExistsDecision decision =
      Scripted({{browser::kFileExistsOtherFolder, folder / "full/"}, {browser::kFileExistsOtherFolder, folder / "other"}});
  std::string target = folder / "a.JPG";
  EXPECT_EQ(decision.Settle(target), Action::Write);
  EXPECT_EQ(target, folder / "other/a.JPG");
  EXPECT_EQ(asked, (std::vector<std::string>{folder / "a.JPG", folder / "full/a.JPG"}));
}

TEST_F(FileExistsDecisionTest, TheQuestionNamesTheFile) {
  browser::InstallBrowserStrings();
  EXPECT_EQ(browser::FileExistsText("/pictures/a.JPG"),
            "The file /pictures/a.JPG already exists.  What do you want to do?");
}

}  // namespace
