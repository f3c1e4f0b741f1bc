#pragma once
// Millisecond tick count and the waits the program prescribes.

#include <cstdint>
#include <functional>

namespace platform {

// 32-bit milliseconds of CLOCK_MONOTONIC; wraps after about 49 days.
uint32_t TickCount();

// True when tick `a` lies after `b`, across a wrap of the counter.
inline bool TickAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// Milliseconds from `from` to `to`, negative when `to` lies before `from`.
inline int32_t TickDiff(uint32_t to, uint32_t from) { return static_cast<int32_t>(to - from); }

// Replaces the tick source (tests drive a clock of their own); an empty
// function restores the real clock.
void SetTickSource(std::function<uint32_t()> source);

// Sleeps for the given milliseconds through the delay hook.
void Delay(uint32_t milliseconds);

// Replaces the delay hook (tests advance a fake clock instead of sleeping);
// an empty function restores the real sleep.
void SetDelayHook(std::function<void(uint32_t)> hook);

}  // namespace platform
