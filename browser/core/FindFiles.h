#pragma once
// Finding pictures in a folder tree by their recorded date and their user
// comment, and the find dialog's choices kept in the user's registry.

#include <ctime>
#include <string>
#include <vector>

class ProgressScope;
class SDXImageDocFile;

namespace browser {

inline constexpr unsigned kStringFindNoCondition = 61491;
inline constexpr unsigned kStringFindNoComment = 61497;
inline constexpr unsigned kStringFindNothingFound = 632;
inline constexpr unsigned kStringFindNoSuchFolder = 639;
inline constexpr unsigned kStringFindBadDate = 61502;
inline constexpr unsigned kStringSearching = 34027;

// The folder list keeps this many, most recent first.
inline constexpr size_t kFindFolderCount = 8;

struct FindCriteria {
  bool byDate = false;
  std::time_t from = 0;
  std::time_t to = 0;  // inclusive
  bool byComment = false;
  std::string comment = {};  // searched as typed, case ignored
  bool subfolders = false;
};

// Why a request cannot be searched: the message id, 0 when it can.
unsigned CheckFindRequest(bool byDate, bool byComment, const std::string& comment);

// The end of a range typed as `to`: a time of 00:00:00 stands for the whole
// day (23:59:59); any other time is taken as it is.
std::time_t EndOfRange(std::tm to);

// Reads a typed date: "YYYY-MM-DD" or the locale's short date, optionally
// followed by "HH:MM" or "HH:MM:SS"; false when it is not a valid date.
bool ParseFindDate(const std::string& text, std::tm& out);
// The locale's short date and the time on the 24-hour clock, as
// ParseFindDate reads them.
std::string FormatFindDate(const std::tm& time);

bool MatchesDate(SDXImageDocFile& picture, const FindCriteria& criteria);
bool MatchesComment(SDXImageDocFile& picture, const FindCriteria& criteria);

// The paths of the pictures under `folder` that pass both tests, in the
// order the folders list them. Symbolic links to folders are not entered.
// Stops early when the progress level is cancelled.
std::vector<std::string> FindPictures(const std::string& folder, const FindCriteria& criteria,
                                      ProgressScope* progress);

// Puts `folder` at the top of the list, moving it there when it is in it
// (exact comparison); the list keeps kFindFolderCount entries.
void PutFolderFirst(std::vector<std::string>& folders, const std::string& folder);

struct FindSettings {
  std::vector<std::string> folders;  // empty when none were stored
  std::string comment;
  bool byComment = false;
  bool subfolders = false;
  bool byDate = false;
};

FindSettings LoadFindSettings();
// False when the registry refused a value.
bool SaveFindSettings(const FindSettings& settings);

}  // namespace browser
