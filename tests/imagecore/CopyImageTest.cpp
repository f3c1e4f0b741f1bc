/*
 * Checks the copying of images and of rectangles between images: the pixels, the conversion
 * between types, the progress reports and cancelling. A copy runs in phases, the mask first and
 * then the colour, and each phase goes through blocks of at most 128 x 128 pixels. Converted
 * pixels are compared with those of a converter driven directly, block by block. Progress is
 * compared as a recorded list of calls, and sinks that cancel at a chosen query show where a copy
 * stops.
 */
#include "imagecore/image/CopyImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imagecore/image/DibImage.h"
#include "imagecore/pixels/ImageConverter.h"
#include "imagecore/ImageTestImages.h"
#include "imagecore/base/Progress.h"
#include "imagecore/pixels/StandardPalettes.h"
#include "ProgressTesting.h"

using imagetest::Distinct;
using imagetest::MakeImage;
using imagetest::MaskedImage;
using imagetest::ReadAll;
using progresstest::Calls;
using progresstest::RecordingSink;

namespace {

// Larger than one 128 x 128 band on both axes.
constexpr int kWidth = 300;
// With 300 x 140 pixels the blocks are 128, 128 and 44 columns wide and 128 and 12 rows high, so
// partial blocks occur on both axes. A bilevel row also ends in a half-used byte.
constexpr int kHeight = 140;

// Gives a repeatable value that varies with column, row and channel and wraps at 256. Pixel (1, 1)
// has 20 in channel 0 and 40 in channel 1.
uint8_t Pattern(int x, int y, int c) {
  return uint8_t((x * 7 + y * 13) * (c + 1) + (x ^ y) * 3);
}

// The seed shifts red and green, so palettes with different seeds hold different colours. The
// values wrap at 256: entry 7 with seed 5 has red 264, stored as 8.
std::unique_ptr<Palette> CustomPalette(int count, int seed) {
  auto palette = std::make_unique<Palette>(count);
  for (int i = 0; i < count; ++i)
    palette->SetEntry(i, {uint8_t(i * 37 + seed), uint8_t(i * 91 + 2 * seed), uint8_t(i * 53)});
  return palette;
}

std::unique_ptr<Palette> Standard(int32_t kind) {
  Palette* palette = nullptr;
  // The palette comes back as a raw pointer, and the returned unique_ptr takes ownership of it.
  EXPECT_EQ(MakeStandardPalette(&palette, kind), kStatusOk);
  return std::unique_ptr<Palette>(palette);
}

// What one converter makes of the source fed to it in 128 x 128 blocks in
// band order, as the copy feeds it.
std::vector<uint8_t> Converted(Image& source, Image& destination, int32_t dither) {
  ImageStatus status = kStatusOk;
  // One converter serves all blocks, and each call is told its top and left. Ordered dithering
  // depends on the position and diffusion on the order of the blocks, so a fresh converter per
  // block could give other pixels.
  auto converter = CreateImageConverter(source.Type(), source.GetPalette(), destination.Type(),
                                        destination.GetPalette(), dither, &status);
  // This only records the failure and goes on, so the null case is caught below, where an all-zero
  // result is returned.
  EXPECT_NE(converter, nullptr) << source.Type() << " to " << destination.Type();
  const std::vector<uint8_t> from = ReadAll(source);
  const auto fromStride = int32_t(from.size() / source.Height());
  const auto toStride =
      int32_t(imagecore::RowBytes(destination.Type(), destination.Width(), destination.Format()));
  std::vector<uint8_t> to(size_t(toStride) * destination.Height(), 0);
  if (!converter)
    return to;
  const int fromStep = ChannelCount(source.Format());
  const int toStep = ChannelCount(destination.Format());
  // Byte of column x in a row (packed rows: x is a multiple of 8 here).
  auto offset = [](const Image& image, int x, int step) {
    // A bilevel image has eight pixels to the byte: block column 128 starts at byte 16. For RGB,
    // with a step of 3, it starts at byte 384.
    return image.Type() == kImageBilevel ? x / 8 : x * step;
  };
  for (int top = 0; top < source.Height(); top += 128)
    for (int left = 0; left < source.Width(); left += 128) {
      const int rows = std::min(128, source.Height() - top);
      const int columns = std::min(128, source.Width() - left);
      EXPECT_EQ(
          converter->Convert(from.data() + top * fromStride + offset(source, left, fromStep),
                             to.data() + top * toStride + offset(destination, left, toStep), rows,
                             columns, top, left, fromStride, toStride, fromStep, toStep),
          kStatusOk);
    }
  // Clears the unused bits of each row's last byte. For width 300 four pixels remain, and 0xFF00
  // >> 4 cut to a byte is 0xF0. A width divisible by 8 has to be left out, since a shift of 0
  // would clear the whole byte.
  if (destination.Type() == kImageBilevel && destination.Width() % 8)
    for (size_t i = toStride - 1; i < to.size(); i += toStride)
      to[i] &= uint8_t(0xFF00 >> (destination.Width() % 8));
  return to;
}

const ImageType kTypes[] = {kImageBilevel, kImageGrey, kImagePalette, kImageRgb,
                            kImageBgr,     kImageHsv,  kImageYcbcr,   kImageFourChannel};

TEST(CopyImage, EveryPairOfTypesGivesTheConvertersResult) {
  // The palettes differ in size and colours, so the pair of palette types has to be converted as
  // well.
  auto sourcePalette = CustomPalette(40, 5);
  auto destinationPalette = CustomPalette(23, 99);
  for (ImageType from : kTypes) {
    auto source = MakeImage(from, kWidth, kHeight, Pattern, sourcePalette.get());
    ASSERT_NE(source, nullptr);
    for (ImageType to : kTypes) {
      GlobalMemoryImage destination;
      ASSERT_EQ(destination.Create(to, kWidth, kHeight, destinationPalette.get()), kStatusOk);
      ASSERT_EQ(CopyImage(destination, *source, 0, false, nullptr, kScaleBilinear), kStatusOk)
          << from << " to " << to;
      // A palette other than the colour cube takes the nearest colours.
      const int32_t dither = to == kImagePalette ? kDitherNone : kDitherOrdered;
      EXPECT_EQ(ReadAll(destination), Converted(*source, destination, dither))
          << from << " to " << to;
    }
  }
}

// The dither asked for goes to the copy, the dither used goes to the converter that makes the
// expected pixels. They differ where the copy has to fall back.
struct PaletteCase {
  const char* what;
  std::unique_ptr<Palette> palette;
  int32_t asked;
  int32_t used;
};

TEST(CopyImage, PaletteTargetsDitherByTheirPalette) {
  PaletteCase cases[] = {
      {"cube, ordered", Standard(kCubePalette), kDitherOrdered, kDitherOrdered},
      {"cube, diffusion", Standard(kCubePalette), kDitherDiffusion, kDitherDiffusion},
      {"vga, ordered", Standard(kVgaPalette), kDitherOrdered, kDitherNone},
      {"vga, diffusion", Standard(kVgaPalette), kDitherDiffusion, kDitherDiffusion},
      {"custom, nearest", CustomPalette(64, 1), kDitherNone, kDitherNone},
  };
  auto source = MakeImage(kImageRgb, kWidth, kHeight, Pattern);
  // Ordered dithering is kept only for the colour cube; with the VGA palette it becomes a search
  // for the nearest colour. Diffusion is kept for both.
  for (PaletteCase& c : cases) {
    GlobalMemoryImage destination;
    ASSERT_EQ(destination.Create(kImagePalette, kWidth, kHeight, c.palette.get()), kStatusOk);
    ASSERT_EQ(CopyImage(destination, *source, 0, false, nullptr, kScaleBilinear, c.asked),
              kStatusOk);
    EXPECT_EQ(ReadAll(destination), Converted(*source, destination, c.used)) << c.what;
  }
}

TEST(CopyImage, PaletteImagesWithTheirOwnPalettesAreConverted) {
  // The palettes hold the same two colours in opposite order. Black is index 0 in the source and 1
  // in the destination, so 0, 1, 0, 1 must become 1, 0, 1, 0; copying the indexes would swap the
  // colours.
  Palette first(2);
  first.SetEntry(0, {0, 0, 0});
  first.SetEntry(1, {255, 255, 255});
  Palette second(2);
  second.SetEntry(0, {255, 255, 255});
  second.SetEntry(1, {0, 0, 0});
  auto source = MakeImage(
      kImagePalette, 4, 1, [](int x, int, int) { return x % 2; }, &first);
  GlobalMemoryImage destination;
  ASSERT_EQ(destination.Create(kImagePalette, 4, 1, &second), kStatusOk);
  ASSERT_EQ(CopyImage(destination, *source, 0, false, nullptr, kScaleBilinear), kStatusOk);
  EXPECT_EQ(ReadAll(destination), (std::vector<uint8_t>{1, 0, 1, 0}));
}

// The reports that show each level's place: levels opened and closed and
// their percents.
Calls LevelReports(const Calls& calls) {
  Calls levels;
  for (const std::string& call : calls)
    if (call.starts_with("Opened") || call.starts_with("Closed") || call.starts_with("Level"))
      levels.push_back(call);
  return levels;
}

TEST(CopyImage, MaskAndColourAreCopiedAsTwoPhases) {
  // 200 rows: two bands of 128 and 72 rows in each phase.
  MaskedImage source(kImageRgb, 3, 200);
  for (size_t i = 0; i < source.pixels.size(); ++i)
    source.pixels[i] = uint8_t(i * 11);
  for (size_t i = 0; i < source.mask.size(); ++i)
    source.mask[i] = uint8_t(i * 40);
  MaskedImage destination(kImageRgb, 3, 200);
  // The destination starts out reporting no mask, so the mask comparison below also shows that the
  // copy supplies one.
  destination.hasMask = false;

  RecordingSink sink;
  ProgressScope scope(&sink);
  // Discards what opening the scope reported, so that the expected list begins with the copy
  // itself.
  sink.Take();
  ASSERT_EQ(CopyImage(destination, source, 0, false, &scope, kScaleBilinear), kStatusOk);
  EXPECT_EQ(destination.pixels, source.pixels);
  EXPECT_EQ(destination.mask, source.mask);
  // Each phase runs in a scope of its own on the caller's sink, over the
  // half of the caller's scale that the phase stands for.
  const Calls expected = {
      "Level 1 0",                                  // range 0..2 phases
      "Level 1 0",   "Opened 2",    "Level 2 0",    // mask phase
      "Level 2 0",   "Level 1 0",   "Level 2 0",   "Level 1 0",  // rows 0..200, at row 0
      "Level 2 64",  "Level 1 32",                  // row 128
      "Level 2 100", "Level 1 50",  "Closed 2",
      "Level 1 50",  "Opened 2",    "Level 2 0",    // colour phase
      "Level 2 0",   "Level 1 50",  "Level 2 0",   "Level 1 50",
      "Level 2 64",  "Level 1 82",
      "Level 2 100", "Level 1 100", "Closed 2",
      "Level 1 100",                                // finished
  };
  EXPECT_EQ(LevelReports(sink.Take()), expected);
  // Both phases are counted in the caller's scope, and its value has reached the end of the scale.
  EXPECT_EQ(scope.Position(), 2);
  EXPECT_EQ(scope.CurrentValue(), ProgressScope::kScaleEnd);
}

TEST(CopyImage, ConvertingCopyReportsOneLevelDeeper) {
  auto source = MakeImage(kImageGrey, 4, 2, Pattern);
  GlobalMemoryImage destination;
  ASSERT_EQ(destination.Create(kImageRgb, 4, 2, nullptr), kStatusOk);
  RecordingSink sink;
  ProgressScope scope(&sink);
  sink.Take();
  ASSERT_EQ(CopyImage(destination, *source, 0, false, &scope, kScaleBilinear), kStatusOk);
  // The colour phase copies from a converted view, and that copy opens a phase of its own, hence
  // level 3. The two rows fit in one band, so the percents go from 0 to 100 in one step.
  const Calls expected = {
      "Level 1 0",                                                  // range 0..1 phase
      "Level 1 0",   "Opened 2",    "Level 2 0",                    // the colour phase
      "Level 2 0",   "Level 1 0",                                   // the copy of the converted view
      "Level 2 0",   "Level 1 0",   "Opened 3",   "Level 3 0",      // its colour phase
      "Level 3 0",   "Level 2 0",   "Level 1 0",                    // rows 0..2
      "Level 3 0",   "Level 2 0",   "Level 1 0",                    // at row 0
      "Level 3 100", "Level 2 100", "Level 1 100", "Closed 3",
      "Level 2 100", "Level 1 100", "Closed 2",
      "Level 1 100",
  };
  EXPECT_EQ(LevelReports(sink.Take()), expected);
  // The caller's own level is the one left open.
  EXPECT_EQ(sink.OpenLevels(), 1);
}

TEST(CopyImageRect, ReportsLikeTheCopyOfTheRectangles) {
  auto source = MakeImage(kImageGrey, 6, 200, Distinct(6));
  GlobalMemoryImage wholeDestination;
  ASSERT_EQ(wholeDestination.Create(kImageGrey, 3, 150, nullptr), kStatusOk);
  auto part = MakeImage(kImageGrey, 3, 150, Distinct(6));
  GlobalMemoryImage destination;
  ASSERT_EQ(destination.Create(kImageGrey, 10, 160, nullptr), kStatusOk);

  RecordingSink wholeSink;
  ProgressScope wholeScope(&wholeSink);
  ASSERT_EQ(CopyImage(wholeDestination, *part, 0, false, &wholeScope, kScaleBilinear), kStatusOk);
  RecordingSink rectSink;
  ProgressScope rectScope(&rectSink);
  // Both rectangles are 3 x 150 pixels, like the whole images above, though at different places.
  // They need no scaling and run as bands of 128 and 22 rows.
  ASSERT_EQ(CopyImageRect(destination, ShortRect(2, 3, 5, 153), *source, ShortRect(1, 10, 4, 160),
                          0, false, &rectScope, kScaleBilinear),
            kStatusOk);
  // Compares the full lists, not just the level reports, so a rectangle copy may not add a call of
  // its own.
  EXPECT_EQ(rectSink.calls, wholeSink.calls);
  EXPECT_EQ(LevelReports(rectSink.calls).size(), 16u) << "two bands in a nested scope";
}

// Answers "cancelled" from the given query on.
class CancellingSink : public ProgressSink {
 public:
  explicit CancellingSink(int cancelAt) : cancelAt_(cancelAt) {}
  void Open() override {}
  // Counts before comparing: with cancelAt 2 the first query answers no and the second answers
  // yes, as does each query after it.
  int IsCancelled() override { return ++queries_ >= cancelAt_; }
  int queries_ = 0;

 private:
  int cancelAt_;
};

TEST(CopyImage, CancellingStopsAfterTheBandInProgress) {
  auto source = MakeImage(kImageGrey, 300, 300, Pattern);
  GlobalMemoryImage destination;
  ASSERT_EQ(destination.Create(kImageGrey, 300, 300, nullptr), kStatusOk);
  // The query comes after each block. The first block is followed by a no, the second by a yes, so
  // two blocks of 128 columns are copied and the third is not.
  CancellingSink sink(2);
  ProgressScope scope(&sink);
  EXPECT_EQ(CopyImage(destination, *source, 0, false, &scope, kScaleBilinear), kStatusCancelled);
  EXPECT_EQ(sink.queries_, 2);
  EXPECT_EQ(sink.OpenLevels(), 1) << "the copy's own scopes are closed";
  const std::vector<uint8_t> pixels = ReadAll(destination);
  for (int y : {0, 127})
    for (int x : {0, 127, 128, 255, 256, 299}) {
      // Columns 0 to 255 of the first band hold the pattern. The rest still has 0xFF, the value a
      // newly created image starts with.
      const uint8_t expected = (x < 256) ? Pattern(x, y, 0) : uint8_t{0xFF};
      EXPECT_EQ(pixels[y * 300 + x], expected) << x << "," << y;
    }
  // Row 128 begins the second band, which must not have been started.
  EXPECT_EQ(pixels[128 * 300], 0xFF);
}

TEST(CopyImage, CancelEndsTheCopyFromAnyPhase) {
  struct Case {
    const char* what;
    ImageType destinationType;
    PixelFormat format;
  };
  const Case cases[] = {
      {"one phase", kImageRgb, kFormatThreeChannels},
      {"in the mask phase, before the colour phase", kImageRgb,
       kFormatThreeChannels | kFormatMask},
      {"inside the copy of a converted view", kImageGrey, kFormatThreeChannels},
  };
  for (const Case& c : cases) {
    // At 200 rows there is a second band, so a copy that ignored the cancel would ask again and
    // raise the query count.
    MaskedImage source(kImageRgb, 3, 200);
    MaskedImage destination(c.destinationType, 3, 200);
    CancellingSink sink(1);
    ProgressScope scope(&sink);
    EXPECT_EQ(CopyImage(destination, source, c.format, false, &scope, kScaleBilinear),
              kStatusCancelled)
        << c.what;
    // The one query has to end the nested copies and the remaining phases too, and the scopes they
    // opened must be closed on the way out.
    EXPECT_EQ(sink.queries_, 1) << c.what << ": nothing runs after the cancel";
    EXPECT_EQ(sink.OpenLevels(), 1) << c.what;
  }
}

TEST(CopyImage, BandsNeedFormatsOfOneSize) {
  auto source = MakeImage(kImageRgb, 4, 4, Pattern);
  auto destination = MakeImage(kImageGrey, 4, 4, Pattern);
  // The bands are moved without conversion, so one byte per pixel on one side and three on the
  // other cannot work.
  EXPECT_EQ(CopyImageBands(*destination, kFormatOneChannel, *source, kFormatThreeChannels, false,
                           nullptr),
            kStatusBadArgument);
  // A requested channel that the source does not hold as a group.
  EXPECT_EQ(CopyImage(*destination, *source, kFormatOneChannel, false, nullptr, kScaleBilinear),
            kStatusBadArgument);
}

TEST(CopyImageRect, CopiesOneRectangleIntoAnother) {
  auto source = MakeImage(kImageGrey, 6, 6, Distinct(6));
  GlobalMemoryImage destination;
  ASSERT_EQ(destination.Create(kImageGrey, 10, 10, nullptr), kStatusOk);
  // The corners are left, top, right, bottom, with right and bottom not included. Both rectangles
  // are 3 x 4 pixels, so this is a plain move.
  ASSERT_EQ(CopyImageRect(destination, ShortRect(2, 3, 5, 7), *source, ShortRect(1, 1, 4, 5), 0,
                          false, nullptr, kScaleBilinear),
            kStatusOk);
  const std::vector<uint8_t> pixels = ReadAll(destination);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 3 && y < 7;
      // Destination (2, 3) comes from source (1, 1), hence x - 1 and y - 2. Outside the rectangle
      // the image's initial 0xFF must remain.
      EXPECT_EQ(pixels[y * 10 + x], inside ? Distinct(6)(x - 1, y - 2, 0) : 0xFF) << x << "," << y;
    }
}

TEST(CopyImageRect, ScalesWhenTheRectanglesDiffer) {
  auto source = MakeImage(kImageGrey, 4, 4, Distinct(4));
  GlobalMemoryImage destination;
  ASSERT_EQ(destination.Create(kImageGrey, 8, 8, nullptr), kStatusOk);
  // Two pixels, columns 2 and 3 of row 2, are spread over 4 x 2, so each one fills a 2 x 2 square.
  ASSERT_EQ(CopyImageRect(destination, ShortRect(0, 0, 4, 2), *source, ShortRect(2, 2, 4, 3), 0,
                          false, nullptr, kScaleNearest),
            kStatusOk);
  const std::vector<uint8_t> pixels = ReadAll(destination);
  const uint8_t left = Distinct(4)(2, 2, 0);
  const uint8_t right = Distinct(4)(3, 2, 0);
  EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 5)),
            (std::vector<uint8_t>{left, left, right, right, 0xFF}));
  // In rows of eight, index 11 is column 3 of row 1, still inside the target. Index 16 starts row
  // 2, just below it, and keeps 0xFF.
  EXPECT_EQ(pixels[8 + 3], right);
  EXPECT_EQ(pixels[16], 0xFF);
}

TEST(CopyImageRect, EmptyRectanglesAreRefused) {
  auto source = MakeImage(kImageGrey, 4, 4, Distinct(4));
  auto destination = MakeImage(kImageGrey, 4, 4, Distinct(4));
  // The source rectangle has no width, since left and right are both 2. The second call has a
  // destination whose left edge, 3, lies beyond its right edge, 1. Neither may be taken as a
  // request to scale.
  EXPECT_EQ(CopyImageRect(*destination, destination->Bounds(), *source, ShortRect(2, 2, 2, 4), 0,
                          false, nullptr, kScaleBilinear),
            kStatusBadArgument);
  EXPECT_EQ(CopyImageRect(*destination, ShortRect(3, 1, 1, 3), *source, source->Bounds(), 0, false,
                          nullptr, kScaleBilinear),
            kStatusBadArgument);
}

}  // namespace
