/*
 * Adapts C callbacks and their context to the library's clock, delay and write hooks; the context
 * pointer is kept as given, so it must outlive the hooks.
 */
#include "camlink/SnaplinkTest.h"

#include "camlink/ComPort.h"
#include "platform/Ticks.h"

extern "C" void snaplink_test_set_clock(SnaplinkTickSource tick, SnaplinkDelayHook delay, void* context) {
  if (tick)
    platform::SetTickSource([tick, context] { return tick(context); });
  else
    platform::SetTickSource({});
  if (delay)
    platform::SetDelayHook([delay, context](uint32_t ms) { delay(context, ms); });
  else
    platform::SetDelayHook({});
}

extern "C" void snaplink_test_set_write_observer(SnaplinkWriteObserver observer, void* context) {
  camlink::SetWriteObserver(observer, context);
}
