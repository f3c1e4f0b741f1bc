#include "fileformats/PropertyDates.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

using fileformats::LocaleInfo;
using fileformats::LocaleProvider;

namespace {

std::mutex providerMutex;
LocaleProvider installedProvider;

// The conventions with the fallbacks applied.
struct LocaleSettings {
  bool twentyFourHour;
  bool leadingZero;
  std::string separator;
  std::string morning;
  std::string afternoon;
  std::string picture;
};

// The locale's text when it gives one that fits a buffer of `bufferSize`
// bytes with its terminator; otherwise the fallback.
std::string Setting(const std::string& value, size_t bufferSize, const char* fallback) {
  return value.empty() || value.size() >= bufferSize ? fallback : value;
}

LocaleSettings CurrentSettings() {
  LocaleProvider provider;
  {
    std::lock_guard lock(providerMutex);
    provider = installedProvider;
  }
  LocaleInfo info = provider ? provider() : fileformats::SystemLocaleInfo();
  return {Setting(info.twentyFourHour, 4, "0")[0] != '0',
          Setting(info.hourLeadingZero, 4, "1")[0] != '0',
          Setting(info.timeSeparator, 16, ":"),
          Setting(info.morningSuffix, 16, "AM"),
          Setting(info.afternoonSuffix, 16, "PM"),
          Setting(info.shortDatePicture, 12, "MM/dd/yy")};
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The conversion after a '%' at `p[0]`, skipping the E and O modifiers;
// advances `p` to it. 0 at the end of the text.
char Conversion(const char*& p) {
  ++p;
  if (*p == 'E' || *p == 'O')
    ++p;
  return *p;
}

std::string DatePicture(const char* format) {
  std::string picture;
  for (const char* p = format; *p; p += *p ? 1 : 0) {
    if (*p != '%') {
      if (!IsAsciiLetter(*p))
        picture += *p;
      continue;
    }
    switch (Conversion(p)) {
      case 'd': picture += "dd"; break;
      case 'e': picture += "d"; break;
      case 'm': case 'b': case 'B': case 'h': picture += "MM"; break;
      case 'y': picture += "yy"; break;
      case 'Y': picture += "yyyy"; break;
      case 'D': picture += "MM/dd/yy"; break;
      case 'F': picture += "yyyy-MM-dd"; break;
      case '%': picture += '%'; break;
      default: break;  // weekdays and the like have no place in a numeric date
    }
  }
  // What stood around a left-out weekday must not start the picture.
  size_t first = picture.find_first_not_of(' ');
  size_t last = picture.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : picture.substr(first, last - first + 1);
}

// The time picture with %r, %T and %R written out.
std::string ExpandTimeFormat(const char* format, const char* amPmFormat) {
  std::string expanded;
  for (const char* p = format; *p; ++p) {
    if (p[0] != '%' || !p[1]) {
      expanded += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'r': expanded += *amPmFormat ? amPmFormat : "%I:%M:%S %p"; break;
      case 'T': expanded += "%H:%M:%S"; break;
      case 'R': expanded += "%H:%M"; break;
      default: expanded += '%'; expanded += *p; break;
    }
  }
  return expanded;
}

// The clock from the hour conversion, and the separator from the text that
// follows it up to the next conversion.
void ReadTimeFormat(const std::string& format, LocaleInfo& info) {
  const char* p = format.c_str();
  while (*p && *p != '%')
    ++p;
  for (; *p; ++p) {
    if (*p != '%')
      continue;
    char conversion = Conversion(p);
    if (conversion == 'H' || conversion == 'k' || conversion == 'I' || conversion == 'l') {
      info.twentyFourHour = conversion == 'H' || conversion == 'k' ? "1" : "0";
      info.hourLeadingZero = conversion == 'H' || conversion == 'I' ? "1" : "0";
      const char* separator = p + 1;
      info.timeSeparator.assign(separator, std::strcspn(separator, "%"));
      return;
    }
    if (!conversion)
      return;
  }
}

void CopyOut(const std::string& text, char* buffer, size_t size) {
  size_t length = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

void AppendPadded(std::string& text, int value, int width) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%0*d", width, value);
  text += digits;
}

bool IsPictureLetter(char c) { return c == 'M' || c == 'd' || c == 'y'; }

enum Field { kDay, kMonth, kYear };

using FieldOrder = std::array<Field, 3>;

// The order of day, month and year, from the picture's first letter and the
// first picture letter after its run.
FieldOrder DateFieldOrder(const std::string& picture) {
  char first = picture.empty() ? 0 : picture[0];
  char next = 0;
  if (IsPictureLetter(first)) {
    size_t after = picture.find_first_not_of(first);
    size_t found = after == std::string::npos ? after : picture.find_first_of("Mdy", after);
    if (found != std::string::npos)
      next = picture[found];
  }
  switch (first) {
    case 'M': return next == 'd' ? FieldOrder{kMonth, kDay, kYear} : FieldOrder{kMonth, kYear, kDay};
    case 'd': return next == 'M' ? FieldOrder{kDay, kMonth, kYear} : FieldOrder{kDay, kYear, kMonth};
    case 'y': return next == 'M' ? FieldOrder{kYear, kMonth, kDay} : FieldOrder{kYear, kDay, kMonth};
    default: return {kMonth, kDay, kYear};
  }
}

// The whole (UTF-8) character after the first run of a picture letter.
std::string DateSeparator(const std::string& picture) {
  size_t run = picture.find_first_of("Mdy");
  if (run == std::string::npos)
    return {};
  size_t after = picture.find_first_not_of(picture[run], run);
  if (after == std::string::npos)
    return {};
  const char* start = picture.c_str() + after;
  return std::string(start, TextString::NextChar(start));
}

// The number at the start of a piece: its leading digits, 0 without any; a
// number too large for any field answers -1.
int LeadingNumber(std::string_view piece) {
  unsigned value = 0;
  auto result = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (result.ec == std::errc::result_out_of_range || value > 9999)
    return -1;
  return static_cast<int>(value);
}

// Cuts `rest` at the first `delimiter`: the piece before it, and whether the
// delimiter was there (without it the piece is all the rest).
bool Cut(std::string_view& rest, char delimiter, std::string_view& piece) {
  size_t at = rest.find(delimiter);
  piece = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  return at != std::string_view::npos;
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// The locale's date, and time when asked, of a date-time text.
TextString FormatParsed(const char* text, bool withTime) {
  std::tm time;
  if (!ParseTagDateTime(text, time))
    return TextString();
  char date[kLocaleTextSize];
  std::string result = FormatLocaleDate(date, sizeof date, time, kLocaleShortDate);
  if (withTime) {
    char clock[kLocaleTextSize];
    result += ' ';
    result += FormatLocaleTime(clock, sizeof clock, time, 0);
  }
  return TextString(result.c_str());
}

}  // namespace

namespace fileformats {

void SetLocaleProvider(LocaleProvider provider) {
  std::lock_guard lock(providerMutex);
  installedProvider = std::move(provider);
}

LocaleInfo SystemLocaleInfo() {
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (!locale)
    return {};
  LocaleInfo info = LocaleInfoFromPosix(nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale),
                                        nl_langinfo_l(T_FMT_AMPM, locale), nl_langinfo_l(AM_STR, locale),
                                        nl_langinfo_l(PM_STR, locale));
  freelocale(locale);
  return info;
}

LocaleInfo LocaleInfoFromPosix(const char* dateFormat, const char* timeFormat, const char* amPmFormat,
                               const char* morning, const char* afternoon) {
  auto text = [](const char* value) { return value ? value : ""; };
  LocaleInfo info;
  ReadTimeFormat(ExpandTimeFormat(text(timeFormat), text(amPmFormat)), info);
  info.morningSuffix = text(morning);
  info.afternoonSuffix = text(afternoon);
  info.shortDatePicture = DatePicture(text(dateFormat));
  return info;
}

}  // namespace fileformats

char* FormatLocaleDate(char* buffer, size_t size, const std::tm& time, int /*flags: every form is the short one*/) {
  if (!buffer || size == 0)
    return buffer;
  LocaleSettings settings = CurrentSettings();
  const std::string& picture = settings.picture;
  bool longYear = picture.find("yyy") != std::string::npos;
  int values[3] = {time.tm_mday, time.tm_mon + 1, longYear ? time.tm_year + 1900 : (time.tm_year % 100 + 100) % 100};
  int widths[3] = {picture.find("dd") != std::string::npos ? 2 : 1, picture.find("MM") != std::string::npos ? 2 : 1,
                   longYear ? 4 : 2};
  FieldOrder order = DateFieldOrder(picture);
  std::string separator = DateSeparator(picture);
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0)
      text += separator;
    AppendPadded(text, values[order[i]], widths[order[i]]);
  }
  CopyOut(text, buffer, size);
  return buffer;
}

char* FormatLocaleTime(char* buffer, size_t size, const std::tm& time, int flags) {
  if (!buffer || size == 0)
    return buffer;
  LocaleSettings settings = CurrentSettings();
  bool twelveHour = !(flags & kLocaleTime24Hour) && !settings.twentyFourHour;
  int hour = time.tm_hour;
  if (twelveHour && (hour %= 12) == 0)
    hour = 12;
  std::string text;
  AppendPadded(text, hour, settings.leadingZero ? 2 : 1);
  text += settings.separator;
  AppendPadded(text, time.tm_min, 2);
  if (!(flags & kLocaleTimeNoSeconds)) {
    text += settings.separator;
    AppendPadded(text, time.tm_sec, 2);
  }
  if (twelveHour)
    text += " " + (time.tm_hour < 12 ? settings.morning : settings.afternoon);
  CopyOut(text, buffer, size);
  return buffer;
}

bool IsCalendarDate(int year, int month, int day) {
  static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return InRange(year, 1970, 2037) && InRange(month, 1, 12) && InRange(day, 1, kMonthDays[month - 1]) &&
         !(month == 2 && day == 29 && !leap);
}

size_t ParseLocaleDate(const char* text, std::tm& date) {
  if (!text)
    return 0;
  const FieldOrder order = DateFieldOrder(CurrentSettings().picture);
  int values[3] = {};
  const char* p = text;
  while (*p == ' ')
    ++p;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      const char* separator = p;
      while (*p && *p != ' ' && (*p < '0' || *p > '9'))
        ++p;
      if (p == separator)
        return 0;
    }
    const char* start = p;
    while (*p >= '0' && *p <= '9')
      ++p;
    if (p == start || p - start > 4)
      return 0;
    values[order[i]] = LeadingNumber(std::string_view(start, static_cast<size_t>(p - start)));
  }
  int year = values[kYear];
  if (year < 100)
    year += year < 70 ? 2000 : 1900;
  const int month = values[kMonth], day = values[kDay];
  if (!IsCalendarDate(year, month, day))
    return 0;
  date = std::tm{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_isdst = -1;
  return static_cast<size_t>(p - text);
}

int ParseTagDateTime(const char* text, std::tm& time) {
  if (!text)
    return 0;
  std::string_view rest(text), year, month, day, hour, minute;
  bool dateFound = Cut(rest, ':', year) && Cut(rest, ':', month) && Cut(rest, ' ', day);
  if (!dateFound)
    return 0;
  Cut(rest, ':', hour);
  Cut(rest, ':', minute);
  std::tm local{};
  local.tm_year = LeadingNumber(year);
  local.tm_mon = LeadingNumber(month);
  local.tm_mday = LeadingNumber(day);
  local.tm_hour = LeadingNumber(hour);
  local.tm_min = LeadingNumber(minute);
  local.tm_sec = LeadingNumber(rest);
  if (!InRange(local.tm_year, 1970, 2038) || !InRange(local.tm_mon, 1, 12) || !InRange(local.tm_mday, 1, 31) ||
      !InRange(local.tm_hour, 0, 23) || !InRange(local.tm_min, 0, 59) || !InRange(local.tm_sec, 0, 59))
    return 0;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;  // the system decides
  std::time_t seconds = std::mktime(&local);
  std::tm broken{};
  if (!localtime_r(&seconds, &broken))
    return 0;
  time = broken;
  return 1;
}

TextString FormatTagDateTime(const char* text) { return FormatParsed(text, true); }
TextString FormatTagDate(const char* text) { return FormatParsed(text, false); }
