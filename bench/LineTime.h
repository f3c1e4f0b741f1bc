#pragma once
// The ideal time of a camera transfer on the paced simulator's line: every
// byte that crossed it in either direction at the line's rate (ten bits a
// byte), the 20 ms look for a switched-off camera before each command, and
// the waits the link prescribes, which WaitLog sleeps for real and adds up.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/camsim/Camera.h"

namespace bench {

inline constexpr double kCheckOffSeconds = 0.020;

struct WaitLog {
  std::mutex mutex;
  uint64_t ms = 0;

  void Delay(uint32_t milliseconds) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ms += milliseconds;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

// A simulated camera whose bytes cross the line at its speed; null when no
// pseudo-terminal could be had.
inline std::unique_ptr<camsim::Camera> StartPacedCamera() {
  camsim::CameraOptions options;
  options.pace = true;
  auto camera = std::make_unique<camsim::Camera>(options);
  return camera->Start() ? std::move(camera) : nullptr;
}

// The ideal seconds of the line's traffic from transcript item `first` on,
// with `waitMs` of prescribed waits.
inline double IdealLineSeconds(const camsim::Camera& camera, size_t first, uint32_t baud, uint64_t waitMs) {
  const camsim::Transcript transcript = camera.GetTranscript();
  uint64_t lineBytes = 0;
  int commands = 0;
  for (size_t i = first; i < transcript.Items().size(); ++i) {
    const camsim::LineItem& item = transcript.Items()[i];
    lineBytes += item.bytes.size();
    commands += item.from == camsim::From::Host && item.kind == camsim::ItemKind::Packet && item.bytes[0] == 0x1B;
  }
  return static_cast<double>(lineBytes) * 10 / baud + commands * kCheckOffSeconds + waitMs / 1000.0;
}

}  // namespace bench
