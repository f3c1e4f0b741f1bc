// Find: the pictures a date range and a comment find in a folder tree, the
// request checks, the typed dates and the remembered choices.

#include "browser/core/FindFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "PictureFilesTesting.h"
#include "TempFolder.h"
#include "fileformats/PropertyDates.h"
#include "imagecore/base/Progress.h"

namespace {

using browser::FindCriteria;

std::tm Typed(const char* text) {
  std::tm time{};
  EXPECT_TRUE(browser::ParseFindDate(text, time)) << text;
  return time;
}

// A typed "from" and "to".
std::time_t From(const char* text) {
  std::tm time = Typed(text);
  return std::mktime(&time);
}
std::time_t At(const char* text) { return browser::EndOfRange(Typed(text)); }

class FindFilesTest : public browser_test::PictureFilesTest {
 protected:
  void SetUp() override {
    PictureFilesTest::SetUp();
    std::filesystem::create_directory(folder_ / "sub");
    Picture("a.jpg", "2001:02:03 10:30:00", "Harbour at dawn");
    Picture("b.jpg", "2001:02:04 00:00:00", "      ");
    Picture("sub/c.jpg", "2001:02:03 23:59:59", "market");
    browser_test::WritePicture(folder_ / "d.bmp", kFileFormatBmp, *image_);
    WriteWholeFile(folder_ / "notes.txt", "2001:02:03 harbour");
    std::filesystem::create_directory_symlink(folder_.Path(), folder_ / "loop");
  }

  void Picture(const std::string& name, const std::string& taken, const std::string& comment) {
    browser_test::WritePicture(folder_ / name, kFileFormatExifJpeg, *image_, [&](SDXImageDocFile& file) {
      browser_test::SetText(file, kPropDateTimeOriginal, taken);
      browser_test::SetText(file, kPropUserComment, comment);
    });
  }

  // The names found, relative to the folder and sorted, joined by blanks.
  std::string Found(const FindCriteria& criteria) {
    std::vector<std::string> names;
    for (const std::string& path : browser::FindPictures(folder_.Path(), criteria, nullptr))
      names.push_back(path.substr(folder_.Path().size() + 1));
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
      joined += (joined.empty() ? "" : " ") + name;
    return joined;
  }

  TempFolder folder_;
  std::unique_ptr<GlobalMemoryImage> image_ = jpegtest::MakeImage(kImageRgb, 32, 24);
};

TEST_F(FindFilesTest, FindsByDateAndCommentWithoutFollowingLinks) {
  struct Case {
    FindCriteria criteria;
    const char* found;
  };
  const Case cases[] = {
      // A "to" date without a time is the whole of that day.
      {{.byDate = true, .from = From("2001-02-03"), .to = At("2001-02-03"), .subfolders = true}, "a.jpg sub/c.jpg"},
      {{.byDate = true, .from = From("2001-02-03"), .to = At("2001-02-03")}, "a.jpg"},
      // A "to" time is taken as typed: 10:00 does not reach 10:30.
      {{.byDate = true, .from = From("2001-02-03"), .to = At("2001-02-03 10:00")}, ""},
      {{.byDate = true, .from = From("2001-02-03 10:30"), .to = At("2001-02-03 10:30")}, "a.jpg"},
      {{.byDate = true, .from = From("2001-02-04"), .to = At("2001-02-04"), .subfolders = true}, "b.jpg"},
      // The comment as typed, case ignored; a blank comment holds nothing.
      {{.byComment = true, .comment = "HARBOUR", .subfolders = true}, "a.jpg"},
      {{.byComment = true, .comment = "r at d"}, "a.jpg"},
      {{.byComment = true, .comment = " "}, "a.jpg"},
      {{.byComment = true, .comment = "market"}, ""},
      {{.byComment = true, .comment = "market", .subfolders = true}, "sub/c.jpg"},
      {{.byDate = true, .from = From("2001-02-03"), .to = At("2001-02-03"), .byComment = true, .comment = "mark",
        .subfolders = true},
       "sub/c.jpg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Found(c.criteria), c.found) << c.criteria.comment << " " << c.criteria.to;
}

TEST_F(FindFilesTest, ACancelledSearchStops) {
  class Cancelled : public ProgressSink {
   public:
    Cancelled() : ProgressSink(NotCurrent{}) {}
    void Open() override {}
    int IsCancelled() override { return 1; }
  } sink;
  ProgressScope progress(&sink);
  EXPECT_TRUE(browser::FindPictures(folder_.Path(), {.byComment = true, .comment = "a"}, &progress).empty());
}

TEST(FindRequest, NeedsAConditionAndANonBlankComment) {
  EXPECT_EQ(browser::CheckFindRequest(false, false, "x"), browser::kStringFindNoCondition);
  EXPECT_EQ(browser::CheckFindRequest(false, true, "   "), browser::kStringFindNoComment);
  EXPECT_EQ(browser::CheckFindRequest(false, true, " a "), 0u);
  EXPECT_EQ(browser::CheckFindRequest(true, true, ""), 0u) << "the comment is then not searched for";
  EXPECT_EQ(browser::CheckFindRequest(true, false, ""), 0u);
}

TEST(FindRequest, TypedDates) {
  struct Case {
    const char* text;
    bool valid;
    int hour, minute, second;
  };
  const Case cases[] = {
      {"2001-02-03", true, 0, 0, 0},        {" 2001-02-03 10:30 ", true, 10, 30, 0},
      {"2001-02-03 23:59:58", true, 23, 59, 58}, {"2001-02-29", false, 0, 0, 0},
      {"2000-02-29", true, 0, 0, 0},        {"2001-13-01", false, 0, 0, 0},
      {"2001-02-03 10", false, 0, 0, 0},    {"2001-02-03 24:00", false, 0, 0, 0},
      {"2001-02-03x", false, 0, 0, 0},      {"yesterday", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::tm time{};
    ASSERT_EQ(browser::ParseFindDate(c.text, time), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(time.tm_hour, c.hour) << c.text;
      EXPECT_EQ(time.tm_min, c.minute) << c.text;
      EXPECT_EQ(time.tm_sec, c.second) << c.text;
      std::tm again{};
      ASSERT_TRUE(browser::ParseFindDate(browser::FormatFindDate(time), again)) << browser::FormatFindDate(time);
      EXPECT_EQ(std::mktime(&again), std::mktime(&time)) << c.text;
    }
  }
  // Only midnight stands for the whole day; 00:30 stays 00:30.
  EXPECT_EQ(At("2001-02-03") - At("2001-02-03 23:59"), 59);
  EXPECT_EQ(At("2001-02-03 00:30") - At("2001-02-03 00:29"), 60);
}

TEST(FindRequest, DatesInTheLocalesOrder) {
  struct Case {
    const char* picture;
    const char* text;
    bool valid;
    int year, month, day, hour;
  };
  const Case cases[] = {
      {"dd.MM.yyyy", "03.02.2001", true, 2001, 2, 3, 0},
      {"dd.MM.yyyy", "03.02.2001 10:30", true, 2001, 2, 3, 10},
      {"dd.MM.yyyy", "31.02.2001", false, 0, 0, 0, 0},
      {"MM/dd/yy", "02/03/01", true, 2001, 2, 3, 0},
      {"MM/dd/yy", "12/31/99 23:59:59", true, 1999, 12, 31, 23},
      {"yyyy/MM/dd", "2001/02/03", true, 2001, 2, 3, 0},
      {"yyyy/MM/dd", "2001-02-03", true, 2001, 2, 3, 0},  // year-month-day reads in every locale
      {"dd.MM.yyyy", "03.02", false, 0, 0, 0, 0},
      {"dd.MM.yyyy", "03.02.2001 10", false, 0, 0, 0, 0},
      {"dd.MM.yyyy", "03.02.20011", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    fileformats::SetLocaleProvider([&c] {
      fileformats::LocaleInfo info;
      info.shortDatePicture = c.picture;
      info.twentyFourHour = "1";
      return info;
    });
    std::tm time{};
    ASSERT_EQ(browser::ParseFindDate(c.text, time), c.valid) << c.picture << " " << c.text;
    if (!c.valid)
      continue;
    EXPECT_EQ(time.tm_year + 1900, c.year) << c.text;
    EXPECT_EQ(time.tm_mon + 1, c.month) << c.text;
    EXPECT_EQ(time.tm_mday, c.day) << c.text;
    EXPECT_EQ(time.tm_hour, c.hour) << c.text;
    std::tm again{};
    ASSERT_TRUE(browser::ParseFindDate(browser::FormatFindDate(time), again)) << browser::FormatFindDate(time);
    EXPECT_EQ(std::mktime(&again), std::mktime(&time)) << browser::FormatFindDate(time);
  }
  fileformats::SetLocaleProvider({});
}

TEST(FindFolders, TheListKeepsEightMostRecentFirst) {
  std::vector<std::string> folders;
  for (int i = 1; i <= 9; ++i)
    browser::PutFolderFirst(folders, "/f" + std::to_string(i));
  EXPECT_EQ(folders, (std::vector<std::string>{"/f9", "/f8", "/f7", "/f6", "/f5", "/f4", "/f3", "/f2"}));
  browser::PutFolderFirst(folders, "/f4");
  EXPECT_EQ(folders, (std::vector<std::string>{"/f4", "/f9", "/f8", "/f7", "/f6", "/f5", "/f3", "/f2"}));
  browser::PutFolderFirst(folders, "/F4");
  EXPECT_EQ(folders.front(), "/F4") << "folders compare exactly";
  EXPECT_EQ(folders.size(), 8u);
}

TEST(FindSettings, AreKeptInTheUsersRegistry) {
  TempFolder hive;
  setenv("SNAPDECK_USER_HIVE", (hive / "user.reg").c_str(), 1);
  const browser::FindSettings fresh = browser::LoadFindSettings();
  EXPECT_TRUE(fresh.folders.empty());
  EXPECT_FALSE(fresh.byDate || fresh.byComment || fresh.subfolders);

  browser::FindSettings settings{.folders = {"/b", "/a"}, .comment = "sun", .byComment = true, .byDate = true};
  ASSERT_TRUE(browser::SaveFindSettings(settings));
  const browser::FindSettings read = browser::LoadFindSettings();
  EXPECT_EQ(read.folders, settings.folders);
  EXPECT_EQ(read.comment, "sun");
  EXPECT_TRUE(read.byComment);
  EXPECT_TRUE(read.byDate);
  EXPECT_FALSE(read.subfolders);
  const std::string text = ReadWholeFile(hive / "user.reg");
  EXPECT_NE(text.find("Find File Settings"), std::string::npos);
  EXPECT_NE(text.find("\"path1\"=\"/a\""), std::string::npos) << text;
  unsetenv("SNAPDECK_USER_HIVE");
}

}  // namespace
