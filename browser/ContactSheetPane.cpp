#include "browser/ContactSheetPane.h"

#include <wx/dnd.h>

#include <algorithm>
#include <ctime>

#include "browser/SDXContactSheetDocument.h"
#include "browser/SheetColours.h"
#include "framework/docview/ClassicScrollBars.h"
#include "framework/docview/ViewCanvas.h"

bool ContactSheetPane::OnCreate(wxDocument* doc, long flags) {
  if (!ViewBase::OnCreate(doc, flags))
    return false;
  framework::UseClassicScrollBars(*Canvas());
  return true;
}

void ContactSheetPane::OnContextMenuAt(ShortPoint point) {
  if (const browser::PopupMenus* menus = ContextMenus())
    browser::ShowPopupMenu(*this, point, IndexAt(point), *menus);
}

void ContactSheetPane::OnContextMenuKey() {
  const browser::PopupMenus* menus = ContextMenus();
  auto* doc = static_cast<SDXContactSheetDocument*>(GetDocument());
  if (!menus || !doc)
    return;
  const int32_t index = doc->SelectedCount() > 0 ? doc->IndexOfKey(doc->SelectedKeys().front()) : -1;
  if (index < 0) {
    browser::ShowPopupMenu(*this, ShortPoint{int16_t(client_.left + 8), int16_t(client_.top + 8)}, std::nullopt,
                           *menus);
    return;
  }
  // The middle of the picture's place, kept inside the window.
  const ShortRect item = ItemRect(index);
  const auto inside = [](int32_t value, int16_t low, int16_t high) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, low, std::max<int32_t>(low, high - 1)));
  };
  const ShortPoint point{inside((item.left + item.right) / 2, client_.left, client_.right),
                         inside((item.top + item.bottom) / 2, client_.top, client_.bottom)};
  browser::ShowPopupMenu(*this, point, index, *menus);
}

void ContactSheetPane::ArmDrag() {
  dragArmed_ = true;
  WatchPointerLeave();
}

void ContactSheetPane::StartBand(ShortPoint point) {
  bandActive_ = true;
  bandAnchor_ = bandCurrent_ = point;
  ToggleBand();
}

ShortRect ContactSheetPane::BandRect() const {
  ShortRect band(bandAnchor_.x, bandAnchor_.y, bandCurrent_.x, bandCurrent_.y);
  band.Normalize();
  band.right = static_cast<int16_t>(band.right + 1);
  band.bottom = static_cast<int16_t>(band.bottom + 1);
  return band;
}

void ContactSheetPane::ToggleBand() {
  ViewCanvas* canvas = Canvas();
  if (!canvas || !canvas->Surface())
    return;
  const framework::DeviceRect rect = browser::DeviceRectOf(BandRect());
  canvas->Surface()->DrawRectangle(rect, {1, framework::kBlack}, {}, framework::RasterMode::kInvert);
  canvas->Invalidate(rect);
}

void ContactSheetPane::DrawBand(framework::DeviceContext& surface, const ShortRect& area) {
  if (bandActive_ && browser::Meets(BandRect(), area))
    surface.DrawRectangle(browser::DeviceRectOf(BandRect()), {1, framework::kBlack}, {},
                          framework::RasterMode::kInvert);
}

void ContactSheetPane::SweepTemporaryFiles() { temporaryFiles_.SweepFirst(std::time(nullptr)); }

std::vector<std::string> ContactSheetPane::DragFiles() const {
  std::vector<std::string> files;
  auto* doc = static_cast<SDXContactSheetDocument*>(GetDocument());
  if (!doc)
    return files;
  for (ImageKey key : doc->SelectedKeys()) {
    TextString path;
    if (doc->Pictures().ImagePath(key, &path) && !path.IsEmpty())
      files.emplace_back(path.Text());
  }
  return files;
}

void ContactSheetPane::OnPointerLeft() {
  ViewBase::OnPointerLeft();
  if (!dragArmed_)
    return;
  dragArmed_ = false;
  DragSelected();
}

void ContactSheetPane::DragSelected() {
  const std::vector<std::string> files = DragFiles();
  if (files.empty() || !Canvas())
    return;
  wxFileDataObject data;
  for (const std::string& file : files)
    data.AddFile(wxString::FromUTF8(file));
  if (Canvas()->HasCapture())
    Canvas()->ReleaseMouse();
  wxDropSource source(data, Canvas());
  source.DoDragDrop(wxDrag_AllowMove);
}
