#include "browser/CorvaneCameraContactSheet.h"

#include <ctime>

#include "browser/CameraDisplayName.h"
#include "browser/CameraDragOut.h"
#include "browser/CameraPopupMenu.h"
#include "browser/SDXContactSheetDocument.h"
#include "browser/SheetColours.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "fileformats/PropertyDates.h"
#include "framework/docview/ViewCanvas.h"

namespace {

constexpr int16_t kLineHeight = 16;
constexpr int32_t kFontHeight = 11;
constexpr int16_t kSideInset = 2;

framework::FontSpec CaptionFont() { return {"", kFontHeight, 400}; }

// `text` cut with "..." until it fits `width`.
std::string FitText(framework::DeviceContext& surface, std::string text, int32_t width) {
  framework::TextSize size;
  if (!surface.TextExtent(CaptionFont(), text, size) || size.width <= width)
    return text;
  while (!text.empty()) {
    text.pop_back();
    if (surface.TextExtent(CaptionFont(), text + "...", size) && size.width <= width)
      break;
  }
  return text + "...";
}

int32_t TextWidth(framework::DeviceContext& surface, const std::string& text) {
  framework::TextSize size;
  return surface.TextExtent(CaptionFont(), text, size) ? size.width : 0;
}

}  // namespace

browser::CellSizes CorvaneCameraContactSheet::SetCellSizes(int32_t mode) {
  lineHeight_ = kLineHeight;
  browser::CellSizes sizes;
  const bool large = mode == browser::kViewLargeThumbnails;
  sizes.boxWidth = large ? 160 : 80;
  sizes.boxHeight = large ? 120 : 60;
  sizes.cellWidth = sizes.marginX + (large ? 190 : 100);
  sizes.cellHeight = sizes.marginY + 2 * lineHeight_ + sizes.boxHeight + 1;
  return sizes;
}

CorvaneCameraContactSheet::CellTexts CorvaneCameraContactSheet::TextsOf(ImageKey key) {
  CellTexts texts;
  browser::MakeCameraDisplayName(key, texts.name, false);
  int32_t seconds = -1;
  if (SDCS_ImageCreationTime(key, &seconds) == CatalogOk && seconds != -1) {
    // The camera's clock has no time zone: shown as it is.
    const time_t time = seconds;
    std::tm parts{};
    gmtime_r(&time, &parts);
    char date[kLocaleTextSize];
    texts.date = FormatLocaleDate(date, sizeof date, parts, kLocaleShortDate);
  }
  int32_t number = 0, direction = 0;
  if (SDCS_ImagePanoramaInfo(key, &number, &direction) == CatalogOk && number > 0)
    texts.mark = std::to_string(number);
  else if (SDCS_ImageSequenceInfo(key, &number) == CatalogOk && number > 0)
    texts.mark = std::to_string(number);
  return texts;
}

void CorvaneCameraContactSheet::DrawCellCaptions(framework::DeviceContext& surface, const ShortRect& cell,
                                                 ImageKey key) {
  const ShortRect box = Geometry().BoxInCell(cell);
  const CellTexts texts = TextsOf(key);
  const framework::DeviceColour ink = browser::SystemColour(wxSYS_COLOUR_WINDOWTEXT);
  const int32_t nameWidth = cell.right - cell.left - 2 * kSideInset;
  const std::string name = FitText(surface, texts.name, nameWidth);
  surface.DrawText(CaptionFont(), cell.left + kSideInset + (nameWidth - TextWidth(surface, name)) / 2,
                   box.top - lineHeight_, name, ink);
  const std::string date = FitText(surface, texts.date, box.right - box.left);
  surface.DrawText(CaptionFont(), box.left, box.bottom + 1, date, ink);
  if (!texts.mark.empty())
    surface.DrawText(CaptionFont(), box.right - TextWidth(surface, texts.mark), box.bottom + 1, texts.mark, ink);

  // A raised frame around the cell, a line around the thumbnail's box.
  const framework::DevicePen light{1, browser::SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT)};
  const framework::DevicePen dark{1, browser::SystemColour(wxSYS_COLOUR_BTNSHADOW)};
  const framework::RasterMode copy = framework::RasterMode::kCopy;
  surface.DrawLine(cell.left, cell.bottom - 1, cell.left, cell.top, light, copy);
  surface.DrawLine(cell.left, cell.top, cell.right - 1, cell.top, light, copy);
  surface.DrawLine(cell.right - 1, cell.top, cell.right - 1, cell.bottom - 1, dark, copy);
  surface.DrawLine(cell.right - 1, cell.bottom - 1, cell.left, cell.bottom - 1, dark, copy);
  surface.FrameRect({box.left - 1, box.top - 1, box.right + 1, box.bottom + 1},
                    {framework::BrushKind::kSolid, ink}, copy);
}

void CorvaneCameraContactSheet::DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) {
  SDXContactSheetDocument* doc = Document();
  const ImageKey* keys = doc ? doc->SortedKeys() : nullptr;
  if (keys) {
    const browser::CellRange range = Geometry().PaintRange(doc->ImageCount());
    for (int32_t index = range.first; index <= range.last; ++index) {
      const ShortRect cell = CellRectByIndex(index);
      if (browser::Meets(cell, area))
        DrawCellCaptions(surface, cell, keys[index]);
    }
  }
  SDXContactSheet::DrawOnSurface(surface, area);
}

void CorvaneCameraContactSheet::OnContextMenuAt(ShortPoint point) {
  SDXContactSheetDocument* doc = Document();
  if (!doc || !doc->SortedKeys())
    return;
  const auto hit = Geometry().HitTest(ShortRect(point.x, point.y, int16_t(point.x + 1), int16_t(point.y + 1)),
                                      doc->ImageCount());
  browser::ShowCameraPopupMenu(*this, point, hit ? std::optional<int32_t>(hit->first) : std::nullopt);
}

void CorvaneCameraContactSheet::DragSelected() { browser::DragCameraPictures(*this, TemporaryFileList()); }
