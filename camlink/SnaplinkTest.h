#pragma once
// Test seam of libSnaplink32.so, kept out of the Cam_/Com name table: the
// library carries its own tick count and delay hook, which a test replaces
// here so that time-outs follow the test's clock and waits do not sleep; and
// it tells the test when it writes to the port.

#include <stdint.h>

#include "camlink/Snaplink32.h"

extern "C" {

typedef uint32_t (*SnaplinkTickSource)(void* context);
typedef void (*SnaplinkDelayHook)(void* context, uint32_t milliseconds);

// Null functions restore the real clock and sleep.
SNAPLINK32_API void snaplink_test_set_clock(SnaplinkTickSource tick, SnaplinkDelayHook delay, void* context);

// Called after every write to the port with the number of bytes written, so
// that a test knows bytes are on their way before the other end sees them.
typedef void (*SnaplinkWriteObserver)(void* context, int count);
SNAPLINK32_API void snaplink_test_set_write_observer(SnaplinkWriteObserver observer, void* context);

}  // extern "C"
