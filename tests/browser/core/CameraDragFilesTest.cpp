#include "browser/core/CameraDragFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "BrowserCoreTesting.h"
#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"
#include "imagecore/base/MemoryFile.h"

namespace {

using namespace browser;
using browser_test::Picture;
using browser_test::TablePictureCatalog;

Picture Named(std::optional<std::string> name) {
  Picture picture{.name = std::move(name)};
  picture.properties[kPropertyExtension] = ".JPG";
  return picture;
}

std::vector<ImageKey> KeysOf(const TablePictureCatalog& catalog) {
  return {catalog.Keys(), catalog.Keys() + catalog.Count()};
}

// A picture's bytes: its key's number, repeated.
std::string BytesOf(ImageKey key) { return std::string(1000, static_cast<char>('a' + (key & 0xFF))); }

class CameraDragFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallBrowserStrings(); }

  DragWriteHooks Hooks() {
    return {.read = [this](ImageKey key, std::unique_ptr<MemoryFile>& bytes) {
              ++reads;
              if (failingKey == key)
                return 6;
              const std::string text = BytesOf(key);
              bytes = std::make_unique<MemoryFile>();
              bytes->Open(kOpenCreate);
              bytes->Write(text.data(), static_cast<int32_t>(text.size()));
              return 0;
            },
            .progressText = [this](const std::string& text) { texts.push_back(text); },
            .cancelled = [this] { return reads == cancelAtRead; }};
  }

  TempFolder drag;
  int reads = 0;
  int cancelAtRead = -1;
  ImageKey failingKey = 0;
  std::vector<std::string> texts;
};

// Whatever the camera calls a picture, its file lands directly in the drag's
// folder under a plain name, distinct from the others'.
TEST_F(CameraDragFilesTest, HostileCameraNamesStayInsideTheFolder) {
  TablePictureCatalog catalog({Named("../x"), Named("a/b"), Named(".."), Named(""), Named("bad\x01name"),
                               Named("PIC00001.JPG"), Named("PIC00001.JPG"), Named(std::nullopt)});
  const std::vector<std::string> paths = PlanDragPaths(catalog, false, KeysOf(catalog), drag.Path());
  ASSERT_EQ(paths.size(), 8u);
  std::vector<std::string> names;
  for (const std::string& path : paths) {
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), drag.Path()) << path;
    names.push_back(std::filesystem::path(path).filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"x", "b", "PIC00001.JPG", "PIC00002.JPG", "PIC00003.JPG",
                                             "PIC00001_2.JPG", "PIC00001_3.JPG", "PIC00004.JPG"}));

  const DragWriteResult result = WriteDragPictures(catalog, KeysOf(catalog), paths, "", Hooks());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.written, paths);
  EXPECT_EQ(drag.Listing(), "PIC00001.JPG PIC00001_2.JPG PIC00001_3.JPG PIC00002.JPG PIC00003.JPG PIC00004.JPG b x");
  EXPECT_EQ(ReadWholeFile(paths[1]), BytesOf(catalog.KeyOf(1)));
}

TEST_F(CameraDragFilesTest, NamesFailedGivesThePicturesNumber) {
  TablePictureCatalog catalog({Named("0003")});
  const std::vector<std::string> paths = PlanDragPaths(catalog, true, KeysOf(catalog), drag.Path());
  EXPECT_EQ(paths, std::vector<std::string>{drag / "PIC00003.JPG"});
}

// With automatic names wanted where the drop lands, the progress shows the
// names the pictures get there.
TEST_F(CameraDragFilesTest, ProgressShowsTheAutomaticNamesAfterTheHighestInTheTarget) {
  TempFolder target;
  WriteWholeFile(target / "PIC00007.JPG", "x");
  TablePictureCatalog catalog({Named("DSC1.JPG"), Named("DSC2.JPG")});
  const auto paths = PlanDragPaths(catalog, false, KeysOf(catalog), drag.Path());
  WriteDragPictures(catalog, KeysOf(catalog), paths, target.Path() + "/", Hooks());
  EXPECT_EQ(texts, (std::vector<std::string>{"Downloading image PIC00008.JPG", "Downloading image PIC00009.JPG"}));
  EXPECT_EQ(drag.Listing(), "DSC1.JPG DSC2.JPG");
}

// A cancel during the second of five pictures keeps the first alone; a
// picture the camera did not deliver is left out and the run goes on.
TEST_F(CameraDragFilesTest, ACancelOrAFailedReadLeavesOnlyTheFilesMade) {
  TablePictureCatalog catalog({Named("1.JPG"), Named("2.JPG"), Named("3.JPG"), Named("4.JPG"), Named("5.JPG")});
  const auto paths = PlanDragPaths(catalog, false, KeysOf(catalog), drag.Path());
  cancelAtRead = 2;
  DragWriteResult result = WriteDragPictures(catalog, KeysOf(catalog), paths, "", Hooks());
  EXPECT_EQ(result.written, std::vector<std::string>{paths[0]});
  EXPECT_EQ(result.status, kDragCancelled);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(drag.Listing(), "1.JPG");

  TempFolder again;
  const auto others = PlanDragPaths(catalog, false, KeysOf(catalog), again.Path());
  cancelAtRead = -1;
  failingKey = catalog.KeyOf(4);
  result = WriteDragPictures(catalog, KeysOf(catalog), others, "", Hooks());
  EXPECT_EQ(result.written, std::vector<std::string>(others.begin(), others.begin() + 4));
  EXPECT_EQ(result.status, 6);
  failingKey = catalog.KeyOf(1);
  TempFolder third;
  const auto more = PlanDragPaths(catalog, false, KeysOf(catalog), third.Path());
  result = WriteDragPictures(catalog, KeysOf(catalog), more, "", Hooks());
  EXPECT_EQ(result.written.size(), 4u);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(third.Listing(), "1.JPG 3.JPG 4.JPG 5.JPG");
}

// A file or a link planted under a planned name is never written through.
TEST_F(CameraDragFilesTest, APlantedLinkOrFileIsNotWrittenThrough) {
  TempFolder elsewhere;
  WriteWholeFile(elsewhere / "victim", "keep");
  TablePictureCatalog catalog({Named("1.JPG"), Named("2.JPG")});
  const auto paths = PlanDragPaths(catalog, false, KeysOf(catalog), drag.Path());
  ASSERT_EQ(symlink((elsewhere / "victim").c_str(), paths[0].c_str()), 0);
  WriteWholeFile(paths[1], "old");
  const DragWriteResult result = WriteDragPictures(catalog, KeysOf(catalog), paths, "", Hooks());
  EXPECT_TRUE(result.written.empty());
  EXPECT_EQ(result.status, kDragWriteFailed);
  EXPECT_EQ(ReadWholeFile(elsewhere / "victim"), "keep");
  EXPECT_EQ(ReadWholeFile(paths[1]), "old");
}

TEST_F(CameraDragFilesTest, EachDragHasAPrivateFolderOfItsOwn) {
  const std::string first = MakeTransferFolder();
  const std::string second = MakeTransferFolder();
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  struct stat info {};
  ASSERT_EQ(lstat(first.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
