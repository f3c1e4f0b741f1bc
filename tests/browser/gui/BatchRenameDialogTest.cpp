// "Rename all" driven through its controls: the names it hands back, the
// refusals that keep it open, and the choices it stores.

#include "browser/BatchRenameDialog.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdlib>

#include "TempFolder.h"
#include "browser/core/BatchRename.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

namespace {

class BatchRenameDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SNAPDECK_USER_HIVE", (hive_ / "user.reg").c_str(), 1);
    platform::RegistryResetForTests();
    platform::ClearMessageBoxScript();
  }
  void TearDown() override {
    platform::ClearMessageBoxScript();
    unsetenv("SNAPDECK_USER_HIVE");
    platform::RegistryResetForTests();
  }
  std::vector<std::string> Make(int count, const char* pattern) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, pattern, i);
      WriteWholeFile(folder_ / name, name);
      paths.push_back(folder_ / name);
    }
    return paths;
  }
  static std::string Shown() {
    const auto log = platform::MessageBoxLog();
    return log.empty() ? "" : log.back().text;
  }
  TempFolder hive_;
  TempFolder folder_;
};

TEST_F(BatchRenameDialogTest, NamesThatFollowTheirSourcesAreHandedBackForTheReverseOrder) {
  const auto sources = Make(2, "PIC%d.JPG");
  BatchRenameDialog dialog(nullptr);
  for (const auto& source : sources)
    dialog.AddSource(source);
  dialog.BaseName()->SetValue("PIC");
  dialog.StartNumber()->SetValue("2");
  dialog.Digits()->SetSelection(0);
  ASSERT_TRUE(dialog.Accept()) << Shown();
  EXPECT_EQ(dialog.GetNewNames(), (std::vector<std::string>{"PIC2.JPG", "PIC3.JPG"}));
  EXPECT_TRUE(dialog.Reverse());
  const browser::BatchOutcome outcome = browser::RunBatchRename(sources, dialog.GetNewNames(), dialog.Reverse());
  EXPECT_EQ(outcome.failed, -1);
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC3.JPG"), "PIC2.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC2.JPG"), "PIC1.JPG");

  // The choices come back in the next dialog.
  BatchRenameDialog next(nullptr);
  EXPECT_EQ(next.BaseName()->GetValue(), "PIC");
  EXPECT_EQ(next.StartNumber()->GetValue(), "2");
  EXPECT_TRUE(next.TypedIn()->GetValue());
  EXPECT_FALSE(next.DateFormats()->IsEnabled());
}

TEST_F(BatchRenameDialogTest, RefusalsKeepTheDialogOpenAndRenameNothing) {
  struct Case {
    const char* base;
    const char* start;
    int pictures;
    const char* message;
  };
  const Case cases[] = {
      {"Trip", "0", 11, "Trip0.JPG\nA file with this name already exists.  Please choose another name."},
      {"", "0", 2, "Please type a name for the pictures."},
      {"Trip", "x", 2, "Please type a start number from 0 to 9999."},
      {"Trip", "10", 2, "The start number has more digits than the number of digits chosen."},
      {"a/b", "0", 2, "a/b\nA new name cannot hold a folder.  Please type a file name only."},
      {"P", "2", 2, "P3.JPG\nA file with this name already exists.  Please choose another name."},
  };
  const auto sources = Make(11, "P%d.JPG");
  WriteWholeFile(folder_ / "P2.JPG", "kept");
  for (const Case& c : cases) {
    platform::ClearMessageBoxScript();
    BatchRenameDialog dialog(nullptr);
    for (int i = 0; i < c.pictures; ++i)
      dialog.AddSource(sources[static_cast<size_t>(i)]);
    dialog.BaseName()->SetValue(c.base);
    dialog.StartNumber()->SetValue(c.start);
    dialog.Digits()->SetSelection(0);
    EXPECT_FALSE(dialog.Accept()) << c.base;
    EXPECT_EQ(Shown(), c.message);
  }
  EXPECT_EQ(ReadWholeFile(folder_ / "P2.JPG"), "kept");
  EXPECT_EQ(ReadWholeFile(folder_ / "P11.JPG"), "P11.JPG");
}

TEST_F(BatchRenameDialogTest, ACounterThatWrapsIsAskedAbout) {
  const auto sources = Make(2, "IMG%d.JPG");
  BatchRenameDialog dialog(nullptr);
  for (const auto& source : sources)
    dialog.AddSource(source);
  dialog.BaseName()->SetValue("T");
  dialog.StartNumber()->SetValue("9");
  dialog.Digits()->SetSelection(0);
  platform::QueueMessageBoxAnswer(platform::kIdCancel);
  EXPECT_FALSE(dialog.Accept());
  EXPECT_EQ(Shown(), "The digits that you entered will cycle from 9 to 0.\nDo you wish to continue?");
  platform::QueueMessageBoxAnswer(platform::kIdOk);
  ASSERT_TRUE(dialog.Accept());
  EXPECT_EQ(dialog.GetNewNames(), (std::vector<std::string>{"T9.JPG", "T0.JPG"}));
}

}  // namespace
