// The TIFF image file beside libtiff's tools and ImageMagick: the files it
// writes pass tiffinfo and show the same pixels through tiffcp and convert;
// files those tools write read back to the pixels convert sees in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../TifTesting.h"
#include "InteropTesting.h"
#include "TempFolder.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/PathName.h"

namespace {

using Bytes = std::vector<uint8_t>;

using interop::kConvert;
using interop::kTiffcp;
using interop::kTiffinfo;
using interop::RunTool;
using tiftest::Colours;
using tiftest::Picture;

// These tests bring pictures of different kinds down to 8-bit RGB triples, so that bilevel, grey,
// palette and RGB files can be compared in one form. Save writes a picture with our class,
// LoadAsRgb reads a file back with it, and ConvertAsRgb gives ImageMagick's view of a file. The
// first test starts from pictures in memory and sends our files through the tools. The second lets
// the tools make variants of one source file and compares our reading of each with convert's.
int32_t Save(const std::string& path, Image& image) {
  DiskFile file{PathName(path.c_str())};
  SDXTiffImageDocFile tiff;
  tiff.SetFile(&file);
  tiff.SetImageInfo(&image);
  return tiff.WriteImage(image, nullptr);
}

// The file read with our class, as RGB triples; empty when it fails.
Bytes LoadAsRgb(const std::string& path, std::string& why) {
  // Declared before tiff, the file is destroyed after it, so the pointer given to SetFile stays
  // good for the object's whole life.
  DiskFile file{PathName(path.c_str())};
  SDXTiffImageDocFile tiff;
  tiff.SetFile(&file);
  GlobalMemoryImage image;
  // The order matters: Create uses the size, kind and palette asked for after ReadInfo, and
  // ReadImage needs the created image. The first failure stops the chain, and only then is why
  // filled in.
  if (tiff.ReadInfo(nullptr) != kStatusOk ||
      image.Create(static_cast<ImageType>(tiff.GetColorKind()), tiff.GetWidth(), tiff.GetHeight(),
                   tiff.GetPalette()) != kStatusOk ||
      tiff.ReadImage(image, nullptr) != kStatusOk) {
    why = "error " + std::to_string(tiff.GetLastError());
    return {};
  }
  return interop::RgbPixels(image);
}

// What convert sees in the file, as RGB triples.
Bytes ConvertAsRgb(const std::string& path, const std::string& scratch) {
  // The raw output has no header, so a comparison sees only the byte count and the samples: 211 x
  // 157 pixels give 99381 bytes.
  const std::string raw = scratch + ".rgb";
  // The rgb: format leaves out alpha, so the RGBA case is compared by its colours alone.
  if (!RunTool(std::string(kConvert) + " " + path + " -depth 8 rgb:" + raw))
    return {};
  return ReadWholeFileBytes(raw);
}

struct KindCase {
  const char* name;
  ImageType type;
  // 0 stands for no palette.
  int paletteCount;
};

TEST(TiffFileInterop, OurFilesPassTiffinfoAndShowTheirPixelsThroughTiffcpAndConvert) {
  REQUIRE_TOOLS(kTiffcp, kTiffinfo, kConvert);
  const KindCase cases[] = {
      {"bilevel", kImageBilevel, 0},
      {"grey", kImageGrey, 0},
      {"palette of 16", kImagePalette, 16},
      {"palette of 256", kImagePalette, 256},
      {"RGB", kImageRgb, 0},
  };
  TempFolder folder;
  imagecore::SetAppCaption("Snapdeck Suite");
  for (const KindCase& c : cases) {
    // A count of 0 becomes 1 just so that a palette can be built; the next line then passes
    // nullptr instead of it.
    const Palette palette = Colours(c.paletteCount ? c.paletteCount : 1);
    // With 211 pixels a bilevel row takes 27 bytes, the last 5 bits of which are unused.
    auto picture = Picture(c.type, 211, 157, c.paletteCount ? &palette : nullptr);
    const Bytes expected = interop::RgbPixels(*picture);
    const std::string ours = folder / "ours.tif";
    std::string log;
    ASSERT_EQ(Save(ours, *picture), kStatusOk) << c.name;
    // With -D tiffinfo reads the image data too, so the strips are decoded and not just the tags
    // listed.
    EXPECT_TRUE(RunTool(std::string(kTiffinfo) + " -D " + ours, &log)) << c.name << log;
    // Software carries a second zero after an even-length caption (a value of
    // even length), which tiffinfo notes as a warning; nothing else may be
    // reported.
    EXPECT_EQ(log.find("Error"), std::string::npos) << c.name << log;
    EXPECT_EQ(ConvertAsRgb(ours, folder / "ours"), expected) << c.name;
    const std::string copied = folder / "copied.tif";
    // libtiff has to decode our strips to recode them, and our reader then decodes libtiff's LZW,
    // so the check below covers both directions.
    ASSERT_TRUE(RunTool(std::string(kTiffcp) + " -c lzw " + ours + " " + copied, &log)) << c.name << log;
    std::string why;
    EXPECT_EQ(LoadAsRgb(copied, why), expected) << c.name << " " << why;
  }
  imagecore::SetAppCaption("");
}

// A case that leaves out the tolerance gets 0 and must match exactly.
struct MadeCase {
  const char* name;
  std::string command;  // %in is the source, %out the file made
  // For example, 511 rounds to 2 in eight bits (511 / 257 is 1.99) while its high byte is 1. The
  // two ways never differ by more than 1.
  int tolerance = 0;    // ImageMagick's 16-bit colour maps: convert rounds, we take the high byte
};

bool Near(const Bytes& ours, const Bytes& reference, int tolerance) {
  // A failed load arrives here as an empty vector and is turned down by its size.
  if (ours.size() != reference.size())
    return false;
  for (size_t i = 0; i < ours.size(); ++i)
    if (std::abs(int{ours[i]} - int{reference[i]}) > tolerance)
      return false;
  return true;
}

// The command is taken by value, so the table of cases keeps its placeholders. Both must be
// present: replace throws when find returns npos.
std::string Expand(std::string command, const std::string& in, const std::string& out) {
  command.replace(command.find("%in"), 3, in);
  command.replace(command.find("%out"), 4, out);
  return command;
}

TEST(TiffFileInterop, ReadsFilesMadeByTiffcpAndImageMagick) {
  REQUIRE_TOOLS(kTiffcp, kTiffinfo, kConvert);
  TempFolder folder;
  const std::string tiffcp = kTiffcp;
  const std::string convert = kConvert;
  const MadeCase cases[] = {
      {"tiffcp LZW", tiffcp + " -c lzw %in %out"},
      {"tiffcp LZW with predictor", tiffcp + " -c lzw:2 %in %out"},
      {"tiffcp PackBits", tiffcp + " -c packbits %in %out"},
      {"tiffcp uncompressed", tiffcp + " -c none %in %out"},
      {"tiffcp big-endian", tiffcp + " -B %in %out"},
      {"tiffcp big-endian LZW in strips of 7", tiffcp + " -B -c lzw -r 7 %in %out"},
      {"ImageMagick uncompressed", convert + " %in -compress None %out"},
      {"ImageMagick LZW", convert + " %in -compress LZW %out"},
      {"ImageMagick PackBits", convert + " %in -compress RLE %out"},
      {"ImageMagick grey", convert + " %in -colorspace Gray -depth 8 %out"},
      {"ImageMagick 4-bit palette", convert + " %in -colors 16 -type palette %out", 1},
      {"ImageMagick 8-bit palette", convert + " %in -colors 200 -type palette -compress LZW %out", 1},
      {"ImageMagick bilevel", convert + " %in -monochrome -depth 1 %out"},
      {"ImageMagick bilevel PackBits", convert + " %in -monochrome -depth 1 -compress RLE %out"},
      {"ImageMagick RGBA", convert + " %in -alpha set -compress LZW %out"},
  };
  // At 173 x 131, bilevel rows end in the middle of a byte, and strips of 7 rows leave a last
  // strip of 5.
  auto source = Picture(kImageRgb, 173, 131, nullptr);
  const std::string in = folder / "source.tif";
  ASSERT_EQ(Save(in, *source), kStatusOk);
  std::string log;
  for (const MadeCase& c : cases) {
    const std::string out = folder / "made.tif";
    // Without this, a tool that wrote nothing would leave the previous case's file to be checked
    // again.
    std::filesystem::remove(out);
    ASSERT_TRUE(RunTool(Expand(c.command, in, out), &log)) << c.name << log;
    // The reference is taken from the made file and not from the source, because some commands
    // change the colours on purpose.
    const Bytes reference = ConvertAsRgb(out, folder / "made");
    // Two empty results would count as near, so an empty reference has to stop the test here.
    ASSERT_FALSE(reference.empty()) << c.name;
    std::string why;
    const Bytes ours = LoadAsRgb(out, why);
    EXPECT_TRUE(Near(ours, reference, c.tolerance)) << c.name << " " << why;
  }
}

}  // namespace
