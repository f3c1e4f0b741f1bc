#include "browser/core/BatchRename.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <memory>

#include "browser/core/AutoName.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/ImageError.h"
#include "fileformats/PropertyDates.h"
#include "fileformats/PropertyKey.h"
#include "fileformats/PropertyText.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Paths.h"

namespace browser {
namespace {

constexpr uint32_t kDigitLimits[] = {9, 99, 999, 9999};

constexpr const char* kDateFormats[kRenameDateFormats] = {
    "DDMMYY", "DDMMYYYY", "DDYYMM", "DDYYYYMM", "MMDDYY",   "MMDDYYYY",
    "MMYYDD", "MMYYYYDD", "YYDDMM", "YYMMDD",   "YYYYDDMM", "YYYYMMDD",
};

// `number` with at least digits + 1 figures, after `prefix`.
std::string Counter(const char* prefix, uint32_t number, uint32_t digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%0*u", prefix, static_cast<int>(digits < 3 ? digits + 1 : 4), number);
  return text;
}

bool HoldsFolderPart(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

// The index of the source that is `file`, or -1.
int SourceIndexOf(const std::vector<struct stat>& sources, const struct stat& file) {
  for (size_t j = 0; j < sources.size(); ++j)
    if (sources[j].st_dev == file.st_dev && sources[j].st_ino == file.st_ino)
      return static_cast<int>(j);
  return -1;
}

}  // namespace

uint32_t RenameLargestNumber(uint32_t digits) { return digits < 4 ? kDigitLimits[digits] : kRenameHighestStart; }

const char* RenameDateFormatName(uint32_t index) {
  return kDateFormats[index < kRenameDateFormats ? index : kRenameDateFormats - 1];
}

std::string RenameDateText(uint32_t index, const std::tm& date) {
  const std::string_view format = RenameDateFormatName(index);
  std::string text;
  char field[16];
  for (size_t at = 0; at < format.size();) {
    if (format.substr(at, 4) == "YYYY") {
      std::snprintf(field, sizeof field, "%04d", date.tm_year + 1900);
      at += 4;
    } else {
      const char kind = format[at];
      const int value = kind == 'Y' ? date.tm_year % 100 : kind == 'M' ? date.tm_mon + 1 : date.tm_mday;
      std::snprintf(field, sizeof field, "%02d", value);
      at += 2;
    }
    text += field;
  }
  return text;
}

std::tm PictureDate(const std::string& path) {
  std::tm date{};
  const DiskFile stream{PathName(path.c_str())};
  std::unique_ptr<SDXDocumentFile> file(CreateImageDocFileForFile(stream, kFileFormatMaskImages, true, true));
  if (auto* picture = dynamic_cast<SDXImageDocFile*>(file.get())) {
    if (const TagEntry* entry = picture->GetProperty(kPropCaptureDate)) {
      TextString text;
      FormatTagDisplayText(*entry, text);
      if (ParseTagDateTime(text.Text(), date))
        return date;
    }
  }
  platform::FileInfo info;
  const time_t created = platform::GetFileInfo(path, info) ? static_cast<time_t>(info.created) : 0;
  localtime_r(&created, &date);
  return date;
}

BatchNames MakeBatchNames(const RenameSettings& settings, const std::vector<std::string>& sources,
                          const PictureDateSource& dateOf) {
  BatchNames made;
  if (settings.typedIn && HoldsFolderPart(settings.typedName)) {
    made.nameHasFolder = true;
    return made;
  }
  const uint32_t largest = RenameLargestNumber(settings.digits);
  uint32_t number = settings.startFrom;
  for (const std::string& source : sources) {
    const std::string extension = AutoNameExtension(source);
    if (settings.typedIn)
      made.names.push_back(settings.typedName + Counter("", number, settings.digits) + extension);
    else
      made.names.push_back(RenameDateText(settings.dateFormat, dateOf(source)) +
                           Counter("_", number, settings.digits) + extension);
    number = number == largest ? 0 : number + 1;
  }
  return made;
}

BatchCount CheckBatchCount(std::string_view startText, uint32_t digits, size_t pictures, uint32_t* start) {
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(startText.data(), startText.data() + startText.size(), number);
  if (startText.empty() || error != std::errc() || end != startText.data() + startText.size() ||
      number > kRenameHighestStart)
    return BatchCount::kStartInvalid;
  *start = number;
  const uint64_t largest = RenameLargestNumber(digits);
  if (number > largest)
    return BatchCount::kStartTooLarge;
  if (largest + 1 < pictures)
    return BatchCount::kTooManyPictures;
  if (largest + 1 < number + pictures)
    return BatchCount::kCounterWraps;
  return BatchCount::kFits;
}

BatchCheck CheckBatchRename(const std::vector<std::string>& sources, const std::vector<std::string>& names) {
  BatchCheck check;
  std::vector<struct stat> sourceFiles(sources.size());
  for (size_t i = 0; i < sources.size(); ++i)
    if (stat(sources[i].c_str(), &sourceFiles[i]) != 0)
      sourceFiles[i] = {};
  // The source each target is, -1 for another file, kFree where no file is there.
  constexpr int kFree = -3;
  std::vector<int> targetIs(sources.size(), kFree);
  for (size_t i = 0; i < sources.size(); ++i) {
    if (i >= names.size() || !platform::IsSafeLeafName(names[i]))
      return check;
    struct stat target;
    if (lstat(PathInFolder(platform::ParentFolder(sources[i]), names[i]).c_str(), &target) == 0)
      targetIs[i] = SourceIndexOf(sourceFiles, target);
  }
  bool needsReverse = false;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (targetIs[i] == kFree || (targetIs[i] >= 0 && targetIs[i] <= static_cast<int>(i)))
      continue;
    if (targetIs[i] < 0) {
      check.conflict = static_cast<int>(i);
      return check;
    }
    needsReverse = true;
    break;
  }
  if (needsReverse) {
    for (size_t i = sources.size(); i-- > 0;) {
      if (targetIs[i] == kFree || targetIs[i] >= static_cast<int>(i))
        continue;
      check.conflict = static_cast<int>(i);
      return check;
    }
  }
  check.ok = true;
  check.reverse = needsReverse;
  return check;
}

BatchOutcome RunBatchRename(const std::vector<std::string>& sources, const std::vector<std::string>& names,
                            bool reverse) {
  BatchOutcome outcome;
  for (size_t step = 0; step < sources.size(); ++step) {
    const size_t i = reverse ? sources.size() - 1 - step : step;
    const std::string target = PathInFolder(platform::ParentFolder(sources[i]), names.at(i));
    if (target != sources[i] && !platform::RenameFile(sources[i], target, false)) {
      outcome.failed = static_cast<int>(i);
      outcome.error = platform::LastFileError().code;
      return outcome;
    }
    ++outcome.renamed;
  }
  return outcome;
}

}  // namespace browser
