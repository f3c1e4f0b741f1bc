#include "browser/ContactSheetPane.h"

#include <wx/dnd.h>

#include <ctime>

#include "browser/SDXContactSheetDocument.h"
#include "browser/SheetColours.h"
#include "framework/docview/ViewCanvas.h"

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
