#pragma once
// Ids of the camera plug-in's string table.

enum CameraServerString : unsigned {
  kStrCameraServerName = 610,
  kStrCameraExifJpeg = 8008,
  kStrCameraExifTiff = 8009,
  kStrCameraJpeg = 8040,
  kStrCameraFlashOff = 8041,
  kStrCameraFlashOn = 8043,
  kStrCameraMacroOn = 8046,
  kStrCameraMacroOff = 8047,
  kStrProtectedPicture = 8049,
  kStrCameraQualitySq = 8050,
  kStrCameraQualityHq = 8051,
  kStrCameraQualityTiff = 8052,
  kStrCameraQualityShq = 8053,
  kStrCameraQualityEconomy = 8054,
  kStrCameraQualityStandard = 8055,
  kStrCameraQualityShqFine = 8056,
};

// Puts the table in place of the module's strings.
void InstallCameraServerStrings();
