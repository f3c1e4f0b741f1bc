#include "cameraserver/CameraServerStrings.h"

#include <iterator>

#include "platform/module/ModuleStrings.h"

namespace {

constexpr platform::StringTableEntry kStrings[] = {
    {kStrCameraServerName, "Corvane Lumetra Camera"},
    {kStrCameraExifJpeg, "Exif(JPEG)"},
    {kStrCameraExifTiff, "Exif(TIFF)"},
    {kStrCameraJpeg, "JPEG"},
    {kStrCameraFlashOff, "Off"},
    {kStrCameraFlashOn, "On"},
    {kStrCameraMacroOn, "Macro On"},
    {kStrCameraMacroOff, "Macro Off"},
    {kStrProtectedPicture, "%1 is a protected picture.\nIt can not be deleted."},
    {kStrCameraQualitySq, "SQ"},
    {kStrCameraQualityHq, "HQ"},
    {kStrCameraQualityTiff, "TIFF"},
    {kStrCameraQualityShq, "SHQ"},
    {kStrCameraQualityEconomy, "Economy"},
    {kStrCameraQualityStandard, "Standard"},
    {kStrCameraQualityShqFine, "SHQ"},
};

}  // namespace

void InstallCameraServerStrings() { platform::ModuleStrings().Set(kStrings, std::size(kStrings)); }
