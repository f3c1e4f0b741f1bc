// The TIFF module beside libtiff's tools: files our writer makes pass tiffinfo
// and decode through tiffcp to the same pixels; files tiffcp makes in each
// compression and byte order read back to the pixels they were made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "InteropTesting.h"
#include "TempFolder.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifReader.h"
#include "fileformats/tiff/TifWriter.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"

namespace {

using Bytes = std::vector<uint8_t>;

using interop::kTiffcp;
using interop::kTiffinfo;
using interop::RunTool;

// These tests drive the TIFF tag and row functions directly, without the image file class. Pixels
// makes repeatable data for a Shape, WriteTiff stores it strip by strip, and ReadTiff fetches it
// row by row. One TifContext is passed through all calls on a file: when writing, the tags come
// first, then the rows, then TifEndWrite, and the file is closed last. tiffcp stands between the
// two sides, either unpacking what our writer packed or packing what our reader must unpack.
struct Shape {
  uint32_t width;
  uint32_t length;
  uint16_t samples;
  uint16_t bits;
  // Rounds up to whole bytes: 203 one-bit pixels give (203 + 7) / 8 = 26, and 211 RGB pixels of 8
  // bits give 633.
  uint32_t RowBytes() const { return (width * samples * bits + 7) / 8; }
};

// The standard fixes the output of mt19937, so a seed gives the same pixels on every platform.
Bytes Pixels(const Shape& shape, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes pixels(size_t{shape.RowBytes()} * shape.length);
  // Runs of 13 bytes go in threes, one slowly rising (i / 40) and two random. Bytes 0 to 12 are
  // all 0, 13 to 38 are noise, and 39 starts the next even run, so a coder meets both repeats and
  // literals.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (i / 13) % 3 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(i / 40);
  // The bits past the row's end are no pixels and a coder need not keep them, but the tests
  // compare whole bytes, so they are cleared. At width 203 the last byte holds 3 pixels and the
  // mask is 0xFF << 5, or 0xE0.
  if (shape.bits == 1 && shape.width % 8)
    for (size_t row = 0; row < shape.length; ++row)
      pixels[(row + 1) * shape.RowBytes() - 1] &= static_cast<uint8_t>(0xFF << (8 - shape.width % 8));
  return pixels;
}

// Writes the pixels with our writer; false on any failed call.
bool WriteTiff(const std::string& path, const Shape& shape, const Bytes& pixels,
               uint16_t compression, uint16_t predictor, uint32_t rowsPerStrip) {
  DiskFile file{PathName(path.c_str())};
  if (!file.Open(kOpenCreate | kOpenReadWrite))
    return false;
  TifContext context;
  // The last argument counts bytes, not values: three 16-bit numbers are 6.
  auto set = [&](uint16_t tag, const void* data, uint32_t bytes) {
    return TifSetTag(context, &file, 0, tag, data, bytes, 0) == 1;
  };
  const std::vector<uint16_t> bits(shape.samples, shape.bits);
  // In TIFF, 2 is RGB and 1 means that zero is black, so a set bit in a bilevel picture is white.
  const uint16_t photometric = shape.samples == 3 ? 2 : 1;
  // A TIFF rational is a numerator and a denominator, here 72 / 1; the unit 2 below is the inch.
  const uint32_t resolution[2] = {72, 1};
  const uint16_t unit = 2;
  // The first tag that fails stops the chain, and the row loop is then skipped. Predictor 1 is
  // TIFF's default, so that tag is written only for other values.
  bool ok = set(kTifTagImageWidth, &shape.width, 4) && set(kTifTagImageLength, &shape.length, 4) &&
            set(kTifTagBitsPerSample, bits.data(), shape.samples * 2) &&
            set(kTifTagCompression, &compression, 2) && set(kTifTagPhotometric, &photometric, 2) &&
            set(kTifTagSamplesPerPixel, &shape.samples, 2) &&
            set(kTifTagRowsPerStrip, &rowsPerStrip, 4) && set(kTifTagXResolution, resolution, 8) &&
            set(kTifTagYResolution, resolution, 8) && set(kTifTagResolutionUnit, &unit, 2) &&
            (predictor == 1 || set(kTifTagPredictor, &predictor, 2));
  const uint32_t rowBytes = shape.RowBytes();
  for (uint32_t row = 0; ok && row < shape.length; row += rowsPerStrip) {
    // The last strip takes what is left: 90 rows in strips of 33 go out as 33, 33 and 24.
    const uint32_t rows = std::min(rowsPerStrip, shape.length - row);
    ok = TifWriteRows(context, &file, 0, 0, row, rows, pixels.data() + size_t{row} * rowBytes, 0) ==
         rows;
  }
  // The call stands before && ok so that it runs even after a failed write; Close below is placed
  // first for the same reason.
  ok = TifEndWrite(context, &file) == 1 && ok;
  return file.Close(false) == 0 && ok;
}

// Reads every row with our reader; empty on failure.
Bytes ReadTiff(const std::string& path, uint32_t rowBytes, uint32_t length) {
  DiskFile file{PathName(path.c_str())};
  if (!file.Open(kOpenRead))
    return {};
  TifContext context;
  Bytes pixels(size_t{rowBytes} * length);
  // Asking for one row at a time makes the reader carry on within a strip and cross from one strip
  // to the next.
  for (uint32_t row = 0; row < length; ++row)
    if (TifReadRows(context, &file, 0, 0, row, 1, pixels.data() + size_t{row} * rowBytes, rowBytes,
                    0) != 1)
      return {};
  TifCloseImage(context, &file);
  file.Close(false);
  return pixels;
}

// Compression and predictor are the numbers TIFF stores: 1 is uncompressed, 2 modified Huffman, 3
// Group 3, 5 LZW and 32773 PackBits; predictor 2 stores differences between neighbouring pixels.
struct WriteCase {
  const char* name;
  Shape shape;
  uint16_t compression;
  uint16_t predictor;
  uint32_t rowsPerStrip;
};

TEST(TiffModuleInterop, OurFilesPassTiffinfoAndDecodeThroughTiffcp) {
  REQUIRE_TOOLS(kTiffcp, kTiffinfo);
  const WriteCase cases[] = {
      {"grey, uncompressed", {300, 70, 1, 8}, 1, 1, 16},
      {"RGB, LZW", {211, 90, 3, 8}, 5, 1, 20},
      {"RGB, LZW with predictor", {211, 90, 3, 8}, 5, 2, 33},
      {"grey, PackBits, one strip", {500, 60, 1, 8}, 32773, 1, 60},
      {"bilevel, modified Huffman", {1728, 50, 1, 1}, 2, 1, 10},
      {"bilevel, modified Huffman, odd width", {203, 50, 1, 1}, 2, 1, 50},
      {"bilevel, modified Huffman with EOLs, one strip", {203, 50, 1, 1}, 3, 1, 50},
      {"bilevel, modified Huffman with EOLs, strips of 10", {1728, 50, 1, 1}, 3, 1, 10},
      {"bilevel, uncompressed", {77, 40, 1, 1}, 1, 1, 40},
  };
  TempFolder folder;
  for (const WriteCase& c : cases) {
    const Bytes pixels = Pixels(c.shape, c.shape.width);
    const std::string ours = folder / "ours.tif";
    const std::string plain = folder / "plain.tif";
    std::string log;
    ASSERT_TRUE(WriteTiff(ours, c.shape, pixels, c.compression, c.predictor, c.rowsPerStrip))
        << c.name;
    EXPECT_TRUE(RunTool(std::string(kTiffinfo) + " -D " + ours, &log)) << c.name << ": " << log;
    // Warnings fail the test as well, even when tiffinfo itself succeeds.
    EXPECT_EQ(log.find("Warning"), std::string::npos) << c.name << ": " << log;
    // tiffcp unpacks the file, so our reader sees only uncompressed strips and can't hide a coding
    // mistake by sharing it with the writer.
    ASSERT_TRUE(RunTool(std::string(kTiffcp) + " -c none " + ours + " " + plain, &log)) << c.name << ": " << log;
    EXPECT_EQ(ReadTiff(plain, c.shape.RowBytes(), c.shape.length), pixels) << c.name;
  }
}

struct ReadCase {
  const char* name;
  // Put into the tiffcp command as it stands, so it may hold several options.
  const char* options;
};

// tiffcp makes a file with each case's options from an uncompressed one of
// `shape`; our reader gives back the pixels it was made from.
void ExpectTiffcpFilesReadBack(const Shape& shape, uint32_t seed, std::span<const ReadCase> cases) {
  TempFolder folder;
  const Bytes pixels = Pixels(shape, seed);
  const std::string source = folder / "source.tif";
  // The source is uncompressed and in one strip. A failed ASSERT leaves only this function, so the
  // caller's loop still goes on to its next shape.
  ASSERT_TRUE(WriteTiff(source, shape, pixels, 1, 1, shape.length));
  for (const ReadCase& c : cases) {
    const std::string made = folder / "made.tif";
    std::string log;
    ASSERT_TRUE(RunTool(std::string(kTiffcp) + " " + c.options + " " + source + " " + made, &log))
        << c.name << ": " << log;
    EXPECT_EQ(ReadTiff(made, shape.RowBytes(), shape.length), pixels)
        << c.name << ", " << shape.width << " x " << shape.length << ", " << shape.samples << " samples";
  }
}

TEST(TiffModuleInterop, ReadsWhatTiffcpWritesInEachCompressionAndByteOrder) {
  REQUIRE_TOOLS(kTiffcp);
  const ReadCase cases[] = {
      {"LZW", "-c lzw"},
      {"LZW with predictor", "-c lzw:2"},
      {"PackBits", "-c packbits"},
      {"uncompressed", "-c none"},
      {"big-endian LZW", "-B -c lzw"},
      {"big-endian uncompressed, strips of 5", "-B -c none -r 5"},
      {"PackBits, one strip", "-c packbits -r 100000"},
      {"LZW, strips of 3", "-c lzw -r 3"},
  };
  // 61 rows leave a last strip of one row both in strips of 5 and in strips of 3; 40 rows divide
  // evenly by 5 but not by 3.
  for (const Shape shape : {Shape{157, 61, 3, 8}, Shape{300, 40, 1, 8}})
    ExpectTiffcpFilesReadBack(shape, 3, cases);
}

// libtiff codes a compression-3 row after its EOL and writes no EOL after a
// strip's last row; with fill, each EOL ends on a byte boundary.
TEST(TiffModuleInterop, ReadsWhatTiffcpWritesInOneDimensionalG3) {
  REQUIRE_TOOLS(kTiffcp);
  const ReadCase cases[] = {
      {"G3 1-D, one strip", "-c g3:1d -r 100000"},
      {"G3 1-D, strips of 7", "-c g3:1d -r 7"},
      {"G3 1-D with fill, one strip", "-c g3:1d:fill -r 100000"},
      {"G3 1-D with fill, strips of 7", "-c g3:1d:fill -r 7"},
      {"G3 1-D with fill, big-endian, strips of 1", "-B -c g3:1d:fill -r 1"},
  };
  // Rows of 203 pixels end inside a byte and rows of 1728 fill 216 bytes exactly. In strips of 7,
  // the 50 and 30 rows leave last strips of 1 and 2.
  for (const Shape shape : {Shape{203, 50, 1, 1}, Shape{1728, 30, 1, 1}})
    ExpectTiffcpFilesReadBack(shape, shape.width, cases);
}

}  // namespace
