#include "editor/view/SDXCorvaneFrameWindow.h"

#include "framework/app/FrameworkApp.h"
#include "framework/settings/AppSettings.h"

int SDXCorvaneFrameWindow::FitFactorFor(int width, int height, int areaWidth, int areaHeight) const {
  FrameworkApp* app = FrameworkApp::Instance();
  const AppSettings* settings = app ? app->GetAppSettings() : nullptr;
  if (settings && settings->imageWindowSize == 0)
    return 1;
  return SDXImageFrameWindow::FitFactorFor(width, height, areaWidth, areaHeight);
}

wxString SDXCorvaneFrameWindow::TitleSuffix(ZoomRatio zoom) const {
  return PercentSuffix(zoom);
}
