#pragma once
// The camera settings dialog against a simulated camera, with a stand-in for
// the program that records what the dialog asked of it.

#include <string>
#include <vector>

#include "cameradevice/PhotoDeviceTesting.h"
#include "cameradevice/dialog/CameraSettingsHost.h"

namespace camerasettings_test {

class StandInHost : public CameraSettingsHost {
 public:
  explicit StandInHost(PhotoDevice* device) : device_(device) {}

  PhotoDevice* GetPhotoDevice() override { return device_; }
  void ReportCameraError(int32_t status) override { errors.push_back(status); }
  void SetCameraConnected(int connected) override {
    appConnected = connected != 0;
    connectedCalls.push_back(connected);
  }
  bool IsCameraConnected() override { return appConnected; }
  int CheckCameraConnection() override {
    ++connectionChecks;
    return connectionGood;
  }
  void SetStatusText(const char* text) override { statusTexts.emplace_back(text); }
  void CameraSettingsChanged() override { ++settingsChanged; }

  std::vector<int32_t> errors;
  std::vector<int> connectedCalls;
  std::vector<std::string> statusTexts;
  bool appConnected = false;
  int connectionGood = 1;
  int connectionChecks = 0;
  int settingsChanged = 0;

 private:
  PhotoDevice* device_;
};

// The settings a test camera starts with.
inline void GiveSettings(camsim::Camera& camera) {
  camera.SetRegister(35, 5);   // brightness
  camera.SetRegister(41, 1);   // date format YYMMDD
  camera.SetRegister(24, 120); // power-down, normal use
  camera.SetRegister(23, 900); // power-down, connected
  camera.SetRegister(38, 60);  // LCD power-down
  camera.SetRegister(0, 2);    // compression: HQ2
}

}  // namespace camerasettings_test
