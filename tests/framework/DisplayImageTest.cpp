// The display image paints bands of RGB rows onto a device context and
// keeps nothing; the thumbnail canvas draws through it.
#include <gtest/gtest.h>

#include "imagecore/ImageTestImages.h"
#include "framework/drawing/DeviceThumbnailCanvas.h"
#include "framework/drawing/DisplayImage.h"
#include "framework/drawing/RecordingDeviceContext.h"
#include "framework/drawing/ScreenDevice.h"

namespace {

using framework::DeviceRect;
using framework::RecordedCall;
using framework::RecordingDeviceContext;

// The 300 x 130 picture is cut at 128: widths 128, 128 and 44, heights 128 and 2, which makes six
// calls. Its grey pixels still have to arrive as RGB rows.
TEST(DisplayImage, HandsTheDeviceOneRgbBandAtATime) {
  auto image = imagetest::MakeImage(kImageGrey, 300, 130, [](int x, int, int) { return x; });
  RecordingDeviceContext dc;
  DisplayImage display;
  ASSERT_EQ(display.Draw(&dc, {10, 20, 310, 150}, *image, image->Bounds(), nullptr), kStatusOk);
  const auto rows = dc.CallsOf(RecordedCall::Kind::kDrawRows);
  ASSERT_EQ(rows.size(), 6u);  // three bands across, two down
  for (const RecordedCall* call : rows) {
    EXPECT_EQ(call->rowKind, framework::RowKind::kRgb);
    EXPECT_GT(call->sourceHeight, 1);
  }
  // Band positions are offset by the destination's corner: the last band starts at 10 + 256 = 266
  // and 20 + 128 = 148.
  EXPECT_EQ(rows[0]->rect, (DeviceRect{10, 20, 138, 148}));
  EXPECT_EQ(rows[5]->rect, (DeviceRect{266, 148, 310, 150}));
}

TEST(DisplayImage, DrawKeepsTheDeviceContextItHeldBefore) {
  auto image = imagetest::MakeImage(kImageRgb, 4, 4, [](int, int, int) { return 9; });
  RecordingDeviceContext first;
  RecordingDeviceContext second;
  DisplayImage display;
  EXPECT_EQ(display.Context(), nullptr);
  ASSERT_EQ(display.Draw(&first, {0, 0, 4, 4}, *image, image->Bounds(), nullptr), kStatusOk);
  // Draw() works on the context it is given and then puts the former one back: null here, `first`
  // further down, where a bracket was already open.
  EXPECT_EQ(display.Context(), nullptr);
  display.Begin(&first, {0, 0, 4, 4});
  ASSERT_EQ(display.Draw(&second, {0, 0, 8, 8}, *image, image->Bounds(), nullptr), kStatusOk);
  EXPECT_EQ(display.Context(), &first);
  EXPECT_EQ(second.CountOf(RecordedCall::Kind::kDrawRows), 1u);
}

TEST(DisplayImage, CannotBeReadBack) {
  DisplayImage display;
  uint8_t pixels[12] = {};
  // The rows have gone to the device, so there is nothing to read, and the error says unsupported.
  EXPECT_EQ(display.ReadRows(pixels, 6, {0, 0, 2, 2}, 0, 1), kStatusImageError);
  EXPECT_EQ(display.Error(), Image::kErrorUnsupported);
}

TEST(DisplayImage, EmptyDestinationPaintsNothing) {
  auto image = imagetest::MakeImage(kImageRgb, 4, 4, [](int, int, int) { return 9; });
  RecordingDeviceContext dc;
  DisplayImage display;
  // Left and right are both 5, so the width is 0. That counts as success, and callers need not
  // test for it.
  EXPECT_EQ(display.Draw(&dc, {5, 5, 5, 20}, *image, image->Bounds(), nullptr), kStatusOk);
  EXPECT_TRUE(dc.calls.empty());
}

TEST(DeviceThumbnailCanvas, DrawsLinesAndImagesOnTheDevicesContext) {
  auto image = imagetest::MakeImage(kImageRgb, 8, 6, [](int x, int, int) { return x * 20; });
  RecordingDeviceContext dc;
  ScreenDevice device;
  DeviceThumbnailCanvas canvas(device);
  canvas.DrawLine(0, 0, 5, 5);
  // Without an attached context the line is dropped and the image answers an error; neither
  // reaches `dc`, which is attached below.
  EXPECT_EQ(canvas.DrawImage({0, 0, 16, 12}, *image), kStatusImageError);
  EXPECT_TRUE(dc.calls.empty());

  device.Attach(&dc);
  canvas.DrawLine(1, 2, 30, 40);
  EXPECT_EQ(canvas.DrawImage({10, 10, 26, 22}, *image), kStatusOk);
  // The 8 x 6 picture fits into one band, so it adds a single call after the line.
  ASSERT_EQ(dc.calls.size(), 2u);
  EXPECT_EQ(dc.calls[0].kind, RecordedCall::Kind::kDrawLine);
  EXPECT_EQ(dc.calls[0].rect, (DeviceRect{1, 2, 30, 40}));
  EXPECT_EQ(dc.calls[0].pen.width, 1);
  EXPECT_EQ(dc.calls[1].rect, (DeviceRect{10, 10, 26, 22}));
}

}  // namespace
