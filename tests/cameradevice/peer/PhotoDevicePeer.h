#pragma once
// A second module that knows the photo device only by its header, as the
// camera plug-in does: it calls every virtual operation through a base pointer.

#include <cstdint>

#include "cameradevice/PhotoDevice.h"

// Number of operations PhotoDevicePeerCallAll calls, the destructor last.
inline constexpr int kPeerCalls = 20;

// Calls each virtual operation in slot order with fixed arguments, storing
// the results (0 for those without one), and deletes the device through
// its base.
extern "C" __attribute__((visibility("default"))) void PhotoDevicePeerCallAll(PhotoDevice* device,
                                                                              int32_t* results);
