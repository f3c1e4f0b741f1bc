#include "browser/CaptionedContactSheet.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>

#include <algorithm>
#include <string_view>

#include "browser/SDXContactSheetDocument.h"
#include "browser/SheetColours.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/drawing/FitText.h"
#include "imagecore/image/Image.h"

namespace {

constexpr int32_t kBadgeSize = 16;
// The badges' pictures: a panorama's direction, a sequence.
enum Badge : int32_t { kPanoramaRight = 1, kPanoramaLeft, kPanoramaUp, kPanoramaDown, kSequence };

framework::DevicePen Pen(wxSystemColour which) { return {1, browser::SystemColour(which)}; }

void Line(framework::DeviceContext& surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
          const framework::DevicePen& pen) {
  surface.DrawLine(x0, y0, x1, y1, pen, framework::RasterMode::kCopy);
}

// Our badge pictures, 16 x 16 at (x, y): an arrow the panorama's way, or
// three stacked frames for a sequence.
void DrawBadgeIcon(framework::DeviceContext& surface, int32_t icon, int32_t x, int32_t y) {
  const framework::DevicePen ink = Pen(wxSYS_COLOUR_HIGHLIGHT);
  const int32_t c = kBadgeSize / 2;
  switch (icon) {
    case kPanoramaRight:
    case kPanoramaLeft: {
      const int32_t tip = icon == kPanoramaRight ? x + 14 : x + 1;
      const int32_t back = icon == kPanoramaRight ? -5 : 5;
      Line(surface, x + 1, y + c, x + 15, y + c, ink);
      Line(surface, tip, y + c, tip + back, y + c - 5, ink);
      Line(surface, tip, y + c, tip + back, y + c + 5, ink);
      break;
    }
    case kPanoramaUp:
    case kPanoramaDown: {
      const int32_t tip = icon == kPanoramaDown ? y + 14 : y + 1;
      const int32_t back = icon == kPanoramaDown ? -5 : 5;
      Line(surface, x + c, y + 1, x + c, y + 15, ink);
      Line(surface, x + c, tip, x + c - 5, tip + back, ink);
      Line(surface, x + c, tip, x + c + 5, tip + back, ink);
      break;
    }
    default:
      for (int32_t i = 0; i < 3; ++i) {
        const framework::DeviceRect frame{x + 1 + 3 * i, y + 7 - 3 * i, x + 10 + 3 * i, y + 15 - 3 * i};
        surface.FrameRect(frame, {framework::BrushKind::kSolid, ink.colour}, framework::RasterMode::kCopy);
      }
      break;
  }
}

}  // namespace

void CaptionedContactSheet::DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) {
  SDXContactSheet::DrawOnSurface(surface, area);
  SDXContactSheetDocument* doc = Document();
  if (doc && doc->ImageCount() == 0 && doc->Location().Length() > 0)
    DrawEmptyHint(surface);
}

void CaptionedContactSheet::DrawEmptyHint(framework::DeviceContext& surface) {
  const std::string hint = EmptyHint();
  if (hint.empty())
    return;
  const int32_t lines = static_cast<int32_t>(std::count(hint.begin(), hint.end(), '\n')) + 1;
  const ShortRect& client = Client();
  int32_t top = (client.top + client.bottom - lines * lineHeight_) / 2;
  for (size_t start = 0; start <= hint.size(); top += lineHeight_) {
    const size_t end = std::min(hint.find('\n', start), hint.size());
    const std::string_view line(hint.data() + start, end - start);
    framework::TextSize size;
    if (surface.TextExtent(captionFont_, line, size))
      surface.DrawText(captionFont_, (client.left + client.right - size.width) / 2, top, line,
                       browser::SystemColour(wxSYS_COLOUR_GRAYTEXT));
    start = end + 1;
  }
}

browser::CellSizes CaptionedContactSheet::SetCellSizes(int32_t mode) {
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  wxScreenDC screen;
  screen.SetFont(font);
  wxCoord width = 0, height = 0, descent = 0;
  screen.GetTextExtent("Ag", &width, &height, &descent);
  lineHeight_ = height;
  lineGap_ = descent + 1;
  captionFont_ = {font.GetFaceName().utf8_string(), height - descent, 400};
  return browser::DiskCellSizes(mode, lineHeight_, lineGap_);
}

void CaptionedContactSheet::DrawBadge(const std::string& number, int32_t icon, const ShortRect& box, int32_t top,
                                      framework::DeviceContext& surface) {
  framework::TextSize size;
  if (!surface.TextExtent(captionFont_, number, size))
    return;
  const int32_t textLeft = box.right - size.width;
  surface.DrawText(captionFont_, textLeft, top, number, browser::SystemColour(wxSYS_COLOUR_WINDOWTEXT));
  DrawBadgeIcon(surface, icon, textLeft - kBadgeSize - 2, top + 1);
}

void CaptionedContactSheet::DrawCellExtras(ImageKey key, const ShortRect& cell, framework::DeviceContext& surface) {
  const ShortRect box = Geometry().BoxInCell(cell);
  const framework::DeviceColour ink = browser::SystemColour(wxSYS_COLOUR_WINDOWTEXT);

  // The name above the box, centred, and the date below it.
  if (std::string name = NameLine(key); !name.empty()) {
    const int32_t width = cell.right - cell.left - 4;
    framework::TextSize size;
    if (framework::FitTextToWidth(surface, captionFont_, name, width) &&
        surface.TextExtent(captionFont_, name, size))
      surface.DrawText(captionFont_, cell.left + 2 + (width - size.width) / 2, box.top - lineHeight_ - lineGap_ / 2,
                       name, ink);
    if (std::string date = DateLine(key); !date.empty() &&
                                          framework::FitTextToWidth(surface, captionFont_, date, box.right - box.left))
      surface.DrawText(captionFont_, box.left, box.bottom + lineGap_ / 2, date, ink);
  }

  // A panorama's number and direction, else a sequence's number, at the
  // right end of the date line.
  int32_t number = 0, direction = 0;
  const int32_t badgeTop = box.bottom + lineGap_ / 2;
  if (SDCS_ImagePanoramaInfo(key, &number, &direction) == CatalogOk && number > 0)
    DrawBadge(std::to_string(number), direction, box, badgeTop, surface);
  else if (number = 0; SDCS_ImageSequenceInfo(key, &number) == CatalogOk && number > 0)
    DrawBadge(std::to_string(number), kSequence, box, badgeTop, surface);

  // The raised frame of the cell.
  const framework::DevicePen light = Pen(wxSYS_COLOUR_BTNHIGHLIGHT);
  const framework::DevicePen shadow = Pen(wxSYS_COLOUR_BTNSHADOW);
  const int32_t right = cell.right - 1, bottom = cell.bottom - 1;
  Line(surface, cell.left, bottom, cell.left, cell.top, light);
  Line(surface, cell.left, cell.top, right, cell.top, light);
  Line(surface, right, cell.top, right, bottom, shadow);
  Line(surface, right, bottom, cell.left, bottom, shadow);

  // A thin frame just outside the thumbnail.
  if (Image* thumbnail = SDCS_ThumbnailImage(key, 0)) {
    ShortRect fitted = box;
    thumbnail->FitRectToAspect(fitted);
    const framework::DeviceRect frame{fitted.left - 1, fitted.top - 1, fitted.right + 1, fitted.bottom + 1};
    surface.FrameRect(frame, {framework::BrushKind::kSolid, ink}, framework::RasterMode::kCopy);
  }
}
