// The disk sheet's Slideshow command over the real disk plug-in: its enable
// rule for a folder whose pictures lie in subfolders, and which pictures it
// plays, in the sheet's order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SheetTesting.h"
#include "browser/DiskSheetCommands.h"
#include "browser/DiskSlideshowCommand.h"
#include "browser/SheetCommands.h"
#include "browser/core/SlideShow.h"
#include "browser/core/SortKeys.h"
#include "fileformats/SDXDocumentFile.h"

using namespace sheettest;

namespace {

class DiskSlideshowCommand : public SheetTest {
 protected:
  void SetUp() override {
    Services().Settings().thumbnailSize = 0;
    Services().Settings().thumbnailSort = kSortByName;
    Services().Settings().includeSubFolders = 0;
    Services().Settings().slideTransition = 7;
    browser::RegisterDiskSlideshowCommand();
  }
  void TearDown() override {
    browser::RegisterDiskSheetCommand(commands::kSlideshow, {});
    Services().Settings().includeSubFolders = 0;
    SheetTest::TearDown();
  }
  void Picture(const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(folder_ / name).parent_path());
    WriteSolidJpeg(folder_ / name, 64, 48, {30, 60, 90});
  }
  // The names of the pictures the command plays, and the show's transition.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    browser::PlayDiskSlideshow(*doc_, [&](browser::SlideShow& show) {
      transition = show.TransitionType();
      for (int32_t i = 0; i < show.SlideCount(); ++i) {
        TextString path;
        show.SlideAt(i).GetImageFile()->GetFileName(path);
        names.push_back(std::filesystem::relative(path.Text(), folder_.Path()));
      }
      return kStatusOk;
    });
    return names;
  }

  int32_t transition = 0;
};

}  // namespace

TEST_F(DiskSlideshowCommand, AFolderWithPicturesOnlyInSubfoldersPlaysTheWholeTree) {
  Picture("a/b/c/deep.jpg");
  Picture("a/top.jpg");
  Open(folder_.Path());
  ASSERT_EQ(doc_->ImageCount(), 0);
  EXPECT_FALSE(CommandState(commands::kSlideshow).first);
  Services().Settings().includeSubFolders = 1;
  EXPECT_TRUE(CommandState(commands::kSlideshow).first);
  EXPECT_EQ(Played(), (std::vector<std::string>{"a/b/c/deep.jpg", "a/top.jpg"}));
  EXPECT_EQ(transition, kTransitionRandom);
  EXPECT_EQ(doc_->ImageCount(), 0);  // the sheet keeps its own catalog
}

TEST_F(DiskSlideshowCommand, OneSelectedPicturePlaysAloneNoneOrAllPlayTheTree) {
  for (const char* name : {"b.jpg", "a.jpg", "c.jpg", "sub/d.jpg"})
    Picture(name);
  Open(folder_.Path());
  ASSERT_EQ(doc_->ImageCount(), 3);
  EXPECT_TRUE(CommandState(commands::kSlideshow).first);
  // Without subfolders: the sheet's pictures in its order, or the selection.
  EXPECT_EQ(Played(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  Click(2, 0);
  Click(0, kKeyFlagControl);
  EXPECT_EQ(Played(), (std::vector<std::string>{"a.jpg", "c.jpg"}));

  Services().Settings().includeSubFolders = 1;
  doc_->ClearSelection();
  Click(1, 0);
  EXPECT_EQ(Played(), (std::vector<std::string>{"b.jpg"}));
  doc_->SelectAll();
  const std::vector<std::string> tree = {"a.jpg", "b.jpg", "c.jpg", "sub/d.jpg"};
  EXPECT_EQ(Played(), tree);
  EXPECT_EQ(doc_->SelectedCount(), 3);  // the selection stays
  doc_->ClearSelection();
  EXPECT_EQ(Played(), tree);
}
