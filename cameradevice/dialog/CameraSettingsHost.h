#pragma once
// What the camera settings dialog needs of the program. The program's shell
// fills it; tests hand the dialog a stand-in.

#include <cstdint>

class PhotoDevice;

class CameraSettingsHost {
 public:
  virtual ~CameraSettingsHost() = default;

  // The program's photo device (borrowed).
  virtual PhotoDevice* GetPhotoDevice() = 0;
  // Shows the message for a device status.
  virtual void ReportCameraError(int32_t status) = 0;
  // Records a connection made (1) or lost (0); a loss is shown to the user.
  virtual void SetCameraConnected(int connected) = 0;
  // The program's own record of the camera connection.
  virtual bool IsCameraConnected() = 0;
  // Non-zero while the camera plug-in's connection holds; a loss is reported once.
  virtual int CheckCameraConnection() = 0;
  // Status pane 0; an empty text clears it.
  virtual void SetStatusText(const char* text) = 0;
  // The camera tree refreshes its root item (the main window's
  // UM_CAMERA_SETTINGS_CHANGED).
  virtual void CameraSettingsChanged() = 0;
};
