#include "shell/core/CameraMessages.h"

#include "shell/core/CommandStrings.h"

namespace shell {

std::optional<unsigned> CameraErrorMessage(int32_t status, bool deviceConnected) {
  if (!deviceConnected)
    return kStringCannotConnect;
  switch (status) {
    case 1:
    case 250: return 61492;  // the picture's camera information differs
    case 5: return 61489;    // the card is full
    case 251: return 61475;  // no memory card
    case 252: return 61476;  // battery too low
    case 253: return 61474;  // not a Corvane camera
    default: return std::nullopt;
  }
}

void ShowCameraError(int32_t status, bool deviceConnected) {
  if (const auto message = CameraErrorMessage(status, deviceConnected))
    ShowCommandMessage(*message);
}

}  // namespace shell
