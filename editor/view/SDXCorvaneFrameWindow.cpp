#include "editor/view/SDXCorvaneFrameWindow.h"

#include "editor/view/SDXImageView.h"
#include "framework/app/FrameworkApp.h"
#include "framework/settings/AppSettings.h"

bool SDXCorvaneFrameWindow::AdjustContentRect(const ShortRect& current, const ShortRect& available,
                                              ShortRect& wanted) {
  FrameworkApp* app = FrameworkApp::Instance();
  const AppSettings* settings = app ? app->GetAppSettings() : nullptr;
  SDXImageView* view = ImageView();
  if (!settings || settings->imageWindowSize != 0 || !view)
    return SDXImageFrameWindow::AdjustContentRect(current, available, wanted);
  view->SetZoom({1, 1});
  wanted = ExtentAt(current, available);
  return true;
}

wxString SDXCorvaneFrameWindow::TitleSuffix(ZoomRatio zoom) const {
  return PercentSuffix(zoom);
}
