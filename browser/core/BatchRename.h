#pragma once
// New names for a batch of pictures: a typed base name or the picture's date,
// with a running number, checked against the files in the pictures' folders
// and carried out without ever replacing a file.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/core/RenameSettings.h"

namespace browser {

inline constexpr unsigned kStringRenameNoName = 634;
inline constexpr unsigned kStringRenameCounterWraps = 635;
inline constexpr unsigned kStringRenameStartInvalid = 637;
inline constexpr unsigned kStringRenameStartTooLarge = 638;

inline constexpr uint32_t kRenameDateFormats = 12;
inline constexpr uint32_t kRenameHighestStart = 9999;

// The largest number `digits` (0-3) digits hold; 9999 for any other index.
uint32_t RenameLargestNumber(uint32_t digits);

// The name of date format `index` ("DDMMYY"), as the format list shows it;
// any index past the list is "YYYYMMDD".
const char* RenameDateFormatName(uint32_t index);

// `date` (local time) written by date format `index`.
std::string RenameDateText(uint32_t index, const std::tm& date);

// The local date a picture was taken, else its file's creation date.
using PictureDateSource = std::function<std::tm(const std::string& path)>;
std::tm PictureDate(const std::string& path);

struct BatchNames {
  std::vector<std::string> names;  // one leaf name for each source, in order
  bool nameHasFolder = false;      // the typed name holds a folder part: no names
};

// Names for `sources` by the settings: typed name + counter + the source's
// extension, or date + "_" + counter + extension. The counter starts at the
// start number and goes back to 0 after the largest number.
BatchNames MakeBatchNames(const RenameSettings& settings, const std::vector<std::string>& sources,
                          const PictureDateSource& dateOf = PictureDate);

// Whether the start number and the number of pictures fit the counter.
enum class BatchCount {
  kFits,
  kStartInvalid,      // not a number, or above kRenameHighestStart
  kStartTooLarge,     // above the largest number of the digits chosen
  kTooManyPictures,   // more pictures than numbers
  kCounterWraps,      // the counter goes back to 0: the user is asked
};
BatchCount CheckBatchCount(std::string_view startText, uint32_t digits, size_t pictures, uint32_t* start);

struct BatchCheck {
  bool ok = false;
  bool reverse = false;  // the renames must run from the last source to the first
  int conflict = -1;     // the name that collides; -1 for a name that is not a file name
};

// Checks each new name in its source's folder. A target that is one of the
// sources (same device and inode) is free by the time it is renamed when
// that source comes earlier; when it comes later, the renames must run in
// reverse order. Any other existing file is a conflict.
BatchCheck CheckBatchRename(const std::vector<std::string>& sources, const std::vector<std::string>& names);

struct BatchOutcome {
  size_t renamed = 0;
  int failed = -1;      // the source that could not be renamed; -1 when all were
  uint32_t error = 0;   // its platform error code
};

// Renames each source to its new name in its folder, last first with
// `reverse`, never over an existing file; stops at the first failure.
BatchOutcome RunBatchRename(const std::vector<std::string>& sources, const std::vector<std::string>& names,
                            bool reverse);

}  // namespace browser
