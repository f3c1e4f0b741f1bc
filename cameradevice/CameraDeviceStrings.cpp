#include "cameradevice/CameraDeviceStrings.h"

#include <iterator>

#include "platform/module/ModuleStrings.h"

namespace cameradevice {

namespace {

constexpr platform::StringTableEntry kCameraDeviceStrings[] = {
    {kClockOutOfStepId,
     "The Camera's internal clock and the computer's system clock are out of sequence.  Camera clock will be "
     "set to the system clock."},
};

}  // namespace

bool InstallCameraDeviceStrings() {
  return platform::ModuleStrings().Add(kCameraDeviceStrings, std::size(kCameraDeviceStrings));
}

}  // namespace cameradevice
