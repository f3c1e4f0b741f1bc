// The texts printed with a sheet's pictures, for the disk sheet and the
// camera sheet: paths, names and folders from the picture's file or the
// camera's file name, and the capture date (not the file's date).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browser/core/BrowserCoreTesting.h"
#include "browser/core/CameraSheetCaptions.h"
#include "browser/core/SheetCaptions.h"
#include "fileformats/PropertyDates.h"
#include "imagecore/base/TextString.h"

namespace {

using browser_test::Picture;
using browser_test::TablePictureCatalog;

constexpr const char* kTaken = "2001:03:05 09:05:03";
constexpr const char* kCameraLocation = "My Camera";

struct CaptionCase {
  const char* name;
  bool camera;
  Picture picture;
  // The file object's path; null for no file object.
  const char* file;
  const char* location;
  const char* path;
  const char* pictureName;
  bool dated;
};

// Dates in a picture of the test's own.
class SheetCaptions : public ::testing::Test {
 protected:
  void SetUp() override {
    fileformats::LocaleInfo locale;
    locale.shortDatePicture = "dd.MM.yyyy";
    fileformats::SetLocaleProvider([locale] { return locale; });
  }
  void TearDown() override { fileformats::SetLocaleProvider(nullptr); }
};

TEST_F(SheetCaptions, EachSheetGivesItsTexts) {
  const Picture taken{.name = "PIC00012.JPG",
                      .path = "/home/u/trip/beach.jpg",
                      .properties = {{kPropertyDateTaken, kTaken}, {kPropertyFileDate, "2026:12:01 10:00:00"}}};
  const Picture undated{.name = "PIC00013.JPG",
                        .path = "/home/u/trip/dunes.jpg",
                        .properties = {{kPropertyFileDate, "2026:12:01 10:00:00"}}};
  const CaptionCase cases[] = {
      {"disk picture with a capture date", false, taken, "/home/u/trip/beach.jpg", "/home/u/trip/",
       "/home/u/trip/beach.jpg", "beach.jpg", true},
      {"disk picture without one", false, undated, "/home/u/trip/dunes.jpg", "/home/u/trip/",
       "/home/u/trip/dunes.jpg", "dunes.jpg", false},
      {"disk picture at the root", false, {.path = "/a.jpg"}, "/a.jpg", "/", "/a.jpg", "a.jpg", false},
      {"disk picture without a file object", false, {}, nullptr, "", "", "", false},
      {"camera picture with a capture date", true, taken, "/tmp/copy/beach.jpg", kCameraLocation, "PIC00012.JPG",
       "PIC00012.JPG", true},
      {"camera picture without one", true, undated, nullptr, kCameraLocation, "PIC00013.JPG", "PIC00013.JPG", false},
      {"camera picture whose name the camera does not give", true, {}, nullptr, kCameraLocation, "", "", false},
  };
  const std::string date = "05.03.2001";
  for (const CaptionCase& test : cases) {
    TablePictureCatalog pictures({test.picture});
    std::unique_ptr<browser::SheetCaptions> captions =
        test.camera ? std::make_unique<browser::CameraSheetCaptions>(pictures, kCameraLocation)
                    : std::make_unique<browser::SheetCaptions>(pictures);
    browser_test::PaintedFile file(4, 3);
    if (test.file)
      file.SetName(TextString(test.file));
    const SDXDocumentFile* object = test.file ? &file : nullptr;
    const ImageKey key = pictures.KeyOf(0);
    EXPECT_EQ(captions->LocationText(object), test.location) << test.name;
    EXPECT_EQ(captions->HeaderText(object), test.location) << test.name;
    EXPECT_EQ(captions->PathText(key), test.path) << test.name;
    EXPECT_EQ(captions->NameText(key), test.pictureName) << test.name;
    EXPECT_EQ(captions->DateText(key), test.dated ? date : "") << test.name;
  }
}

}  // namespace
