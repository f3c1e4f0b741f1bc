/*
 * Keeps the link port, speed code and last status as plain members and answers the reserved calls
 * with fixed values, so nothing here reaches the camera.
 */
#include "cameradevice/PhotoDevice.h"

// Reading clears the status: a second call gives 0 until SetLastStatus stores another.
int32_t PhotoDeviceBase::TakeLastStatus() {
  const int32_t status = lastStatus_;
  lastStatus_ = 0;
  return status;
}

int32_t PhotoDeviceBase::SetLinkSettings(const PhotoLinkSettings* settings) {
  linkPort_ = settings->port;
  linkSpeedCode_ = settings->speedCode;
  return 0;
}

int32_t PhotoDeviceBase::GetLinkSettings(PhotoLinkSettings* settings) {
  settings->port = linkPort_;
  settings->speedCode = linkSpeedCode_;
  return 0;
}

int32_t PhotoDeviceBase::ReservedC(int32_t) { return 0; }

int32_t PhotoDeviceBase::ReservedD() { return 1; }

int32_t PhotoDeviceBase::ReservedE(int32_t, int32_t) { return 0; }

void PhotoDeviceBase::SetLastStatus(int32_t status) { lastStatus_ = status; }

PhotoDeviceBase::~PhotoDeviceBase() = default;
