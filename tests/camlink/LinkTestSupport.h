#pragma once
// The link library against simulated cameras on COM1 to COM4.
//
// The platform's clock, which the library shares with the test, is replaced
// by one that runs at wall-clock speed while any camera has something to do,
// and many times faster once every camera has waited for the host for a while
// with nothing on its way in either direction: then nothing the camera does
// can depend on the time, so the library's time-outs pass quickly without
// changing what happens on the line. Waits the library prescribes (the
// platform's delay hook) only move this clock; the serial ports' write
// observer tells it when the host wrote.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "camlink/Snaplink32.h"
#include "platform/SerialPort.h"
#include "platform/Ticks.h"
#include "tools/camsim/Camera.h"

namespace camlink_test {

class TestClock {
 public:
  static constexpr int kFastFactor = 20;
  // Bytes just written may reach the other end a little later: the clock runs
  // at wall-clock speed this long after anything went on the line.
  static constexpr std::chrono::milliseconds kSettle{50};

  TestClock() {
    platform::SetTickSource([this] { return Now(); });
    platform::SetDelayHook([this](uint32_t ms) { Advance(ms); });
    platform::SerialPort::SetWriteObserver([this](size_t) { Wrote(); });
  }
  ~TestClock() {
    platform::SerialPort::SetWriteObserver({});
    platform::SetDelayHook({});
    platform::SetTickSource({});
  }

  void Watch(const camsim::Camera* camera) {
    std::lock_guard<std::mutex> lock(mutex_);
    cameras_.push_back(camera);
  }

  // Off: the clock keeps to wall-clock speed, for tests that look at the time
  // closely.
  void SetFast(bool fast) {
    std::lock_guard<std::mutex> lock(mutex_);
    fast_ = fast;
  }

  // Moves the clock on by `ms` at once.
  void Advance(uint32_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    virtualUs_ += uint64_t{ms} * 1000;
  }

  uint32_t Now() {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto real = std::chrono::steady_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(real - lastReal_).count();
    lastReal_ = real;
    bool quiet = fast_ && real - lastHostWrite_ >= kSettle;
    for (const camsim::Camera* camera : cameras_)
      quiet = quiet && camera->Quiescent() && real - camera->LastActivity() >= kSettle;
    virtualUs_ += static_cast<uint64_t>(us) * (quiet ? kFastFactor : 1);
    return static_cast<uint32_t>(kStart + virtualUs_ / 1000);
  }

 private:
  // The clock starts near the wrap of the 32-bit tick count.
  static constexpr uint32_t kStart = 0xFFFF0000u;

  void Wrote() {
    std::lock_guard<std::mutex> lock(mutex_);
    lastHostWrite_ = std::chrono::steady_clock::now();
  }

  std::mutex mutex_;
  std::vector<const camsim::Camera*> cameras_;
  std::chrono::steady_clock::time_point lastReal_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastHostWrite_{};
  bool fast_ = true;
  uint64_t virtualUs_ = 0;
};

// Waits until the camera has taken in everything sent to it.
inline void Settle(const camsim::Camera& camera) {
  for (int settled = 0, i = 0; settled < 2 && i < 1000; ++i) {
    settled = camera.Quiescent() ? settled + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

inline camsim::Transcript SettledTranscript(const camsim::Camera& camera) {
  Settle(camera);
  return camera.GetTranscript();
}

// Every port starts missing; a test puts cameras on the ones it needs.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int port = 1; port <= 4; ++port)
      SetPortPath(port, "/nonexistent/com" + std::to_string(port));
    Cam_reset_dll();
  }

  void TearDown() override {
    Cam_reset_dll();
    for (int port = 1; port <= 4; ++port)
      unsetenv(("SNAPDECK_COM" + std::to_string(port)).c_str());
  }

  static void SetPortPath(int port, const std::string& path) {
    setenv(("SNAPDECK_COM" + std::to_string(port)).c_str(), path.c_str(), 1);
  }

  camsim::Camera& AddCamera(int port, camsim::CameraOptions options = {}) {
    cameras_.push_back(std::make_unique<camsim::Camera>(options));
    camsim::Camera& camera = *cameras_.back();
    EXPECT_TRUE(camera.Start());
    SetPortPath(port, camera.DevicePath());
    clock_.Watch(&camera);
    return camera;
  }

  // A camera on COM1 with an open session at `speedIndex`, which has taken in
  // all the session's bytes.
  camsim::Camera& OpenSession(camsim::CameraOptions options = {}, int speedIndex = 5) {
    camsim::Camera& camera = AddCamera(1, options);
    EXPECT_EQ(Cam_set_speed(speedIndex), kCamOk);
    EXPECT_EQ(Cam_set_port(1), 1);
    EXPECT_EQ(Cam_session_enabled(1), kCamOk);
    Settle(camera);
    return camera;
  }

  TestClock clock_;
  std::vector<std::unique_ptr<camsim::Camera>> cameras_;
};

}  // namespace camlink_test
