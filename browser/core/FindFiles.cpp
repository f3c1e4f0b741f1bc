#include "browser/core/FindFiles.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "browser/core/AutoName.h"
#include "browser/core/PictureFileWrite.h"
#include "browser/core/TextSearch.h"
#include "fileformats/PropertyDates.h"
#include "fileformats/PropertyText.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/settings/RegistrySection.h"
#include "imagecore/base/Progress.h"
#include "platform/FolderListing.h"

namespace browser {
namespace {

// A comment whose first characters are all blank counts as none.
constexpr size_t kBlankCommentSpan = 20;

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

void Search(const std::string& folder, const FindCriteria& criteria, ProgressScope* progress,
            std::vector<std::string>& found) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folder, entries))
    return;
  for (const platform::FolderEntry& entry : entries) {
    if (progress) {
      if (progress->IsCancelled())
        return;
      progress->Step(1);
    }
    const std::string path = PathInFolder(folder, entry.name);
    if (entry.kind == platform::EntryKind::Folder) {
      if (criteria.subfolders && !entry.isLink)
        Search(path, criteria, progress, found);
      continue;
    }
    if (entry.kind != platform::EntryKind::File)
      continue;
    const std::unique_ptr<SDXImageDocFile> picture = OpenPictureFile(path);
    if (picture && MatchesDate(*picture, criteria) && MatchesComment(*picture, criteria))
      found.push_back(path);
  }
}

class FindSection : public RegistrySection {
 public:
  FindSection()
      : RegistrySection("Software", "Corvane Japan", "CORVANE LUMETRA Master", "Find File Settings", nullptr) {}
};

std::string PathValueName(size_t index) { return "path" + std::to_string(index); }

}  // namespace

unsigned CheckFindRequest(bool byDate, bool byComment, const std::string& comment) {
  if (byDate)
    return 0;
  if (!byComment)
    return kStringFindNoCondition;
  return IsBlank(comment) ? kStringFindNoComment : 0;
}

std::time_t EndOfRange(std::tm to) {
  if (to.tm_hour == 0 && to.tm_min == 0 && to.tm_sec == 0) {
    to.tm_hour = 23;
    to.tm_min = 59;
    to.tm_sec = 59;
  }
  to.tm_isdst = -1;
  return std::mktime(&to);
}

bool ParseFindDate(const std::string& text, std::tm& out) {
  std::tm date{};
  int year = 0, month = 0, day = 0, used = 0;
  size_t at = 0;
  // Year-month-day always reads; otherwise the locale's order.
  if (std::sscanf(text.c_str(), " %4d-%2d-%2d%n", &year, &month, &day, &used) == 3) {
    if (!IsCalendarDate(year, month, day))
      return false;
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    at = static_cast<size_t>(used);
  } else if (!(at = ParseLocaleDate(text.c_str(), date))) {
    return false;
  }
  int hour = 0, minute = 0, second = 0;
  const std::string rest = text.substr(at);
  if (!IsBlank(rest)) {
    used = 0;
    const int fields = std::sscanf(rest.c_str(), " %2d:%2d%n:%2d%n", &hour, &minute, &used, &second, &used);
    if (fields < 2 || !IsBlank(rest.substr(static_cast<size_t>(used))) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
      return false;
  }
  date.tm_hour = hour;
  date.tm_min = minute;
  date.tm_sec = second;
  date.tm_isdst = -1;
  out = date;
  return true;
}

std::string FormatFindDate(const std::tm& time) {
  char date[kLocaleTextSize], clock[kLocaleTextSize];
  FormatLocaleDate(date, sizeof date, time, kLocaleShortDate);
  FormatLocaleTime(clock, sizeof clock, time, kLocaleTime24Hour);
  return std::string(date) + " " + clock;
}

bool MatchesDate(SDXImageDocFile& picture, const FindCriteria& criteria) {
  if (!criteria.byDate)
    return true;
  const TagEntry* entry = picture.GetProperty(kPropCaptureDate);
  std::tm taken{};
  if (!entry || !entry->AsciiText() || !ParseTagDateTime(entry->AsciiText(), taken))
    return false;
  taken.tm_isdst = -1;
  const std::time_t time = std::mktime(&taken);
  return criteria.from <= time && time <= criteria.to;
}

bool MatchesComment(SDXImageDocFile& picture, const FindCriteria& criteria) {
  if (!criteria.byComment)
    return true;
  const TagEntry* entry = picture.GetProperty(kPropUserComment);
  if (!entry)
    return false;
  TextString display;
  FormatTagDisplayText(*entry, display);
  const std::string text = display.Text() ? display.Text() : "";
  if (IsBlank(text.substr(0, kBlankCommentSpan)))
    return false;
  return FindIgnoringCase(text, criteria.comment) != std::string::npos;
}

std::vector<std::string> FindPictures(const std::string& folder, const FindCriteria& criteria,
                                      ProgressScope* progress) {
  std::vector<std::string> found;
  Search(folder, criteria, progress, found);
  return found;
}

void PutFolderFirst(std::vector<std::string>& folders, const std::string& folder) {
  const auto at = std::find(folders.begin(), folders.end(), folder);
  if (at != folders.end())
    folders.erase(at);
  folders.insert(folders.begin(), folder);
  if (folders.size() > kFindFolderCount)
    folders.resize(kFindFolderCount);
}

FindSettings LoadFindSettings() {
  const FindSection section;
  FindSettings settings;
  for (size_t i = 0; i < kFindFolderCount; ++i) {
    const TextString path = section.ReadString(PathValueName(i).c_str(), "");
    if (!path.Text() || !*path.Text())
      break;
    settings.folders.push_back(path.Text());
  }
  const TextString comment = section.ReadString("comment", "");
  settings.comment = comment.Text() ? comment.Text() : "";
  settings.byComment = section.ReadDWord("bcomment", 0) != 0;
  settings.subfolders = section.ReadDWord("bsubfolders", 0) != 0;
  settings.byDate = section.ReadDWord("bdates", 0) != 0;
  return settings;
}

bool SaveFindSettings(const FindSettings& settings) {
  FindSection section;
  int saved = 1;
  for (size_t i = 0; i < settings.folders.size() && i < kFindFolderCount; ++i)
    saved &= section.WriteString(PathValueName(i).c_str(), settings.folders[i].c_str());
  saved &= section.WriteString("comment", settings.comment.c_str());
  saved &= section.WriteDWord("bcomment", settings.byComment ? 1 : 0);
  saved &= section.WriteDWord("bsubfolders", settings.subfolders ? 1 : 0);
  saved &= section.WriteDWord("bdates", settings.byDate ? 1 : 0);
  return saved != 0;
}

}  // namespace browser
