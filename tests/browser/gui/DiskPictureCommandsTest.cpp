// The disk sheet's picture commands run from the sheet over the real disk
// plug-in: the dialogs answered as a user would and the files afterwards.

#include "browser/DiskPictureCommands.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dirctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "SheetTesting.h"
#include "browser/ConvertFormatDialog.h"
#include "browser/DiskSheetCommands.h"
#include "browser/FindFilesDialog.h"
#include "browser/ImagePropertiesDialog.h"
#include "browser/PictureNameDialog.h"
#include "browser/SheetCommands.h"
#include "browser/core/PictureFilesTesting.h"
#include "browser/core/SortKeys.h"
#include "browser/core/Wallpaper.h"

using namespace sheettest;

namespace {

constexpr int32_t kPictureCommands[] = {commands::kProperties, commands::kFindList,   commands::kConvert,
                                        commands::kRotateRight, commands::kRotateLeft, commands::kRotate180,
                                        commands::kResize,      commands::kWallpaper};

class DiskPictureCommands : public SheetTest {
 protected:
  void SetUp() override {
    Services().Settings().thumbnailSize = 0;
    Services().Settings().thumbnailSort = kSortByName;
    platform::ClearMessageBoxScript();
    browser_test::RegisterFormatsOnce();
    for (const char* name : {"a.jpg", "b.jpg"})
      WriteSolidJpeg(folder_ / name, 320, 240, {40, 90, 200});
    browser::RegisterDiskPictureCommands();
    Open(folder_.Path());
    Click(0, 0);
  }
  void TearDown() override {
    for (const int32_t id : kPictureCommands)
      browser::RegisterDiskSheetCommand(id, {});
    platform::ClearMessageBoxScript();
    SheetTest::TearDown();
  }

  std::pair<int, int> SizeOf(const std::string& path) {
    const auto file = browser_test::OpenPicture(path);
    return file ? std::pair<int, int>(file->GetWidth(), file->GetHeight()) : std::pair(0, 0);
  }

  screentest::ModalAnswers answers_;
};

TEST_F(DiskPictureCommands, RotateTurnsTheSelectedFile) {
  platform::QueueMessageBoxAnswer(platform::kIdNo);
  Command(commands::kRotateRight);
  EXPECT_EQ(SizeOf(folder_ / "a.jpg"), std::pair(240, 320));
  EXPECT_EQ(SizeOf(folder_ / "b.jpg"), std::pair(320, 240));
  ASSERT_FALSE(platform::MessageBoxLog().empty());
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "Do you want to rename the images after they are rotated?");
}

TEST_F(DiskPictureCommands, RotateUnderANewNameLeavesThePicture) {
  const std::string before = ReadWholeFile(folder_ / "a.jpg");
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  answers_.Add([](wxDialog& shown) {
    auto& dialog = dynamic_cast<PictureNameDialog&>(shown);
    dialog.NameEdit()->SetValue("turned.jpg");
    screentest::ModalAnswers::Click(dialog, wxID_OK);
  });
  Command(commands::kRotate180);
  EXPECT_EQ(answers_.Answered(), 1);
  EXPECT_EQ(ReadWholeFile(folder_ / "a.jpg"), before);
  EXPECT_EQ(SizeOf(folder_ / "turned.jpg"), std::pair(320, 240));
}

TEST_F(DiskPictureCommands, ConvertWritesIntoTheChosenFolder) {
  TempFolder target;
  answers_.Add([&target](wxDialog& shown) {
    auto& dialog = dynamic_cast<ConvertFormatDialog&>(shown);
    dialog.FolderTree()->SetPath(target.Path());
    dialog.FileTypes()->SetSelection(2);
    screentest::ModalAnswers::Click(dialog, wxID_OK);
  });
  Command(commands::kConvert);
  EXPECT_EQ(target.Listing(), "a.bmp");
  EXPECT_EQ(SizeOf(target / "a.bmp"), std::pair(320, 240));
}

TEST_F(DiskPictureCommands, CancelledDialogsChangeNothing) {
  TempFolder target;
  answers_.Add([&target](wxDialog& shown) {
    dynamic_cast<ConvertFormatDialog&>(shown).FolderTree()->SetPath(target.Path());
    screentest::ModalAnswers::Click(shown, wxID_CANCEL);
  });
  answers_.Press(wxID_CANCEL);
  Command(commands::kConvert);
  Command(commands::kFindList);
  EXPECT_EQ(answers_.Answered(), 2);
  EXPECT_EQ(target.Listing(), "");
  EXPECT_EQ(folder_.Listing(), "a.jpg b.jpg");
  EXPECT_FALSE(doc_->ShowsFileList());
  EXPECT_EQ(doc_->ImageCount(), 2);
}

TEST_F(DiskPictureCommands, PropertiesShowTheSelectedPicture) {
  std::string name, folder;
  answers_.Add([&](wxDialog& shown) {
    auto* label = dynamic_cast<wxStaticText*>(shown.FindWindow(ImagePropertiesDialog::kIdFileName));
    name = label ? label->GetLabel().utf8_string() : "";
    auto* location = dynamic_cast<wxTextCtrl*>(shown.FindWindow(ImagePropertiesDialog::kIdFolder));
    folder = location ? location->GetValue().utf8_string() : "";
    shown.Close();
  });
  Command(commands::kProperties);
  EXPECT_EQ(name, "a.jpg");
  EXPECT_EQ(folder, folder_ / "a.jpg");
}

TEST_F(DiskPictureCommands, FindShowsTheFoundPicturesInTheSheet) {
  TempFolder search;
  const auto image = jpegtest::MakeImage(kImageRgb, 32, 24);
  browser_test::WritePicture(search / "found.jpg", kFileFormatExifJpeg, *image, [](SDXImageDocFile& file) {
    browser_test::SetText(file, kPropUserComment, "lighthouse");
  });
  browser_test::WritePicture(search / "other.jpg", kFileFormatExifJpeg, *image);
  answers_.Add([&search](wxDialog& shown) {
    dynamic_cast<wxComboBox*>(shown.FindWindow(FindFilesDialog::kIdFolder))->SetValue(search.Path());
    dynamic_cast<wxCheckBox*>(shown.FindWindow(FindFilesDialog::kIdByDate))->SetValue(false);
    dynamic_cast<wxCheckBox*>(shown.FindWindow(FindFilesDialog::kIdByComment))->SetValue(true);
    dynamic_cast<wxTextCtrl*>(shown.FindWindow(FindFilesDialog::kIdComment))->SetValue("LIGHT");
    screentest::ModalAnswers::Click(shown, wxID_OK);
  });
  Command(commands::kFindList);
  EXPECT_TRUE(doc_->ShowsFileList());
  ASSERT_EQ(doc_->ImageCount(), 1);
  TextString path;
  ASSERT_TRUE(doc_->Pictures().ImagePath(doc_->KeyAt(0), &path));
  EXPECT_EQ(std::string(path.Text()), search / "found.jpg");
}

TEST_F(DiskPictureCommands, WallpaperWritesTheBitmap) {
  TempFolder settings;
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
  setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + settings / "no-bus").c_str(), 1);
  Services().Settings().wallpaperColor = 2;
  Command(commands::kWallpaper);
  const auto bitmap = browser_test::OpenPicture(browser::WallpaperBitmapPath());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetWidth(), 320);
  EXPECT_EQ(bitmap->GetColorKind(), kImagePalette);
  unsetenv("GSETTINGS_BACKEND");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
