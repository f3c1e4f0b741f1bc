// The photo device's session: connecting with the port and speed from the
// options, the checks a camera must pass, the camera type and the clock.

#include <cstring>
#include <ctime>

#include "cameradevice/CameraClock.h"
#include "cameradevice/CameraDeviceStrings.h"
#include "cameradevice/PhotoDevice.h"
#include "camlink/CamModels.h"
#include "camlink/Snaplink32.h"
#include "framework/settings/AppSettings.h"
#include "imagecore/base/AppHelpers.h"
#include "platform/Ticks.h"

namespace {

// Shared by all photo devices and not owned. While it is null, Connect uses the port and speed
// code already held in the device and stores nothing back.
AppSettings* g_settings = nullptr;

constexpr char kMakerWord[] = "CORVANE";
// A prefix match: the seventh letter of kMakerWord and whatever follows it are not compared.
constexpr size_t kMakerCompared = 6;
constexpr int32_t kFirstLowBattery = 1;
constexpr int32_t kLastLowBattery = 5;
constexpr uint32_t kNoCard = 0;

// The pause before the session opens at a speed code.
uint32_t SettleMs(int32_t speedCode, bool wasConnected) {
  // Codes 4 and up wait five seconds whatever came before; the slower ones wait longer only when a
  // session was open.
  if (speedCode >= 4)
    return 5000;
  return wasConnected ? 2000 : 1000;
}

bool ClosesSession(int32_t status) {
  return status == kPhotoNotSupported || status == kPhotoNotConnected || status == kCamRetriesUsedUp ||
         status == kCamNoAnswer;
}

}  // namespace

PhotoDevice::PhotoDevice() { cameradevice::InstallCameraDeviceStrings(); }

PhotoDevice::~PhotoDevice() {
  if (connected_.load(std::memory_order_relaxed))
    EnableSession(0);
}

void PhotoDevice::UseSettings(AppSettings* settings) { g_settings = settings; }

int32_t PhotoDevice::ReservedA() { return 0; }

int32_t PhotoDevice::ReservedB(int32_t) { return 0; }

int32_t PhotoDevice::IsConnected() { return connected_.load(std::memory_order_relaxed); }

// Changes the caller's status in place. A bare -1 is first exchanged for Cam_error(), unless the
// model has kFeatureKeepsFailures, because the test below needs the real code to tell whether the
// session is lost.
void PhotoDevice::CheckResult(int32_t& status) {
  if (status == -1 && !Has(camlink::kFeatureKeepsFailures))
    status = Cam_error();
  if (ClosesSession(status)) {
    connected_.store(0, std::memory_order_relaxed);
    Cam_session_enabled(0);
  }
}

// Speed code 0 means search. Code 2 is tried first, and if that fails the search ends with its
// status. Then codes 5 down to 1 are tried until one works: a camera that fails at 5 and 4 but
// answers at 3 is tried at 2, 5, 4, 3 and stays at 3.
int32_t PhotoDevice::Connect() {
  fileNamesFailed_.store(0, std::memory_order_relaxed);
  // Settings, when present, replace values given earlier through SetLinkSettings.
  if (g_settings) {
    linkPort_ = static_cast<int32_t>(g_settings->comPort);
    linkSpeedCode_ = static_cast<int32_t>(g_settings->baudRate);
  }
  const int32_t port = linkPort_;
  int32_t speedCode = linkSpeedCode_;
  if (speedCode != 0) {
    if (const int32_t status = TryConnect(port, speedCode))
      return status;
  } else {
    if (const int32_t status = TryConnect(port, 2))
      return status;
    // The fastest code that works.
    for (speedCode = 5;; --speedCode) {
      const int32_t status = TryConnect(port, speedCode);
      if (status == kPhotoOk)
        break;
      // Code 1 is the last to try, so its failure becomes the result of the search.
      if (speedCode == 1)
        return status;
    }
  }
  connected_.store(1, std::memory_order_relaxed);
  // The speed found is saved so that the next Connect goes straight to it instead of searching. A
  // speed chosen beforehand is left as it is.
  if (linkSpeedCode_ == 0 && g_settings) {
    g_settings->baudRate = static_cast<uint32_t>(speedCode);
    g_settings->MarkDirty();
  }
  return kPhotoOk;
}

// Clearing the flag first makes TryConnect treat this as a new connection, so the camera type and
// clock are checked again.
int32_t PhotoDevice::Reconnect() {
  connected_.store(0, std::memory_order_relaxed);
  return Connect();
}

// Hands back the reason it was given; the result of closing the session is dropped.
int32_t PhotoDevice::Refuse(int32_t status) {
  connected_.store(0, std::memory_order_relaxed);
  EnableSession(0);
  return status;
}

int32_t PhotoDevice::TryConnect(int32_t port, int32_t speedCode) {
  // Read once at the start, since it sets the length of the pause below and decides at the end
  // whether the clock is checked.
  const bool wasConnected = connected_.load(std::memory_order_relaxed) != 0;
  // Any session still open goes first, so the camera is back at its starting
  // speed (closing a closed link does nothing).
  EnableSession(0);
  // From here the old session is gone: a failure leaves the device not connected.
  int32_t status = ResetLink();
  // Reset, pause, speed, port, session: each step runs only if the one before it succeeded, and
  // the first failure is the status refused with.
  if (status == kPhotoOk) {
    platform::Delay(SettleMs(speedCode, wasConnected));
    status = SetLinkSpeed(speedCode);
  }
  if (status == kPhotoOk)
    status = SetLinkPort(port);
  if (status == kPhotoOk)
    status = EnableSession(1);
  if (status != kPhotoOk)
    return Refuse(status);

  char maker[kTextSize] = {};
  status = GetMaker(maker);
  // A camera that gives no maker text passes.
  if (status == kPhotoOk && maker[0] != '\0' && std::strncmp(maker, kMakerWord, kMakerCompared) != 0)
    return Refuse(kPhotoNotMaker);
  if (status != kPhotoOk && status != kCamRefusedForNow)
    return Refuse(status);
  if (CheckBattery() == kPhotoLowBattery)
    return Refuse(kPhotoLowBattery);
  // A failed memory query refuses the camera, whereas a battery level that cannot be read lets it
  // pass.
  CamMemoryInfo memory{};
  status = Drive(false, [&] { return Cam_get_memory_info(&memory); });
  if (status == kPhotoOk && memory.cardState == kNoCard)
    return Refuse(kPhotoNoCard);
  if (status != kPhotoOk)
    return Refuse(status);
  DetectCameraType();
  // A further speed trial on a connected camera ends here, so a search does not repeat the clock
  // check at each speed.
  if (wasConnected)
    return kPhotoOk;
  // Must follow DetectCameraType, which asks the camera only while this flag is clear.
  connected_.store(1, std::memory_order_relaxed);
  SynchronizeClock();
  return kPhotoOk;
}

// Returns nothing, so a clock that cannot be read or set does not fail the connection.
void PhotoDevice::SynchronizeClock() {
  int32_t camera = 0;
  if (GetCameraTime(&camera) != kPhotoOk)
    return;
  const time_t now = time(nullptr);
  if (!cameradevice::ClockOutOfStep(camera, now))
    return;
  TextString text;
  text.LoadString(cameradevice::kClockOutOfStepId);
  ShowMessage(text.Text());
  SetCameraTime(static_cast<int32_t>(cameradevice::CameraClockFor(now)));
}

// Once connected, this gives the stored type without a link call. If the query fails, the earlier
// type stays.
int32_t PhotoDevice::DetectCameraType() {
  if (connected_.load(std::memory_order_relaxed))
    return GetCameraType();
  char code[kTextSize] = {};
  const int32_t status = Drive(false, [&] { return Cam_get_cam_type(code); });
  if (status == kPhotoOk)
    cameraType_.store(camlink::CameraTypeOfModel(code, GetCameraType()), std::memory_order_relaxed);
  return GetCameraType();
}

int32_t PhotoDevice::GetCameraTypeText(char* buffer) {
  return Drive(true, [&] { return Cam_get_cam_type(buffer); });
}

int32_t PhotoDevice::ResetLink() {
  return Drive(false, [&] {
    // A reset lets GetPictureFileName query again after an earlier failure.
    fileNamesFailed_.store(0, std::memory_order_relaxed);
    return Cam_reset_dll();
  });
}

int32_t PhotoDevice::SetLinkSpeed(int32_t speedCode) {
  // Codes 1 to 5 pass unchanged; 0, 9 or a negative one becomes 6.
  const int32_t code = speedCode >= 1 && speedCode <= 5 ? speedCode : 6;
  return Drive(false, [&] { return Cam_set_speed(code); });
}

int32_t PhotoDevice::SetLinkPort(int32_t port) {
  const int32_t asked = port >= 0 && port <= 3 ? port : 4;
  int32_t found = -1;
  const int32_t status = Drive(false, [&] {
    found = Cam_set_port(asked);
    // A positive result is the port in use; for 0 or less the reason comes from Cam_error().
    return found > 0 ? kPhotoOk : Cam_error();
  });
  // Port 0 leaves the choice to the link, and the port it found is saved for the next Connect.
  if (status == kPhotoOk && asked == 0 && g_settings) {
    g_settings->comPort = static_cast<uint32_t>(found);
    g_settings->MarkDirty();
  }
  return status;
}

int32_t PhotoDevice::GetMaker(char* buffer) {
  return Drive(false, [&] { return Cam_get_maker(buffer); });
}

int32_t PhotoDevice::EnableSession(int32_t on) {
  return Drive(false, [&] { return Cam_session_enabled(on); });
}

int32_t PhotoDevice::CheckBattery() {
  int32_t level = -1;
  Drive(false, [&] {
    // Narrowing to 16 bits turns 0xFFFF into -1, which lies outside the low range of 1 to 5 and so
    // counts as a good battery.
    level = static_cast<int16_t>(Cam_get_battery_status());
    return kPhotoOk;
  });
  return level >= kFirstLowBattery && level <= kLastLowBattery ? kPhotoLowBattery : kPhotoOk;
}

int32_t PhotoDevice::GetCameraId(char* buffer) {
  return Drive(true, [&] {
    char id[kTextSize] = {};
    int32_t status = Cam_get_id(id);
    if (status == kCamRefusedForNow)  // a camera without an id
      status = kPhotoOk;
    if (status == kPhotoOk) {
      std::memcpy(cameraId_, id, sizeof cameraId_);
      // Copies the whole array, so the caller's buffer must hold kTextSize bytes.
      std::memcpy(buffer, id, sizeof id);
    }
    return status;
  });
}

int32_t PhotoDevice::SetCameraId(const char* text) {
  return Drive(true, [&] {
    const int32_t status = Cam_set_id(text);
    // The stored copy changes only after the camera accepts the id, and is cut to fit with its end
    // mark kept.
    if (status == kPhotoOk) {
      std::strncpy(cameraId_, text, sizeof cameraId_ - 1);
      cameraId_[sizeof cameraId_ - 1] = '\0';
    }
    return status;
  });
}
