#include "browser/PicturePropertyPanels.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <vector>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/Image.h"

namespace {

constexpr int kCell = 16;
constexpr int kIconStep = 20;

// The thumbnail as a bitmap of `box`'s size at most, its proportions kept;
// an empty bitmap when it cannot be read.
wxBitmap FittedBitmap(Image& thumbnail, const wxSize& box) {
  ShortRect rect(0, 0, static_cast<int16_t>(box.x), static_cast<int16_t>(box.y));
  thumbnail.FitRectToAspect(rect);
  ConvertedView rgb;
  if (rgb.Attach(thumbnail, kImageRgb, nullptr, 0) != kStatusOk)
    return {};
  const int width = rgb.Width(), height = rgb.Height();
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  if (rgb.ReadRect(pixels.data(), width * 3, rgb.Bounds(), kFormatThreeChannels, 1) != kStatusOk)
    return {};
  wxImage image(width, height, pixels.data(), true);
  return wxBitmap(image.Scale(rect.right - rect.left, rect.bottom - rect.top, wxIMAGE_QUALITY_BILINEAR));
}

void DrawLetters(wxDC& dc, const char* text, int x) {
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(x, 0, kCell, kCell);
  dc.SetFont(wxFontInfo(6).Bold());
  const wxSize size = dc.GetTextExtent(text);
  dc.DrawText(text, x + (kCell - size.x) / 2, (kCell - size.y) / 2);
}

void DrawArrow(wxDC& dc, int x, int dx, int dy) {
  const wxPoint centre(x + kCell / 2, kCell / 2);
  const wxPoint tip(centre.x + dx * 6, centre.y + dy * 6);
  dc.SetPen(wxPen(*wxBLUE, 2));
  dc.DrawLine(centre.x - dx * 6, centre.y - dy * 6, tip.x, tip.y);
  dc.DrawLine(tip.x, tip.y, tip.x - dx * 3 - dy * 3, tip.y - dy * 3 - dx * 3);
  dc.DrawLine(tip.x, tip.y, tip.x - dx * 3 + dy * 3, tip.y - dy * 3 + dx * 3);
}

}  // namespace

ThumbnailPanel::ThumbnailPanel(wxWindow* parent, int id, Image* thumbnail, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size) {
  SetMinSize(size);
  if (thumbnail)
    bitmap_ = FittedBitmap(*thumbnail, size - wxSize(2, 2));
  Bind(wxEVT_PAINT, &ThumbnailPanel::OnPaint, this);
}

void ThumbnailPanel::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (!bitmap_.IsOk())
    return;
  const wxSize size = GetClientSize();
  const int x = (size.x - bitmap_.GetWidth()) / 2, y = (size.y - bitmap_.GetHeight()) / 2;
  // A raised frame just outside the picture.
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
  dc.DrawLine(x - 1, y - 1, x + bitmap_.GetWidth(), y - 1);
  dc.DrawLine(x - 1, y - 1, x - 1, y + bitmap_.GetHeight());
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawLine(x + bitmap_.GetWidth(), y - 1, x + bitmap_.GetWidth(), y + bitmap_.GetHeight());
  dc.DrawLine(x - 1, y + bitmap_.GetHeight(), x + bitmap_.GetWidth() + 1, y + bitmap_.GetHeight());
  dc.DrawBitmap(bitmap_, x, y);
}

ModeLinePanel::ModeLinePanel(wxWindow* parent, int id, browser::ModeLine line)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(6 * kIconStep, kCell)), line_(std::move(line)) {
  SetMinSize(wxSize(6 * kIconStep, kCell));
  Bind(wxEVT_PAINT, &ModeLinePanel::OnPaint, this);
}

void ModeLinePanel::DrawIcon(wxDC& dc, int32_t icon, int x) {
  switch (icon) {
    case browser::kIconStandardQuality:
      DrawLetters(dc, "SQ", x);
      break;
    case browser::kIconHighQuality:
      DrawLetters(dc, "HQ", x);
      break;
    case browser::kIconFineQuality:
      DrawLetters(dc, "FQ", x);
      break;
    case browser::kIconFlash: {
      const wxPoint bolt[] = {{x + 9, 1}, {x + 4, 9}, {x + 8, 9}, {x + 6, 15}, {x + 12, 6}, {x + 8, 6}};
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(*wxYELLOW_BRUSH);
      dc.DrawPolygon(6, bolt);
      break;
    }
    case browser::kIconMacro:
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(wxBrush(wxColour(220, 60, 120)));
      for (const wxPoint petal : {wxPoint(0, -4), wxPoint(4, 0), wxPoint(0, 4), wxPoint(-4, 0)})
        dc.DrawCircle(x + 8 + petal.x, 8 + petal.y, 3);
      dc.SetBrush(*wxYELLOW_BRUSH);
      dc.DrawCircle(x + 8, 8, 2);
      break;
    case browser::kIconSequence:
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(*wxWHITE_BRUSH);
      for (int i = 2; i >= 0; --i)
        dc.DrawRectangle(x + i * 3, 6 - i * 3, 9, 9);
      break;
    case browser::kIconPanoramaUp:
      DrawArrow(dc, x, 0, -1);
      break;
    case browser::kIconPanoramaDown:
      DrawArrow(dc, x, 0, 1);
      break;
    case browser::kIconPanoramaLeft:
      DrawArrow(dc, x, -1, 0);
      break;
    case browser::kIconPanoramaRight:
      DrawArrow(dc, x, 1, 0);
      break;
    case browser::kIconProtected:
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(wxBrush(wxColour(200, 160, 40)));
      dc.DrawRectangle(x + 3, 7, 10, 8);
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawArc(x + 11, 7, x + 5, 7, x + 8, 7);
      break;
    default:
      break;
  }
}

void ModeLinePanel::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  int x = 0;
  for (const int32_t icon : line_.icons) {
    DrawIcon(dc, icon, x);
    x += kIconStep;
  }
  if (line_.number >= 0) {
    const wxString number = wxString::Format("%d", line_.number);
    dc.SetFont(GetFont());
    dc.DrawText(number, x + kCell - dc.GetTextExtent(number).x, 0);
  }
}
