// Drawing through the wx adapter into a memory bitmap under the virtual
// display: the pixels are those the image core's copy gives.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DeviceTesting.h"
#include "WxTestEnvironment.h"
#include "framework/drawing/DisplayImage.h"
#include "framework/drawing/ScreenDevice.h"
#include "framework/drawing/SurfaceDeviceContext.h"
#include "framework/drawing/WxDeviceContext.h"

namespace {

using framework::DeviceRect;
using framework::WxDeviceContext;

// The RGB pixels of a rectangle of the bitmap.
std::vector<uint8_t> BitmapPixels(const wxBitmap& bitmap, const ShortRect& r) {
  // Pixels are read through a wxImage copy. Right and bottom are exclusive, so a 40 by 30
  // rectangle gives 40 * 30 * 3 = 3600 bytes, row by row from the top.
  const wxImage image = bitmap.ConvertToImage();
  std::vector<uint8_t> pixels;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      pixels.insert(pixels.end(), {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)});
  return pixels;
}

// A new wxBitmap has undefined contents, so it is painted white to give every test a known
// background. The memory DC releases the bitmap when the function ends, which lets the caller
// select it into another one.
wxBitmap WhiteBitmap(int width, int height) {
  wxBitmap bitmap(width, height, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  return bitmap;
}

// Draws a source case on a device context.
struct Drawer {
  const char* name;
  int32_t scale;  // the scale method the drawer's pixels must match
  std::function<ImageStatus(framework::DeviceContext&, devicetest::SourceCase&)> draw;
};

TEST(WxDeviceContext, ImagesDrawnIntoABitmapHaveTheImageCoresPixels) {
  const Drawer drawers[] = {
      {"screen device", kScaleNearest,
       [](framework::DeviceContext& dc, devicetest::SourceCase& c) {
         // A fresh device for each call keeps state from one source case out of the next.
         ScreenDevice device;
         device.Attach(&dc);
         return device.DrawImage(c.destination, *c.image, nullptr);
       }},
      {"display image", kScaleBilinear,
       [](framework::DeviceContext& dc, devicetest::SourceCase& c) {
         DisplayImage display;
         return display.Draw(&dc, c.destination, *c.image, c.image->Bounds(), nullptr);
       }},
  };
  for (const Drawer& drawer : drawers)
    for (devicetest::SourceCase& c : devicetest::SourceCases()) {
      // Names the drawer and the source case in a failure, since all combinations share the same
      // assertions.
      SCOPED_TRACE(std::string(drawer.name) + ", " + c.name);
      ASSERT_TRUE(c.image);
      wxBitmap bitmap = WhiteBitmap(220, 110);
      {
        // The block ends before the pixels are read, because a bitmap should be deselected from
        // its memory DC first and the destructor does that. The adapter is declared second, so it
        // goes before the DC it draws through.
        wxMemoryDC memory(bitmap);
        WxDeviceContext dc(memory);
        ASSERT_EQ(drawer.draw(dc, c), kStatusOk);
      }
      const ShortRect& d = c.destination;
      // The reference is scaled to the destination's size with the drawer's own method, since
      // nearest and bilinear scaling give different pixels.
      const std::vector<uint8_t> expected =
          devicetest::ReferencePixels(*c.image, d.right - d.left, d.bottom - d.top, drawer.scale);
      // Without this check an empty destination would compare two empty lists and pass.
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(BitmapPixels(bitmap, d), expected);
      // Nothing below the destinations changed.
      const std::vector<uint8_t> row = BitmapPixels(bitmap, {0, 109, 220, 110});
      // Row 109 is the last of the 110 rows: 220 pixels, so 660 bytes that must all still be 0xFF.
      EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](uint8_t v) { return v == 0xFF; }));
    }
}

TEST(WxDeviceContext, SurfaceCopiedToTheWindowShowsItsPixels) {
  framework::SurfaceDeviceContext surface;
  devicetest::FillGradient(surface, 40, 30);
  framework::DeviceBrush brush;
  brush.kind = framework::BrushKind::kHatch;
  brush.hatch = framework::HatchStyle::kCross;
  surface.DrawEllipse({5, 5, 35, 25}, {2, framework::kBlack}, brush, framework::RasterMode::kInvert);
  wxBitmap bitmap = WhiteBitmap(40, 30);
  {
    wxMemoryDC memory(bitmap);
    WxDeviceContext dc(memory);
    surface.CopyTo(dc, {0, 0, 40, 30});
  }
  // The expected pixels are read back from the surface itself, so the test judges the copy and not
  // how the gradient or ellipse was drawn.
  EXPECT_EQ(BitmapPixels(bitmap, {0, 0, 40, 30}), devicetest::SurfacePixels(surface, {0, 0, 40, 30}));
}

TEST(WxDeviceContext, ReportsTheBitmapAndMeasuresText) {
  wxBitmap bitmap = WhiteBitmap(64, 32);
  wxMemoryDC memory(bitmap);
  WxDeviceContext dc(memory);
  const framework::DeviceCaps caps = dc.Caps();
  EXPECT_EQ(caps.width, 64);
  EXPECT_EQ(caps.height, 32);
  EXPECT_GT(caps.dotsPerInch, 0);
  EXPECT_FALSE(caps.IsMonochrome());
  framework::TextSize narrow;
  framework::TextSize wide;
  // Text widths depend on the fonts installed, so only relations are checked: eight letters are
  // wider than one.
  ASSERT_TRUE(dc.TextExtent({"Arial", 12}, "i", narrow));
  ASSERT_TRUE(dc.TextExtent({"Arial", 12}, "iiiiiiii", wide));
  EXPECT_GT(wide.width, narrow.width);
  EXPECT_GT(narrow.height, 0);
  // A font of size 0 is refused with false instead of being measured as empty text.
  EXPECT_FALSE(dc.TextExtent({"Arial", 0}, "i", narrow));
}

}  // namespace
