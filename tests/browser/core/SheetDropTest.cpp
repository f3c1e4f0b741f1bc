#include "browser/core/SheetDrop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"

namespace {

TEST(SheetDrop, AFolderGivesItsOwnFilesAndNeitherItselfNorItsSubfolders) {
  TempFolder temp;
  const std::filesystem::path folder(temp.Path());
  std::filesystem::create_directories(folder / "trip" / "more");
  WriteWholeFile(folder / "trip" / "b.jpg", "b");
  WriteWholeFile(folder / "trip" / "a.jpg", "a");
  WriteWholeFile(folder / "trip" / "more" / "deep.jpg", "d");
  WriteWholeFile(folder / "loose.jpg", "l");
  const std::vector<std::string> files =
      browser::FilesOfDrop({folder / "loose.jpg", folder / "trip", folder / "gone.jpg"});
  EXPECT_EQ(files, (std::vector<std::string>{folder / "loose.jpg", folder / "trip" / "a.jpg", folder / "trip" / "b.jpg",
                                             folder / "gone.jpg"}));
}

}  // namespace
