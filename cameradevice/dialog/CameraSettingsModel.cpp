/*
 * Keeps a working copy of the camera's settings between one read at opening and one write on OK.
 * Open finds or makes the connection, then fills the public values from the device. The input
 * methods alter those values and set changed_, which Ok consults before it writes. Defaults and
 * SetToPcTime also reach the camera at once. The clock is not polled: Tick derives its texts from
 * the computer's time plus an offset measured once. Open must have succeeded before the methods
 * that use device_ are called, since it sets that pointer.
 */
#include "cameradevice/dialog/CameraSettingsModel.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "cameradevice/CameraClock.h"
#include "cameradevice/PhotoDevice.h"
#include "cameradevice/dialog/CameraSettingsHost.h"
#include "cameradevice/dialog/CameraSettingsStrings.h"
#include "cameradevice/dialog/RetryWhileBusy.h"
#include "fileformats/PropertyDates.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/TextString.h"

namespace camerasettings {

namespace {

// Seconds at which a slider reaches its far end: 180 / 30 = 6 and 600 / 30 = 20. They must agree
// with the position limits in the header, so change both together.
constexpr int kMaxNormalPowerDownSeconds = 180;
constexpr int kMaxConnectedPowerDownSeconds = 600;
constexpr int kMaxLcdPowerDownSeconds = 180;
// Gives 6 * 30 = 180 s, and lies within the range of all three power-save sliders.
constexpr int kDefaultPowerDownPosition = 6;
constexpr int kDefaultBrightness = 4;
constexpr int kDateFormatMmddyy = 2;
constexpr int kLastDateFormat = 3;
constexpr int kCompressionHq1 = 3;
constexpr int kCompressionHq2 = 2;
constexpr int64_t kClockOffsetShownAbove = 5;

std::string LoadText(unsigned id) {
  TextString text;
  text.LoadString(id);
  return text.Text();
}

void ShowText(unsigned id) { ShowMessage(LoadText(id).c_str()); }

bool HasDateFormat(int type) { return camlink::CameraHas(type, camlink::kFeatureDateFormatSetting); }

// The position is rounded down and kept in range, while the text keeps the exact seconds read.
// With the normal limits, 200 s gives position 6 and text "200", 45 s gives 1 and "45", and 0 s
// gives 1 and "0".
PowerDownSlider SliderFor(int seconds, int shownUpTo, int maxPosition) {
  const int position = std::clamp(std::min(seconds, shownUpTo) / kPowerDownStep, 1, maxPosition);
  return {position, std::to_string(seconds)};
}

}  // namespace

CameraSettingsModel::CameraSettingsModel(CameraSettingsHost& host) : host_(host) {
  InstallCameraSettingsStrings();
}

template <typename Call>
int32_t CameraSettingsModel::Patiently(Call call) {
  // Giving up already reports kPhotoBusy to the host, so callers leave that status out of their
  // own reports.
  return RetryWhileBusy(call, [this](int32_t status) { host_.ReportCameraError(status); });
}

bool CameraSettingsModel::Open() {
  device_ = host_.GetPhotoDevice();
  if (!device_) {
    host_.ReportCameraError(kPhotoNotConnected);
    return false;
  }
  // Taken before the check below, which can find the connection lost. The failure branch needs the
  // earlier state.
  const bool wasConnected = device_->IsConnected() != 0;
  if (wasConnected)
    host_.CheckCameraConnection();
  // Both the host's record and the device must say connected; if either disagrees, a new
  // connection is made.
  if (!host_.IsCameraConnected() || !device_->IsConnected()) {
    host_.SetStatusText(LoadText(kConnectingId).c_str());
    const int32_t status = Patiently([&] { return device_->Connect(); });
    // Cleared before the status is examined, so the text goes away on failure as well.
    host_.SetStatusText("");
    if (status != kPhotoOk) {
      // If the device was connected at the start, the host's check has already told the user of
      // the loss, so a failed reconnection stays silent here.
      if (!wasConnected && status != kPhotoBusy)  // busy was reported when given up
        host_.ReportCameraError(status);
      return false;
    }
    host_.SetCameraConnected(1);
  }
  char id[PhotoDevice::kTextSize] = {};
  // The id is the one reading that Open insists on. When a later one fails, the value concerned
  // keeps what it had.
  const int32_t status = Patiently([&] { return device_->GetCameraId(id); });
  if (status != kPhotoOk) {
    if (status != kPhotoBusy)
      host_.ReportCameraError(status);
    return false;
  }
  cameraId = id;
  // Must come before ReadSettings, which picks its readings by camera type.
  cameraType_ = device_->GetCameraType();
  ReadSettings();
  ReadClockOffset();
  return true;
}

void CameraSettingsModel::ReadSettings() {
  int32_t value = 0;
  hasBrightness_ = device_->HasLcdBrightness();
  if (hasBrightness_ && device_->GetLcdBrightness(&value) == kPhotoOk)
    brightness = std::clamp(value, 1, kBrightnessMax);
  if (HasDateFormat(cameraType_) && Patiently([&] { return device_->GetLcdDateFormat(&value); }) == kPhotoOk)
    dateFormat = std::clamp(value, 0, kLastDateFormat);
  int32_t normal = 0, connected = 0;
  // One call delivers both times, so the two sliders are updated together or not at all.
  if (Patiently([&] { return device_->GetPowerDown(&normal, &connected); }) == kPhotoOk) {
    normalPowerDown = SliderFor(normal, kMaxNormalPowerDownSeconds, kNormalPowerDownMax);
    connectedPowerDown = SliderFor(connected, kMaxConnectedPowerDownSeconds, kConnectedPowerDownMax);
  }
  if (Patiently([&] { return device_->GetLcdPowerDown(&value); }) == kPhotoOk)
    lcdPowerDown = SliderFor(value, kMaxLcdPowerDownSeconds, kLcdPowerDownMax);
  // Anything other than kCompressionHq1 is shown as HQ2.
  if (HasQualityList() && device_->GetCompression(&value) == kPhotoOk)
    quality = value == kCompressionHq1 ? kQualityHq1 : kQualityHq2;
}

void CameraSettingsModel::ReadClockOffset() {
  int32_t camera = 0;
  if (Patiently([&] { return device_->GetCameraTime(&camera); }) != kPhotoOk)
    return;
  const time_t now = time(nullptr);
  // Computed in 64 bits, positive when the camera is ahead. A difference of 5 s is ignored and the
  // computer's time shown; 6 s either way puts the offset in use.
  clockOffset_ = camera + cameradevice::LocalTimeBias(now) - static_cast<int64_t>(now);
  clockOffsetInUse_ = std::llabs(clockOffset_) > kClockOffsetShownAbove;
}

ControlStates CameraSettingsModel::States(bool optionsShown) const {
  const int type = cameraType_;
  ControlStates states;
  states.cameraIdReadOnly = !camlink::CameraHas(type, camlink::kFeatureSettableId);
  states.options = camlink::CameraHas(type, camlink::kFeatureOptions);
  // With the options part hidden, its controls stay at their false defaults and take no input.
  if (!optionsShown)
    return states;
  states.dateFormat = HasDateFormat(type);
  states.lcdPowerDown = camlink::CameraHas(type, camlink::kFeatureLcdPowerDown);
  // The camera type must offer the feature and the device must have confirmed it in ReadSettings.
  states.brightness = camlink::CameraHas(type, camlink::kFeatureLcdBrightness) && hasBrightness_;
  states.normalPowerDown = states.connectedPowerDown = camlink::CameraHas(type, camlink::kFeaturePowerDown);
  states.quality = HasQualityList();
  return states;
}

// Returns null for an id that is not a power-save slider, which MoveSlider takes as nothing to do.
PowerDownSlider* CameraSettingsModel::Slider(ControlId id) {
  switch (id) {
    case kIdNormalPowerDown: return &normalPowerDown;
    case kIdConnectedPowerDown: return &connectedPowerDown;
    case kIdLcdPowerDown: return &lcdPowerDown;
    default: return nullptr;
  }
}

void CameraSettingsModel::MoveSlider(ControlId slider, int position) {
  if (slider == kIdBrightness) {
    brightness = std::clamp(position, 1, kBrightnessMax);
    changed_ = true;
    return;
  }
  PowerDownSlider* powerDown = Slider(slider);
  if (!powerDown)
    return;
  // The LCD slider shares the normal limit, as both end at 6. If those ranges ever differ, it
  // needs its own case here.
  const int maxPosition = slider == kIdConnectedPowerDown ? kConnectedPowerDownMax : kNormalPowerDownMax;
  powerDown->position = std::clamp(position, 1, maxPosition);
  // Once moved, the text follows the position instead of the seconds read: position 7 shows "210".
  powerDown->text = std::to_string(powerDown->position * kPowerDownStep);
  changed_ = true;
}

void CameraSettingsModel::SelectDateFormat(int position) {
  dateFormat = std::clamp(position, 0, kLastDateFormat);
  changed_ = true;
}

void CameraSettingsModel::SelectQuality(int position) {
  quality = position == kQualityHq1 ? kQualityHq1 : kQualityHq2;
  changed_ = true;
}

void CameraSettingsModel::Defaults() {
  // Going through MoveSlider sets the seconds text along with the position.
  for (ControlId id : {kIdNormalPowerDown, kIdConnectedPowerDown, kIdLcdPowerDown})
    MoveSlider(id, kDefaultPowerDownPosition);
  brightness = kDefaultBrightness;
  dateFormat = kDateFormatMmddyy;
  if (HasQualityList()) {
    // Sent straight to the camera, so a later Cancel does not take it back. The other defaults
    // wait for Ok.
    Patiently([&] { return device_->SetCompression(kCompressionHq1); });
    quality = kQualityHq1;
  }
  changed_ = true;
}

void CameraSettingsModel::SetToPcTime() {
  const time_t now = time(nullptr);
  device_->SetCameraTime(static_cast<int32_t>(cameradevice::CameraClockFor(now)));
  // Must be dropped before Tick, which would otherwise still add the old difference.
  clockOffsetInUse_ = false;
  Tick(now);
}

void CameraSettingsModel::Tick(time_t now) {
  // With an offset of 3600 in use, the texts run one hour ahead of the computer.
  const time_t shown = clockOffsetInUse_ ? static_cast<time_t>(now + clockOffset_) : now;
  tm local{};
  localtime_r(&shown, &local);
  char text[kLocaleTextSize];
  // One buffer can serve both calls because the std::string members hold their own copies.
  dateText = FormatLocaleDate(text, sizeof text, local, kLocaleShortDate);
  timeText = FormatLocaleTime(text, sizeof text, local, 0);
}

void CameraSettingsModel::SystemTimeChanged() {
  // Without an offset the texts follow the computer's clock anyway, so there is nothing to measure
  // again.
  if (clockOffsetInUse_)
    ReadClockOffset();
}

bool CameraSettingsModel::Ok() {
  if (cameraId.empty()) {
    ShowText(kEnterCameraNameId);
    return false;
  }
  char id[PhotoDevice::kTextSize] = {};
  // SetCameraIdText does not set changed_, so an edited id is detected here by comparing it with
  // the camera's present one.
  if (Patiently([&] { return device_->GetCameraId(id); }) == kPhotoOk && cameraId != id)
    changed_ = true;
  if (!changed_)
    return true;
  if (!host_.CheckCameraConnection()) {
    ShowText(kCannotConnectId);
    // True closes the dialog although nothing was written; false is kept for the empty id.
    return true;
  }
  WriteSettings();
  return true;
}

void CameraSettingsModel::WriteSettings() {
  const int compression = quality == kQualityHq1 ? kCompressionHq1 : kCompressionHq2;
  // The writes run in this order and the first failure ends them. The lambdas capture by
  // reference, so the array must not outlive this call.
  const std::function<int32_t()> writes[] = {
      [&] { return device_->SetCameraId(cameraId.c_str()); },
      [&] { return device_->SetLcdBrightness(brightness); },
      [&] { return device_->SetLcdDateFormat(dateFormat); },
      [&] {
        return device_->SetPowerDown(normalPowerDown.position * kPowerDownStep,
                                     connectedPowerDown.position * kPowerDownStep);
      },
      [&] { return device_->SetLcdPowerDown(lcdPowerDown.position * kPowerDownStep); },
      [&] { return HasQualityList() ? device_->SetCompression(compression) : kPhotoOk; },
  };
  for (const auto& write : writes) {
    if (!device_->IsConnected())
      break;
    const int32_t status = Patiently(write);
    if (status != kPhotoOk) {
      // A lost connection is left to the message after the loop, and busy was reported by
      // Patiently, so the user gets one message per failure.
      if (device_->IsConnected() && status != kPhotoBusy)
        host_.ReportCameraError(status);
      break;
    }
  }
  // Runs even after an early stop, since some writes may already have reached the camera.
  host_.CameraSettingsChanged();
  if (!device_->IsConnected())
    ShowText(kCannotConnectId);
}

}  // namespace camerasettings
