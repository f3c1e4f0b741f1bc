#pragma once
// The contact sheets' commands, by the program's command numbers (which
// serve as their wx ids); Open and Save are wx's stock ids.

#include <wx/defs.h>

#include <cstdint>

#include "framework/hooks/CommandNumbers.h"

namespace commands {

inline constexpr int32_t kSortName = 604;
inline constexpr int32_t kSortSize = 605;
inline constexpr int32_t kSortDate = 606;
inline constexpr int32_t kSortType = 607;
inline constexpr int32_t kLargeThumbnails = 602;
inline constexpr int32_t kSmallThumbnails = 601;
inline constexpr int32_t kDetails = 603;
inline constexpr int32_t kDeleteSelected = 660;
inline constexpr int32_t kOpenSelected = wxID_OPEN;
inline constexpr int32_t kSaveSheet = wxID_SAVE;

// The disk sheet's.
inline constexpr int32_t kFindList = 32900;
inline constexpr int32_t kProperties = 651;
inline constexpr int32_t kSlideshow = 32965;
inline constexpr int32_t kRename = 33211;
inline constexpr int32_t kRenameAll = 661;
inline constexpr int32_t kWallpaper = 667;
inline constexpr int32_t kUpload = 671;
inline constexpr int32_t kProtectOn = 673;
inline constexpr int32_t kProtectOff = 674;
inline constexpr int32_t kConvert = 663;

// The camera sheet's.
inline constexpr int32_t kDownloadSelected = 670;
inline constexpr int32_t kDownloadAll = 669;
inline constexpr int32_t kRefresh = 668;
inline constexpr int32_t kCameraSettings = 675;

}  // namespace commands
