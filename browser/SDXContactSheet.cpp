#include "browser/SDXContactSheet.h"

#include <wx/app.h>

#include <algorithm>

#include "browser/SDXContactSheetDocument.h"
#include "browser/SheetColours.h"
#include "browser/core/FittedThumbnail.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/app/DocumentKinds.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/DrawingDevice.h"
#include "framework/settings/OptionsNotices.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace {

// How long the idle step waits before it looks again for thumbnails that
// arrive without a notice (the background pass tells of none): soon after
// one came, at most this long once none comes.
constexpr int kFirstRetryMs = 16;
constexpr int kLongestRetryMs = 500;
// The band scrolls when the pointer comes this close to the top or bottom.
constexpr int kBandScrollEdge = 2;

}  // namespace

SDXContactSheet::SDXContactSheet() : retrySchedule_(kFirstRetryMs, kLongestRetryMs) {
  retryTimer_.Bind(wxEVT_TIMER, &SDXContactSheet::OnRetry, this);
}

SDXContactSheet::~SDXContactSheet() { retryTimer_.Stop(); }

uint32_t SDXContactSheet::GetViewKind() const { return kDiskSheetKind; }

void SDXContactSheet::AttachDocument() {
  doc_ = static_cast<SDXContactSheetDocument*>(GetDocument());
  ComputeExtent();
}

browser::CellSizes SDXContactSheet::SetCellSizes(int32_t mode) { return browser::BaseCellSizes(mode); }

void SDXContactSheet::SetLayoutMode(int32_t mode) {
  layoutMode_ = mode;
  geometry_.SetCellSizes(SetCellSizes(mode));
  ComputeExtent();
  UpdateScrollBars();
  InvalidateArea(nullptr);
}

void SDXContactSheet::OnOptionsChanged(int notice) {
  if (notice != framework::kDisplayOptionsChanged)
    return;
  if (layoutMode_ != 0)
    SetLayoutMode(layoutMode_);
  else
    InvalidateArea(nullptr);
}

void SDXContactSheet::ComputeExtent() {
  if (!doc_)
    return;
  geometry_.ComputeExtent(client_.right - client_.left, client_.bottom - client_.top, doc_->ImageCount());
  extent_ = geometry_.Extent();
  visible_ = geometry_.Visible();
}

void SDXContactSheet::CatalogChanged() {
  redrawQueue_.clear();
  thumbnailsRequested_ = false;
  queueStalled_ = false;
  retrySchedule_.Reset();
  ComputeExtent();
  UpdateScrollBars();
  InvalidateArea(nullptr);
}

void SDXContactSheet::ScrollBy(int32_t dx, int32_t dy) {
  geometry_.ScrollBy(dx, dy);
  ViewBase::ScrollBy(dx, dy);
}

// --- drawing

bool SDXContactSheet::DrawThumbnail(ImageKey key, const ShortRect& box, DrawingDevice& device) {
  Image* thumbnail = SDCS_ThumbnailImage(key, 0);
  if (!thumbnail)
    return false;
  browser::FittedThumbnail fitted(*thumbnail, box);
  Image& drawn = fitted.Drawn();
  return device.DrawImageRect(fitted.Rect(), drawn, drawn.Bounds(), nullptr) == kStatusOk;
}

void SDXContactSheet::DrawContent(DrawingDevice& device, const ShortRect& area) {
  GlobalMemoryImage& background = browser::Swatch(browser::SystemColour(wxSYS_COLOUR_WINDOW));
  device.DrawImageRect(area, background, background.Bounds(), nullptr);
  const ImageKey* keys = doc_ ? doc_->SortedKeys() : nullptr;
  if (!keys)
    return;
  const browser::CellRange range = geometry_.PaintRange(doc_->ImageCount());
  for (int32_t index = range.first; index <= range.last; ++index) {
    const ShortRect cell = geometry_.CellRectByIndex(index);
    if (!browser::Meets(cell, area))
      continue;
    const ImageKey key = keys[index];
    std::erase(redrawQueue_, key);
    if (!DrawThumbnail(key, geometry_.BoxInCell(cell), device))
      redrawQueue_.push_back(key);
  }
}

void SDXContactSheet::DrawSelectionFrame(framework::DeviceContext& surface, const ShortRect& cell, bool selected) {
  ShortRect frame = cell;
  frame.Inflate(2, 2);
  const framework::DeviceColour colour =
      browser::SystemColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW);
  const framework::DeviceBrush brush{framework::BrushKind::kSolid, colour};
  framework::DeviceRect rect = browser::DeviceRectOf(frame);
  for (int ring = 0; ring < 2; ++ring) {
    surface.FrameRect(rect, brush, framework::RasterMode::kCopy);
    rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
}

void SDXContactSheet::DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) {
  const ImageKey* keys = doc_ ? doc_->SortedKeys() : nullptr;
  if (keys) {
    const browser::CellRange range = geometry_.PaintRange(doc_->ImageCount());
    for (int32_t index = range.first; index <= range.last; ++index) {
      const ShortRect cell = geometry_.CellRectByIndex(index);
      if (browser::Meets(cell, area))
        DrawCellExtras(keys[index], cell, surface);
      if (doc_->IsSelected(keys[index]))
        DrawSelectionFrame(surface, cell, true);
    }
  }
  // The copy wiped the band where it drew.
  DrawBand(surface, area);
}

bool SDXContactSheet::HasCell(ImageKey key, ShortRect& cell) const {
  const int32_t index = doc_ ? doc_->IndexOfKey(key) : -1;
  if (index < 0)
    return false;
  cell = geometry_.CellRectByIndex(index);
  return true;
}

void SDXContactSheet::RedrawKey(ImageKey key) {
  ShortRect cell;
  if (!HasCell(key, cell))
    return;
  queueStalled_ = false;
  retrySchedule_.Reset();
  if (browser::Meets(cell, client_))
    InvalidateArea(&cell);
}

void SDXContactSheet::SelectionChanged(ImageKey key) {
  ShortRect cell;
  ViewCanvas* canvas = Canvas();
  if (!canvas || !HasCell(key, cell) || !browser::Meets(cell, client_) || !canvas->Surface())
    return;
  DrawSelectionFrame(*canvas->Surface(), cell, doc_->IsSelected(key));
  cell.Inflate(2, 2);
  canvas->Invalidate(browser::DeviceRectOf(cell));
}

// --- the idle step

bool SDXContactSheet::OnIdle() {
  if (!doc_)
    return false;
  if (doc_->NoticesWaiting()) {
    doc_->ApplyNotices();
    return true;
  }
  if (!redrawQueue_.empty()) {
    if (queueStalled_)
      return false;
    // The first waiting cell whose thumbnail has come is drawn by the next paint.
    for (auto entry = redrawQueue_.begin(); entry != redrawQueue_.end(); ++entry) {
      ShortRect cell;
      if (SDCS_ThumbnailImage(*entry, 0) && HasCell(*entry, cell)) {
        redrawQueue_.erase(entry);
        retrySchedule_.Reset();
        InvalidateArea(&cell);
        return !redrawQueue_.empty();
      }
    }
    // None of the waiting thumbnails is there: the plug-in makes them in the
    // background, and its notices tell only of changed files; the timer
    // looks again.
    queueStalled_ = true;
    retryTimer_.StartOnce(retrySchedule_.NextWaitMs());
  }
  RequestThumbnails();
  SweepTemporaryFiles();
  return false;
}

void SDXContactSheet::RequestThumbnails() {
  if (thumbnailsRequested_)
    return;
  thumbnailsRequested_ = true;
  doc_->GenerateThumbnails(1);
}

void SDXContactSheet::OnRetry(wxTimerEvent&) {
  queueStalled_ = false;
  wxWakeUpIdle();
}

// --- selection

std::optional<int32_t> SDXContactSheet::IndexAt(ShortPoint point) const {
  if (!doc_ || !doc_->SortedKeys())
    return std::nullopt;
  const auto hit = geometry_.HitTest(ShortRect(point.x, point.y, int16_t(point.x + 1), int16_t(point.y + 1)),
                                     doc_->ImageCount());
  return hit ? std::optional<int32_t>(hit->first) : std::nullopt;
}

bool SDXContactSheet::OnMouseDown(ShortPoint point, int, int keyFlags) {
  if (!doc_ || !doc_->SortedKeys())
    return false;
  const std::optional<int32_t> index = IndexAt(point);
  if (!index) {
    if (!(keyFlags & kKeyFlagShift))
      doc_->ClearSelection();
    StartBand(point);
    return true;
  }
  doc_->SelectByClick(*index, anchor_, keyFlags);
  ArmDrag();
  return false;
}

void SDXContactSheet::OnMouseMove(ShortPoint point, int) {
  if (!bandActive_)
    return;
  ToggleBand();
  const int32_t cellHeight = geometry_.Sizes().cellHeight;
  int32_t y = point.y;
  if (y < client_.top + kBandScrollEdge) {
    if (visible_.top > 0) {
      ScrollBy(0, -1);
      bandAnchor_.y = static_cast<int16_t>(bandAnchor_.y + cellHeight);
    } else {
      y = client_.top;
    }
  } else if (y >= client_.bottom - kBandScrollEdge) {
    if (visible_.bottom < geometry_.TotalRows()) {
      ScrollBy(0, 1);
      bandAnchor_.y = static_cast<int16_t>(bandAnchor_.y - cellHeight);
    } else {
      y = client_.bottom;
    }
  }
  bandCurrent_.x = static_cast<int16_t>(std::clamp<int32_t>(point.x, client_.left, client_.right));
  bandCurrent_.y = static_cast<int16_t>(y);
  ToggleBand();
}

void SDXContactSheet::SelectBand(int keyFlags) {
  const ShortRect band = BandRect();
  const int32_t count = doc_->ImageCount();
  const auto hit = geometry_.HitTest(band, count);
  if (!hit)
    return;
  const int32_t columns = geometry_.Columns();
  const int32_t cellHeight = geometry_.Sizes().cellHeight;
  int32_t first = hit->first;
  int32_t last = hit->last;
  // The band reaches rows scrolled out of view.
  if (band.top < 0 && first > 0)
    first = std::max(0, first - (1 - band.top / cellHeight) * columns);
  const int32_t shownBottom = geometry_.VisibleRows() * cellHeight + geometry_.Sizes().marginY;
  if (last != count - 1 && band.bottom > shownBottom)
    last = std::min(count - 1, last + ((band.bottom - shownBottom) / cellHeight + 1) * columns);
  for (int32_t index = first; index <= last; ++index) {
    const ImageKey key = doc_->KeyAt(index);
    if (!browser::Meets(geometry_.CellRectByIndex(index), band))
      continue;
    if ((keyFlags & kKeyFlagShift) && doc_->IsSelected(key))
      doc_->Deselect(key);
    else
      doc_->Select(key);
  }
}

void SDXContactSheet::OnMouseUp(ShortPoint, int keyFlags) {
  DisarmDrag();
  if (!bandActive_ || !doc_)
    return;
  ToggleBand();
  bandActive_ = false;
  SelectBand(keyFlags);
}

void SDXContactSheet::OnMouseDoubleClick(ShortPoint, int, int) {
  if (doc_)
    doc_->OpenSelected();
}
