#pragma once
// The photo device against simulated cameras: the link tests' ports and
// clock, the options the device reads, and cameras of a chosen type whose
// clock shows the computer's time.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camlink/TransferTestSupport.h"
#include "cameradevice/CameraClock.h"
#include "cameradevice/PhotoDevice.h"
#include "framework/settings/AppSettings.h"
#include "imagecore/base/MemoryFile.h"
#include "platform/MessageBox.h"
#include "platform/Ticks.h"

namespace photodevice_test {

// Registers the tests set directly.
inline constexpr int kRegClock = 2;
inline constexpr int kRegPictureCount = 10;
inline constexpr int kRegPictureSize = 12;
inline constexpr int kRegThumbnailSize = 13;
inline constexpr int kRegBatteryLevel = 16;
inline constexpr int kRegCameraId = 22;
inline constexpr int kRegModelCode = 27;
inline constexpr int kRegMaker = 48;
inline constexpr int kRegMemoryInfo = 67;
inline constexpr int kRegFileName = 79;
inline constexpr int kRegFolderNumber = 83;

// A model code of each camera type the tests use.
inline const char* ModelOfType(int type) {
  switch (type) {
    case 2: return "LU-100";
    case 3: return "LU-200";
    case 4: return "LU-210";
    case 5: return "LU-300";
    case 8: return "LU-500";
    case 9: return "LU-600";
    case 12: return "LU-XR";
    default: return "??";
  }
}

// A text register's bytes: the text and its zero.
inline std::vector<uint8_t> Text(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// Every byte of a memory file.
inline std::vector<uint8_t> Contents(MemoryFile& file) {
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
  file.Seek(kSeekStart, 0);
  EXPECT_EQ(file.Read(bytes.data(), static_cast<int32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
  return bytes;
}

class PhotoDeviceTest : public camlink_test::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // Every wait, the device's and the link's, moves the test clock and is noted.
    platform::SetDelayHook([this](uint32_t ms) {
      waits_.push_back(ms);
      clock_.Advance(ms);
    });
    platform::ClearMessageBoxScript();
    PhotoDevice::UseSettings(&settings_);
  }

  void TearDown() override {
    device_.reset();
    PhotoDevice::UseSettings(nullptr);
    platform::SetDelayHook({});
    platform::ClearMessageBoxScript();
    LinkTest::TearDown();
  }

  // A camera of `type` on `port` whose clock shows the computer's time.
  camsim::Camera& AddTypedCamera(int port, int type = 4, camsim::CameraOptions options = {}) {
    camsim::Camera& camera = AddCamera(port, options);
    camera.SetData(kRegModelCode, Text(ModelOfType(type)));
    camera.SetRegister(kRegClock, static_cast<uint32_t>(cameradevice::CameraClockFor(time(nullptr))));
    return camera;
  }

  // Connects with the options' port and speed code.
  int32_t ConnectWith(int port, int speedCode) {
    settings_.comPort = static_cast<uint32_t>(port);
    settings_.baudRate = static_cast<uint32_t>(speedCode);
    return device_->Connect();
  }

  // A camera of `type` on COM1, connected at speed code 5.
  camsim::Camera& Connected(int type = 4, camsim::CameraOptions options = {}) {
    camsim::Camera& camera = AddTypedCamera(1, type, options);
    EXPECT_EQ(ConnectWith(1, 5), kPhotoOk);
    camlink_test::Settle(camera);
    return camera;
  }

  AppSettings settings_{"Software", "Corvane Japan", "Snapdeck Suite", "", ""};
  std::unique_ptr<PhotoDevice> device_ = std::make_unique<PhotoDevice>();
  std::vector<uint32_t> waits_;
};

}  // namespace photodevice_test
