#include "browser/SDXContactSheetTable.h"

#include <wx/cursor.h>

#include <algorithm>
#include <numeric>

#include "browser/SDXContactSheetDocument.h"
#include "browser/SheetColours.h"
#include "browser/core/FittedThumbnail.h"
#include "browser/core/ItemPropertyText.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/app/DocumentKinds.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/DrawingDevice.h"
#include "framework/settings/OptionsNotices.h"

namespace {

// Rows with a thumbnail column are at least this high.
constexpr int32_t kThumbnailRowHeight = 36;
// Text starts this far inside its cell.
constexpr int32_t kCellInset = 2;
// The band scrolls when the pointer comes this close to the top or bottom.
constexpr int32_t kBandScrollEdge = 4;

framework::FontSpec TableFont(int32_t rowHeight) { return {"", rowHeight - 8, 400}; }

}  // namespace

uint32_t SDXContactSheetTable::GetViewKind() const { return kDiskSheetKind; }

bool SDXContactSheetTable::OnIdle() {
  SweepTemporaryFiles();
  return false;
}

SDXDocFrameWindow* SDXContactSheetTable::CreateFrame(wxDocument* doc, wxNotebook*) {
  return static_cast<SDXContactSheetDocument*>(doc)->SheetFrame();
}

void SDXContactSheetTable::AttachDocument() {
  doc_ = static_cast<SDXContactSheetDocument*>(GetDocument());
  columns_.clear();
  for (int32_t kind : ColumnKinds())
    columns_.push_back(browser::MakeColumn(kind));
  ComputeExtent();
}

void SDXContactSheetTable::ApplyColumnList() {
  std::vector<browser::TableColumn> columns;
  for (int32_t kind : ColumnKinds()) {
    const auto kept = std::find_if(columns_.begin(), columns_.end(),
                                   [kind](const browser::TableColumn& column) { return column.kind == kind; });
    columns.push_back(kept != columns_.end() ? *kept : browser::MakeColumn(kind));
  }
  columns_ = std::move(columns);
  ComputeExtent();
  UpdateScrollBars();
  InvalidateArea(nullptr);
}

void SDXContactSheetTable::OnOptionsChanged(int notice) {
  if (notice == framework::kDetailsOptionsChanged)
    ApplyColumnList();
}

void SDXContactSheetTable::ComputeExtent() {
  const int32_t textHeight = Canvas() ? Canvas()->GetCharHeight() : 15;
  rowHeight_ = textHeight + 1 + 4;
  const bool thumbnails = std::any_of(columns_.begin(), columns_.end(), [](const browser::TableColumn& column) {
    return column.kind == browser::kColumnThumbnail;
  });
  if (thumbnails)
    rowHeight_ = std::max(rowHeight_, kThumbnailRowHeight);
  headerHeight_ = rowHeight_;
  const int32_t rows = std::max(1, (client_.bottom - client_.top - rowHeight_) / rowHeight_);
  int32_t width = 50;
  for (const browser::TableColumn& column : columns_)
    width += column.width;
  extent_ = ShortRect(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(doc_ ? doc_->ImageCount() : 0));
  visible_ = ShortRect(0, 0, client_.right, static_cast<int16_t>(rows));
}

void SDXContactSheetTable::CatalogChanged() {
  ComputeExtent();
  UpdateScrollBars();
  InvalidateArea(nullptr);
}

ShortRect SDXContactSheetTable::RowRectByIndex(int32_t index) const {
  const int32_t row = index - visible_.top;
  const int32_t top = row * rowHeight_ + (row >= 0 ? headerHeight_ : 0);
  return ShortRect(0, static_cast<int16_t>(top), client_.right, static_cast<int16_t>(top + rowHeight_));
}

void SDXContactSheetTable::RedrawKey(ImageKey key) {
  const int32_t index = doc_ ? doc_->IndexOfKey(key) : -1;
  if (index < 0)
    return;
  const ShortRect row = RowRectByIndex(index);
  if (browser::Meets(row, client_))
    InvalidateArea(&row);
}

void SDXContactSheetTable::SelectionChanged(ImageKey key) { RedrawKey(key); }

int32_t SDXContactSheetTable::ColumnLeft(size_t column) const {
  int32_t left = -visible_.left;
  for (size_t i = 0; i < column; ++i)
    left += columns_[i].width;
  return left;
}

std::pair<int32_t, int32_t> SDXContactSheetTable::RowsIn(const ShortRect& area) const {
  const int32_t first = std::max(0, (area.top - headerHeight_) / rowHeight_ + visible_.top);
  const int32_t last =
      std::min(doc_->ImageCount() - 1, (area.bottom - headerHeight_) / rowHeight_ + visible_.top);
  return {first, last};
}

// --- drawing

void SDXContactSheetTable::DrawContent(DrawingDevice& device, const ShortRect& area) {
  GlobalMemoryImage& background = browser::Swatch(browser::SystemColour(wxSYS_COLOUR_WINDOW));
  device.DrawImageRect(area, background, background.Bounds(), nullptr);
  const ImageKey* keys = doc_ ? doc_->SortedKeys() : nullptr;
  if (!keys)
    return;
  const auto [first, last] = RowsIn(area);
  for (size_t c = 0; c < columns_.size(); ++c) {
    if (columns_[c].kind != browser::kColumnThumbnail)
      continue;
    const int32_t left = ColumnLeft(c) + kCellInset;
    for (int32_t index = first; index <= last; ++index) {
      const ShortRect row = RowRectByIndex(index);
      Image* thumbnail = SDCS_ThumbnailImage(keys[index], 0);
      if (!thumbnail)
        continue;
      const ShortRect box(static_cast<int16_t>(left), static_cast<int16_t>(row.top + kCellInset),
                          static_cast<int16_t>(left + columns_[c].width - 2 * kCellInset),
                          static_cast<int16_t>(row.bottom - kCellInset));
      browser::FittedThumbnail fitted(*thumbnail, box);
      device.DrawImageRect(fitted.Rect(), fitted.Drawn(), fitted.Drawn().Bounds(), nullptr);
    }
  }
}

void SDXContactSheetTable::DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) {
  if (area.top < headerHeight_)
    DrawHeader(surface, area);
  if (doc_ && doc_->SortedKeys() && doc_->ImageCount() > 0) {
    const auto [first, last] = RowsIn(area);
    for (int32_t index = first; index <= last; ++index)
      DrawRow(surface, index, area);
  }
  DrawBand(surface, area);
  if (resizing_)
    surface.DrawLine(resizeX_, 0, resizeX_, client_.bottom, {1, framework::kBlack}, framework::RasterMode::kInvert);
}

void SDXContactSheetTable::DrawHeader(framework::DeviceContext& surface, const ShortRect& area) {
  const framework::DeviceColour face = browser::SystemColour(wxSYS_COLOUR_BTNFACE);
  const framework::DeviceColour light = browser::SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  const framework::DeviceColour shadow = browser::SystemColour(wxSYS_COLOUR_BTNSHADOW);
  const framework::DeviceColour text = browser::SystemColour(wxSYS_COLOUR_WINDOWTEXT);
  for (size_t c = 0; c < columns_.size(); ++c) {
    const int32_t left = ColumnLeft(c) - 1;
    const int32_t right = left + columns_[c].width;
    if (right < area.left || left > area.right)
      continue;
    surface.DrawRectangle({left, 0, right + 1, headerHeight_}, {1, framework::kBlack},
                          {framework::BrushKind::kSolid, face}, framework::RasterMode::kCopy);
    surface.DrawLine(left + 1, headerHeight_ - 2, left + 1, 1, {1, light}, framework::RasterMode::kCopy);
    surface.DrawLine(left + 1, 1, right - 1, 1, {1, light}, framework::RasterMode::kCopy);
    surface.DrawLine(right - 1, 1, right - 1, headerHeight_ - 2, {1, shadow}, framework::RasterMode::kCopy);
    surface.DrawLine(right - 1, headerHeight_ - 2, left + 1, headerHeight_ - 2, {1, shadow},
                     framework::RasterMode::kCopy);
    const framework::DeviceRect clip{std::max<int32_t>(left + 2, area.left), area.top,
                                     std::min<int32_t>(right - 2, area.right), std::min<int32_t>(headerHeight_, area.bottom)};
    surface.SetClip(&clip);
    surface.DrawText(TableFont(rowHeight_), left + 3, 3, columns_[c].title.Text(), text);
  }
  const framework::DeviceRect whole{area.left, area.top, area.right, area.bottom};
  surface.SetClip(&whole);
}

std::vector<std::string> SDXContactSheetTable::RowTexts(int32_t index) {
  std::vector<std::string> texts;
  for (const browser::TableColumn& column : columns_) {
    TextString text;
    browser::ItemPropertyText(doc_->Pictures(), column.kind, doc_->KeyAt(index), &text);
    texts.emplace_back(text.Text());
  }
  return texts;
}

void SDXContactSheetTable::DrawRow(framework::DeviceContext& surface, int32_t index, const ShortRect& area) {
  const ShortRect row = RowRectByIndex(index);
  const bool selected = doc_->IsSelected(doc_->KeyAt(index));
  const framework::DeviceColour background =
      browser::SystemColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW);
  const framework::DeviceColour ink = browser::SystemColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT);
  const std::vector<std::string> texts = RowTexts(index);
  for (size_t c = 0; c < columns_.size(); ++c) {
    const int32_t left = ColumnLeft(c) - 1;
    const int32_t right = left + columns_[c].width;
    // The thumbnail came through the buffered copy.
    if (columns_[c].kind == browser::kColumnThumbnail || right < area.left || left > area.right)
      continue;
    browser::FillRect(surface, {left, row.top, right, row.bottom}, background);
    if (texts[c].empty())
      continue;
    const framework::DeviceRect clip{std::max<int32_t>(left + kCellInset, area.left), std::max<int32_t>(row.top, area.top),
                                     std::min<int32_t>(right - kCellInset, area.right),
                                     std::min<int32_t>(row.bottom, area.bottom)};
    surface.SetClip(&clip);
    framework::TextSize size;
    int32_t x = left + kCellInset;
    if (columns_[c].rightAligned && surface.TextExtent(TableFont(rowHeight_), texts[c], size))
      x = right - kCellInset - size.width;
    surface.DrawText(TableFont(rowHeight_), x, row.bottom - kCellInset - (rowHeight_ - 8) - 2, texts[c], ink);
  }
  const framework::DeviceRect whole{area.left, area.top, area.right, area.bottom};
  surface.SetClip(&whole);
}

// --- mouse

bool SDXContactSheetTable::SetCursorAt(ShortPoint point, int) {
  if (!Canvas())
    return false;
  const bool onDivider = resizing_ || browser::HitColumnDivider(columns_, point.x, point.y, visible_.left, headerHeight_);
  Canvas()->SetCursor(onDivider ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
  return onDivider;
}

void SDXContactSheetTable::OnMouseDoubleClick(ShortPoint point, int, int) {
  const auto name = browser::ColumnSpan(columns_, browser::kColumnName);
  const int32_t x = point.x + visible_.left;
  if (doc_ && name && x > name->first && x < name->second)
    doc_->OpenSelected();
}

std::optional<int32_t> SDXContactSheetTable::IndexAt(ShortPoint point) const {
  if (!doc_ || !doc_->SortedKeys() || point.y < headerHeight_)
    return std::nullopt;
  const int32_t index = (point.y - headerHeight_) / rowHeight_ + visible_.top;
  return index < doc_->ImageCount() ? std::optional<int32_t>(index) : std::nullopt;
}

bool SDXContactSheetTable::OnMouseDown(ShortPoint point, int, int keyFlags) {
  if (!doc_ || !doc_->SortedKeys())
    return false;
  if (const std::optional<int32_t> index = IndexAt(point)) {
    doc_->SelectByClick(*index, anchor_, keyFlags);
    ArmDrag();
    return false;
  }
  if (const auto hit = browser::HitColumnDivider(columns_, point.x, point.y, visible_.left, headerHeight_)) {
    resizing_ = true;
    resized_ = hit->column;
    resizeLimit_ = hit->limit;
    resizeStart_ = point.x;
    resizeX_ = std::max<int32_t>(point.x, resizeLimit_);
    ToggleLine();
    return true;
  }
  if (!(keyFlags & kKeyFlagShift))
    doc_->ClearSelection();
  StartBand(point);
  return true;
}

void SDXContactSheetTable::ToggleLine() {
  ViewCanvas* canvas = Canvas();
  if (!canvas || !canvas->Surface())
    return;
  canvas->Surface()->DrawLine(resizeX_, 0, resizeX_, client_.bottom, {1, framework::kBlack},
                              framework::RasterMode::kInvert);
  canvas->Invalidate({resizeX_, 0, resizeX_ + 1, client_.bottom});
}

void SDXContactSheetTable::OnMouseMove(ShortPoint point, int) {
  if (resizing_) {
    ToggleLine();
    resizeX_ = browser::ResizeLineX(point.x, resizeLimit_, visible_.right);
    ToggleLine();
    return;
  }
  if (!bandActive_)
    return;
  ToggleBand();
  int32_t y = point.y;
  if (y < client_.top + headerHeight_ + kBandScrollEdge && visible_.top > 0) {
    ScrollBy(0, -1);
    bandAnchor_.y = static_cast<int16_t>(bandAnchor_.y + rowHeight_);
  } else if (y >= client_.bottom - kBandScrollEdge && visible_.bottom < extent_.bottom) {
    ScrollBy(0, 1);
    bandAnchor_.y = static_cast<int16_t>(bandAnchor_.y - rowHeight_);
  }
  y = std::clamp<int32_t>(y, client_.top, client_.bottom);
  bandCurrent_.x = static_cast<int16_t>(std::clamp<int32_t>(point.x, client_.left, client_.right));
  bandCurrent_.y = static_cast<int16_t>(y);
  ToggleBand();
}

void SDXContactSheetTable::SelectBand(int keyFlags) {
  const ShortRect band = BandRect();
  const int32_t first = std::max(0, (band.top - headerHeight_) / rowHeight_ + visible_.top);
  const int32_t last = std::min(doc_->ImageCount() - 1, (band.bottom - 1 - headerHeight_) / rowHeight_ + visible_.top);
  for (int32_t index = first; index <= last; ++index) {
    const ImageKey key = doc_->KeyAt(index);
    if ((keyFlags & kKeyFlagShift) && doc_->IsSelected(key))
      doc_->Deselect(key);
    else
      doc_->Select(key);
  }
}

void SDXContactSheetTable::OnMouseUp(ShortPoint, int keyFlags) {
  DisarmDrag();
  if (resizing_) {
    ToggleLine();
    resizing_ = false;
    const browser::ResizeOutcome outcome = browser::ResizeColumn(columns_[resized_].width, resizeStart_, resizeX_);
    if (outcome.kind == browser::ResizeOutcome::kResized) {
      columns_[resized_].width = outcome.width;
    } else if (outcome.kind == browser::ResizeOutcome::kRemoved) {
      const int32_t kind = columns_[resized_].kind;
      columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(resized_));
      ColumnRemoved(kind);
    }
    if (outcome.kind != browser::ResizeOutcome::kUnchanged) {
      ComputeExtent();
      UpdateScrollBars();
      InvalidateArea(nullptr);
    }
    return;
  }
  if (!bandActive_ || !doc_)
    return;
  ToggleBand();
  bandActive_ = false;
  SelectBand(keyFlags);
}
