#pragma once
// The camera's clock counts seconds of local time; the computer's counts
// universal seconds. The bias turns one into the other.

#include <cstdint>
#include <ctime>

namespace cameradevice {

inline constexpr int64_t kSecondsPerDay = 86400;

// Seconds to add to a local-time clock value to get universal time at `now`:
// the zone's offset, daylight saving included when it is in force.
int64_t LocalTimeBias(time_t now);

// The camera clock that shows the computer's time `now`.
inline int64_t CameraClockFor(time_t now) { return static_cast<int64_t>(now) - LocalTimeBias(now); }

// True when the camera clock is a whole day or more away from `now`.
inline bool ClockOutOfStep(int64_t cameraClock, time_t now) {
  const int64_t difference = cameraClock + LocalTimeBias(now) - static_cast<int64_t>(now);
  return difference >= kSecondsPerDay || difference <= -kSecondsPerDay;
}

}  // namespace cameradevice
