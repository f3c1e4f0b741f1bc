// "Rename" hands back a free path for a picture's new file and moves nothing.

#include "browser/RenameDialog.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "TempFolder.h"
#include "platform/MessageBox.h"

namespace {

TEST(RenameDialogTest, OnlyAFreePlainNameIsHandedBack) {
  TempFolder folder;
  WriteWholeFile(folder / "beach.JPG", "picture");
  WriteWholeFile(folder / "sea.JPG", "other");
  struct Case {
    const char* typed;
    const char* newLeaf;  // "" where the name is refused
    const char* message;
  };
  const Case cases[] = {
      {"turned.JPG", "turned.JPG", ""},
      {"turned", "turned", ""},
      {"sea.JPG", "", "sea.JPG\nA file with this name already exists.  Please choose another name."},
      {"beach.JPG", "", "beach.JPG\nA file with this name already exists.  Please choose another name."},
      {"a\\b.JPG", "", "a\\b.JPG\nThe above filename is invalid."},
      {"..", "", "..\nThe above filename is invalid."},
  };
  RenameDialog dialog(nullptr, folder / "beach.JPG");
  for (const Case& c : cases) {
    platform::ClearMessageBoxScript();
    dialog.NameEdit()->SetValue(c.typed);
    EXPECT_EQ(dialog.Accept(), *c.newLeaf != 0) << c.typed;
    EXPECT_EQ(dialog.NewPath(), *c.newLeaf ? folder / c.newLeaf : "") << c.typed;
    const auto shown = platform::MessageBoxLog();
    EXPECT_EQ(shown.empty() ? "" : shown[0].text, c.message) << c.typed;
  }
  platform::ClearMessageBoxScript();
  EXPECT_EQ(folder.Listing(), "beach.JPG sea.JPG");
}

}  // namespace
