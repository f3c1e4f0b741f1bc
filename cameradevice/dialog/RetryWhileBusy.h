#pragma once
// Device calls that find the photo device busy (the camera plug-in is using
// it) are tried again after a short pause, for a bounded time.

#include <cstdint>

#include "cameradevice/PhotoDevice.h"
#include "platform/Ticks.h"

namespace camerasettings {

inline constexpr uint32_t kBusyPauseMs = 50;
inline constexpr int32_t kBusyGiveUpMs = 30000;

// Calls `call` until it answers something other than kPhotoBusy or the time
// is up; then `giveUp` (kPhotoBusy) runs and kPhotoBusy is the answer.
template <typename Call, typename GiveUp>
int32_t RetryWhileBusy(Call call, GiveUp giveUp) {
  const uint32_t start = platform::TickCount();
  for (;;) {
    const int32_t status = call();
    if (status != kPhotoBusy)
      return status;
    if (platform::TickDiff(platform::TickCount(), start) >= kBusyGiveUpMs) {
      giveUp(status);
      return status;
    }
    platform::Delay(kBusyPauseMs);
  }
}

}  // namespace camerasettings
