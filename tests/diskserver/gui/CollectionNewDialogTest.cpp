#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dirctrl.h>

#include <filesystem>

#include "TempFolder.h"
#include "WxTestEnvironment.h"
#include "diskserver/DiskCatalogServer.h"
#include "diskserver/DiskServerSetup.h"
#include "diskserver/gui/CollectionNewDialog.h"
#include "diskserver/gui/DiskServerDialogs.h"

namespace {

class CollectionNewDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetUpDiskServerModule(); }

  void SetUp() override {
    std::filesystem::create_directory(folder_ / "PHOTOS");
    WriteWholeFile(folder_ / "PHOTOS/a.jpg", "picture");
    WriteWholeFile(folder_ / "PHOTOS/b.wav", "sound");
  }

  // Runs the dialog modally; `press` ends it from inside its event loop.
  bool Run(CollectionNewDialog& dialog, int press, std::string& folder) {
    wxTheApp->CallAfter([&dialog, press] { dialog.EndModal(press); });
    return dialog.ChooseFolder(folder);
  }

  TempFolder folder_;
};

TEST_F(CollectionNewDialogTest, AllImageFilesIsShownFirstAndHoldsEveryPatternButSound) {
  CollectionNewDialog dialog(nullptr, 0);
  const auto& filters = dialog.Filters();
  ASSERT_EQ(14u, filters.size());
  EXPECT_EQ(12, dialog.Tree()->GetFilterIndex());
  EXPECT_EQ("All Image Files", filters[12].description);
  EXPECT_EQ(std::string::npos, filters[12].patterns.find("WAV"));
  EXPECT_EQ(std::string::npos, filters[12].patterns.find("wav"));
  EXPECT_NE(std::string::npos, filters[13].patterns.find("*.WAV;*.wav"));
  EXPECT_NE(std::string::npos, filters[12].patterns.find("*.PCX;*.pcx;*.PCC;*.pcc"));
}

TEST_F(CollectionNewDialogTest, OpenAnswersTheFolderOfTheSelectedPicture) {
  CollectionNewDialog dialog(nullptr, 1);
  // The lower-case file name is shown under the capital pattern: selectable.
  dialog.SelectPath(folder_ / "PHOTOS/a.jpg");
  EXPECT_EQ(folder_ / "PHOTOS/a.jpg", std::string(dialog.Tree()->GetPath().utf8_str()));
  std::string folder;
  EXPECT_TRUE(Run(dialog, wxID_OK, folder));
  EXPECT_EQ(folder_ / "PHOTOS", folder);
}

TEST_F(CollectionNewDialogTest, SoundFilesAreNotAmongTheImages) {
  CollectionNewDialog dialog(nullptr, 0);
  dialog.SelectPath(folder_ / "PHOTOS/b.wav");
  EXPECT_NE(folder_ / "PHOTOS/b.wav", std::string(dialog.Tree()->GetPath().utf8_str()));
}

TEST_F(CollectionNewDialogTest, CancelAnswersNoFolder) {
  CollectionNewDialog dialog(nullptr, 0);
  dialog.SelectPath(folder_ / "PHOTOS");
  std::string folder = "before";
  EXPECT_FALSE(Run(dialog, wxID_CANCEL, folder));
  EXPECT_TRUE(folder.empty());
}

TEST_F(CollectionNewDialogTest, TheServerIconIsDrawnCentred) {
  DiskCatalogServer server;
  EXPECT_EQ(0, server.DrawServerIcon(nullptr, 0));
  InstallDiskServerDialogs(server);
  wxBitmap bitmap(92, 92, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  EXPECT_EQ(1, server.DrawServerIcon(&dc, 0));
  dc.SelectObject(wxNullBitmap);
  const wxImage drawn = bitmap.ConvertToImage();
  // The icon spans (6, 6) to (86, 86): its frame is drawn, the margin is not.
  EXPECT_EQ(255, drawn.GetRed(3, 46));
  EXPECT_EQ(255, drawn.GetRed(88, 46));
  EXPECT_NE(255, drawn.GetBlue(46, 46));
}

}  // namespace
