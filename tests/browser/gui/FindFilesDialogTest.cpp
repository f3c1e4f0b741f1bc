// "Find" driven as a user would: the conditions ticked and typed, OK
// pressed, the messages that keep it open, and the pictures it hands back.

#include "browser/FindFilesDialog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "TempFolder.h"
#include "browser/core/FindFiles.h"
#include "browser/core/PictureFilesTesting.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

namespace {

template <class Control>
Control& Find(wxWindow& dialog, int id) {
  auto* control = dynamic_cast<Control*>(dialog.FindWindow(id));
  EXPECT_TRUE(control) << id;
  return *control;
}

class FindFilesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxScript();
    setenv("SNAPDECK_USER_HIVE", (hive_ / "user.reg").c_str(), 1);
    platform::RegistryResetForTests();
    const auto image = jpegtest::MakeImage(kImageRgb, 32, 24);
    for (const auto& [name, taken] : {std::pair("morning.jpg", "2001:02:03 08:15:00"),
                                      std::pair("evening.jpg", "2001:02:03 21:40:00"),
                                      std::pair("later.jpg", "2001:02:05 12:00:00")})
      browser_test::WritePicture(pictures_ / name, kFileFormatExifJpeg, *image, [&](SDXImageDocFile& file) {
        browser_test::SetText(file, kPropDateTimeOriginal, taken);
      });
  }
  void TearDown() override {
    platform::ClearMessageBoxScript();
    unsetenv("SNAPDECK_USER_HIVE");
    platform::RegistryResetForTests();
  }

  // Ticks and types as a user would.
  static void Set(FindFilesDialog& dialog, bool byDate, const char* from, const char* to, bool byComment,
                  const char* comment) {
    Find<wxCheckBox>(dialog, FindFilesDialog::kIdByDate).SetValue(byDate);
    Find<wxCheckBox>(dialog, FindFilesDialog::kIdByComment).SetValue(byComment);
    Find<wxTextCtrl>(dialog, FindFilesDialog::kIdFrom).SetValue(from);
    Find<wxTextCtrl>(dialog, FindFilesDialog::kIdTo).SetValue(to);
    Find<wxTextCtrl>(dialog, FindFilesDialog::kIdComment).SetValue(comment);
  }

  std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths)
      names.push_back(path.substr(path.rfind('/') + 1));
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder hive_;
  TempFolder pictures_;
};

TEST_F(FindFilesDialogTest, RequestsThatCannotBeSearchedKeepTheDialogOpen) {
  FindFilesDialog dialog(nullptr, pictures_.Path());
  EXPECT_EQ(Find<wxComboBox>(dialog, FindFilesDialog::kIdFolder).GetValue().utf8_string(), pictures_.Path());
  struct Case {
    bool byDate;
    const char* from;
    const char* to;
    bool byComment;
    const char* comment;
    const char* folder;
    std::string message;
  };
  const std::string missing = pictures_ / "missing";
  const Case cases[] = {
      {false, "", "", false, "x", nullptr,
       "Please select either \"Created Date\" or \"Comment\" as a search condition."},
      {false, "", "", true, "   ", nullptr, "Please enter a comment."},
      {true, "2001-02-03", "3 Feb", false, "", nullptr,
       "3 Feb\nThis is not a date.  Please type a date as the box shows it, with the time if you wish."},
      {true, "2001-02-03", "2001-02-03", false, "", missing.c_str(), "The folder " + missing + " does not exist."},
  };
  for (const Case& c : cases) {
    platform::ClearMessageBoxScript();
    Set(dialog, c.byDate, c.from, c.to, c.byComment, c.comment);
    if (c.folder)
      Find<wxComboBox>(dialog, FindFilesDialog::kIdFolder).SetValue(c.folder);
    EXPECT_FALSE(dialog.Search()) << c.message;
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u) << c.message;
    EXPECT_EQ(platform::MessageBoxLog()[0].text, c.message);
  }
  EXPECT_EQ(browser::LoadFindSettings().folders, std::vector<std::string>{}) << "nothing is remembered";
}

TEST_F(FindFilesDialogTest, AToDateWithoutATimeFindsTheWholeDay) {
  {
    FindFilesDialog dialog(nullptr, pictures_.Path());
    wxTheApp->CallAfter([&dialog] {
      Set(dialog, true, "2001-02-03", "2001-02-03", false, "");
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dialog.FindWindow(wxID_OK));
      dialog.GetEventHandler()->ProcessEvent(ok);
    });
    const auto found = dialog.Run();
    ASSERT_TRUE(found);
    EXPECT_EQ(Names(*found), (std::vector<std::string>{"evening.jpg", "morning.jpg"}));
    EXPECT_TRUE(platform::MessageBoxLog().empty());
  }
  // The choices come back the next time.
  FindFilesDialog again(nullptr, "/elsewhere");
  EXPECT_TRUE(Find<wxCheckBox>(again, FindFilesDialog::kIdByDate).GetValue());
  EXPECT_TRUE(Find<wxTextCtrl>(again, FindFilesDialog::kIdFrom).IsEnabled());
  EXPECT_FALSE(Find<wxTextCtrl>(again, FindFilesDialog::kIdComment).IsEnabled());
  EXPECT_EQ(Find<wxComboBox>(again, FindFilesDialog::kIdFolder).GetValue().utf8_string(), pictures_.Path());

  // A day without pictures: said so, and OK with none.
  Set(again, true, "2001-02-04", "2001-02-04", false, "");
  EXPECT_TRUE(again.Search());
  EXPECT_TRUE(again.Found().empty());
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "No picture matches the search.");
}

TEST_F(FindFilesDialogTest, BrowsedFoldersGoToTheTopOfTheList) {
  std::vector<std::string> offered = {"/tmp", pictures_.Path()};
  FindFilesDialog dialog(nullptr, "/first", [&offered](std::string& folder) {
    folder = offered.front();
    offered.erase(offered.begin());
    return true;
  });
  auto& browse = Find<wxWindow>(dialog, FindFilesDialog::kIdBrowse);
  for (int i = 0; i < 2; ++i) {
    wxCommandEvent click(wxEVT_BUTTON, FindFilesDialog::kIdBrowse);
    click.SetEventObject(&browse);
    dialog.GetEventHandler()->ProcessEvent(click);
  }
  auto& folders = Find<wxComboBox>(dialog, FindFilesDialog::kIdFolder);
  ASSERT_EQ(folders.GetCount(), 3u);
  EXPECT_EQ(folders.GetString(0).utf8_string(), pictures_.Path());
  EXPECT_EQ(folders.GetString(1), "/tmp");
  EXPECT_EQ(folders.GetString(2), "/first");
  EXPECT_EQ(folders.GetValue().utf8_string(), pictures_.Path());
}

}  // namespace
