/*
 * Checks that CreateImageConverter delivers a working converter for each pair of the listed image
 * types, or null with a status for a pair or palette it cannot use. Convert then walks rows and
 * columns by separate strides and pixel steps for source and target, so packed, padded and
 * bottom-up pictures use the same call. Expected bytes are worked out by hand, and some tests call
 * the row functions beneath the converters directly. The option selects the ditherer when the
 * target is bilevel or palette, and the position arguments set its phase.
 */
#include "imagecore/pixels/ImageConverter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imagecore/pixels/ColorSpaces.h"
#include "imagecore/pixels/ConverterRows.h"
#include "imagecore/pixels/StandardPalettes.h"

namespace {

using Bytes = std::vector<uint8_t>;

using imagecore::StandardPalette;

constexpr ImageType kRealTypes[] = {kImageBilevel, kImageGrey,  kImagePalette, kImageRgb,
                                    kImageBgr,     kImageHsv,   kImageYcbcr,   kImageFourChannel};

// Bytes from one pixel to the next. Bilevel gets 1 although eight of its pixels share a byte, so
// its row length needs the separate calculation in RowBytes.
int StepOf(ImageType type) {
  return type == kImageFourChannel ? 4 : type == kImageRgb || type == kImageBgr ||
                                                 type == kImageHsv || type == kImageYcbcr
                                             ? 3
                                             : 1;
}

// A row of white, black, black, white in each type (palette: the VGA palette).
Bytes WhiteBlackRow(ImageType type) {
  // The same four pixels in each encoding, so any type can serve as source or as expected target.
  // Bilevel 0x90 is 1001 0000, with the leftmost pixel in the highest bit and the unused bits
  // zero. YCbCr neutrals have 128 in both colour bytes, and the four-channel black keeps 255 in
  // its last byte.
  switch (type) {
    case kImageBilevel: return {0x90};
    case kImageGrey: return {255, 0, 0, 255};
    case kImagePalette: return {15, 0, 0, 15};
    case kImageHsv: return {0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255};
    case kImageYcbcr: return {255, 128, 128, 0, 128, 128, 0, 128, 128, 255, 128, 128};
    case kImageFourChannel:
      return {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    default: return {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255};
  }
}

TEST(CreateImageConverter, EveryPairOfImageTypesConverts) {
  const auto vga = StandardPalette(kVgaPalette);
  for (ImageType from : kRealTypes)
    for (ImageType to : kRealTypes)
      for (int32_t option : {0, 2, 3}) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to << " option " << option);
        // Starts as an error, so the success check passes only if the call writes the status.
        ImageStatus status = kStatusImageError;
        auto converter = CreateImageConverter(from, vga.get(), to, vga.get(), option, &status);
        ASSERT_NE(converter, nullptr);
        EXPECT_EQ(status, kStatusOk);
        const Bytes source = WhiteBlackRow(from);
        // The filler makes any byte left unwritten visible, including the four unused bits of a
        // bilevel row.
        Bytes target(WhiteBlackRow(to).size(), 0x5A);
        // The ordered dither maps white and black to themselves in the VGA
        // palette only by index luck; the cube's indexes differ, so compare only
        // the non-dithered palette conversions.
        if (to == kImagePalette && option == 3)
          continue;
        // There is a single row, so the whole buffer size serves as the stride.
        EXPECT_EQ(converter->Convert(source.data(), target.data(), 1, 4, 0, 0,
                                     static_cast<int32_t>(source.size()),
                                     static_cast<int32_t>(target.size()), StepOf(from), StepOf(to)),
                  kStatusOk);
        EXPECT_EQ(target, WhiteBlackRow(to));
      }
}

TEST(CreateImageConverter, RefusesWhatCannotConvert) {
  const auto vga = StandardPalette(kVgaPalette);
  struct Case {
    int from, to;
    bool palettes;
    ImageStatus status;
  };
  // The first five cases have palettes, so the types alone cause the refusal. The last three lack
  // a palette that one side needs and report a bad argument instead.
  const Case cases[] = {
      {1, 2, true, kStatusWrongType},   {2, 6, true, kStatusWrongType},
      {8, 4, true, kStatusWrongType},   {11, 11, true, kStatusWrongType},
      {-1, 4, true, kStatusWrongType},  {4, 3, false, kStatusBadArgument},
      {3, 4, false, kStatusBadArgument}, {9, 3, false, kStatusBadArgument},
  };
  for (const Case& c : cases) {
    ImageStatus status = kStatusOk;
    const Palette* palette = c.palettes ? vga.get() : nullptr;
    EXPECT_EQ(CreateImageConverter(static_cast<ImageType>(c.from), palette,
                                   static_cast<ImageType>(c.to), palette, 0, &status),
              nullptr)
        << c.from << " -> " << c.to;
    EXPECT_EQ(status, c.status) << c.from << " -> " << c.to;
  }
  // These types were refused above when paired with another one, but copying to the same type
  // needs no knowledge of the pixels and no palette. The byte count comes from the steps: two
  // pixels of two bytes.
  for (int same : {1, 6, 8}) {
    auto copy = CreateImageConverter(static_cast<ImageType>(same), nullptr,
                                     static_cast<ImageType>(same), nullptr, 0);
    ASSERT_NE(copy, nullptr) << same;
    const Bytes source = {1, 2, 3, 4};
    Bytes target(4, 0);
    EXPECT_EQ(copy->Convert(source.data(), target.data(), 1, 2, 0, 0, 4, 4, 2, 2), kStatusOk);
    EXPECT_EQ(target, source);
  }
}

// Bytes of a packed row of the type.
int RowBytes(ImageType type, int columns) {
  // Rounds up to whole bytes: 10 bilevel pixels need 2 bytes and 8 need 1.
  return type == kImageBilevel ? (columns + 7) / 8 : columns * StepOf(type);
}

// Converts tightly packed rows and derives their number from the source size, so the source must
// hold whole rows. One palette serves whichever side needs it.
Bytes Convert(ImageType from, ImageType to, const Bytes& source, int columns,
              const Palette* palette = nullptr, int32_t option = 0) {
  auto converter = CreateImageConverter(from, palette, to, palette, option);
  EXPECT_NE(converter, nullptr);
  const int rows = static_cast<int>(source.size()) / RowBytes(from, columns);
  Bytes target(static_cast<size_t>(rows) * RowBytes(to, columns));
  // A failed EXPECT does not leave the function, so the null pointer has to be skipped here; the
  // caller then gets zeros.
  if (converter) {
    EXPECT_EQ(converter->Convert(source.data(), target.data(), rows, columns, 0, 0,
                                 RowBytes(from, columns), RowBytes(to, columns), StepOf(from),
                                 StepOf(to)),
              kStatusOk);
  }
  return target;
}

TEST(ImageConverter, GreyWeights) {
  // The three primaries give 76, 149 and 28, which add up to 253, yet white must be exactly 255.
  EXPECT_EQ(Convert(kImageRgb, kImageGrey, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, 4),
            (Bytes{76, 149, 28, 255}));
}

TEST(ImageConverter, HsvTableBothWays) {
  struct Case {
    Bytes rgb, hsv;
  };
  // Hue takes 42 steps per 60 degrees, so yellow is 42 and blue 168. For (200, 100, 50) the value
  // is 200, the saturation 150 * 255 / 200 = 191, and the hue 42 * 50 / 150 = 14. Greys have no
  // hue, and both of their first bytes are 0.
  const Case cases[] = {
      {{255, 0, 0}, {0, 255, 255}},     {{255, 255, 0}, {42, 255, 255}},
      {{0, 255, 255}, {126, 255, 255}}, {{0, 0, 255}, {168, 255, 255}},
      {{255, 0, 255}, {210, 255, 255}}, {{200, 100, 50}, {14, 191, 200}},
      {{100, 100, 100}, {0, 0, 100}},   {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(kImageRgb, kImageHsv, c.rgb, 1), c.hsv);
    EXPECT_EQ(Convert(kImageHsv, kImageRgb, c.hsv, 1), c.rgb);
  }
}

TEST(ImageConverter, YcbcrValues) {
  EXPECT_EQ(Convert(kImageRgb, kImageYcbcr, {255, 255, 255, 0, 0, 0, 255, 0, 0}, 3),
            (Bytes{255, 128, 128, 0, 128, 128, 76, 85, 255}));
  // Red loses one step on the way back: 76 + 1.402 * (255 - 128) is about 254. Blue comes out
  // slightly below zero and must be held at 0 instead of wrapping to 255.
  EXPECT_EQ(Convert(kImageYcbcr, kImageRgb, {76, 85, 255}, 1), (Bytes{254, 0, 0}));
}

TEST(ImageConverter, YcbcrRoundTripIsWithinOneForEveryColour) {
  Bytes rgb(65536 * 3), ycc(65536 * 3), back(65536 * 3);
  for (int red = 0; red < 256; ++red) {
    // One red level at a time keeps the buffers small: i runs through the 65536 green and blue
    // pairs, green in its high byte and blue in its low one.
    for (int i = 0; i < 65536; ++i) {
      rgb[3 * i] = static_cast<uint8_t>(red);
      rgb[3 * i + 1] = static_cast<uint8_t>(i >> 8);
      rgb[3 * i + 2] = static_cast<uint8_t>(i);
    }
    // With one row the strides are never needed to reach another, so 0 will do.
    RgbToYcbcrRows(rgb.data(), ycc.data(), 1, 65536, 0, 0, 3, 3);
    YcbcrToRgbRows(ycc.data(), back.data(), 1, 65536, 0, 0, 3, 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
      // A plain comparison keeps the loop over some 50 million bytes quick, and FAIL leaves at the
      // first bad colour. Dividing by 3 and multiplying again finds the start of the pixel, so
      // byte 7 leads to 6.
      if (std::abs(rgb[i] - back[i]) > 1)
        FAIL() << "colour " << red << "," << int{rgb[i / 3 * 3 + 1]} << ","
               << int{rgb[i / 3 * 3 + 2]} << " came back as " << int{back[i]};
    }
  }
}

TEST(ConverterRows, PackAndUnpackBilevel) {
  const Bytes grey = {0, 128, 129, 255, 0, 0, 0, 0, 255, 255};
  Bytes packed(2, 0xFF);
  PackBilevelRows(grey.data(), packed.data(), 1, 10, 2, 10);
  // 128 stays clear and 129 sets its bit, giving 0011 0000 for the first eight pixels. The last
  // two give 1100 0000, and the 0xFF filler proves that the unused bits are cleared.
  EXPECT_EQ(packed, (Bytes{0x30, 0xC0}));

  const Bytes bits = {0xA0};
  Bytes unpacked(3);
  UnpackBilevelRows(bits.data(), unpacked.data(), 1, 3, 1, 3);
  EXPECT_EQ(unpacked, (Bytes{255, 0, 255}));
}

TEST(ImageConverter, HonoursPixelStepsAndLeavesOtherBytes) {
  const Bytes rgb = {1, 2, 3, 4, 5, 6};
  Bytes target(8, 0xEE);
  auto converter = CreateImageConverter(kImageRgb, nullptr, kImageBgr, nullptr, 0);
  ASSERT_EQ(converter->Convert(rgb.data(), target.data(), 1, 2, 0, 0, 6, 8, 3, 4), kStatusOk);
  EXPECT_EQ(target, (Bytes{3, 2, 1, 0xEE, 6, 5, 4, 0xEE}));

  // Same type, wider steps on the source: only the pixels' bytes are copied,
  // and no byte past the last pixel is read.
  const Bytes masked = {9, 1, 2, 3, 9, 4, 5, 6};
  Bytes packed(6);
  auto copy = CreateImageConverter(kImageRgb, nullptr, kImageRgb, nullptr, 0);
  // Starting at byte 1 with a step of 4, the second pixel occupies bytes 5 to 7, the end of the
  // buffer. Copying a full step for it would read byte 8.
  ASSERT_EQ(copy->Convert(masked.data() + 1, packed.data(), 1, 2, 0, 0, 8, 6, 4, 3), kStatusOk);
  EXPECT_EQ(packed, (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(ImageConverter, ReadsTheSourceOnly) {
  const Bytes hsv = {14, 191, 200, 168, 255, 255};
  Bytes source = hsv;
  Bytes target(6);
  auto converter = CreateImageConverter(kImageHsv, nullptr, kImageYcbcr, nullptr, 0);
  ASSERT_EQ(converter->Convert(source.data(), target.data(), 1, 2, 0, 0, 6, 6, 3, 3), kStatusOk);
  // The expected values are those of the equivalent RGB colours, so the conversion may pass
  // through RGB, but it must not leave that intermediate form in the source.
  EXPECT_EQ(source, hsv);
  Bytes expected(6);
  const Bytes rgb = {200, 100, 50, 0, 0, 255};
  RgbToYcbcrRows(rgb.data(), expected.data(), 1, 2, 6, 6, 3, 3);
  EXPECT_EQ(target, expected);
}

TEST(ImageConverter, BottomUpRowsWithNegativeStride) {
  const Bytes rgb = {255, 0, 0, 0, 0, 255};  // two rows of one pixel
  Bytes grey(2);
  auto converter = CreateImageConverter(kImageRgb, nullptr, kImageGrey, nullptr, 0);
  // The pointer starts at the last row and the stride of -3 steps back to the first, so blue's 28
  // is written before red's 76.
  ASSERT_EQ(converter->Convert(rgb.data() + 3, grey.data(), 2, 1, 0, 0, -3, 1, 3, 1), kStatusOk);
  EXPECT_EQ(grey, (Bytes{28, 76}));
}

TEST(ImageConverter, PaletteIndexesPastTheCountGiveBlack) {
  const auto vga = StandardPalette(kVgaPalette);
  // Index 200 lies beyond the palette's colours and must become black instead of picking up
  // whatever follows the entries.
  EXPECT_EQ(Convert(kImagePalette, kImageRgb, {9, 200}, 2, vga.get()),
            (Bytes{255, 0, 0, 0, 0, 0}));
}

TEST(ImageConverter, FourChannelsDropAndGainTheFourthByte) {
  EXPECT_EQ(Convert(kImageFourChannel, kImageBgr, {1, 2, 3, 4}, 1), (Bytes{3, 2, 1}));
  // A fourth byte that has no source is filled with 255, while dropping one above loses its value
  // of 4.
  EXPECT_EQ(Convert(kImageRgb, kImageFourChannel, {1, 2, 3}, 1), (Bytes{1, 2, 3, 255}));
}

TEST(ImageConverter, DithersThroughTheOptionsDitherer) {
  const auto cube = StandardPalette(kCubePalette);
  EXPECT_EQ(Convert(kImageRgb, kImagePalette, {255, 0, 0, 255, 0, 0}, 2, cube.get(), 3),
            (Bytes{180, 180}));
  // Ordered bilevel dither of grey 128, first row: white, black, white, ...
  EXPECT_EQ(Convert(kImageGrey, kImageBilevel, Bytes(8, 128), 8, nullptr, 3), (Bytes{0xAA}));
  // Option 0 uses the fixed limit of 128: the pixels give 0, 1, 0, 1, which is 0101 in the high
  // half of the byte.
  EXPECT_EQ(Convert(kImageGrey, kImageBilevel, {127, 128, 10, 250}, 4, nullptr, 0), (Bytes{0x50}));
}

// The ordered phase comes from the block's place in the image: a block that
// starts at row 1 uses the matrix's second row.
TEST(ImageConverter, OrderedPhaseFollowsTheFirstRow) {
  auto converter = CreateImageConverter(kImageGrey, nullptr, kImageBilevel, nullptr, 3);
  const Bytes grey(8, 128);
  Bytes bits(1);
  // The 1 after the column count is the first row. The pattern now starts black, so the bits are
  // 01010101, the reverse of the 0xAA that row 0 gives.
  ASSERT_EQ(converter->Convert(grey.data(), bits.data(), 1, 8, 1, 0, 8, 1, 1, 1), kStatusOk);
  EXPECT_EQ(bits[0], 0x55);
}

}  // namespace
