#pragma once
// The menus the main window shows while the camera sheet's page is selected.

class SDXAppFrameWindow;

namespace shell {

void RegisterCameraSheetMenus(SDXAppFrameWindow& frame);

}  // namespace shell
