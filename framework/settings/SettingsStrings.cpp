#include "framework/settings/SettingsStrings.h"

#include <iterator>

#include "platform/module/ModuleStrings.h"

namespace settings {

namespace {

constexpr platform::StringTableEntry kSettingsStrings[] = {
    {kDiskDetailsDefaultId, "Name@Size@Created Date@Comment@"},
    {kCameraDetailsDefaultId, "Name@Size@Created Date@"},
    {kMyComputerId, "My Computer"},
    {61461, "Image"},
    {33528, "Name"},
    {33529, "Format"},
    {33530, "Color Depth"},
    {33531, "Image Size (pixels)"},
    {33532, "File Location"},
    {33533, "Size"},
    {33534, "Updated Date"},
    {33535, "Created Date"},
    {33536, "Resolution"},
    {33537, "Flash (ON/OFF)"},
    {33538, "Macro (ON/OFF)"},
    {33539, "Panorama Number"},
    {33540, "Continuous Number"},
    {33541, "Camera ID"},
    {33542, "Manufacturer"},
    {33543, "Protection"},
    {33544, "Comment"},
};

}  // namespace

bool InstallSettingsStrings() {
  return platform::ModuleStrings().Add(kSettingsStrings, std::size(kSettingsStrings));
}

}  // namespace settings
