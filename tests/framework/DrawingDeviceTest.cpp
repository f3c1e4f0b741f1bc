// Screen, buffer and buffered devices: what reaches the device context, the
// clip rectangle, the bracket, and drawing through a selection mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DeviceTesting.h"
#include "framework/drawing/BufferedScreenDevice.h"
#include "framework/drawing/DisplayImage.h"
#include "framework/drawing/PrinterDevice.h"
#include "framework/drawing/RecordingDeviceContext.h"
#include "framework/drawing/StandardPalette.h"
#include "framework/drawing/SurfaceDeviceContext.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/TmmTesting.h"

namespace {

using framework::DeviceRect;
using framework::RecordedCall;
using framework::RecordingDeviceContext;
using framework::SurfaceDeviceContext;

// The channels lie 40 apart and neighbouring columns 5 apart, modulo 256, so swapped channels or a
// picture shifted by one pixel show up in a comparison.
auto Colour = [](int x, int y, int c) { return static_cast<uint8_t>(x * 5 + y * 3 + c * 40); };

// At 300 x 200 the bands are 128, 128 and 44 wide and 128 and 72 high, hence six calls.
TEST(ScreenDevice, HandsOneRgbCallPerBandTilingTheDestination) {
  auto image = imagetest::MakeImage(kImageRgb, 300, 200, Colour);
  RecordingDeviceContext dc;
  ScreenDevice device;
  EXPECT_EQ(device.Attach(&dc), 96);
  EXPECT_EQ(device.Width(), 640);
  ASSERT_EQ(device.DrawImage({20, 10, 320, 210}, *image, nullptr), kStatusOk);
  const auto rows = dc.CallsOf(RecordedCall::Kind::kDrawRows);
  ASSERT_EQ(rows.size(), 6u);  // bands of 128 x 128
  int64_t area = 0;
  for (const RecordedCall* call : rows) {
    EXPECT_EQ(call->rowKind, framework::RowKind::kRgb);
    // Equal widths show that the picture is drawn at its own size, with no stretching left to the
    // device context.
    EXPECT_EQ(call->rect.Width(), call->sourceWidth);
    EXPECT_GE(call->rect.left, 20);
    EXPECT_LE(call->rect.right, 320);
    EXPECT_GE(call->rect.top, 10);
    EXPECT_LE(call->rect.bottom, 210);
    area += int64_t{call->rect.Width()} * call->rect.Height();
  }
  // The summed area must equal the whole destination. Together with the bounds checked in the
  // loop, this catches a missing band or one drawn twice.
  EXPECT_EQ(area, 300 * 200);
  // The second call is the next band to the right, at 20 + 128 = 148, so bands go across before
  // they go down.
  EXPECT_EQ(rows[1]->rect, (DeviceRect{148, 10, 276, 138}));
}

TEST(DrawingDevice, DestinationOutsideTheClipDrawsNothing) {
  auto image = imagetest::MakeImage(kImageRgb, 10, 10, Colour);
  RecordingDeviceContext dc;
  ScreenDevice device;
  device.Attach(&dc);
  ASSERT_EQ(device.BeginDraw({0, 0, 100, 100}), kStatusOk);
  // The rectangle starts at 200 and the clip ends at 100, so nothing is visible. This is success,
  // not an error.
  EXPECT_EQ(device.DrawImageRect({200, 200, 300, 300}, *image, image->Bounds(), nullptr),
            kStatusOk);
  EXPECT_EQ(device.EndDraw(), kStatusOk);
  EXPECT_EQ(dc.CountOf(RecordedCall::Kind::kDrawRows), 0u);
}

// The destination spans 50 to 150 and the clip ends at 100, so half of it shows. The source must
// be cut by the same share: 50 of 100 columns, or 25 of 50 when it is drawn at double size.
TEST(DrawingDevice, PartlyVisibleDestinationCutsTheSourceInProportion) {
  struct Case {
    int size;  // the source is size x size, drawn into 100 x 100
  };
  for (const Case c : {Case{100}, Case{50}}) {
    SCOPED_TRACE(c.size);
    auto image = imagetest::MakeImage(kImageRgb, c.size, c.size, Colour);
    SurfaceDeviceContext surface;
    surface.Resize(100, 100);
    ScreenDevice device;
    device.Attach(&surface);
    ASSERT_EQ(device.BeginDraw({0, 0, 100, 100}), kStatusOk);
    ASSERT_EQ(device.DrawImageRect({50, 0, 150, 100}, *image, image->Bounds(), nullptr),
              kStatusOk);
    device.EndDraw();
    // The visible half shows the left half of the picture, not all of it squeezed.
    const std::vector<uint8_t> whole = devicetest::ReferencePixels(*image, 100, 100, kScaleNearest);
    for (int y = 0; y < 100; y += 7)
      for (int x = 0; x < 50; ++x) {
        // Column x of the fully drawn picture lands at 50 + x on the surface, because the
        // destination starts there.
        const uint8_t* expected = &whole[(size_t(y) * 100 + x) * 3];
        ASSERT_EQ(surface.Pixel(50 + x, y),
                  (framework::DeviceColour{expected[0], expected[1], expected[2]}))
            << x << "," << y;
      }
  }
}

// Begin() and End() bracket the writes: the same WriteRect() succeeds between them and fails after
// End(). Reads fail even inside the bracket, since these targets keep no pixels.
TEST(DeviceTarget, WritesOutsideABracketAndReadsAnswer8WithError3) {
  RecordingDeviceContext dc;
  ScreenTarget screen;
  PrinterTarget printer;
  DisplayImage display;
  DeviceTarget* targets[] = {&screen, &printer, &display};
  uint8_t pixels[12] = {};
  for (DeviceTarget* target : targets) {
    ASSERT_EQ(target->Begin(&dc, {0, 0, 2, 2}), kStatusOk);
    EXPECT_EQ(target->WriteRect(pixels, 6, {0, 0, 2, 2}, 0, 1, false), kStatusOk);
    EXPECT_EQ(target->ReadRect(pixels, 6, {0, 0, 2, 2}, 0, 1), kStatusImageError);
    EXPECT_EQ(target->Error(), Image::kErrorUnsupported);
    target->End();
    EXPECT_EQ(target->WriteRect(pixels, 6, {0, 0, 2, 2}, 0, 1, false), kStatusImageError);
    EXPECT_EQ(target->Error(), Image::kErrorUnsupported);
    // A bracket without a device context draws nothing either.
    target->Begin(nullptr, {0, 0, 2, 2});
    EXPECT_EQ(target->WriteRect(pixels, 6, {0, 0, 2, 2}, 0, 1, false), kStatusImageError);
    target->End();
  }
  // Three targets with one accepted write apiece; the refused writes left no call behind.
  EXPECT_EQ(dc.CountOf(RecordedCall::Kind::kDrawRows), 3u);
}

TEST(DeviceTarget, RefusesRowsInAnotherFormat) {
  RecordingDeviceContext dc;
  ScreenTarget screen;
  screen.Begin(&dc, {0, 0, 2, 2});
  uint8_t pixels[16] = {};
  // Two pixels of four bytes fill the stride of 8, so the buffer fits its format. It is the format
  // that is refused, with a bad argument status, although the bracket is open.
  EXPECT_EQ(screen.WriteRows(pixels, 8, {0, 0, 2, 2}, kFormatFourChannels, 1),
            kStatusBadArgument);
  EXPECT_EQ(dc.calls.size(), 0u);
}

TEST(StandardPalette, HoldsTheCubeAndTheFourRamps) {
  const Palette* palette = StandardPalette();
  ASSERT_NE(palette, nullptr);
  // A second call returns the same pointer, so callers share one palette and must not delete it.
  EXPECT_EQ(palette, StandardPalette());
  EXPECT_EQ(palette->Count(), 256);
  struct Case {
    int index;
    PaletteEntry colour;
  };
  // The first 216 entries form a cube with steps of 51, found at red * 36 + green * 6 + blue: 49 =
  // 36 + 2 * 6 + 1 gives {51, 102, 51}. Grey, blue, green and red ramps follow from 216, 226, 236
  // and 246. They are not evenly spaced: five places after 17 comes 136, not 102, which the cube
  // already holds.
  const Case cases[] = {
      {0, {0, 0, 0}},         {1, {0, 0, 51}},     {6, {0, 51, 0}},      {36, {51, 0, 0}},
      {49, {51, 102, 51}},    {215, {255, 255, 255}}, {216, {17, 17, 17}}, {225, {238, 238, 238}},
      {226, {0, 0, 17}},      {231, {0, 0, 136}},  {236, {0, 17, 0}},    {245, {0, 238, 0}},
      {246, {17, 0, 0}},      {255, {238, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(palette->Entry(static_cast<uint8_t>(c.index)), c.colour) << c.index;
}

// Devices that draw into tiled memory.
class BufferTest : public tmmtest::TmmTest {
 protected:
  // The buffer devices and tiled images below take their pixels from tiled memory, so it has to be
  // started before a test body runs.
  void SetUp() override {
    TmmTest::SetUp();
    Start(8192);
  }
};

TEST_F(BufferTest, BufferedDeviceComposesOffScreenAndCopiesAtTheEnd) {
  auto back = imagetest::MakeImage(kImageRgb, 60, 40, Colour);
  auto front = imagetest::MakeImage(kImageGrey, 10, 10, [](int, int, int) { return 77; });
  RecordingDeviceContext recorder;
  SurfaceDeviceContext surface;
  surface.Resize(100, 80);
  // The same drawing goes to both contexts: the recorder shows how many calls arrive and when, the
  // surface shows the resulting pixels.
  for (framework::DeviceContext* dc : {static_cast<framework::DeviceContext*>(&recorder),
                                       static_cast<framework::DeviceContext*>(&surface)}) {
    BufferedScreenDevice device;
    device.Attach(dc);
    ASSERT_EQ(device.BeginDraw({20, 10, 80, 50}), kStatusOk);
    ASSERT_EQ(device.DrawImageRect({20, 10, 80, 50}, *back, back->Bounds(), nullptr), kStatusOk);
    ASSERT_EQ(device.DrawImageRect({30, 20, 40, 30}, *front, front->Bounds(), nullptr), kStatusOk);
    // Both pictures are drawn by now, but they sit in the buffer until EndDraw() copies it out.
    if (dc == &recorder) {
      EXPECT_EQ(recorder.calls.size(), 0u);
    }
    ASSERT_EQ(device.EndDraw(), kStatusOk);
    device.Detach();
    EXPECT_EQ(device.GetDC(), nullptr);
    EXPECT_EQ(device.Buffer().GetDC(), nullptr);
  }
  // One call per band of the buffer, which is a single band here.
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].rect, (DeviceRect{20, 10, 80, 50}));

  std::vector<uint8_t> expected = devicetest::ReferencePixels(*back, 60, 40, kScaleNearest);
  // The buffer's origin is the bracket's corner, so the front picture at {30, 20} lies at {10, 10}
  // within the 60 x 40 result.
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x)
      for (int c = 0; c < 3; ++c)
        expected[(size_t(y) * 60 + x) * 3 + c] = 77;
  EXPECT_EQ(devicetest::SurfacePixels(surface, {20, 10, 80, 50}), expected);
  // This pixel lies just left of the bracket, so the copy must not have touched it.
  EXPECT_EQ(surface.Pixel(19, 10), framework::kWhite);
}

TEST_F(BufferTest, ScaleMethodReachesTheBuffer) {
  BufferedScreenDevice device;
  EXPECT_EQ(device.GetScale(), kScaleNearest);
  EXPECT_EQ(device.Buffer().GetScale(), kScaleNearest);
  // Setting the method on the device has to set it on the buffer as well, because the buffer is
  // where pictures get scaled.
  device.SetScale(kScaleBilinear);
  EXPECT_EQ(device.Buffer().GetScale(), kScaleBilinear);
}

TEST_F(BufferTest, MaskedDrawCoversByTheMaskAndLeavesTheMaskWhole) {
  // The floating image: colour 200 everywhere; mask 255 in columns 0-3,
  // 128 in 4-5, 0 in 6-9.
  TiledImage floating;
  ASSERT_EQ(floating.Create(kImageRgb, 10, 4, nullptr), kStatusOk);
  const uint8_t colour[3] = {200, 200, 200};
  ASSERT_EQ(floating.FillRectColor(colour, floating.Bounds(), kFormatThreeChannels, false),
            kStatusOk);
  // Columns 0-3 are not filled here: they rely on Create() and the colour fill leaving the mask at
  // 255.
  ASSERT_EQ(floating.FillRectValue(128, {4, 0, 6, 4}, kFormatMask, false), kStatusOk);
  ASSERT_EQ(floating.FillRectValue(0, {6, 0, 10, 4}, kFormatMask, false), kStatusOk);
  floating.SetHasMask(true);
  auto back = imagetest::MakeImage(kImageGrey, 20, 10, [](int, int, int) { return 40; });

  BufferDevice device;
  RecordingDeviceContext dc;
  device.Attach(&dc);
  ASSERT_EQ(device.BeginDraw({0, 0, 20, 10}), kStatusOk);
  ASSERT_EQ(device.DrawImageRect({0, 0, 20, 10}, *back, back->Bounds(), nullptr), kStatusOk);
  // Masking is switched on after the background is drawn, so that picture covers the buffer
  // completely and the floating one is blended over it.
  device.SetMasked(true);
  EXPECT_TRUE(device.IsMasked());
  ASSERT_EQ(device.DrawImageRect({5, 3, 15, 7}, floating, floating.Bounds(), nullptr), kStatusOk);

  DeviceTarget& target = device.GetTarget();
  // The blend reads the floating image's mask and must not pass it on: the target stays without
  // one, and its mask channel reads 255 throughout, even where the floating mask was 0.
  EXPECT_FALSE(target.HasMask());
  std::vector<uint8_t> pixels(20 * 10 * 4);
  ASSERT_EQ(target.ReadRect(pixels.data(), 20 * 4, target.Bounds(), kFormatThreeChannels | kFormatMask, 1),
            kStatusOk);
  // Mask 128 weighs the floating colour by 129 and the background by 127, which sum to 256: (25800
  // + 5080) >> 8 = 120.
  const int blended = (129 * 200 + 127 * 40) >> 8;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // Four bytes per pixel, with the mask first and the colour channels at 1 to 3.
      const uint8_t* p = &pixels[(size_t(y) * 20 + x) * 4];
      const bool inside = x >= 5 && x < 15 && y >= 3 && y < 7;
      const int column = x - 5;
      const int expected = !inside || column >= 6 ? 40 : column < 4 ? 200 : blended;
      ASSERT_EQ(p[0], 255) << "mask at " << x << "," << y;
      ASSERT_EQ(p[1], expected) << x << "," << y;
      ASSERT_EQ(p[3], expected) << x << "," << y;
    }
  EXPECT_EQ(device.EndDraw(), kStatusOk);
}

TEST_F(BufferTest, BufferThatCannotBeMadeFailsTheBracket) {
  BufferDevice device;
  RecordingDeviceContext dc;
  device.Attach(&dc);
  // The rectangle is 0 wide and 4 high, so no buffer can be created. Unlike an empty destination
  // in a draw, this is an error.
  EXPECT_NE(device.BeginDraw({5, 5, 5, 9}), kStatusOk);
  EXPECT_FALSE(static_cast<BufferTarget&>(device.GetTarget()).Active());
  uint8_t pixels[3] = {};
  EXPECT_EQ(device.GetTarget().WriteRows(pixels, 3, {0, 0, 1, 1}, 0, 1), kStatusImageError);
  // EndDraw() is called even though BeginDraw() failed, so it has to cope with a bracket that
  // never became active.
  device.EndDraw();
}

// The target has pixels between Begin() and End(). The same one-pixel write is refused before
// Begin() and accepted after it, and a read is refused once End() has run.
TEST_F(BufferTest, BufferTargetRefusesPixelsOutsideTheBracket) {
  BufferTarget target;
  RecordingDeviceContext dc;
  uint8_t pixels[8] = {};
  EXPECT_EQ(target.WriteRows(pixels, 4, {0, 0, 1, 1}, 0, 1), kStatusImageError);
  EXPECT_EQ(target.Error(), Image::kErrorUnsupported);
  ASSERT_EQ(target.Begin(&dc, {0, 0, 4, 4}), kStatusOk);
  EXPECT_EQ(target.Format(), kFormatThreeChannels | kFormatMask);
  EXPECT_EQ(target.WriteRows(pixels, 4, {0, 0, 1, 1}, 0, 1), kStatusOk);
  target.End();
  EXPECT_EQ(target.ReadRows(pixels, 4, {0, 0, 1, 1}, 0, 1), kStatusImageError);
}

}  // namespace
