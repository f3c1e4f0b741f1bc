#pragma once
// The notices of changed options that the options sheet sends to every
// window inside the main window (framework/app/SettingsChangedEvent.h).

namespace framework {

inline constexpr int kDisplayOptionsChanged = 1274;
inline constexpr int kDetailsOptionsChanged = 1275;
inline constexpr int kDownloadOptionsChanged = 1276;
inline constexpr int kWallpaperOptionsChanged = 1277;
inline constexpr int kSlideshowOptionsChanged = 1278;
inline constexpr int kJpegOptionsChanged = 1279;

}  // namespace framework
