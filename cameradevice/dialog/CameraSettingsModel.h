#pragma once
// What the "Camera Settings" dialog shows and does, without a window: the
// camera's id and clock and, behind "Options >>>", its LCD brightness, date
// format, three power-save times and picture quality. Reads them from the
// photo device when it opens and writes what the user changed on OK.
//
// A device call that finds the device busy (the camera plug-in is using it)
// is tried again after a short pause, for up to 30 seconds; then the camera
// message is shown.

#include <cstdint>
#include <ctime>
#include <string>

#include "camlink/CamModels.h"

class CameraSettingsHost;
class PhotoDevice;

namespace camerasettings {

// Control ids of the dialog's template.
enum ControlId : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdDefault = 3,
  kIdNoOptions = 5,
  kIdOptions = 299,
  kIdSetToPcTime = 1139,
  kIdDateFormat = 1802,
  kIdCameraId = 1843,
  kIdBrightness = 1844,
  kIdNormalPowerDown = 1845,
  kIdConnectedPowerDown = 1846,
  kIdLcdPowerDown = 1847,
  kIdNormalPowerDownText = 1849,
  kIdConnectedPowerDownText = 1850,
  kIdLcdPowerDownText = 1851,
  kIdQuality = 1852,
  kIdCameraTime = 1873,
  kIdCameraDate = 1874,
};

// Slider ranges; the power-save sliders count steps of this many seconds.
inline constexpr int kPowerDownStep = 30;
inline constexpr int kBrightnessMax = 7;
inline constexpr int kNormalPowerDownMax = 6;
inline constexpr int kConnectedPowerDownMax = 20;
inline constexpr int kLcdPowerDownMax = 6;
inline constexpr int kMaxCameraIdLength = 31;
inline constexpr int kClockTimerMs = 1000;

// Quality list positions and the compression each stands for.
inline constexpr int kQualityHq1 = 0;
inline constexpr int kQualityHq2 = 1;

struct PowerDownSlider {
  int position = 1;
  std::string text;  // seconds
};

// Which controls take input.
struct ControlStates {
  bool cameraIdReadOnly = false;
  bool brightness = false;
  bool dateFormat = false;
  bool normalPowerDown = false;
  bool connectedPowerDown = false;
  bool lcdPowerDown = false;
  bool quality = false;
  bool options = true;  // the "Options >>>" and "Default" buttons
  bool operator==(const ControlStates&) const = default;
};

class CameraSettingsModel {
 public:
  explicit CameraSettingsModel(CameraSettingsHost& host);

  // Connects when needed and reads the camera's settings. False when the
  // dialog must not show (the host has shown why).
  bool Open();

  // Controls as they stand with the options part shown or hidden.
  ControlStates States(bool optionsShown) const;
  bool HasQualityList() const { return camlink::CameraHas(cameraType_, camlink::kFeatureQualityList); }

  // User input.
  void SetCameraIdText(std::string text) { cameraId = std::move(text); }
  void MoveSlider(ControlId slider, int position);
  void SelectDateFormat(int position);
  void SelectQuality(int position);
  // Power-save 180 s, brightness 4, "MMDDYY"; the quality is written at once.
  void Defaults();
  // Writes the computer's time to the camera now; not a change for OK.
  void SetToPcTime();

  // The date and time texts the camera clock shows at `now`.
  void Tick(time_t now);
  // The computer's clock was set: the camera clock is read again.
  void SystemTimeChanged();

  // OK: false keeps the dialog open (the id is empty).
  bool Ok();

  // Values shown.
  std::string cameraId;
  int brightness = 1;
  int dateFormat = 0;
  int quality = kQualityHq1;
  PowerDownSlider normalPowerDown;
  PowerDownSlider connectedPowerDown;
  PowerDownSlider lcdPowerDown;
  std::string dateText;
  std::string timeText;

  bool Changed() const { return changed_; }
  int CameraType() const { return cameraType_; }

 private:
  // The call, again after a pause while the device is busy, up to 30 s.
  template <typename Call>
  int32_t Patiently(Call call);
  void ReadClockOffset();
  void ReadSettings();
  void WriteSettings();
  PowerDownSlider* Slider(ControlId id);

  CameraSettingsHost& host_;
  PhotoDevice* device_ = nullptr;
  int cameraType_ = 0;
  bool hasBrightness_ = false;
  bool changed_ = false;
  // Camera clock minus computer clock, used when more than 5 s.
  int64_t clockOffset_ = 0;
  bool clockOffsetInUse_ = false;
};

}  // namespace camerasettings
