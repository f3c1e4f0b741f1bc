#include "cameradevice/CameraClock.h"

namespace cameradevice {

int64_t LocalTimeBias(time_t now) {
  tm local{};
  if (localtime_r(&now, &local) == nullptr)
    return 0;
  return -static_cast<int64_t>(local.tm_gmtoff);
}

}  // namespace cameradevice
