#pragma once
// The texts the photo device shows, in a string table this library adds to
// the module's own.

namespace cameradevice {

inline constexpr unsigned kClockOutOfStepId = 61473;

// Adds the texts to the module's string tables; safe to repeat.
bool InstallCameraDeviceStrings();

}  // namespace cameradevice
