// A name typed for one picture: refused when it is no plain file name, given
// the old extension, and never moved over another file.

#include "browser/core/PictureRename.h"

#include <gtest/gtest.h>

#include "platform/FileError.h"
#include "tests/TempFolder.h"

namespace {

using browser::NewNameCheck;

TEST(PictureRenameTest, TypedNamesAreCheckedBeforeAnythingMoves) {
  TempFolder folder;
  const std::string picture = folder / "beach.JPG";
  WriteWholeFile(picture, "picture");
  WriteWholeFile(folder / "sea.JPG", "other");
  struct Case {
    const char* typed;
    bool keepExtension;
    NewNameCheck check;
    const char* leaf;
  };
  const Case cases[] = {
      {"dunes", true, NewNameCheck::kNewPath, "dunes.JPG"},
      {"dunes.jpg", true, NewNameCheck::kNewPath, "dunes.jpg"},
      {"dunes", false, NewNameCheck::kNewPath, "dunes"},
      {"sea", true, NewNameCheck::kTargetExists, "sea.JPG"},  // the extension is added before the check
      {"sea.JPG", false, NewNameCheck::kTargetExists, "sea.JPG"},
      {"beach", true, NewNameCheck::kUnchanged, "beach.JPG"},
      {"../beach", true, NewNameCheck::kHasFolder, ""},
      {"sub\\x", true, NewNameCheck::kHasFolder, ""},
      {"/etc/passwd", false, NewNameCheck::kHasFolder, ""},
      {"..", false, NewNameCheck::kNotFileName, ""},
      {".", false, NewNameCheck::kNotFileName, ""},
      {"", true, NewNameCheck::kNotFileName, ""},
      {"line\nbreak", true, NewNameCheck::kNotFileName, ""},
  };
  for (const Case& c : cases) {
    const browser::NewName answer = browser::CheckNewName(picture, c.typed, c.keepExtension);
    EXPECT_EQ(answer.check, c.check) << c.typed;
    if (*c.leaf) {
      EXPECT_EQ(answer.newPath, folder / c.leaf) << c.typed;
    }
  }
  EXPECT_EQ(folder.Listing(), "beach.JPG sea.JPG");
}

TEST(PictureRenameTest, RenamingOntoAnExistingFileFailsAndKeepsBoth) {
  TempFolder folder;
  WriteWholeFile(folder / "beach.JPG", "picture");
  WriteWholeFile(folder / "sea.JPG", "other");
  EXPECT_FALSE(browser::RenamePictureFile(folder / "beach.JPG", folder / "sea.JPG"));
  EXPECT_EQ(platform::LastFileError().code, 183u);
  EXPECT_EQ(ReadWholeFile(folder / "beach.JPG"), "picture");
  EXPECT_EQ(ReadWholeFile(folder / "sea.JPG"), "other");

  ASSERT_TRUE(browser::RenamePictureFile(folder / "beach.JPG", folder / "dunes.JPG"));
  EXPECT_EQ(folder.Listing(), "dunes.JPG sea.JPG");
  EXPECT_EQ(ReadWholeFile(folder / "dunes.JPG"), "picture");
}

}  // namespace
