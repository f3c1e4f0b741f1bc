#pragma once
// The texts the settings use (column names, default column lists, "My
// Computer"), in a string table this library adds to the module's own, which
// is searched first.

namespace settings {

inline constexpr unsigned kDiskDetailsDefaultId = 714;
inline constexpr unsigned kCameraDetailsDefaultId = 715;
inline constexpr unsigned kMyComputerId = 61472;

// Adds the texts to the module's string tables; safe to repeat.
bool InstallSettingsStrings();

}  // namespace settings
