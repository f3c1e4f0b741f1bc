/*
 * Checks the texts and numbers the disk server gives for one picture's properties. The fixture
 * writes a JPEG, scans it as key 0 and sets tags on the loaded document object, so the server's
 * answers come from tags in memory that are not written to the file. ScanOne has to run before the
 * tag setters, because they work through the pointer it fetches. Each property is asked for by its
 * kind, with a format text for those that contain numbers.
 */
#include <cstring>

#include "DiskServerTesting.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"

namespace {

using disktest::DiskServerTest;

class DiskImagePropertyTest : public DiskServerTest {
 protected:
  // One picture whose file is `bytes` long (padding after the picture).
  void ScanOne(size_t bytes = 0) {
    // The padding follows the complete picture, so the file grows without a change to the image. A
    // size below that of the picture has no effect.
    std::string jpeg = disktest::JpegBytes(200, 100);
    if (bytes > jpeg.size())
      jpeg.append(bytes - jpeg.size(), '\0');
    path_ = Write("P0001.JPG", jpeg);
    ASSERT_EQ(CatalogOk, Scan(0));
    // The cast gives null for a document of another class, and the assertion then stops before a
    // setter uses the pointer.
    picture_ = dynamic_cast<SDXImageDocFile*>(server_.ImageDocFile(0));
    ASSERT_NE(nullptr, picture_);
  }
  void SetShort(PropertyKey key, uint16_t value) { picture_->SetProperty(key, kTagShort, 1, &value, 0); }
  // The three numbers form one tag value. The tests below use mode 2 for a continuous series and
  // mode 3 for a panorama, and the number is the place in either.
  void SetMode(uint32_t mode, uint32_t number, uint32_t direction) {
    const uint32_t values[3] = {mode, number, direction};
    picture_->SetProperty(kPropMakerPictureMode, kTagLong, 3, values, 0);
  }
  void SetComment(const std::string& text) {
    // An Exif user comment begins with an eight-byte character code. The length is given because
    // the literal contains zero bytes: five letters and three zeros make 8, where a plain C string
    // would end after the letters.
    std::string value("ASCII\0\0\0", 8);
    value += text;
    picture_->SetProperty(kPropUserComment, kTagUndefined, static_cast<uint32_t>(value.size()), value.data(), 0);
  }
  // The answer and the text of one kind.
  std::pair<CatalogResult, std::string> Property(int32_t kind, const char* format = "%d") {
    // The text starts as "before", so a kind that fails without writing can be told from one that
    // writes an empty text.
    TextString out("before");
    TextString formatText(format);
    const CatalogResult result = server_.ImageProperty(0, kind, &out, &formatText);
    return {result, out.Text()};
  }

  std::string path_;
  SDXImageDocFile* picture_ = nullptr;
};

TEST_F(DiskImagePropertyTest, SizeInKilobytesRoundsUp) {
  // 1024 bytes are exactly 1 KB, and a single byte more already counts as 2.
  for (const auto& [bytes, text] : {std::pair<size_t, const char*>{1024, "1 KB"}, {1025, "2 KB"}, {4096, "4 KB"}}) {
    // A new server in each round makes the rewritten S.JPG key 0 again and keeps answers about the
    // previous file out of the check.
    DiskCatalogServer fresh;
    TextString location(folder_.Path().c_str());
    std::string jpeg = disktest::JpegBytes(16, 16);
    // The subtraction below is unsigned, so a picture larger than the wanted size would wrap it to
    // a huge padding length.
    ASSERT_LE(jpeg.size(), bytes);
    jpeg.append(bytes - jpeg.size(), '\0');
    Write("S.JPG", jpeg);
    ASSERT_EQ(CatalogOk, fresh.CreateCatalogOnLocation(&location, 0, 0));
    TextString out, format("%d KB");
    EXPECT_EQ(CatalogOk, fresh.ImageProperty(0, kPropertySizeKb, &out, &format));
    EXPECT_STREQ(text, out.Text());
  }
}

TEST_F(DiskImagePropertyTest, PlainTextsByKind) {
  ScanOne();
  struct Case {
    int32_t kind;
    const char* format;
    CatalogResult result;
    std::string text;
  };
  const std::string folder = folder_.Path();
  for (const Case& c : {
           Case{kPropertyFileType, "", CatalogOk, "JPEG"},
           Case{kPropertyColorDepth, "", CatalogOk, "16.7 million colors"},
           Case{kPropertyPixelSize, "%d x %d", CatalogOk, "200 x 100"},
           Case{kPropertyPixelSize, "%s", CatalogNotAvailable, "before"},  // only integer conversions
           Case{kPropertyFileName, "", CatalogOk, "P0001.JPG"},
           Case{kPropertyFullPath, "", CatalogOk, path_},
           Case{kPropertyFolder, "", CatalogOk, folder},
           Case{kPropertyModeText, "", CatalogNotAvailable, "before"},
           Case{kPropertyUserComment, "", CatalogNotAvailable, "before"},
           Case{kPropertyQuality, "", CatalogNotAvailable, "before"},
           Case{17, "", CatalogNotAvailable, "before"},
           Case{kPropertyExtension, "", CatalogNotAvailable, "before"},
       }) {
    SCOPED_TRACE(c.kind);
    const auto [result, text] = Property(c.kind, c.format);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.text, text);
  }
  // The text depends on when the file was written, so only the result is checked.
  EXPECT_EQ(CatalogOk, Property(kPropertyFileDate).first);
}

TEST_F(DiskImagePropertyTest, ModeTextsJoinFlashMacroAndDriveMode) {
  ScanOne();
  SetShort(kPropFlash, 1);
  SetShort(kPropMakerMacro, 0);
  // Mode 2 with number 5 answers as a sequence, and the panorama questions fail. SetMode(3, 7, 2)
  // further down replaces the tag and makes number 7 and direction 2 available as panorama values.
  SetMode(2, 5, 0);
  EXPECT_EQ(std::make_pair(CatalogResult{CatalogOk}, std::string("On Off Continuous[5]")), Property(kPropertyModeText));
  EXPECT_EQ(std::make_pair(CatalogResult{CatalogOk}, std::string("On")), Property(kPropertyFlashOnly));
  EXPECT_EQ(std::make_pair(CatalogResult{CatalogOk}, std::string("Off")), Property(kPropertyMacroOnly));
  EXPECT_EQ(std::make_pair(CatalogResult{CatalogOk}, std::string("#5")), Property(kPropertySequenceNumber, "#%d"));
  EXPECT_EQ(CatalogNotAvailable, Property(kPropertyPanoramaNumber).first);
  int32_t number = 0, direction = 0;
  EXPECT_EQ(CatalogOk, server_.ImageSequenceInfo(0, &number));
  EXPECT_EQ(5, number);
  EXPECT_EQ(CatalogNotAvailable, server_.ImagePanoramaInfo(0, &number, &direction));
  SetMode(3, 7, 2);
  EXPECT_EQ(std::make_pair(CatalogResult{CatalogOk}, std::string("On Off Panorama[7]")), Property(kPropertyModeText));
  EXPECT_EQ(CatalogOk, server_.ImagePanoramaInfo(0, &number, &direction));
  EXPECT_EQ(7, number);
  EXPECT_EQ(2, direction);

  SetShort(kPropMakerQuality, 2);
  EXPECT_EQ(std::make_pair(CatalogResult{CatalogOk}, std::string("HQ")), Property(kPropertyQuality));
  // Both flags start opposite to the expected answers, so a call that left them alone would fail
  // the checks.
  bool flash = false, macro = true;
  int16_t quality = 0;
  EXPECT_EQ(CatalogOk, server_.ImageModeInfo(0, &flash, &macro, &quality));
  EXPECT_TRUE(flash);
  EXPECT_FALSE(macro);
  EXPECT_EQ(2, quality);
}

TEST_F(DiskImagePropertyTest, TheCommentStartsAtItsFirstCharacterWithinTwenty) {
  ScanOne();
  struct Case {
    std::string comment;
    std::string text;
  };
  // Nineteen blanks put the x at the twentieth place, the last one searched. After 25 blanks the
  // word lies beyond it, and the answer is an empty text, still with CatalogOk, unlike a picture
  // with no comment tag.
  for (const Case& c : {Case{"   Hello", "Hello"}, Case{std::string(19, ' ') + "x", "x"},
                        Case{std::string(25, ' ') + "late", ""}, Case{"     ", ""}}) {
    SetComment(c.comment);
    EXPECT_EQ(std::make_pair(CatalogResult{CatalogOk}, c.text), Property(kPropertyUserComment)) << '"' << c.comment << '"';
  }
}

}  // namespace
