#pragma once
// The texts of the camera settings dialog, in a string table this library
// adds to the module's own.

namespace camerasettings {

inline constexpr unsigned kCaptionId = 874;
inline constexpr unsigned kYymmddId = 903;
inline constexpr unsigned kMmddyyId = 904;
inline constexpr unsigned kDdmmyyId = 905;
inline constexpr unsigned kDateDisplayOffId = 906;
inline constexpr unsigned kHq1Id = 907;
inline constexpr unsigned kHq2Id = 908;
inline constexpr unsigned kCannotConnectId = 16011;
inline constexpr unsigned kConnectingId = 34023;
inline constexpr unsigned kEnterCameraNameId = 61484;

// Adds the texts to the module's string tables; safe to repeat.
bool InstallCameraSettingsStrings();

}  // namespace camerasettings
