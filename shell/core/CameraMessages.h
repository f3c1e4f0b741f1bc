#pragma once
// The message a camera status gives the user, by the photo device's codes.

#include <cstdint>
#include <optional>

#include "browser/core/BrowserStrings.h"

namespace shell {

inline constexpr unsigned kStringCannotConnect = browser::kStringCannotConnect;

// The string id of the status's message; while the device is not connected
// always the connection message; none for a status without one.
std::optional<unsigned> CameraErrorMessage(int32_t status, bool deviceConnected);

// Shows the status's message in a box; nothing for a status without one.
void ShowCameraError(int32_t status, bool deviceConnected);

}  // namespace shell
