// "Convert Format": the folder chosen in its tree and the file type in its
// list.

#include "browser/ConvertFormatDialog.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dirctrl.h>

#include "TempFolder.h"
#include "browser/core/PictureFilesTesting.h"

TEST(ConvertFormatDialog, OffersTheFiveFileTypesAndHandsBackTheChoice) {
  // Every format the program registers, with its description.
  browser_test::RegisterFormatsOnce();
  TempFolder folder;
  ConvertFormatDialog dialog(nullptr, folder.Path());
  EXPECT_EQ(dialog.GetTitle(), "Convert Format");
  EXPECT_EQ(dialog.Folder(), folder.Path());
  wxChoice* types = dialog.FileTypes();
  ASSERT_EQ(types->GetCount(), 5u);
  EXPECT_EQ(types->GetString(0), "JPEG Images (*.jpg)");
  EXPECT_EQ(types->GetString(4), "Exif(TIFF) Images (*.tif)");
  EXPECT_EQ(dialog.FormatIndex(), 0u);
  types->SetSelection(3);
  EXPECT_EQ(dialog.FormatIndex(), 3u);
  dialog.FolderTree()->SetPath("/tmp");
  EXPECT_EQ(dialog.Folder(), "/tmp");
}
