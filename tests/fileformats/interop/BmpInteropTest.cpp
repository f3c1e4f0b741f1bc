// Bitmaps exchanged with ImageMagick: what it writes we read to the same
// pixels, and what we write it reads to the same pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InteropTesting.h"
#include "TempFolder.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/pixels/Palette.h"

namespace {

using Bytes = std::vector<uint8_t>;

using interop::kConvert;

// ImageMagick's reading of a picture file as 8-bit red, green, blue.
Bytes MagickPixels(const std::string& path) {
  // Only standard output is collected, so messages from the tool cannot mix with the pixel bytes.
  // A failed run yields an empty vector, which the callers' comparisons then reject. The path
  // stands in single quotes and must not contain one itself.
  std::string pixels;
  if (!interop::RunTool(std::string(kConvert) + " '" + path + "' -alpha off -depth 8 rgb:-", &pixels,
                        interop::Streams::kOutputOnly))
    return {};
  return Bytes(pixels.begin(), pixels.end());
}

// Skips its tests where ImageMagick is not installed, and gives each test its own temporary
// folder.
class BmpInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!interop::HaveTool(kConvert))
      GTEST_SKIP() << kConvert << " is not installed";
  }
  TempFolder folder_;
};

// One way of having ImageMagick write a bitmap, with the depth that must result; checking the
// depth shows that the intended kind of file was really read.
struct MagickCase {
  const char* options;  // how the picture is reduced
  const char* format;   // "BMP3:" or the default version 5
  int bits;             // what ImageMagick stores
};

TEST_F(BmpInteropTest, ReadsWhatImageMagickWrites) {
  const MagickCase cases[] = {
      {"-type TrueColor", "BMP3:", 24},
      {"-type TrueColor", "", 24},
      {"-colors 16 -type Palette", "BMP3:", 4},
      {"-colors 16 -type Palette", "", 4},
      {"-colors 100 -type Palette", "BMP3:", 8},  // run-length compressed
      {"-colors 100 -type Palette", "", 8},
      {"-colors 100 -type Palette -compress None", "", 8},
      {"-type Grayscale -colors 50", "BMP3:", 8},
      {"-monochrome", "BMP3:", 1},
      {"-monochrome", "", 1},
      {"-alpha set -channel A -evaluate set 50% +channel", "", 32},  // channel masks
  };
  for (const MagickCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.options);
    const std::string path = folder_ / "magick.bmp";
    // A width of 37 makes row padding matter: 24-bit rows take 111 bytes and are padded to 112,
    // since BMP rows end on a multiple of 4.
    const std::string make = std::string(kConvert) + " -size 37x41 gradient:orange-navy -swirl 90 " + c.options +
                             " " + c.format + "'" + path + "'";
    std::string log;
    ASSERT_TRUE(interop::RunTool(make, &log)) << log;
    // The reference comes from the finished bitmap, not from the gradient, because reducing the
    // colours has already changed the pixels. The size check also catches an empty result.
    const Bytes expected = MagickPixels(path);
    ASSERT_EQ(expected.size(), 37u * 41 * 3);

    SDXBMPImageDocFile bmp;
    DiskFile file(PathName(path.c_str()));
    ASSERT_TRUE(bmp.SetFile(&file));
    ASSERT_EQ(bmp.ReadInfo(nullptr), kStatusOk) << bmp.GetLastError();
    EXPECT_EQ(bmp.GetBitsPerPixel(), c.bits);
    // ReadInfo has to come first: kind, size and palette of the receiving image are taken from
    // what it found.
    GlobalMemoryImage image;
    ASSERT_EQ(image.Create(static_cast<ImageType>(bmp.GetColorKind()), bmp.GetWidth(), bmp.GetHeight(),
                           bmp.GetPalette()),
              kStatusOk);
    ASSERT_EQ(bmp.ReadImage(image, nullptr), kStatusOk) << bmp.GetLastError();
    EXPECT_EQ(interop::RgbPixels(image), expected);
  }
}

TEST_F(BmpInteropTest, ImageMagickReadsWhatWeWrite) {
  struct Case {
    ImageType type;
    int colors;
  };
  const Case cases[] = {{kImageBilevel, 0}, {kImageGrey, 0}, {kImagePalette, 16}, {kImagePalette, 100}, {kImageRgb, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " colours " << c.colors);
    // An odd width again: a bilevel row takes 4 bytes with 3 unused bits, an RGB row 87.
    const int16_t width = 29, height = 45;
    // Green falls by one per entry, so no two colours are equal and a wrong index shows up as a
    // wrong pixel. For the other types the palette is empty and not passed on.
    Palette palette(c.colors);
    for (int i = 0; i < c.colors; ++i)
      palette.SetEntry(i, {static_cast<uint8_t>(i * 5), static_cast<uint8_t>(200 - i), static_cast<uint8_t>(i * 11)});
    GlobalMemoryImage picture;
    ASSERT_EQ(picture.Create(c.type, width, height, c.type == kImagePalette ? &palette : nullptr), kStatusOk);
    const bool rgb = c.type == kImageRgb;
    const int32_t rowBytes = c.type == kImageBilevel ? (width + 7) / 8 : width * (rgb ? 3 : 1);
    Bytes pixels(size_t(rowBytes) * height);
    // `i / rowBytes` is the row number, which shifts the pattern from row to row. The remainder
    // keeps indices inside the palette: with 16 colours, byte 29 gives (203 + 1) % 16 = 12.
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>(c.type == kImagePalette ? (i * 7 + i / rowBytes) % c.colors : i * 13 + i / rowBytes);
    ASSERT_EQ(picture.WriteRect(pixels.data(), rowBytes, picture.Bounds(), rgb ? kFormatThreeChannels : kFormatOneChannel,
                                1, false),
              kStatusOk);

    const std::string path = folder_ / "ours.bmp";
    DiskFile file(PathName(path.c_str()));
    SDXBMPImageDocFile bmp;
    bmp.AttachFile(&file);
    // The file object learns type, size and palette from the picture before WriteImage is called.
    ASSERT_EQ(bmp.SetImageInfo(&picture), 1);
    ASSERT_EQ(bmp.WriteImage(picture, nullptr), kStatusOk);
    EXPECT_EQ(MagickPixels(path), interop::RgbPixels(picture));
  }
}

}  // namespace
