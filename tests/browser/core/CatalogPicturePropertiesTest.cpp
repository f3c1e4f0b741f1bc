// The picture properties dialog's values from a catalog, which comments can
// be edited, and the comment written back into the file where it stands.

#include "browser/core/CatalogPictureProperties.h"

#include <gtest/gtest.h>

#include "PictureFilesTesting.h"
#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"
#include "editor/core/document/PictureProperties.h"

namespace {

using browser_test::FilePictureCatalog;
using browser_test::Picture;

// A catalog that also answers the mode queries.
class ModeCatalog : public FilePictureCatalog {
 public:
  using FilePictureCatalog::FilePictureCatalog;
  CatalogResult ImageModeInfo(ImageKey, bool* flash, bool* macro, int16_t* quality) override {
    *flash = true;
    *macro = false;
    *quality = 2;
    return CatalogOk;
  }
  CatalogResult ImageSequenceInfo(ImageKey, int32_t* number) override {
    *number = 4;
    return CatalogOk;
  }
  CatalogResult ImagePanoramaInfo(ImageKey, int32_t* number, int32_t* direction) override {
    *number = panorama;
    *direction = 3;
    return CatalogOk;
  }
  int32_t panorama = 0;
};

class CatalogPicturePropertiesTest : public browser_test::PictureFilesTest {
 protected:
  void SetUp() override {
    PictureFilesTest::SetUp();
    browser::InstallBrowserStrings();
  }

  std::string Exif(const std::string& name, const std::string& comment) {
    const std::string path = folder_ / name;
    browser_test::WritePicture(path, kFileFormatExifJpeg, *image_, [&](SDXImageDocFile& file) {
      browser_test::SetText(file, kPropUserComment, comment);
    });
    return path;
  }

  TempFolder folder_;
  std::unique_ptr<GlobalMemoryImage> image_ = jpegtest::MakeImage(kImageRgb, 64, 48);
};

TEST_F(CatalogPicturePropertiesTest, DiskFileValuesComeFromTheCatalog) {
  const std::string path = Exif("beach.jpg", "low tide");
  ModeCatalog catalog({Picture{.name = "beach.jpg",
                               .type = "JPEG",
                               .path = path,
                               .properties = {{kPropertyFileName, "beach.jpg"},
                                              {kPropertyDateTaken, "2001:02:03 04:05:06"},
                                              {kPropertyCameraId, "QV-10A"},
                                              {kPropertyUserComment, "low tide"}},
                               .numbers = {{kPropertySizeKb, {12}}, {kPropertyPixelSize, {64, 48}}}}});
  PictureProperties values;
  const browser::PropertiesShown shown =
      browser::FillCatalogPictureProperties(catalog, catalog.KeyOf(0), true, values);
  EXPECT_EQ(std::string(values.FileNameText().Text()), "beach.jpg");
  EXPECT_EQ(std::string(values.FileSizeText().Text()), "12K");
  EXPECT_EQ(std::string(values.PixelSizeText().Text()), "64 x 48");
  EXPECT_EQ(std::string(values.FormatText().Text()), "JPEG");
  EXPECT_EQ(std::string(values.CameraIdText().Text()), "QV-10A");
  EXPECT_EQ(std::string(values.CommentText().Text()), "low tide");
  EXPECT_EQ(std::string(values.LocationText().Text()), path);
  EXPECT_NE(std::string(values.DateTakenText().Text()), "") << "the date as the locale shows it";
  EXPECT_EQ(values.ManufacturerText().Text() ? std::string(values.ManufacturerText().Text()) : "", "")
      << "a refused query leaves the value unset";
  EXPECT_EQ(values.Quality(), 2);
  EXPECT_EQ(values.Flash(), 1);
  EXPECT_EQ(values.Macro(), 0);
  EXPECT_EQ(values.PictureMode(), 2);
  EXPECT_EQ(values.SequenceNumber(), 4);
  EXPECT_FALSE(shown.commentReadOnly);
  EXPECT_FALSE(shown.showProtect);

  catalog.panorama = 7;
  PictureProperties panorama;
  browser::FillCatalogPictureProperties(catalog, catalog.KeyOf(0), true, panorama);
  EXPECT_EQ(panorama.PictureMode(), 3) << "a panorama outranks a sequence";
  EXPECT_EQ(panorama.PanoramaDirection(), 3);
  EXPECT_EQ(panorama.SequenceNumber(), 7);
}

TEST_F(CatalogPicturePropertiesTest, ACameraPictureShowsProtectAndNoFolder) {
  FilePictureCatalog catalog({Picture{.name = "PIC00001.JPG", .isProtected = true}});
  PictureProperties values;
  const browser::PropertiesShown shown =
      browser::FillCatalogPictureProperties(catalog, catalog.KeyOf(0), false, values);
  EXPECT_TRUE(shown.showProtect);
  EXPECT_TRUE(shown.commentReadOnly);
  EXPECT_EQ(values.ProtectedFlag(), 1);
  EXPECT_EQ(values.DialogValue(), 0);
  EXPECT_FALSE(values.LocationText().Text() && *values.LocationText().Text());
}

TEST_F(CatalogPicturePropertiesTest, OnlyACommentWithAPlaceInTheFileCanBeEdited) {
  struct Case {
    const char* name;
    FileFormatId format;
    bool editable;
  };
  const Case cases[] = {
      {"exif.jpg", kFileFormatExifJpeg, true},
      {"plain.jpg", kFileFormatJpeg, false},
      {"plain.bmp", kFileFormatBmp, false},
      {"exif.tif", kFileFormatExifTiff, false},
      {"plain.tif", kFileFormatTiff, false},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ / c.name;
    browser_test::WritePicture(path, c.format, *image_, [](SDXImageDocFile& file) {
      browser_test::SetText(file, kPropUserComment, "kept");
    });
    const auto file = browser_test::OpenPicture(path);
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(browser::IsCommentEditable(*file), c.editable) << c.name;
  }
}

TEST_F(CatalogPicturePropertiesTest, TheCommentIsRewrittenWhereItStands) {
  const std::string path = Exif("sea.jpg", "first");
  const std::string other = Exif("other.jpg", "first");
  const size_t size = ReadWholeFile(path).size();
  FilePictureCatalog catalog(FilePictureCatalog::Files({path, folder_ / "gone.jpg"}));
  const std::string long_comment(130, 'x');
  ASSERT_TRUE(browser::WriteCatalogComment(catalog, catalog.KeyOf(0), long_comment));
  EXPECT_EQ(browser_test::PropertyText(path, kPropUserComment), std::string(117, 'x'));
  EXPECT_EQ(ReadWholeFile(path).size(), size);
  ASSERT_TRUE(browser::WriteCatalogComment(catalog, catalog.KeyOf(0), "second"));
  EXPECT_EQ(browser_test::PropertyText(path, kPropUserComment), "second");
  EXPECT_EQ(browser_test::PropertyText(other, kPropUserComment), "first");
  EXPECT_FALSE(browser::WriteCatalogComment(catalog, catalog.KeyOf(1), "nowhere"));
  EXPECT_EQ(folder_.Listing(), "other.jpg sea.jpg");
}

TEST(PictureModeLine, IconsInOrderWithTheSeriesNumberLast) {
  struct Case {
    int32_t quality, flash, macro, mode, direction, number;
    std::vector<int32_t> icons;
    int32_t shownNumber;
  };
  const Case cases[] = {
      {-1, -1, -1, -1, -1, -1, {}, -1},
      {1, 1, 0, -1, -1, -1, {888, 886}, -1},
      {8051, 0, 1, 2, -1, 5, {889, 887, 885}, 5},
      // A panorama taken to the left shows 881 and its number after the rest.
      {8053, 1, 1, 3, 3, 12, {890, 886, 887, 881}, 12},
      {3, 0, 0, 3, 1, 2, {890, 884}, 2},
      {9, 0, 0, 3, 9, 2, {}, 2},
  };
  for (const Case& c : cases) {
    PictureProperties values;
    values.SetQuality(c.quality);
    values.SetFlash(c.flash);
    values.SetMacro(c.macro);
    values.SetPictureMode(c.mode);
    values.SetPanoramaDirection(c.direction);
    values.SetSequenceNumber(c.number);
    const browser::ModeLine line = browser::PictureModeLine(values);
    EXPECT_EQ(line.icons, c.icons) << c.quality;
    EXPECT_EQ(line.number, c.shownNumber) << c.quality;
  }
}

TEST(PictureComment, IsCutToWholeCharactersAndComparedWithoutCase) {
  EXPECT_EQ(browser::CutComment(std::string(200, 'a')).size(), 117u);
  const std::string accented = std::string(116, 'a') + "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(browser::CutComment(accented), std::string(116, 'a') + "\xC3\xA9");
  EXPECT_EQ(browser::CutComment("short"), "short");
  // A tooltip's limit.
  EXPECT_EQ(browser::CutComment(std::string(254, 'a') + "\xC3\xA9\xC3\xA9", 255), std::string(254, 'a') + "\xC3\xA9");
  EXPECT_FALSE(browser::IsCommentChanged("Low Tide", "low tide"));
  EXPECT_TRUE(browser::IsCommentChanged("low tide", "low tide."));
  EXPECT_TRUE(browser::IsCommentChanged("", "a"));
}

}  // namespace
