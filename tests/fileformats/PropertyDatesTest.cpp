#include "fileformats/PropertyDates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

using fileformats::LocaleInfo;

// Pins the time zone and the locale provider for each test and puts both back.
class PropertyDates : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ"))
      savedTz_ = tz;
    SetTimeZone("UTC0");
    UseLocale(kUs);
  }
  void TearDown() override {
    fileformats::SetLocaleProvider(nullptr);
    if (savedTz_)
      setenv("TZ", savedTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  static void SetTimeZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  static void UseLocale(const LocaleInfo& info) {
    fileformats::SetLocaleProvider([info] { return info; });
  }

  static std::tm Time(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
  }
  static std::string Date(const std::tm& time) {
    char buffer[kLocaleTextSize];
    return FormatLocaleDate(buffer, sizeof buffer, time, kLocaleShortDate);
  }
  static std::string Clock(const std::tm& time, int flags) {
    char buffer[kLocaleTextSize];
    return FormatLocaleTime(buffer, sizeof buffer, time, flags);
  }

  // 12-hour clock without a leading zero.
  static inline const LocaleInfo kUs{"0", "0", ":", "AM", "PM", "M/d/yyyy"};
  // 24-hour clock with a leading zero.
  static inline const LocaleInfo kGerman{"1", "1", ":", "", "", "dd.MM.yyyy"};

 private:
  std::optional<std::string> savedTz_;
};

TEST_F(PropertyDates, TimeFollowsTheLocalesClock) {
  struct Case {
    LocaleInfo locale;
    std::tm time;
    int flags;
    const char* text;
  };
  LocaleInfo dotted = kGerman;
  dotted.timeSeparator = ".";
  LocaleInfo suffixes = kUs;
  suffixes.morningSuffix = "vorm.";
  suffixes.afternoonSuffix = "nachm.";
  LocaleInfo unset{"", "", "", "", "", ""};  // every fallback: 12-hour, leading zero, ":", AM, PM
  LocaleInfo tooLong = kUs;
  tooLong.timeSeparator = std::string(16, '-');
  tooLong.morningSuffix = std::string(16, 'a');
  tooLong.twentyFourHour = "1000";  // more than fits: the fallback, a 12-hour clock
  LocaleInfo longestFitting = kUs;
  longestFitting.timeSeparator = std::string(15, '-');
  const Case cases[] = {
      {kUs, Time(2001, 3, 5, 0, 5, 9), 0, "12:05:09 AM"},
      {kUs, Time(2001, 3, 5, 13, 0, 0), 0, "1:00:00 PM"},
      {kUs, Time(2001, 3, 5, 11, 59, 59), 0, "11:59:59 AM"},
      {kUs, Time(2001, 3, 5, 12, 0, 0), 0, "12:00:00 PM"},
      {kUs, Time(2001, 3, 5, 13, 7, 0), kLocaleTime24Hour, "13:07:00"},
      {kUs, Time(2001, 3, 5, 7, 7, 0), kLocaleTime24Hour, "7:07:00"},
      {kUs, Time(2001, 3, 5, 13, 7, 0), kLocaleTimeNoSeconds, "1:07 PM"},
      {kGerman, Time(2001, 3, 5, 9, 5, 3), 0, "09:05:03"},
      {kGerman, Time(2001, 3, 5, 0, 0, 0), 0, "00:00:00"},
      {kGerman, Time(2001, 3, 5, 23, 59, 1), kLocaleTimeNoSeconds, "23:59"},
      {dotted, Time(2001, 3, 5, 13, 0, 0), 0, "13.00.00"},
      {suffixes, Time(2001, 3, 5, 1, 2, 3), 0, "1:02:03 vorm."},
      {suffixes, Time(2001, 3, 5, 23, 2, 3), 0, "11:02:03 nachm."},
      {unset, Time(2001, 3, 5, 9, 5, 3), 0, "09:05:03 AM"},
      {tooLong, Time(2001, 3, 5, 9, 5, 3), 0, "9:05:03 AM"},
      {longestFitting, Time(2001, 3, 5, 9, 5, 3), 0, "9---------------05---------------03 AM"},
  };
  for (const Case& c : cases) {
    UseLocale(c.locale);
    EXPECT_EQ(Clock(c.time, c.flags), c.text) << c.time.tm_hour << " flags " << c.flags;
  }
}

TEST_F(PropertyDates, DateFollowsTheShortDatePicture) {
  struct Case {
    const char* picture;
    std::tm time;
    const char* text;
  };
  const Case cases[] = {
      {"dd.MM.yyyy", Time(2001, 3, 5, 0, 0, 0), "05.03.2001"},
      {"M/d/yy", Time(2001, 3, 5, 0, 0, 0), "3/5/01"},
      {"MM/dd/yy", Time(2001, 3, 5, 0, 0, 0), "03/05/01"},
      {"M/d/yyyy", Time(2001, 12, 25, 0, 0, 0), "12/25/2001"},
      {"yyyy-MM-dd", Time(2001, 3, 5, 0, 0, 0), "2001-03-05"},
      {"d/M/yyyy", Time(1999, 11, 30, 0, 0, 0), "30/11/1999"},
      {"yy/dd/MM", Time(2001, 3, 5, 0, 0, 0), "01/05/03"},      // y then d: year, day, month
      {"MM-yy-dd", Time(2001, 3, 5, 0, 0, 0), "03-01-05"},      // M then y: month, year, day
      {"dd yyyy MM", Time(2001, 3, 5, 0, 0, 0), "05 2001 03"},  // d then y: day, year, month
      {"yy.M.d", Time(2000, 3, 5, 0, 0, 0), "00.3.5"},
      {"/dd/MM", Time(2001, 3, 5, 0, 0, 0), "03/05/01"},     // no picture letter first: month, day, year
      {"yyyy\xE5\xB9\xB4MM", Time(2001, 3, 5, 0, 0, 0), "2001\xE5\xB9\xB4" "03\xE5\xB9\xB4" "5"},  // whole character
      {"", Time(2001, 3, 5, 0, 0, 0), "03/05/01"},            // none: MM/dd/yy
      {"dd.MM.yyyy.x", Time(2001, 3, 5, 0, 0, 0), "03/05/01"},  // longer than 11: MM/dd/yy
  };
  for (const Case& c : cases) {
    LocaleInfo locale = kUs;
    locale.shortDatePicture = c.picture;
    UseLocale(locale);
    EXPECT_EQ(Date(c.time), c.text) << c.picture;
  }
}

TEST_F(PropertyDates, OutputIsCutToTheBuffer) {
  std::tm time = Time(2001, 3, 5, 13, 7, 9);
  char buffer[6];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(FormatLocaleTime(buffer, 5, time, 0), buffer);
  EXPECT_STREQ(buffer, "1:07");
  EXPECT_EQ(buffer[5], '#');
  EXPECT_EQ(FormatLocaleDate(buffer, 4, time, kLocaleShortDate), buffer);
  EXPECT_STREQ(buffer, "3/5");
  EXPECT_EQ(FormatLocaleDate(buffer, 0, time, kLocaleShortDate), buffer);
  EXPECT_STREQ(buffer, "3/5");
}

TEST_F(PropertyDates, ParseTagDateTimeReadsValidDatesAsLocalTime) {
  struct Case {
    const char* text;
    int year, month, day, hour, minute, second, weekday;
  };
  const Case cases[] = {
      {"2001:03:05 10:20:30", 2001, 3, 5, 10, 20, 30, 1},
      {"2001:02:29 10:00:00", 2001, 3, 1, 10, 0, 0, 4},  // day 29 is within 1 to 31
      {"2001:04:31 00:00:00", 2001, 5, 1, 0, 0, 0, 2},
      {"2001:03:05 ", 2001, 3, 5, 0, 0, 0, 1},           // blank and nothing more: midnight
      {"2001:03:05 7", 2001, 3, 5, 7, 0, 0, 1},
      {"2001:03:05 7:8", 2001, 3, 5, 7, 8, 0, 1},
      {"2001:3:5 7:8:9", 2001, 3, 5, 7, 8, 9, 1},
      {"1970:01:01 00:00:00", 1970, 1, 1, 0, 0, 0, 4},
      {"2038:12:31 23:59:59", 2038, 12, 31, 23, 59, 59, 5},
      {"2001:03:05 10:20:30 extra", 2001, 3, 5, 10, 20, 30, 1},  // digits up to the first other character
  };
  for (const Case& c : cases) {
    std::tm time{};
    ASSERT_EQ(ParseTagDateTime(c.text, time), 1) << c.text;
    EXPECT_EQ(time.tm_year + 1900, c.year) << c.text;
    EXPECT_EQ(time.tm_mon + 1, c.month) << c.text;
    EXPECT_EQ(time.tm_mday, c.day) << c.text;
    EXPECT_EQ(time.tm_hour, c.hour) << c.text;
    EXPECT_EQ(time.tm_min, c.minute) << c.text;
    EXPECT_EQ(time.tm_sec, c.second) << c.text;
    EXPECT_EQ(time.tm_wday, c.weekday) << c.text;
  }
}

TEST_F(PropertyDates, ParseTagDateTimeRefusesInvalidTextsAndLeavesTheTimeAlone) {
  const char* texts[] = {
      "2039:01:01 00:00:00", "1969:12:31 23:59:59", "2001:03:05",          "2001:03:05T10:00:00",
      "2001:00:05 10:00:00", "2001:13:05 10:00:00", "2001:03:00 10:00:00", "2001:03:32 10:00:00",
      "2001:03:05 24:00:00", "2001:03:05 10:60:00", "2001:03:05 10:00:60", "x2001:03:05 10:00:00",
      "2001-03-05 10:00:00", "",                    "::",                  "99999999999999999999:03:05 10:00:00",
  };
  for (const char* text : texts) {
    std::tm time{};
    time.tm_year = 77;
    EXPECT_EQ(ParseTagDateTime(text, time), 0) << text;
    EXPECT_EQ(time.tm_year, 77) << text;
  }
  std::tm time{};
  EXPECT_EQ(ParseTagDateTime(nullptr, time), 0);
}

// Daylight saving is the system's to decide: a summer date keeps its hour
// and is marked as summer time.
TEST_F(PropertyDates, ParseTagDateTimeLetsTheSystemDecideDaylightSaving) {
  SetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  std::tm summer{}, winter{};
  ASSERT_EQ(ParseTagDateTime("2001:07:01 12:00:00", summer), 1);
  ASSERT_EQ(ParseTagDateTime("2001:01:01 12:00:00", winter), 1);
  EXPECT_EQ(summer.tm_hour, 12);
  EXPECT_GT(summer.tm_isdst, 0);
  EXPECT_EQ(winter.tm_hour, 12);
  EXPECT_EQ(winter.tm_isdst, 0);
}

TEST_F(PropertyDates, TagDateTextsUseTheLocale) {
  UseLocale(kGerman);
  EXPECT_STREQ(FormatTagDateTime("2001:03:05 09:05:03").Text(), "05.03.2001 09:05:03");
  EXPECT_STREQ(FormatTagDate("2001:03:05 09:05:03").Text(), "05.03.2001");
  UseLocale(kUs);
  EXPECT_STREQ(FormatTagDateTime("2001:02:29 13:00:00").Text(), "3/1/2001 1:00:00 PM");
  EXPECT_STREQ(FormatTagDateTime("2001:03:05").Text(), "");
  EXPECT_STREQ(FormatTagDate("garbage").Text(), "");
}

// The locale is asked again before every formatting.
TEST_F(PropertyDates, TheProviderIsAskedForEveryFormatting) {
  int calls = 0;
  fileformats::SetLocaleProvider([&calls] {
    ++calls;
    return calls == 1 ? kUs : kGerman;
  });
  std::tm time = Time(2001, 3, 5, 13, 0, 0);
  EXPECT_EQ(Clock(time, 0), "1:00:00 PM");
  EXPECT_EQ(Clock(time, 0), "13:00:00");
  EXPECT_EQ(calls, 2);
}

TEST(LocaleInfoFromPosix, TurnsCLibraryPicturesIntoLocaleSettings) {
  struct Case {
    const char *dateFormat, *timeFormat, *amPmFormat, *morning, *afternoon;
    LocaleInfo info;
  };
  const Case cases[] = {
      {"%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM", {"1", "1", ":", "AM", "PM", "MM/dd/yy"}},
      {"%d.%m.%Y", "%T", "", "", "", {"1", "1", ":", "", "", "dd.MM.yyyy"}},
      {"%e/%m/%Y", "%r", "%l:%M:%S %p", "a.m.", "p.m.", {"0", "0", ":", "a.m.", "p.m.", "d/MM/yyyy"}},
      {"%F", "%k.%M", "", "", "", {"1", "0", ".", "", "", "yyyy-MM-dd"}},
      {"%D", "%R", "", "", "", {"1", "1", ":", "", "", "MM/dd/yy"}},
      {"%d %b %Y", "%Hh%M", "", "", "", {"1", "1", "h", "", "", "dd MM yyyy"}},
      {"%A %d de %B de %Y", "%I:%M %p", "", "", "", {"0", "1", ":", "", "", "dd  MM  yyyy"}},
      {"%Ey/%Od/%Om", "%OH:%M", "", "", "", {"1", "1", ":", "", "", "yy/dd/MM"}},
      {"%r", "%r", "", "AM", "PM", {"0", "1", ":", "AM", "PM", ""}},  // %r without a picture for it
      {"", "%p", "", "", "", {"", "", "", "", "", ""}},
      {"%d.%m.%", "%H:%", "", "", "", {"1", "1", ":", "", "", "dd.MM."}},  // cut after a '%'
      {"%d-%E", "%H-%O", "", "", "", {"1", "1", "-", "", "", "dd-"}},
      {nullptr, nullptr, nullptr, nullptr, nullptr, {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    LocaleInfo info = fileformats::LocaleInfoFromPosix(c.dateFormat, c.timeFormat, c.amPmFormat, c.morning, c.afternoon);
    std::string label = std::string(c.dateFormat ? c.dateFormat : "null") + " " + (c.timeFormat ? c.timeFormat : "null");
    EXPECT_EQ(info.twentyFourHour, c.info.twentyFourHour) << label;
    EXPECT_EQ(info.hourLeadingZero, c.info.hourLeadingZero) << label;
    EXPECT_EQ(info.timeSeparator, c.info.timeSeparator) << label;
    EXPECT_EQ(info.morningSuffix, c.info.morningSuffix) << label;
    EXPECT_EQ(info.afternoonSuffix, c.info.afternoonSuffix) << label;
    EXPECT_EQ(info.shortDatePicture, c.info.shortDatePicture) << label;
  }
}

// Without a provider the C library's data for the environment's locale is
// used: the C locale writes 24-hour times and MM/dd/yy dates.
TEST_F(PropertyDates, WithoutAProviderTheEnvironmentsLocaleIsUsed) {
  std::optional<std::string> savedLcAll;
  if (const char* value = std::getenv("LC_ALL"))
    savedLcAll = value;
  setenv("LC_ALL", "C", 1);
  fileformats::SetLocaleProvider(nullptr);
  LocaleInfo info = fileformats::SystemLocaleInfo();
  EXPECT_EQ(info.shortDatePicture, "MM/dd/yy");
  EXPECT_EQ(info.twentyFourHour, "1");
  std::tm time = Time(2001, 3, 5, 13, 7, 9);
  EXPECT_EQ(Date(time), "03/05/01");
  EXPECT_EQ(Clock(time, 0), "13:07:09");
  if (savedLcAll)
    setenv("LC_ALL", savedLcAll->c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
