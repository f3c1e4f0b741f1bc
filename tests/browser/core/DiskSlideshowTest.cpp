// What the disk sheet's Slideshow command plays and how: the settings'
// options, the sheet's pictures or its folder's tree, and the search for a
// readable picture below a folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "browser/core/DiskSlideshow.h"
#include "browser/core/SDXTransition.h"
#include "fileformats/JpegTesting.h"
#include "fileformats/RegisterFileFormats.h"
#include "framework/settings/AppSettings.h"

namespace {

TEST(DiskSlideshow, OptionsComeFromTheSettings) {
  struct Case {
    uint32_t transition;
    int32_t type;
  };
  const Case kCases[] = {{0, kTransitionWipeUp},           {1, kTransitionWipeDown},
                         {2, kTransitionWipeLeft},         {3, kTransitionWipeRight},
                         {4, kTransitionBlindsHorizontal}, {5, kTransitionBlindsVertical},
                         {6, kTransitionDissolve16},       {7, kTransitionRandom},
                         {8, kTransitionWipeDown},         {9, kTransitionWipeDown}};
  AppSettings settings{"Software", "Corvane Japan", "Snapdeck Suite", nullptr, nullptr};
  for (const Case& c : kCases) {
    settings.slideTransition = c.transition;
    EXPECT_EQ(browser::SlideshowOptionsOf(settings).transition, c.type) << c.transition;
  }
  settings.slideShowLooping = 1;
  settings.slideInterval = 7;
  EXPECT_TRUE(browser::SlideshowOptionsOf(settings).looping);
  EXPECT_EQ(browser::SlideshowOptionsOf(settings).interval, 7);
  settings.slideShowAdvance = 1;  // on the user's move only
  EXPECT_EQ(browser::SlideshowOptionsOf(settings).interval, 0);
}

TEST(DiskSlideshow, TheFolderTreePlaysWithSubfoldersAndNoneOrAllSelected) {
  struct Case {
    bool subfolders, fileList;
    int32_t selected, count;
    bool tree;
  };
  const Case kCases[] = {{true, false, 0, 5, true},  {true, false, 5, 5, true},   {true, false, 1, 5, false},
                         {false, false, 0, 5, false}, {true, true, 0, 5, false},  {true, false, 0, 0, true}};
  for (const Case& c : kCases)
    EXPECT_EQ(browser::PlaysFolderTree(c.subfolders, c.fileList, c.selected, c.count), c.tree)
        << c.subfolders << c.fileList << c.selected << c.count;
}

TEST(DiskSlideshow, SlidesAreAllOrTheSelectedInDisplayOrder) {
  const ImageKey sorted[] = {14, 11, 13, 12};
  EXPECT_EQ(browser::SlideKeys(sorted, 4, {}), (std::vector<ImageKey>{14, 11, 13, 12}));
  EXPECT_EQ(browser::SlideKeys(sorted, 4, {12, 14}), (std::vector<ImageKey>{14, 12}));
  EXPECT_TRUE(browser::SlideKeys(nullptr, 4, {}).empty());  // keys being rebuilt
}

TEST(DiskSlideshow, AReadablePictureIsFoundDeepBelowAndLoopsEnd) {
  ASSERT_GT(RegisterFileFormats(), 0);
  TempFolder folder;
  const std::string deep = folder / "a/b/c";
  std::filesystem::create_directories(deep);
  WriteWholeFile(folder / "a/notes.jpg", "not a picture");
  WriteWholeFile(folder / "a/b/readme.txt", "text");
  // A link back up the tree is not followed.
  ASSERT_EQ(symlink(folder.Path().c_str(), (folder / "a/b/up").c_str()), 0);
  EXPECT_FALSE(browser::HoldsReadablePicture(folder.Path()));

  // Hidden folders are left out.
  std::filesystem::create_directories(folder / ".hidden");
  const auto image = jpegtest::MakeImage(kImageRgb, 16, 8);
  const jpegtest::Bytes jpeg = jpegtest::Encode(*image);
  WriteWholeFile(folder / ".hidden/x.jpg", std::string(jpeg.begin(), jpeg.end()));
  EXPECT_FALSE(browser::HoldsReadablePicture(folder.Path()));

  WriteWholeFile(deep + "/photo.jpg", std::string(jpeg.begin(), jpeg.end()));
  EXPECT_TRUE(browser::HoldsReadablePicture(folder.Path()));
  EXPECT_FALSE(browser::HoldsReadablePicture(folder / "missing"));
}

}  // namespace
