#pragma once
// Command numbers of the program's own commands, which the main window's
// menus and every document kind's menus carry.

namespace shell {

inline constexpr int kToolbarCommand = 59392;
inline constexpr int kStatusBarCommand = 59393;
inline constexpr int kIndexCommand = 57666;
inline constexpr int kAboutCommand = 676;
inline constexpr int kOptionsCommand = 33125;
inline constexpr int kCameraSettingsCommand = 675;
inline constexpr int kRefreshCommand = 668;
inline constexpr int kDownloadAllCommand = 669;

}  // namespace shell
