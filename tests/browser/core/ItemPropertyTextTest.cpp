#include <gtest/gtest.h>

#include "browser/core/BrowserCoreTesting.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/ItemPropertyText.h"
#include "browser/core/TableColumns.h"

namespace {

using browser_test::Picture;
using browser_test::TablePictureCatalog;

struct TextCase {
  const char* name;
  Picture picture;
  int32_t kind;
  bool available;
  const char* text;
  const char* format;
};

TEST(ItemPropertyText, EachColumnKindGivesItsText) {
  browser::InstallBrowserStrings();
  const TextCase cases[] = {
      {"jpg in capitals", {.type = "IMG.JPG"}, kPropertyFileType, true, "JPEG", ""},
      {"jpg in small letters", {.type = "a.jpg file"}, kPropertyFileType, true, "JPEG", ""},
      {"jpg in mixed case", {.type = ".JpG"}, kPropertyFileType, true, "JPEG", ""},
      {"tif", {.type = "scan.tif"}, kPropertyFileType, true, "TIFF", ""},
      {"another type", {.type = "PICT"}, kPropertyFileType, true, "PICT", ""},
      {"no type", {}, kPropertyFileType, false, "", ""},
      {"protected", {.isProtected = true}, browser::kColumnProtection, true, "On", ""},
      {"not protected", {.isProtected = false}, browser::kColumnProtection, true, "Off", ""},
      {"protection unknown", {}, browser::kColumnProtection, false, "", ""},
      {"size in K", {.numbers = {{kPropertySizeKb, {12}}}}, kPropertySizeKb, true, "12K", "%dK"},
      {"pixel size", {.numbers = {{kPropertyPixelSize, {640, 480}}}}, kPropertyPixelSize, true, "640 x 480",
       "%d x %d"},
      {"panorama number", {.numbers = {{kPropertyPanoramaNumber, {3}}}}, kPropertyPanoramaNumber, true, "3", "%d"},
      {"comment", {.properties = {{kPropertyUserComment, "hi"}}}, kPropertyUserComment, true, "hi", ""},
      {"folder", {.path = "/home/u/pics/a.jpg"}, kPropertyFolder, true, "/home/u/pics", ""},
      {"folder at the root", {.path = "/a.jpg"}, kPropertyFolder, true, "/", ""},
      {"no file object", {}, kPropertyFolder, false, "", ""},
      {"created", {.properties = {{kPropertyDateTaken, "garbage"}}}, kPropertyDateTaken, true, "", ""},
      {"mode text is no column", {.properties = {{kPropertyModeText, "x"}}}, kPropertyModeText, false, "", ""},
      {"the thumbnail column has no text", {}, browser::kColumnThumbnail, false, "", ""},
  };
  for (const TextCase& test : cases) {
    TablePictureCatalog pictures({test.picture});
    TextString out("stale");
    EXPECT_EQ(browser::ItemPropertyText(pictures, test.kind, pictures.KeyOf(0), &out), test.available) << test.name;
    EXPECT_STREQ(out.Text(), test.text) << test.name;
    if (test.available && test.kind != browser::kColumnProtection && test.kind != kPropertyFolder) {
      EXPECT_EQ(pictures.LastFormat(), test.format) << test.name;
    }
  }
}

}  // namespace
