// The printer device on a recording device context: images drawn at their
// own resolution for the printer to stretch, grey and colour printers,
// captions fitted with the ellipsis, text blocks and the job's calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceTesting.h"
#include "framework/drawing/PrinterDevice.h"
#include "framework/drawing/RecordingDeviceContext.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/TextString.h"

namespace {

using framework::DeviceRect;
using framework::RecordedCall;
using framework::RecordingDeviceContext;

constexpr const char* kEllipsis = "\xE2\x80\xA6";

auto Colour = [](int x, int y, int c) { return static_cast<uint8_t>(x * 3 + y * 5 + c * 70); };

// A printer of the resolution with a letter page at that resolution.
RecordingDeviceContext Printer(int32_t dotsPerInch) {
  RecordingDeviceContext dc;
  dc.caps = {dotsPerInch * 17 / 2, dotsPerInch * 11, dotsPerInch, 24, -1};
  return dc;
}

// The area the rows cover on the page.
DeviceRect RowsArea(const std::vector<const RecordedCall*>& rows) {
  DeviceRect area{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const RecordedCall* call : rows)
    area = {std::min(area.left, call->rect.left), std::min(area.top, call->rect.top),
            std::max(area.right, call->rect.right), std::max(area.bottom, call->rect.bottom)};
  return area;
}

TEST(PrinterDevice, LetsThePrinterStretchAnImageDrawnAtItsOwnSize) {
  RecordingDeviceContext dc = Printer(300);
  PrinterDevice device;
  ASSERT_EQ(device.Attach(&dc), 300);
  auto image = imagetest::MakeImage(kImageRgb, 450, 60, Colour);
  ASSERT_EQ(device.DrawImage({100, 200, 1000, 320}, *image, nullptr), kStatusOk);

  // Every band arrives unresampled and is stretched twice its size onto the page.
  const auto rows = dc.CallsOf(RecordedCall::Kind::kDrawRows);
  ASSERT_EQ(rows.size(), 4u);  // 450 wide: bands of 128, 128, 128 and 66
  int32_t sourceWidth = 0;
  for (const RecordedCall* call : rows) {
    EXPECT_EQ(call->rect.Width(), 2 * call->sourceWidth);
    EXPECT_EQ(call->rect.Height(), 2 * call->sourceHeight);
    sourceWidth += call->sourceWidth;
  }
  EXPECT_EQ(sourceWidth, 450);
  EXPECT_EQ(RowsArea(rows), (DeviceRect{100, 200, 1000, 320}));
  const std::vector<uint8_t> all = imagetest::ReadAll(*image);
  EXPECT_EQ(rows[0]->pixels[0], all[0]);
  EXPECT_EQ(rows[3]->pixels, [&] {
    std::vector<uint8_t> band;
    for (int y = 0; y < 60; ++y)
      band.insert(band.end(), all.begin() + (y * 450 + 384) * 3, all.begin() + (y * 450 + 450) * 3);
    return band;
  }());

  EXPECT_EQ(device.DotsPerInch(), 300);
  EXPECT_EQ(device.Width(), 2550);
  EXPECT_EQ(device.Height(), 3300);
  EXPECT_EQ(device.GetTarget().Resolution(), 300);
}

TEST(PrinterDevice, SizeAndResolutionComeBackExactlyAfterAnOddRatio) {
  RecordingDeviceContext dc = Printer(300);
  PrinterDevice device;
  device.Attach(&dc);
  auto image = imagetest::MakeImage(kImageRgb, 7, 3, Colour);
  ASSERT_EQ(device.DrawImage({0, 0, 300, 129}, *image, nullptr), kStatusOk);
  EXPECT_EQ(dc.calls[0].rect, (DeviceRect{0, 0, 300, 128}));  // 7 x 3 at 7 dots per inch
  EXPECT_EQ(device.GetTarget().Resolution(), 300);
  EXPECT_EQ(device.DotsPerInch(), 300);
  EXPECT_EQ(device.Width(), 2550);
  EXPECT_EQ(device.Height(), 3300);
}

TEST(PrinterDevice, ImagesThePrinterCannotStretchAreScaledInMemory) {
  struct Case {
    const char* name;
    int imageWidth;
    ShortRect destination;
  };
  const Case cases[] = {
      // One pixel into ten inches would need a resolution below 1.
      {"resolution below 1", 1, {0, 0, 3000, 30}},
      // Three thousand pixels into ten would need 90000 dots per inch.
      {"resolution beyond 16 bits", 3000, {0, 0, 10, 10}},
      // At the image's resolution the destination would pass 16 bits.
      {"destination beyond 16 bits", 600, {30000, 0, 30300, 10}},
  };
  auto first = imagetest::MakeImage(kImageRgb, 450, 2, Colour);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDeviceContext dc = Printer(300);
    PrinterDevice device;
    device.Attach(&dc);
    // An image stretched by the printer first leaves nothing behind.
    ASSERT_EQ(device.DrawImage({0, 0, 900, 4}, *first, nullptr), kStatusOk);
    dc.calls.clear();
    auto image = imagetest::MakeImage(kImageRgb, c.imageWidth, 2, Colour);
    ASSERT_EQ(device.DrawImage(c.destination, *image, nullptr), kStatusOk);
    const auto rows = dc.CallsOf(RecordedCall::Kind::kDrawRows);
    ASSERT_FALSE(rows.empty());
    for (const RecordedCall* call : rows)
      EXPECT_EQ(call->rect.Width(), call->sourceWidth);
    EXPECT_EQ(device.DotsPerInch(), 300);
    EXPECT_EQ(device.GetTarget().Resolution(), 300);
  }
}

// 100 pixels fill 2550 at 11.76 dots per inch: at 11 the printer would
// stretch them to 2727 pixels, past the page.
TEST(PrinterDevice, AnImageWithoutAWholeResolutionIsScaledInMemoryToItsDestination) {
  RecordingDeviceContext dc = Printer(300);
  PrinterDevice device;
  device.Attach(&dc);
  auto image = imagetest::MakeImage(kImageRgb, 100, 40, Colour);
  ASSERT_EQ(device.DrawImage({0, 10, 2550, 1030}, *image, nullptr), kStatusOk);
  const auto rows = dc.CallsOf(RecordedCall::Kind::kDrawRows);
  ASSERT_FALSE(rows.empty());
  for (const RecordedCall* call : rows)
    EXPECT_EQ(call->rect.Width(), call->sourceWidth);
  EXPECT_EQ(RowsArea(rows), (DeviceRect{0, 10, 2550, 1030}));
}

TEST(PrinterDevice, EmptyDestinationDrawsNothing) {
  RecordingDeviceContext dc = Printer(300);
  PrinterDevice device;
  device.Attach(&dc);
  auto image = imagetest::MakeImage(kImageRgb, 10, 10, Colour);
  EXPECT_EQ(device.DrawImage({50, 50, 50, 80}, *image, nullptr), kStatusOk);
  EXPECT_EQ(dc.CountOf(RecordedCall::Kind::kDrawRows), 0u);
  EXPECT_EQ(device.DotsPerInch(), 300);
}

TEST(PrinterDevice, GreyRowsForTwoColourPrintersColourRowsForOthers) {
  struct Case {
    int32_t bits;
    int32_t colours;
    framework::RowKind kind;
  };
  const Case cases[] = {
      {1, 2, framework::RowKind::kGrey},
      {8, 2, framework::RowKind::kGrey},
      {8, 256, framework::RowKind::kRgb},
      {24, -1, framework::RowKind::kRgb},
  };
  auto image = imagetest::MakeImage(kImageRgb, 4, 4, Colour);
  for (const Case& c : cases) {
    RecordingDeviceContext dc;
    dc.caps = {1000, 1000, 100, c.bits, c.colours};
    PrinterDevice device;
    device.Attach(&dc);
    ASSERT_EQ(device.DrawImage({0, 0, 4, 4}, *image, nullptr), kStatusOk);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0].rowKind, c.kind) << c.bits << " bits";
    EXPECT_EQ(dc.calls[0].pixels.size(), c.kind == framework::RowKind::kGrey ? 16u : 48u);
  }
}

TEST(PrinterDevice, FitTextTable) {
  struct Case {
    const char* name;
    const char* text;
    int32_t width;
    std::string expected;
  };
  const std::string e = kEllipsis;
  const Case cases[] = {
      {"fits unchanged", "abcdefgh", 80, "abcdefgh"},
      {"empty", "", 0, ""},
      {"two characters give way", "abcdefgh", 79, "abcdef" + e},
      {"then one more each step", "abcdefgh", 65, "abcde" + e},
      {"width 0 leaves the ellipsis", "abcdefgh", 0, e},
      {"one character too wide", "a", 5, e},
      {"whole UTF-8 sequences", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC",
       50, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F" + e},
  };
  RecordingDeviceContext dc = Printer(300);
  PrinterDevice device;
  device.Attach(&dc);
  for (const Case& c : cases) {
    TextString out;
    EXPECT_EQ(device.FitText(out, TextString(c.text), c.width, 10).Text(), c.expected) << c.name;
  }
  dc.fontAvailable = false;
  TextString out;
  EXPECT_STREQ(device.FitText(out, TextString("abcdefgh"), 0, 10).Text(), "abcdefgh");
}

TEST(PrinterDevice, CaptionsAreFittedAlignedAndDrawnInArial) {
  struct Case {
    int32_t alignment;
    int32_t x;
  };
  const Case cases[] = {{kTextLeft, 100}, {kTextCentre, 125}, {kTextRight, 150}, {9, 100}};
  for (const Case& c : cases) {
    RecordingDeviceContext dc = Printer(300);
    PrinterDevice device;
    device.Attach(&dc);
    device.DrawText(TextString("abcde"), {100, 40, 200, 80}, 8, c.alignment);
    const auto texts = dc.CallsOf(RecordedCall::Kind::kDrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->rect.left, c.x) << c.alignment;
    EXPECT_EQ(texts[0]->rect.top, 40);
    EXPECT_EQ(texts[0]->font.face, "Arial");
    EXPECT_EQ(texts[0]->font.pixelHeight, 8 * 300 / 72);
  }
  RecordingDeviceContext dc = Printer(300);
  PrinterDevice device;
  device.Attach(&dc);
  device.DrawText(TextString("a long caption"), {0, 0, 60, 40}, 8, kTextLeft);
  EXPECT_EQ(dc.CallsOf(RecordedCall::Kind::kDrawText)[0]->text, std::string("a lon") + kEllipsis);
  dc.fontAvailable = false;
  dc.calls.clear();
  device.DrawText(TextString("x"), {0, 0, 60, 40}, 8, kTextLeft);
  device.DrawTextBlock(TextString("x"), {0, 0, 60, 40}, 8, kTextLeft, kBlockBottom);
  EXPECT_EQ(dc.CountOf(RecordedCall::Kind::kDrawText), 0u);
}

TEST(PrinterDevice, TextBlocksWrapAndSitAtTheTopBottomOrCentre) {
  // 72 dpi and 10 points: lines 10 pixels high, characters 10 wide.
  struct Case {
    int32_t vertical;
    int32_t firstTop;
  };
  const Case cases[] = {{0, 100}, {kBlockBottom, 170}, {kBlockCentre, 135}};
  for (const Case& c : cases) {
    RecordingDeviceContext dc;
    dc.caps = {1000, 1000, 72, 24, -1};
    PrinterDevice device;
    device.Attach(&dc);
    device.DrawTextBlock(TextString("one two three\nfour"), {50, 100, 130, 200}, 10, kTextRight,
                         c.vertical);
    const auto texts = dc.CallsOf(RecordedCall::Kind::kDrawText);
    ASSERT_EQ(texts.size(), 3u) << c.vertical;
    EXPECT_EQ(texts[0]->text, "one two");
    EXPECT_EQ(texts[1]->text, "three");
    EXPECT_EQ(texts[2]->text, "four");
    EXPECT_EQ(texts[0]->rect.top, c.firstTop);
    EXPECT_EQ(texts[2]->rect.top, c.firstTop + 20);
    EXPECT_EQ(texts[1]->rect.right, 130);
  }
}

TEST(PrinterDevice, JobCallsReachThePrinterAndReportFailure) {
  imagecore::SetAppCaption("Snapdeck Suite");
  RecordingDeviceContext dc = Printer(300);
  PrinterDevice device;
  device.Attach(&dc);
  const TextString name("Holiday");
  const TextString empty;
  EXPECT_TRUE(device.StartDoc(&name));
  EXPECT_TRUE(device.StartDoc(nullptr));
  EXPECT_TRUE(device.StartDoc(&empty));
  const auto docs = dc.CallsOf(RecordedCall::Kind::kStartDoc);
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs[0]->text, "Holiday");
  EXPECT_EQ(docs[1]->text, "Snapdeck Suite");
  EXPECT_EQ(docs[2]->text, "Snapdeck Suite");
  EXPECT_TRUE(device.StartPage());
  EXPECT_TRUE(device.EndPage());
  EXPECT_TRUE(device.EndDoc(false));
  EXPECT_TRUE(device.EndDoc(true));
  EXPECT_EQ(dc.CountOf(RecordedCall::Kind::kEndDoc), 1u);
  EXPECT_EQ(dc.CountOf(RecordedCall::Kind::kAbortDoc), 1u);
  dc.jobCallsSucceed = false;
  EXPECT_FALSE(device.StartDoc(&name));
  EXPECT_FALSE(device.StartPage());
  EXPECT_FALSE(device.EndPage());
  EXPECT_FALSE(device.EndDoc(false));
  device.Detach();
  EXPECT_FALSE(device.StartPage());
}

}  // namespace
