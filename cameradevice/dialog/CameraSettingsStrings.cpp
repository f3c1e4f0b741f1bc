/*
 * Supplies the dialog's texts as a table keyed by string id and adds it to the module's strings.
 * The model's constructor installs it, so both model and dialog can load texts by id afterwards.
 */
#include "cameradevice/dialog/CameraSettingsStrings.h"

#include <iterator>

#include "platform/module/ModuleStrings.h"

namespace camerasettings {

namespace {

// Entry order does not matter to the lists: BuildOptions picks the ids in the order it shows them.
constexpr platform::StringTableEntry kCameraSettingsStrings[] = {
    {kCaptionId, "Camera Settings"},
    {kYymmddId, "YYMMDD"},
    {kMmddyyId, "MMDDYY"},
    {kDdmmyyId, "DDMMYY"},
    {kDateDisplayOffId, "Date Display Off"},
    {kHq1Id, "HQ1"},
    {kHq2Id, "HQ2"},
    {kCannotConnectId,
     "Can not connect to the camera,  Please confirm or try the following:\n\n"
     "1. The camera is plugged in and the power is on.\n"
     "2. Change the port setting.\n"
     "3. Lower communication speed.\n"
     "4. Camera's mode dial is set to outer connection mode."},
    {kConnectingId, "Connecting to camera..."},
    {kEnterCameraNameId, "Please enter a name for the camera device."},
};

}  // namespace

bool InstallCameraSettingsStrings() {
  return platform::ModuleStrings().Add(kCameraSettingsStrings, std::size(kCameraSettingsStrings));
}

}  // namespace camerasettings
