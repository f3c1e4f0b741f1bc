#include "editor/view/SDXImageFrameWindow.h"

#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/settings.h>

#include <algorithm>

#include "editor/core/document/PictureFit.h"
#include "editor/document/SDXImageDocument.h"
#include "editor/view/SDXImageView.h"

SDXImageFrameWindow::SDXImageFrameWindow(wxDocument* doc, SDXImageView* view, wxNotebook* pages)
    : SDXDocFrameWindow(doc, view, pages, doc->GetUserReadableName()) {}

SDXImageView* SDXImageFrameWindow::ImageView() const { return dynamic_cast<SDXImageView*>(GetView()); }

void SDXImageFrameWindow::GetContentRect(wxRect& rect) {
  SDXImageView* view = ImageView();
  if (!view || !view->ImageDocument() || view->ImageDocument()->Model().PictureWidth() == 0)
    return;
  view->ComputeExtent();
  const int extentWidth = view->Extent().right - view->Extent().left;
  const int extentHeight = view->Extent().bottom - view->Extent().top;
  int width = extentWidth;
  int height = extentHeight;
  if (rect.height < extentHeight)
    width += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + 2 * std::max(wxSystemSettings::GetMetric(wxSYS_BORDER_X, this), 0);
  if (rect.width < extentWidth)
    height += wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this) + 2 * std::max(wxSystemSettings::GetMetric(wxSYS_BORDER_Y, this), 0);
  rect = wxRect(0, 0, std::min(width, rect.width), std::min(height, rect.height));
}

ShortRect SDXImageFrameWindow::ExtentAt(const ShortRect& current, const ShortRect& available) const {
  const ShortRect& extent = ImageView()->Extent();
  return ShortRect(current.left, current.top,
                   static_cast<int16_t>(std::min<int>(current.left + extent.right - extent.left, available.right)),
                   static_cast<int16_t>(std::min<int>(current.top + extent.bottom - extent.top, available.bottom)));
}

bool SDXImageFrameWindow::AdjustContentRect(const ShortRect& current, const ShortRect& available,
                                            ShortRect& wanted) {
  SDXImageView* view = ImageView();
  const ImageDocumentModel* model = view && view->ImageDocument() ? &view->ImageDocument()->Model() : nullptr;
  const int availableWidth = available.right - available.left;
  const int availableHeight = available.bottom - available.top;
  if (!model || model->PictureWidth() == 0 || availableWidth <= 0 || availableHeight <= 0)
    return false;
  const int factor = FitFactorFor(model->PictureWidth(), model->PictureHeight(), availableWidth, availableHeight);
  fittedZoom_ = {1, static_cast<int16_t>(factor)};
  view->SetZoom(fittedZoom_);
  wanted = ExtentAt(current, available);
  return true;
}

int SDXImageFrameWindow::FitFactorFor(int width, int height, int areaWidth, int areaHeight) const {
  return picturefit::FitFactor(width, height, areaWidth, areaHeight);
}

int SDXImageFrameWindow::FitFactorInPage(int width, int height) const {
  wxSize area = InnerArea().GetSize();
  if ((area.x <= 1 || area.y <= 1) && GetParent())
    area = GetParent()->GetClientSize();
  return FitFactorFor(width, height, area.x, area.y);
}

bool SDXImageFrameWindow::FitStillHeld() const {
  const SDXImageView* view = ImageView();
  if (!view)
    return false;
  const ZoomRatio zoom = view->GetZoom();
  return zoom.numerator == fittedZoom_.numerator && zoom.denominator == fittedZoom_.denominator;
}

void SDXImageFrameWindow::FitToContent() {
  SDXDocFrameWindow::FitToContent();
  if (IsLaidOut())
    if (SDXImageView* view = ImageView())
      view->UpdateLayout();
}

wxString SDXImageFrameWindow::PercentSuffix(ZoomRatio zoom) {
  return wxString::Format(" (%d%%)", zoom.numerator * 100 / zoom.denominator);
}

wxString SDXImageFrameWindow::TitleSuffix(ZoomRatio zoom) const {
  return zoom.numerator == zoom.denominator ? wxString() : PercentSuffix(zoom);
}

void SDXImageFrameWindow::UpdateTitle() {
  wxDocument* doc = GetDocument();
  SDXImageView* view = ImageView();
  if (!doc || !view)
    return;
  const wxString path = doc->GetFilename();
  const wxString name = path.empty() ? doc->GetUserReadableName() : wxFileName(path).GetFullName();
  const wxString title = name + TitleSuffix(view->GetZoom());
  if (GetLabel() != title)
    SetLabel(title);
  SetToolTip(path);
}
