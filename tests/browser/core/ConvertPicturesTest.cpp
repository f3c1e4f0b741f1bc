// Convert: the files written into the chosen folder, the questions about
// files already there, and the files that must stay as they were.

#include "browser/core/ConvertPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "PictureFilesTesting.h"
#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/PictureFileWrite.h"
#include "platform/MessageBox.h"

namespace {

using browser::FileExistsAnswer;
using browser_test::FilePictureCatalog;

constexpr size_t kToJpeg = 0, kToBmp = 2, kToExifJpeg = 3, kToExifTiff = 4;

class ConvertPicturesTest : public browser_test::PictureFilesTest {
 protected:
  void SetUp() override {
    PictureFilesTest::SetUp();
    browser::InstallBrowserStrings();
    platform::ClearMessageBoxScript();
    std::filesystem::create_directory(target_);
  }
  void TearDown() override {
    platform::ClearMessageBoxScript();
    PictureFilesTest::TearDown();
  }

  std::string Picture(const std::string& name, FileFormatId format, const browser_test::PropertySetUp& setUp = {}) {
    const std::string path = folder_ / name;
    browser_test::WritePicture(path, format, *image_, setUp);
    return path;
  }

  // Converts the catalog's pictures in order, answering each file-exists
  // question from `answers` and recording the paths asked about.
  void Convert(FilePictureCatalog& catalog, size_t format, const std::string& folder,
               std::vector<FileExistsAnswer> answers = {}) {
    std::vector<ImageKey> keys;
    for (int32_t i = 0; i < catalog.Count(); ++i)
      keys.push_back(catalog.KeyOf(static_cast<size_t>(i)));
    browser::ConvertPictures(catalog, keys, folder, format, [&, answers](const std::string& path) mutable {
      asked_.push_back(path);
      FileExistsAnswer answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
  }

  TempFolder folder_;
  const std::string target_ = folder_ / "out";
  std::unique_ptr<GlobalMemoryImage> image_ = jpegtest::MakeImage(kImageRgb, 64, 48);
  std::vector<std::string> asked_;
};

TEST_F(ConvertPicturesTest, APictureAlreadyInTheFormatIsReportedAndNotWritten) {
  const std::string jpeg = Picture("sea.jpg", kFileFormatJpeg);
  FilePictureCatalog catalog(FilePictureCatalog::Files({jpeg}));
  Convert(catalog, kToJpeg, target_);
  EXPECT_EQ(browser_test::Shown(), "sea.jpg will not be converted.\nIts file type already matches the selected format. ");
  EXPECT_TRUE(std::filesystem::is_empty(target_));

  platform::ClearMessageBoxScript();
  Convert(catalog, kToExifJpeg, target_);
  EXPECT_EQ(browser_test::Shown(), "");
  const auto written = browser_test::OpenPicture(target_ + "/sea.jpg");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->GetWidth(), 64);
}

TEST_F(ConvertPicturesTest, PropertiesGoWithTheirOwnPictureOnly) {
  const std::string exif = Picture("camera.jpg", kFileFormatExifJpeg, [](SDXImageDocFile& file) {
    browser_test::SetText(file, kPropUserComment, "harbour at dawn");
  });
  const std::string bmp = Picture("plain.bmp", kFileFormatBmp);
  FilePictureCatalog catalog(FilePictureCatalog::Files({exif, bmp}));
  Convert(catalog, kToExifTiff, target_);
  EXPECT_EQ(browser_test::PropertyText(target_ + "/camera.tif", kPropUserComment), "harbour at dawn");
  EXPECT_EQ(browser_test::PropertyText(target_ + "/plain.tif", kPropUserComment), "");
}

TEST_F(ConvertPicturesTest, ExistingFilesAreAskedAboutAndOverwriteAllStopsTheQuestions) {
  // Three pictures titled alike: the first is written, the second asks.
  const std::string a = Picture("same.jpg", kFileFormatJpeg);
  std::filesystem::create_directory(folder_ / "b");
  std::filesystem::create_directory(folder_ / "c");
  const std::string b = Picture("b/same.tif", kFileFormatTiff);
  const std::string c = Picture("c/same.jpg", kFileFormatJpeg);
  WriteWholeFile(target_ + "/other.bmp", "unrelated");
  FilePictureCatalog catalog(FilePictureCatalog::Files({a, b, c}));
  Convert(catalog, kToBmp, target_, {{browser::kFileExistsOverwriteAll}});
  EXPECT_EQ(asked_, std::vector<std::string>{target_ + "/same.bmp"});
  EXPECT_EQ(FolderListing(target_), "other.bmp same.bmp");
  EXPECT_EQ(ReadWholeFile(target_ + "/other.bmp"), "unrelated");
}

TEST_F(ConvertPicturesTest, SkipAndCancelAllLeaveTheExistingFile) {
  const std::string a = Picture("one.jpg", kFileFormatJpeg);
  const std::string b = Picture("two.jpg", kFileFormatJpeg);
  WriteWholeFile(target_ + "/one.bmp", "keep");
  FilePictureCatalog catalog(FilePictureCatalog::Files({a, b}));
  Convert(catalog, kToBmp, target_, {{browser::kFileExistsSkip}});
  EXPECT_EQ(ReadWholeFile(target_ + "/one.bmp"), "keep");
  EXPECT_TRUE(browser_test::OpenPicture(target_ + "/two.bmp")) << "skip goes on with the next picture";

  std::filesystem::remove(target_ + "/two.bmp");
  asked_.clear();
  Convert(catalog, kToBmp, target_, {{browser::kFileExistsCancelAll}});
  EXPECT_EQ(ReadWholeFile(target_ + "/one.bmp"), "keep");
  EXPECT_EQ(FolderListing(target_), "one.bmp") << "cancel all stops the run";
}

TEST_F(ConvertPicturesTest, ThePicturesOwnFileIsNeverWrittenOver) {
  // A plain JPEG converted to Exif JPEG in its own folder names itself.
  const std::string jpeg = Picture("self.jpg", kFileFormatJpeg);
  const std::string original = ReadWholeFile(jpeg);
  FilePictureCatalog catalog(FilePictureCatalog::Files({jpeg}));
  Convert(catalog, kToExifJpeg, folder_.Path(), {{browser::kFileExistsOverwriteAll}});
  EXPECT_EQ(asked_, std::vector<std::string>{jpeg});
  EXPECT_EQ(ReadWholeFile(jpeg), original);
  EXPECT_EQ(browser_test::Shown(), jpeg + " is the picture being converted.  It was not written over.");

  // Also through a symbolic link in the target folder.
  platform::ClearMessageBoxScript();
  std::filesystem::create_symlink(jpeg, target_ + "/self.jpg");
  Convert(catalog, kToExifJpeg, target_, {{browser::kFileExistsOverwrite}});
  EXPECT_EQ(ReadWholeFile(jpeg), original);
  EXPECT_EQ(browser_test::Shown(), target_ + "/self.jpg is the picture being converted.  It was not written over.");
}

TEST_F(ConvertPicturesTest, ANewFileNeverReplacesOneThatAppearedMeanwhile) {
  const std::string source = Picture("new.jpg", kFileFormatJpeg);
  const auto file = browser_test::OpenPicture(source);
  ASSERT_TRUE(file);
  const std::string target = target_ + "/new.jpg";
  WriteWholeFile(target, "arrived first");
  EXPECT_EQ(7, browser::WritePictureFile(*file, *image_, target, false));
  EXPECT_EQ(ReadWholeFile(target), "arrived first");
  EXPECT_EQ(FolderListing(target_), "new.jpg") << "no temporary file is left";
}

}  // namespace
