/*
 * Checks that text drawn through the oversampling mask renderer lands where the same text lands
 * when drawn in one go. RenderTextMask fills a grey image, MaskInk scans that image for ink, and
 * DirectInk draws the same lines at 8 times the size and scales the ink box down; the two boxes
 * may differ by one pixel on a side. Two further tests check measuring alone: the height a blank
 * line keeps, and the equal width of two faces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WxTestEnvironment.h"
#include "editor/core/text/TextRenderer.h"
#include "editor/text/WxTextRasterizer.h"
#include "imagecore/TmmTesting.h"
#include "imagecore/tmm/TiledImage.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

struct InkBox {
  // The box starts inverted, so the first ink pixel sets all four sides; right stays -1 while no
  // ink has been added.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  int soft = 0;                                                // values strictly between 0 and 255

  void Add(int x, int y, uint8_t value) {
    // Soft values are counted before the threshold applies: 60 raises the count but leaves the box
    // alone, while 200 does both.
    if (value > 0 && value < 255)
      ++soft;
    if (value < 128)
      return;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
};

// The text drawn whole in one go at 8 times the size, its ink box scaled
// back to pixels.
InkBox DirectInk(const TextStyle& style, const TextLayout& layout) {
  wxBitmap bitmap(layout.width, layout.height, 24);
  {
    // The inner scope ends the DC before ConvertToImage, because wxWidgets wants a bitmap
    // deselected before it is used elsewhere.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(WxTextRasterizer::FontOf(style, 8));
    dc.SetTextForeground(*wxBLACK);
    for (size_t index = 0; index < layout.lines.size(); ++index)
      dc.DrawText(wxString::FromUTF8(layout.lines[index]), 0, static_cast<int>(index) * layout.lineHeight);
  }
  const wxImage image = bitmap.ConvertToImage();
  InkBox samples;
  // The drawing is black on white, so it is inverted to make full ink 255, as in the mask.
  for (int y = 0; y < layout.height; ++y)
    for (int x = 0; x < layout.width; ++x)
      samples.Add(x, y, static_cast<uint8_t>(255 - image.GetGreen(x, y)));
  InkBox box;
  // Eight samples make a pixel: columns 80 to 87 fall in pixel 10.
  box.left = samples.left / 8;
  box.top = samples.top / 8;
  box.right = samples.right / 8;
  box.bottom = samples.bottom / 8;
  return box;
}

InkBox MaskInk(Image& image) {
  InkBox box;
  std::vector<uint8_t> row(static_cast<size_t>(image.Width()));
  for (int16_t y = 0; y < image.Height(); ++y) {
    EXPECT_EQ(image.ReadRect(row.data(), image.Width(), ShortRect(0, y, image.Width(), y + 1), kFormatMask, 1),
              kStatusOk);
    for (int x = 0; x < image.Width(); ++x)
      box.Add(x, y, row[x]);
  }
  return box;
}

class WxTextRendering : public tmmtest::TmmTest {
 protected:
  void SetUp() override {
    TmmTest::SetUp();
    Start(64 * 1024);
  }
  WxTextRasterizer rasterizer_;
};

TEST_F(WxTextRendering, OversampledMaskCoversWhereTheTextIsWithinAPixel) {
  const struct {
    const char* face;
    int32_t height;
    std::string text;
  } cases[] = {
      {"Liberation Serif", 40, "Hgj"},
      {"DejaVu Sans", 24, "Quay\r\n\r\nfig"},
      {"DejaVu Sans", 60, std::string(30, 'W') + "M"},  // wider than a drawing tile at 8x
  };
  for (const auto& c : cases) {
    const TextStyle style{.face = c.face, .height = c.height};
    const TextExtent bounds = TextBounds(rasterizer_, style, c.text);
    ASSERT_GT(bounds.width, 0);
    TiledImage image;
    ASSERT_EQ(image.Create(kImageGrey, static_cast<int16_t>(bounds.width), static_cast<int16_t>(bounds.height),
                           nullptr),
              kStatusOk);
    ASSERT_EQ(RenderTextMask(rasterizer_, style, c.text, 8, image), kStatusOk);
    const InkBox mask = MaskInk(image);
    const InkBox direct = DirectInk(style, MeasureText(rasterizer_, style, 8, c.text));
    ASSERT_GE(direct.right, 0) << c.face;
    EXPECT_NEAR(mask.left, direct.left, 1) << c.face;
    EXPECT_NEAR(mask.top, direct.top, 1) << c.face;
    EXPECT_NEAR(mask.right, direct.right, 1) << c.face;
    EXPECT_NEAR(mask.bottom, direct.bottom, 1) << c.face;
    // Ink in the last column would suggest that the bounds were too narrow for the text.
    EXPECT_LT(mask.right, bounds.width - 1) << "not cut at the edge";
    EXPECT_GT(mask.soft, 0) << "anti-aliased edges";
  }
}

TEST_F(WxTextRendering, BlankMiddleLineKeepsItsHeight) {
  const TextStyle style{.face = "DejaVu Sans", .height = 30};
  const TextLayout one = MeasureText(rasterizer_, style, 1, "A");
  const TextLayout three = MeasureText(rasterizer_, style, 1, "A\r\n\r\nB");
  ASSERT_GT(one.height, 0);
  // The text splits at the CR LF pairs into A, an empty line and B.
  EXPECT_EQ(three.height, 3 * one.height);
}

TEST_F(WxTextRendering, TimesNewRomanMeasuresAsItsMetricCompatibleFace) {
  const std::string text = "The quick brown fox";
  const TextStyle times{.face = "Times New Roman", .height = 40};
  const TextStyle liberation{.face = "Liberation Serif", .height = 40};
  EXPECT_EQ(rasterizer_.Measure(times, 1, text).width, rasterizer_.Measure(liberation, 1, text).width);
}

}  // namespace
