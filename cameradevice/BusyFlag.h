#pragma once
// The photo device's busy flag: one caller at a time drives the camera link.
// The flag is taken with an atomic exchange, so of two threads that try at
// once exactly one gets it; the other is answered "busy" and decides itself
// whether to wait.

#include <atomic>
#include <cstdint>

namespace cameradevice {

// Holds the flag from construction to destruction when it was free.
class BusyHold {
 public:
  explicit BusyHold(std::atomic<int32_t>& flag)
      : flag_(flag), held_(flag.exchange(1, std::memory_order_acquire) == 0) {}
  BusyHold(const BusyHold&) = delete;
  BusyHold& operator=(const BusyHold&) = delete;
  ~BusyHold() {
    if (held_)
      flag_.store(0, std::memory_order_release);
  }

  explicit operator bool() const { return held_; }

 private:
  std::atomic<int32_t>& flag_;
  const bool held_;
};

}  // namespace cameradevice
