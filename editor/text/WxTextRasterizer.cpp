#include "editor/text/WxTextRasterizer.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>

#include <algorithm>

namespace {

// Drawing surfaces refuse widths past 32767; tiles stay well below.
constexpr int32_t kTileWidth = 4096;

}  // namespace

wxFont WxTextRasterizer::FontOf(const TextStyle& style, int32_t scale) {
  wxFontInfo info(wxSize(0, style.height * scale));
  info.FaceName(wxString::FromUTF8(style.face))
      .Bold(style.bold)
      .Italic(style.italic)
      .Underlined(style.underline)
      .Strikethrough(style.strikeOut);
  return wxFont(info);
}

TextExtent WxTextRasterizer::Measure(const TextStyle& style, int32_t scale, const std::string& line) {
  wxBitmap bitmap(1, 1, 24);
  wxMemoryDC dc(bitmap);
  dc.SetFont(FontOf(style, scale));
  wxCoord width = 0, height = 0;
  dc.GetTextExtent(wxString::FromUTF8(line), &width, &height);
  return {.width = width, .height = height};
}

int32_t WxTextRasterizer::AverageCharWidth(const TextStyle& style) {
  wxBitmap bitmap(1, 1, 24);
  wxMemoryDC dc(bitmap);
  dc.SetFont(FontOf(style, 1));
  return dc.GetFontMetrics().averageWidth;
}

bool WxTextRasterizer::DrawBand(const TextStyle& style, int32_t scale, const std::vector<std::string>& lines,
                                int32_t lineHeight, SampleBand& band) {
  const wxFont font = FontOf(style, scale);
  for (int32_t left = 0; left < band.width; left += kTileWidth) {
    const int32_t width = std::min(kTileWidth, band.width - left);
    wxBitmap bitmap(width, band.rows, 24);
    if (!bitmap.IsOk())
      return false;
    {
      wxMemoryDC dc(bitmap);
      if (!dc.IsOk())
        return false;
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      dc.SetFont(font);
      dc.SetTextForeground(*wxBLACK);
      dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
      for (size_t index = 0; index < lines.size(); ++index) {
        const int32_t top = static_cast<int32_t>(index) * lineHeight - band.top;
        if (top + lineHeight > 0 && top < band.rows)
          dc.DrawText(wxString::FromUTF8(lines[index]), -left, top);
      }
    }
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
      return false;
    const unsigned char* rgb = image.GetData();
    for (int32_t y = 0; y < band.rows; ++y) {
      uint8_t* row = band.samples + int64_t{y} * band.width + left;
      const unsigned char* pixel = rgb + int64_t{y} * width * 3;
      for (int32_t x = 0; x < width; ++x)
        row[x] = static_cast<uint8_t>(255 - pixel[x * 3 + 1]);
    }
  }
  return true;
}
