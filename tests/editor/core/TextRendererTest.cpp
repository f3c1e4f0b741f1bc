#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/text/TextLines.h"
#include "editor/core/text/TextRenderer.h"
#include "imagecore/tmm/TiledImage.h"
#include "platform/MessageBox.h"

namespace {

uint8_t MaskAt(Image& image, int16_t x, int16_t y) {
  uint8_t value = 0;
  EXPECT_EQ(image.ReadRect(&value, 1, ShortRect(x, y, x + 1, y + 1), kFormatMask, 1), kStatusOk);
  return value;
}

class TextRendering : public editortest::TmmRunning {
 protected:
  editortest::BoxRasterizer rasterizer_;
  TextStyle style_{.height = 10};
};

TEST(TextLinesTest, LinesEndAtCarriageReturnsAndEmptyLinesCount) {
  const std::string text = "ab\r\n\r\ncd";
  EXPECT_EQ(LineCount(text), 3);
  EXPECT_EQ(SplitLines(text), (std::vector<std::string>{"ab", "", "cd"}));
  EXPECT_EQ(GetLine(text, 5), "");
  EXPECT_EQ(LineCount(""), 1);
}

TEST_F(TextRendering, BlankMiddleLineKeepsItsHeightAndItalicsWiden) {
  const TextLayout layout = MeasureText(rasterizer_, style_, 1, "abc\r\n\r\nd");
  EXPECT_EQ(layout.lineHeight, 10);
  EXPECT_EQ(layout.height, 30);
  EXPECT_EQ(layout.width, 15);
  style_.italic = true;
  EXPECT_EQ(MeasureText(rasterizer_, style_, 1, "abc").width, 17);
}

TEST_F(TextRendering, BoundsHoldTheTextDrawnAtEitherScale) {
  EXPECT_EQ(TextBounds(rasterizer_, style_, "abc").width, 16) << "the half pixel drawn at 8x";
  rasterizer_.scaledExtra = 20;
  EXPECT_EQ(TextBounds(rasterizer_, style_, "abc").width, 18) << "(120 + 4 + 20) / 8";
  EXPECT_EQ(TextBounds(rasterizer_, style_, "abc\r\nd").height, 20);
}

TEST_F(TextRendering, SoftEdgesInTrueColourHardInPalettePictures) {
  EXPECT_EQ(OversamplingFor(kImageRgb), 8);
  EXPECT_EQ(OversamplingFor(kImageGrey), 8);
  EXPECT_EQ(OversamplingFor(kImagePalette), 1);
  EXPECT_EQ(OversamplingFor(kImageBilevel), 1);
  for (const ImageType type : {kImageRgb, kImageGrey}) {
    TiledImage document;
    ASSERT_EQ(document.Create(type, 40, 40, nullptr), kStatusOk);
    auto text = RenderTextIntoImage(rasterizer_, style_, "ab\r\n\r\nc", {200, 10, 30}, document,
                                    ShortRect(0, 0, 20, 32));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->HasMask());
    EXPECT_EQ(MaskAt(*text, 0, 0), 255);
    EXPECT_EQ(MaskAt(*text, 9, 9), 255);
    EXPECT_EQ(MaskAt(*text, 10, 5), 128) << "half a pixel covered";
    EXPECT_EQ(MaskAt(*text, 11, 5), 0);
    EXPECT_EQ(MaskAt(*text, 2, 15), 0) << "the blank line";
    EXPECT_EQ(MaskAt(*text, 2, 25), 255) << "the third line sits below the blank one";
    if (type == kImageRgb) {
      uint8_t rgb[3] = {};
      ASSERT_EQ(text->ReadRect(rgb, 3, ShortRect(3, 3, 4, 4), kFormatThreeChannels, 1), kStatusOk);
      EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{200, 10, 30}));
    }
  }
}

TEST_F(TextRendering, BilevelMaskIsHard) {
  TiledImage bilevel;
  ASSERT_EQ(bilevel.Create(kImageBilevel, 20, 12, nullptr), kStatusOk);
  ASSERT_EQ(RenderTextMask(rasterizer_, style_, "ab", 1, bilevel), kStatusOk);
  uint8_t bits[3] = {};
  ASSERT_EQ(bilevel.ReadRect(bits, 3, ShortRect(0, 4, 20, 5), kFormatMask, 1), kStatusOk);
  EXPECT_EQ(bits[0], 0xFF);
  EXPECT_EQ(bits[1], 0xC0) << "ten pixels of text, the half pixel dropped";
}

TEST_F(TextRendering, WideTextKeepsItsRightEdgeAndBandsStayBounded) {
  TiledImage wide;
  ASSERT_EQ(wide.Create(kImageGrey, 5000, 300, nullptr), kStatusOk);
  style_.height = 100;
  ASSERT_EQ(RenderTextMask(rasterizer_, style_, std::string(999, 'x') + "\r\n\r\nx", 8, wide), kStatusOk);
  ASSERT_FALSE(rasterizer_.widths.empty());
  EXPECT_EQ(rasterizer_.widths.front(), 40000) << "sample widths past 16 bits";
  EXPECT_LE(rasterizer_.largestBand, kBandSamples);
  EXPECT_GT(rasterizer_.widths.size(), 1u);
  EXPECT_EQ(MaskAt(wide, 4994, 50), 255);
  EXPECT_EQ(MaskAt(wide, 4995, 50), 128);
  EXPECT_EQ(MaskAt(wide, 2, 150), 0);
  EXPECT_EQ(MaskAt(wide, 2, 299), 255) << "a row of the last band";
}

TEST_F(TextRendering, TextWithoutBandsShowsMessageAndGivesNoPicture) {
  TiledImage document;
  ASSERT_EQ(document.Create(kImageRgb, 40, 40, nullptr), kStatusOk);
  rasterizer_.fail = true;
  platform::ClearMessageBoxScript();
  EXPECT_FALSE(RenderTextIntoImage(rasterizer_, style_, "ab", {0, 0, 0}, document, ShortRect(0, 0, 10, 10)));
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "The text could not be rendered.");
  platform::ClearMessageBoxScript();
}

}  // namespace
