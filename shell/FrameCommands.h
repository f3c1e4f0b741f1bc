#pragma once
// Command numbers of the main window's own menu items, which every document
// kind's menus carry too.

namespace shell {

inline constexpr int kToolbarCommand = 59392;
inline constexpr int kStatusBarCommand = 59393;
inline constexpr int kIndexCommand = 57666;
inline constexpr int kAboutCommand = 676;

}  // namespace shell
