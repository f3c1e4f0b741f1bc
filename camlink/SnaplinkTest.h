#pragma once
// Test seam of libSnaplink32.so, kept out of the Cam_/Com name table: the
// library carries its own tick count and delay hook, which a test replaces
// here so that time-outs follow the test's clock and waits do not sleep.

#include <stdint.h>

#include "camlink/Snaplink32.h"

extern "C" {

typedef uint32_t (*SnaplinkTickSource)(void* context);
typedef void (*SnaplinkDelayHook)(void* context, uint32_t milliseconds);

// Null functions restore the real clock and sleep.
SNAPLINK32_API void snaplink_test_set_clock(SnaplinkTickSource tick, SnaplinkDelayHook delay, void* context);

}  // extern "C"
