#include "platform/Ticks.h"

#include <mutex>
#include <time.h>

namespace platform {
namespace {

std::mutex g_hookMutex;
std::function<uint32_t()> g_tickSource;
std::function<void(uint32_t)> g_delayHook;

uint32_t RealTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void RealDelay(uint32_t milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace

uint32_t TickCount() {
  std::function<uint32_t()> source;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    source = g_tickSource;
  }
  return source ? source() : RealTickCount();
}

void SetTickSource(std::function<uint32_t()> source) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_tickSource = std::move(source);
}

void Delay(uint32_t milliseconds) {
  std::function<void(uint32_t)> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_delayHook;
  }
  if (hook)
    hook(milliseconds);
  else
    RealDelay(milliseconds);
}

void SetDelayHook(std::function<void(uint32_t)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_delayHook = std::move(hook);
}

}  // namespace platform
