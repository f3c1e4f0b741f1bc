// Batch names from a typed base name or a picture's date, the checks of the
// counter and of the targets, and the renames themselves.

#include "browser/core/BatchRename.h"

#include <gtest/gtest.h>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/RegisterFileFormats.h"
#include "tests/TempFolder.h"
#include "tests/fileformats/ExifTesting.h"
#include "tests/fileformats/JpegTesting.h"

namespace {

using browser::BatchCount;

std::tm Day(int year, int month, int day) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  return date;
}

TEST(BatchRenameTest, TypedNamesCountFromTheStartAndKeepEachExtension) {
  struct Case {
    browser::RenameSettings settings;
    std::vector<std::string> sources;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{.typedName = "Trip", .startFrom = 8, .digits = 1},
       {"/p/a.JPG", "/p/b.JPG", "/p/c.JPG"},
       {"Trip08.JPG", "Trip09.JPG", "Trip10.JPG"}},
      {{.typedName = "PIC", .startFrom = 9, .digits = 0}, {"/p/a.jpg", "/p/b.tif"}, {"PIC9.jpg", "PIC0.tif"}},
      {{.typedName = "x", .startFrom = 7, .digits = 3}, {"/p/noext"}, {"x0007"}},
      {{.typedName = "x", .startFrom = 9999, .digits = 9}, {"/p/a.bmp", "/p/b.bmp"}, {"x9999.bmp", "x0000.bmp"}},
  };
  for (const Case& c : cases) {
    const browser::BatchNames made = browser::MakeBatchNames(c.settings, c.sources);
    EXPECT_FALSE(made.nameHasFolder);
    EXPECT_EQ(made.names, c.names) << c.settings.typedName;
  }
}

TEST(BatchRenameTest, ATypedNameWithAFolderPartMakesNoNames) {
  for (const char* typed : {"a/b", "..\\up", "/abs"}) {
    const browser::BatchNames made = browser::MakeBatchNames({.typedName = typed}, {"/p/a.JPG"});
    EXPECT_TRUE(made.nameHasFolder) << typed;
    EXPECT_TRUE(made.names.empty()) << typed;
  }
}

TEST(BatchRenameTest, DateNamesFollowTheChosenFormat) {
  const std::tm march2001 = Day(2001, 3, 5);
  const std::tm dec1999 = Day(1999, 12, 31);
  const std::tm y2000 = Day(2000, 7, 4);
  struct Case {
    uint32_t format;
    const std::tm& date;
    const char* text;
  };
  const Case cases[] = {
      {0, march2001, "050301"},   {1, march2001, "05032001"}, {2, march2001, "050103"},
      {3, march2001, "05200103"}, {4, march2001, "030501"},   {5, march2001, "03052001"},
      {6, march2001, "030105"},   {7, march2001, "03200105"}, {8, march2001, "010503"},
      {9, march2001, "010305"},   {10, march2001, "20010503"}, {11, march2001, "20010305"},
      {57, march2001, "20010305"}, {9, dec1999, "991231"},    {9, y2000, "000704"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(browser::RenameDateText(c.format, c.date), c.text) << c.format;
  EXPECT_STREQ(browser::RenameDateFormatName(11), "YYYYMMDD");
  EXPECT_STREQ(browser::RenameDateFormatName(12), "YYYYMMDD");
}

TEST(BatchRenameTest, DateModeAddsAnUnderscoredCounterThatWraps) {
  const browser::RenameSettings settings{.typedName = "", .dateFormat = 9, .typedIn = false, .startFrom = 9, .digits = 0};
  const auto made = browser::MakeBatchNames(settings, {"/p/a.JPG", "/p/b.JPG"},
                                            [](const std::string&) { return Day(2001, 3, 5); });
  EXPECT_EQ(made.names, (std::vector<std::string>{"010305_9.JPG", "010305_0.JPG"}));
}

TEST(BatchRenameTest, ThePictureDateIsTheCaptureDateElseTheFileDate) {
  ASSERT_GT(RegisterFileFormats(), 0);
  TempFolder folder;
  // A JPEG whose Exif block holds the date the picture was taken.
  exiftest::BlockBuilder block(false);
  block.Header();
  const auto ifd0 = block.Ifd({exiftest::Ascii(0x0132, "2009:09:09 09:09:09"), exiftest::Long(0x8769, 0)});
  block.Patch32(ifd0.fields.at(0x8769), block.Size());
  block.Ifd({exiftest::Ascii(0x9003, "2001:03:05 10:11:12")});
  const auto image = jpegtest::MakeImage(kImageRgb, 16, 8);
  const jpegtest::Bytes plain = jpegtest::Encode(*image, [](SDXJPEGImageDocFile& file) { file.SetWriteJfifHeader(0); });
  const std::string exif = std::string("Exif\0\0", 6) + std::string(block.bytes.begin(), block.bytes.end());
  std::string dated(plain.begin(), plain.begin() + 2);
  dated += {'\xFF', '\xE1', static_cast<char>((exif.size() + 2) >> 8), static_cast<char>(exif.size() + 2)};
  dated += exif + std::string(plain.begin() + 2, plain.end());
  WriteWholeFile(folder / "dated.JPG", dated);
  WriteWholeFile(folder / "plain.JPG", "not a picture");
  const std::tm taken = browser::PictureDate(folder / "dated.JPG");
  EXPECT_EQ(browser::RenameDateText(11, taken), "20010305");
  const time_t now = time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  EXPECT_EQ(browser::RenameDateText(11, browser::PictureDate(folder / "plain.JPG")),
            browser::RenameDateText(11, today));
  UnregisterAllFileFormats();
}

TEST(BatchRenameTest, TheStartNumberAndThePictureCountMustFitTheCounter) {
  struct Case {
    const char* start;
    uint32_t digits;
    size_t pictures;
    BatchCount answer;
  };
  const Case cases[] = {
      {"0", 0, 10, BatchCount::kFits},          {"0", 0, 11, BatchCount::kTooManyPictures},
      {"9", 0, 2, BatchCount::kCounterWraps},   {"10", 0, 1, BatchCount::kStartTooLarge},
      {"10000", 3, 1, BatchCount::kStartInvalid}, {"", 1, 1, BatchCount::kStartInvalid},
      {"1x", 1, 1, BatchCount::kStartInvalid},  {"-1", 1, 1, BatchCount::kStartInvalid},
      {"98", 1, 2, BatchCount::kFits},          {"9999", 3, 1, BatchCount::kFits},
  };
  for (const Case& c : cases) {
    uint32_t start = 0;
    EXPECT_EQ(browser::CheckBatchCount(c.start, c.digits, c.pictures, &start), c.answer) << c.start;
  }
}

class BatchRenameFilesTest : public ::testing::Test {
 protected:
  std::vector<std::string> Make(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) {
      WriteWholeFile(folder_ / name, name);
      paths.push_back(folder_ / name);
    }
    return paths;
  }
  TempFolder folder_;
};

TEST_F(BatchRenameFilesTest, NamesThatFollowTheirSourcesPassOnlyInReverse) {
  const auto sources = Make({"PIC1.JPG", "PIC2.JPG"});
  const std::vector<std::string> names = {"PIC2.JPG", "PIC3.JPG"};
  const browser::BatchCheck check = browser::CheckBatchRename(sources, names);
  ASSERT_TRUE(check.ok);
  EXPECT_TRUE(check.reverse);
  const browser::BatchOutcome outcome = browser::RunBatchRename(sources, names, check.reverse);
  EXPECT_EQ(outcome.failed, -1);
  EXPECT_EQ(folder_.Listing(), "PIC2.JPG PIC3.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC2.JPG"), "PIC1.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC3.JPG"), "PIC2.JPG");
}

TEST_F(BatchRenameFilesTest, NamesThatPrecedeTheirSourcesPassInOrder) {
  const auto sources = Make({"PIC2.JPG", "PIC3.JPG"});
  const std::vector<std::string> names = {"PIC1.JPG", "PIC2.JPG"};
  const browser::BatchCheck check = browser::CheckBatchRename(sources, names);
  ASSERT_TRUE(check.ok);
  EXPECT_FALSE(check.reverse);
  EXPECT_EQ(browser::RunBatchRename(sources, names, check.reverse).renamed, 2u);
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC1.JPG"), "PIC2.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "PIC2.JPG"), "PIC3.JPG");
}

TEST_F(BatchRenameFilesTest, ConflictsAndBadNamesAreRefusedAndNothingMoves) {
  struct Case {
    std::vector<std::string> names;
    int conflict;
  };
  const Case cases[] = {
      {{"new1.JPG", "other.JPG"}, 1},  // an unrelated file
      {{"b.JPG", "a.JPG"}, 1},         // a swap works in neither order
      {{"..", "x.JPG"}, -1},
      {{"sub/x.JPG", "y.JPG"}, -1},
      {{"", "y.JPG"}, -1},
  };
  const auto sources = Make({"a.JPG", "b.JPG", "other.JPG"});
  const std::vector<std::string> two(sources.begin(), sources.begin() + 2);
  for (const Case& c : cases) {
    const browser::BatchCheck check = browser::CheckBatchRename(two, c.names);
    EXPECT_FALSE(check.ok) << c.names[0];
    EXPECT_EQ(check.conflict, c.conflict) << c.names[0];
  }
  EXPECT_EQ(folder_.Listing(), "a.JPG b.JPG other.JPG");
}

TEST_F(BatchRenameFilesTest, ASameFileUnderAnotherNameCountsAsThatSource) {
  const auto sources = Make({"a.JPG", "b.JPG"});
  ASSERT_EQ(link(sources[1].c_str(), (folder_ / "link.JPG").c_str()), 0);
  // "link.JPG" is the second source: renaming the first onto it waits for the reverse order.
  const browser::BatchCheck check = browser::CheckBatchRename(sources, {"link.JPG", "c.JPG"});
  EXPECT_TRUE(check.ok);
  EXPECT_TRUE(check.reverse);
}

TEST_F(BatchRenameFilesTest, ARenameNeverReplacesAFileThatAppearedMeanwhile) {
  const auto sources = Make({"a.JPG", "b.JPG", "late.JPG"});
  const std::vector<std::string> two(sources.begin(), sources.begin() + 2);
  const browser::BatchOutcome outcome = browser::RunBatchRename(two, {"x.JPG", "late.JPG"}, false);
  EXPECT_EQ(outcome.renamed, 1u);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(outcome.error, 183u);
  EXPECT_EQ(folder_.Listing(), "b.JPG late.JPG x.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "late.JPG"), "late.JPG");
  EXPECT_EQ(ReadWholeFile(folder_ / "b.JPG"), "b.JPG");
}

}  // namespace
