#pragma once
// Dates and times as the user's locale writes them, and the reading of the
// Exif date-time text "YYYY:MM:DD HH:MM:SS".
//
// The locale's conventions are asked for afresh before each formatting, from
// a provider that tests can replace; by default the C library's locale data
// for the user's environment (LC_ALL, LC_TIME, LANG).

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

#include "imagecore/base/TextString.h"

namespace fileformats {

// The locale's conventions as texts; an empty text means the locale gives
// none. A text that is empty or too long for its setting gives the fallback
// noted.
struct LocaleInfo {
  std::string twentyFourHour;    // first character other than '0': 24-hour clock (else 12-hour)
  std::string hourLeadingZero;   // first character other than '0': hours "09" (else leading zero)
  std::string timeSeparator;     // up to 15 bytes (else ":")
  std::string morningSuffix;     // up to 15 bytes (else "AM")
  std::string afternoonSuffix;   // up to 15 bytes (else "PM")
  std::string shortDatePicture;  // letters d, M and y, up to 11 bytes (else "MM/dd/yy")
};

using LocaleProvider = std::function<LocaleInfo()>;

// Replaces the provider; an empty one restores the C library's locale data.
void SetLocaleProvider(LocaleProvider provider);

// The C library's conventions for the user's environment.
LocaleInfo SystemLocaleInfo();

// Turns the C library's pictures (nl_langinfo D_FMT, T_FMT, T_FMT_AMPM and
// the AM and PM texts) into the conventions above. Month names become month
// numbers; other literal letters are left out.
LocaleInfo LocaleInfoFromPosix(const char* dateFormat, const char* timeFormat, const char* amPmFormat,
                               const char* morning, const char* afternoon);

}  // namespace fileformats

// A buffer of this size holds every date or time these functions write.
inline constexpr size_t kLocaleTextSize = 64;

// FormatLocaleDate flags.
inline constexpr int kLocaleShortDate = 1;  // the short numeric date (the only form written)
// FormatLocaleTime flags.
inline constexpr int kLocaleTime24Hour = 1;   // the 24-hour form whatever the locale says
inline constexpr int kLocaleTimeNoSeconds = 4;

// The date of `time` by the locale's short-date picture: day, month and year
// in the picture's order, joined by its separator. Cut to fit `size` and
// always terminated. Answers `buffer`.
char* FormatLocaleDate(char* buffer, size_t size, const std::tm& time, int flags);

// The time of `time` by the locale's clock: hours, minutes and (unless
// kLocaleTimeNoSeconds) seconds, with the morning or afternoon suffix on a
// 12-hour clock. Cut to fit `size` and always terminated. Answers `buffer`.
char* FormatLocaleTime(char* buffer, size_t size, const std::tm& time, int flags);

// Whether the day exists, in the years 1970 to 2037.
bool IsCalendarDate(int year, int month, int day);

// Reads a date typed as the locale's short-date picture orders it: three
// numbers in the picture's order of day, month and year, separated by
// anything but digits; a year below 100 is 1970 to 2069. Answers the bytes
// read and the date at midnight in `date`, or 0 for no valid date (`date`
// not written).
size_t ParseLocaleDate(const char* text, std::tm& date);

// Reads "YYYY:MM:DD HH:MM:SS" (the blank after the day is required; a missing
// hour, minute or second is 0) as local time. Answers 1 and the broken-down
// time (a day past the month's end moves into the next month) when the date
// is valid: year 1970 to 2038, month 1 to 12, day 1 to 31, hour 0 to 23,
// minute and second 0 to 59. Otherwise 0 and `time` is not written.
int ParseTagDateTime(const char* text, std::tm& time);

// The locale's date and time of a date-time text, or the date alone; empty
// when the text does not parse.
TextString FormatTagDateTime(const char* text);
TextString FormatTagDate(const char* text);
