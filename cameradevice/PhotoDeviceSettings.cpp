// The camera's own settings as the photo device reads and writes them: clock,
// LCD, power-down times and picture quality, one link call each.

#include "cameradevice/PhotoDevice.h"
#include "camlink/Snaplink32.h"
#include "platform/Ticks.h"

namespace {

// A failed call waits this long before its status is looked at.
constexpr uint32_t kFailurePauseMs = 100;
constexpr uint32_t kWriteProtectedCard = 2;

}  // namespace

// Suits link calls that return the value itself and use -1 for failure. The bare -1 is passed up,
// so CheckResult can exchange it for the real error, and *out is left unwritten. A reading of 0 is
// a valid value.
int32_t PhotoDevice::ReadValue(int (*read)(), int32_t* out) {
  const int value = read();
  if (value == -1) {
    platform::Delay(kFailurePauseMs);
    return -1;
  }
  *out = value;
  return kPhotoOk;
}

// For link calls that return a status: it goes back unchanged, delayed only when it is a failure.
int32_t PhotoDevice::WriteValue(int (*write)(int), int32_t value) {
  const int32_t status = write(value);
  if (status != kPhotoOk)
    platform::Delay(kFailurePauseMs);
  return status;
}

int32_t PhotoDevice::GetCameraTime(int32_t* seconds) {
  return Drive(true, [&] { return ReadValue(&Cam_get_time_value, seconds); });
}

int32_t PhotoDevice::SetCameraTime(int32_t seconds) {
  return Drive(true, [&] { return WriteValue(&Cam_set_time, seconds); });
}

int32_t PhotoDevice::GetLcdBrightness(int32_t* value) {
  return Drive(true, [&] { return ReadValue(&Cam_get_lcd_brightness, value); });
}

int32_t PhotoDevice::SetLcdBrightness(int32_t value) {
  return Drive(true, [&] { return WriteValue(&Cam_set_lcd_brightness, value); });
}

int32_t PhotoDevice::GetLcdDateFormat(int32_t* value) {
  // Tested before Drive, so a model without the feature gets its answer with no link call.
  if (!Has(camlink::kFeatureDateFormat))
    return kPhotoNotSupported;
  return Drive(true, [&] { return ReadValue(&Cam_get_lcd_date_format, value); });
}

int32_t PhotoDevice::SetLcdDateFormat(int32_t value) {
  if (!Has(camlink::kFeatureDateFormat))
    return kPhotoNotSupported;
  return Drive(true, [&] { return WriteValue(&Cam_set_lcd_date_format, value); });
}

int32_t PhotoDevice::GetPowerDown(int32_t* normal, int32_t* connected) {
  return Drive(true, [&] {
    // The link gives the connected time first and the other second, the reverse of this method's
    // parameters. Both land in locals, so a failure leaves the caller's values untouched.
    short whileConnected = 0, alone = 0;
    const int32_t status = Cam_get_pwr_down(&whileConnected, &alone);
    if (status != kPhotoOk) {
      platform::Delay(kFailurePauseMs);
      return status;
    }
    *normal = alone;
    *connected = whileConnected;
    return status;
  });
}

int32_t PhotoDevice::SetPowerDown(int32_t normal, int32_t connected) {
  return Drive(true, [&] {
    // The arguments change places here: SetPowerDown(60, 300) sends 300 first and 60 second. Keep
    // this in step with GetPowerDown.
    const int32_t status = Cam_set_pwr_down(connected, normal);
    if (status != kPhotoOk)
      platform::Delay(kFailurePauseMs);
    return status;
  });
}

int32_t PhotoDevice::GetLcdPowerDown(int32_t* seconds) {
  return Drive(true, [&] { return ReadValue(&Cam_get_lcd_power_down, seconds); });
}

int32_t PhotoDevice::SetLcdPowerDown(int32_t seconds) {
  return Drive(true, [&] { return WriteValue(&Cam_set_lcd_power_down, seconds); });
}

int32_t PhotoDevice::GetCompression(int32_t* value) {
  return Drive(true, [&] { return ReadValue(&Cam_get_compression, value); });
}

int32_t PhotoDevice::SetCompression(int32_t value) {
  return Drive(true, [&] { return WriteValue(&Cam_set_compression, value); });
}

// Also false when the memory query fails, so false does not prove that the card can be written.
bool PhotoDevice::IsCardProtected() {
  CamMemoryInfo memory{};
  return Drive(true, [&] { return Cam_get_memory_info(&memory); }) == kPhotoOk &&
         memory.cardState == kWriteProtectedCard;
}

// Needs two agreements: the model's feature, tested first to spare a link call, and then entry 1
// of the function table the camera reports. A failed query counts as no brightness control.
bool PhotoDevice::HasLcdBrightness() {
  if (!Has(camlink::kFeatureLcdBrightness))
    return false;
  CamFunctionTable functions{};
  return Drive(true, [&] { return Cam_get_function_available(&functions); }) == kPhotoOk &&
         functions.flags[1] != 0;
}
