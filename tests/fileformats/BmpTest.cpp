/*
 * Tests the BMP reader and writer with bitmaps built by hand, pictures written and read back, and
 * streams that fail. BitmapBytes assembles a bitmap from separate fields, OnFile and InMemory bind
 * a document object to the result, and ReadPicture runs ReadInfo, creates a matching image and
 * then calls ReadImage. In the other direction MakePicture makes a test pattern and WritePicture
 * attaches a stream, calls SetImageInfo and then WriteImage. A stream in memory holds a packed
 * bitmap, which lacks the 14-byte file header, so several tests run both ways with offsets that
 * differ by 14.
 */
#include "fileformats/bmp/BMPImageDocFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/pixels/Palette.h"
#include "imagecore/base/Progress.h"
#include "platform/FaultInjection.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low byte first, as BMP fields are little-endian; bits above the low 16 are dropped
// by the casts.
void Put16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Builds the value from the highest byte down: the bytes 23 2E 00 00 in hex give 0x2E23, which is
// 11811. The cast to uint8_t keeps a char above 0x7F from being sign-extended over the bits above
// it. The index at + 3 must lie inside the string, since operator[] does not check it.
uint32_t Get32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Same byte order and bounds rule as Get32, for two bytes.
uint16_t Get16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// A bitmap put together field by field, so that tests can make any of them wrong.
struct BitmapBytes {
  // False gives a packed bitmap, which starts at the information header.
  bool fileHeader = true;
  uint16_t type = 0x4D42;
  uint32_t headerSize = 40;
  int32_t width = 2;
  // A positive height means that rows are stored bottom-up, a negative one top-down.
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  // 2835 per metre is 72 dots per inch: 2835 * 0.0254 is 72.009.
  int32_t xPixelsPerMetre = 2835;
  int32_t yPixelsPerMetre = 2835;
  // 0 stands for as many entries as the bit depth allows, so 256 at 8 bits.
  uint32_t colorsUsed = 0;
  Bytes masks;            // channel masks: inside a long header, else right after it
  Bytes table;            // blue, green, red, 0 for each entry
  Bytes rows;             // as stored
  int64_t dataOffset = -1;  // -1: right after the table

  // Writes the fields as given, without checking them against one another. The 40 fixed bytes come
  // first, then masks, table and rows; the file size, the size of the rows and the default offset
  // are derived from the bytes that are really present.
  std::string Build() const {
    Bytes info;
    Put32(info, headerSize);
    Put32(info, static_cast<uint32_t>(width));
    Put32(info, static_cast<uint32_t>(height));
    Put16(info, planes);
    Put16(info, bits);
    Put32(info, compression);
    Put32(info, static_cast<uint32_t>(rows.size()));
    Put32(info, static_cast<uint32_t>(xPixelsPerMetre));
    Put32(info, static_cast<uint32_t>(yPixelsPerMetre));
    Put32(info, colorsUsed);
    Put32(info, 0);
    // A longer header is filled up with zeros. A size below 40, or of 4096 and up, still gets the
    // 40 fixed bytes, so a false size such as 0xFFFFFFF0 lands in its field without that much
    // memory being allocated.
    if (headerSize > 40 && headerSize < 4096)
      info.resize(headerSize, 0);
    // From 52 bytes on, the header has room for three 4-byte masks at offset 40. The huge false
    // header sizes come through here too, with just 40 bytes in `info`, so they must leave `masks`
    // empty for the copy to stay in bounds.
    if (headerSize >= 52)
      std::copy(masks.begin(), masks.end(), info.begin() + 40);
    else
      info.insert(info.end(), masks.begin(), masks.end());
    const uint32_t start = fileHeader ? 14 : 0;
    // For a 24-bit bitmap on disk this is 14 + 40 = 54; with a table of 256 entries it is 54 +
    // 1024 = 1078.
    const uint32_t offset = dataOffset >= 0 ? static_cast<uint32_t>(dataOffset)
                                            : start + static_cast<uint32_t>(info.size() + table.size());
    Bytes out;
    if (fileHeader) {
      Put16(out, type);
      Put32(out, static_cast<uint32_t>(offset + rows.size()));
      Put32(out, 0);
      Put32(out, offset);
    }
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), table.begin(), table.end());
    // Zeros bridge a gap before the rows. Offsets from 1 MiB up are not padded, so a false offset
    // near 4 GiB does not produce a string of that size. An offset inside the headers needs no
    // padding, and the rows then simply follow the table.
    if (out.size() < offset && offset < (1u << 20))
      out.resize(offset, 0);
    out.insert(out.end(), rows.begin(), rows.end());
    return std::string(out.begin(), out.end());
  }
};

// Blue, green and red are equal in an entry, which is what makes the table grey. Descending, entry
// 10 has level 245.
Bytes GreyTable(int entries, bool descending) {
  Bytes table;
  for (int i = 0; i < entries; ++i) {
    const uint8_t level = static_cast<uint8_t>(descending ? 255 - i : i);
    table.insert(table.end(), {level, level, level, 0});
  }
  return table;
}

// An 8-bit run-length bitmap with a grey table; the rows are the test's.
BitmapBytes RunLength8(int32_t width, int32_t height) {
  BitmapBytes b;
  b.width = width;
  b.height = height;
  b.bits = 8;
  // colorsUsed stays 0, which at 8 bits means 256 entries and so matches the table set below.
  b.compression = 1;
  b.table = GreyTable(256, false);
  return b;
}

class BmpTest : public ::testing::Test {
 protected:
  // Injected faults live outside the fixture, so a test that ends early at an ASSERT would
  // otherwise leave them to the next one.
  void TearDown() override { platform::ClearInjectedFaults(); }

  std::string PathOf(const std::string& name) const { return folder_ / name; }

  // An object bound to a file with `content`.
  std::unique_ptr<SDXBMPImageDocFile> OnFile(const std::string& content, const std::string& name = "t.bmp") {
    WriteWholeFile(PathOf(name), content);
    // `file` dies when this returns, so the helper relies on SetFile not holding on to its
    // address. Tests that need the very stream they made use AttachFile and keep the stream alive.
    DiskFile file(PathName(PathOf(name).c_str()));
    auto bmp = std::make_unique<SDXBMPImageDocFile>();
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so compiles in
    // void functions alone.
    EXPECT_TRUE(bmp->SetFile(&file));
    return bmp;
  }

  // An object bound to a stream in memory holding `content`.
  static std::unique_ptr<SDXBMPImageDocFile> InMemory(const std::string& content) {
    MemoryFile memory;
    // The stream has to be open before Write. Nothing here rewinds it afterwards, so the reader
    // has to find the start by itself.
    EXPECT_TRUE(memory.Open(kOpenCreate));
    EXPECT_EQ(memory.Write(content.data(), static_cast<int32_t>(content.size())),
              static_cast<int32_t>(content.size()));
    auto bmp = std::make_unique<SDXBMPImageDocFile>();
    EXPECT_TRUE(bmp->SetFile(&memory));
    return bmp;
  }

  // Reads the whole picture into a memory image of its kind; the status.
  static int32_t ReadPicture(SDXBMPImageDocFile& bmp, GlobalMemoryImage& image, ProgressSink* sink = nullptr) {
    // ReadInfo has to come first, because the kind, size and palette of the new image are taken
    // from it. If it fails, `image` is left as it was passed in.
    const int32_t status = bmp.ReadInfo(nullptr);
    if (status != kStatusOk)
      return status;
    EXPECT_EQ(image.Create(static_cast<ImageType>(bmp.GetColorKind()), bmp.GetWidth(), bmp.GetHeight(),
                           bmp.GetPalette()),
              kStatusOk);
    return bmp.ReadImage(image, sink);
  }

  // The image's pixels in its own format, rows packed.
  static Bytes Pixels(Image& image) {
    const PixelFormat format = image.Type() == kImageRgb ? kFormatThreeChannels : kFormatOneChannel;
    // Bilevel rows hold 8 pixels to the byte, so a width of 10 takes (10 + 7) / 8 = 2 bytes. The
    // stored rows are padded to 4 bytes, these are not.
    const int32_t rowBytes =
        image.Type() == kImageBilevel ? (image.Width() + 7) / 8 : image.Width() * ChannelCount(format);
    Bytes pixels(size_t(rowBytes) * image.Height());
    EXPECT_EQ(image.ReadRect(pixels.data(), rowBytes, image.Bounds(), format, 1), kStatusOk);
    return pixels;
  }

  TempFolder folder_;
};

// A picture of the kind with pixels that differ from row to row and column to
// column; palette pictures use every index of their palette.
std::unique_ptr<GlobalMemoryImage> MakePicture(ImageType type, int16_t width, int16_t height, int colors) {
  Palette palette(colors);
  // Entry 0 is {0, 255, 0} and entry 1 is {7, 254, 3}. The entries have to be coloured, since a
  // table of pure greys reads back as a grey picture. With `colors` at 0 the loop does not run.
  for (int i = 0; i < colors; ++i)
    palette.SetEntry(i, {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)});
  auto image = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(image->Create(type, width, height, type == kImagePalette ? &palette : nullptr), kStatusOk);
  const PixelFormat format = type == kImageRgb ? kFormatThreeChannels : kFormatOneChannel;
  const int32_t rowBytes = type == kImageBilevel ? (width + 7) / 8 : width * ChannelCount(format);
  Bytes pixels(size_t(rowBytes) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // A step of 37 along the row and 11 more for each new row help swapped or shifted rows to show
    // up. In a 4 by 2 palette picture of 16 colours, pixel 4, the start of row 1, gets 4 * 37 + 11
    // = 159, and 159 % 16 is 15.
    const unsigned value = static_cast<unsigned>(i * 37 + i / rowBytes * 11);
    // The modulo is evaluated just for palette pictures, so the other kinds may pass 0 for
    // `colors`.
    pixels[i] = static_cast<uint8_t>(type == kImagePalette ? value % colors : value);
  }
  EXPECT_EQ(image->WriteRect(pixels.data(), rowBytes, image->Bounds(), format, 1, false), kStatusOk);
  // Ends up as 11811 dots per metre in the file, the value the header test looks for.
  image->SetResolution(300);
  return image;
}

// Writes the picture through a bitmap object bound to `stream`; the status.
int32_t WritePicture(Image& picture, FileStream& stream, SDXBMPImageDocFile* bmp = nullptr,
                     ProgressSink* sink = nullptr) {
  // A caller that wants to ask for the error or the layout afterwards passes its own object;
  // otherwise this local one does the work and is gone on return.
  SDXBMPImageDocFile own;
  SDXBMPImageDocFile& file = bmp ? *bmp : own;
  file.AttachFile(&stream);
  // SetImageInfo supplies the size and kind to be stored and must come before WriteImage, which
  // without it fails as unsupported.
  EXPECT_EQ(file.SetImageInfo(&picture), 1);
  return file.WriteImage(picture, sink);
}

struct RoundTrip {
  ImageType type;
  int16_t width, height;
  int colors;       // palette pictures
  int bits;         // stored
  uint32_t entries; // of the stored table
};

// Widths such as 10, 33, 9 and 13 leave rows short of a 4-byte boundary, so padding is exercised.
// 100 colours do not fit 4 bits and are stored at 8 bits with a full table of 256.
const RoundTrip kRoundTrips[] = {
    {kImageBilevel, 10, 3, 0, 1, 2},     {kImageBilevel, 33, 70, 0, 1, 2},
    {kImagePalette, 5, 7, 16, 4, 16},    {kImagePalette, 16, 33, 16, 4, 16},
    {kImagePalette, 9, 4, 100, 8, 256},  {kImagePalette, 31, 65, 256, 8, 256},
    {kImageGrey, 7, 40, 0, 8, 256},      {kImageRgb, 1, 1, 0, 24, 0},
    {kImageRgb, 13, 97, 0, 24, 0},
};

// Writes a picture, checks the layout that the writer reports, then reads the same stream through
// a second object, so that nothing can be carried over inside the writer.
TEST_F(BmpTest, RoundTripsArePixelExactOnDiskAndInMemory) {
  for (const RoundTrip& c : kRoundTrips) {
    for (const bool inMemory : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.type << " " << c.width << "x" << c.height << " colours "
                                      << c.colors << (inMemory ? " in memory" : " on disk"));
      const auto picture = MakePicture(c.type, c.width, c.height, c.colors);
      std::unique_ptr<FileStream> stream;
      if (inMemory) {
        stream = std::make_unique<MemoryFile>();
      } else {
        stream = std::make_unique<DiskFile>(PathName(PathOf("round.bmp").c_str()));
      }
      SDXBMPImageDocFile writer;
      ASSERT_EQ(WritePicture(*picture, *stream, &writer), kStatusOk);
      EXPECT_EQ(writer.GetLastError(), kImageErrorNone);
      EXPECT_EQ(writer.GetBitsPerPixel(), c.bits);
      // A 10 by 3 bilevel picture has its rows at 14 + 40 + 8 = 62 on disk and at 48 in memory.
      // With a stride of 4 the disk file is 62 + 12 = 74 bytes long.
      const uint32_t expectedOffset = (inMemory ? 0 : 14) + 40 + 4 * c.entries;
      EXPECT_EQ(writer.GetDataOffset(), expectedOffset);
      EXPECT_EQ(stream->GetSize(), int64_t{expectedOffset} + int64_t{writer.GetRowStride()} * c.height);

      SDXBMPImageDocFile reader;
      // The reader works on the stream itself; `stream` is declared before it and so is destroyed
      // after it.
      reader.AttachFile(stream.get());
      GlobalMemoryImage back;
      ASSERT_EQ(ReadPicture(reader, back), kStatusOk);
      // A grey palette would read as grey; the test palettes are coloured.
      EXPECT_EQ(back.Type(), c.type);
      EXPECT_EQ(back.Width(), c.width);
      EXPECT_EQ(back.Height(), c.height);
      int16_t dpiX = 0, dpiY = 0;
      ASSERT_EQ(reader.GetResolution(1, dpiX, dpiY), 1);
      EXPECT_EQ(dpiX, 300);
      EXPECT_EQ(dpiY, 300);
      if (c.type == kImagePalette) {
        ASSERT_NE(back.GetPalette(), nullptr);
        // At least, not exactly: 100 colours come back from a table that was padded to 256
        // entries.
        ASSERT_GE(back.GetPalette()->Count(), c.colors);
        for (int i = 0; i < c.colors; ++i)
          EXPECT_EQ(back.GetPalette()->Entry(static_cast<uint8_t>(i)), picture->GetPalette()->Entry(static_cast<uint8_t>(i)));
      }
      EXPECT_EQ(Pixels(back), Pixels(*picture));
    }
  }
}

// Checks the written bytes at fixed offsets without using the reader, so that a mistake shared by
// reader and writer cannot hide. The information header starts at 14 and the table at 54.
TEST_F(BmpTest, WrittenHeadersDescribeTheStoredLayout) {
  struct Case {
    ImageType type;
    int16_t width;
    int colors;
    uint16_t bits;
    uint32_t stride;
    uint32_t colorsUsed;
  };
  // Strides are rounded up to 4 bytes: 9 pixels of 4 bits are 36 bits, so 5 bytes, stored as 8,
  // and 5 RGB pixels are 15 bytes, stored as 16.
  const Case cases[] = {
      {kImageBilevel, 10, 0, 1, 4, 2},   {kImagePalette, 9, 16, 4, 8, 16}, {kImagePalette, 9, 100, 8, 12, 256},
      {kImageGrey, 5, 0, 8, 8, 256},     {kImageRgb, 5, 0, 24, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " colours " << c.colors);
    const auto picture = MakePicture(c.type, c.width, 3, c.colors);
    DiskFile file(PathName(PathOf("h.bmp").c_str()));
    ASSERT_EQ(WritePicture(*picture, file), kStatusOk);
    const std::string bytes = ReadWholeFile(PathOf("h.bmp"));
    const uint32_t offset = 14 + 40 + 4 * c.colorsUsed;
    ASSERT_EQ(bytes.size(), offset + 3 * c.stride);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Get32(bytes, 2), bytes.size());
    EXPECT_EQ(Get32(bytes, 6), 0u);
    EXPECT_EQ(Get32(bytes, 10), offset);
    EXPECT_EQ(Get32(bytes, 14), 40u);
    EXPECT_EQ(Get32(bytes, 18), uint32_t(c.width));
    EXPECT_EQ(Get32(bytes, 22), 3u);  // positive: bottom-up
    EXPECT_EQ(Get16(bytes, 26), 1);
    EXPECT_EQ(Get16(bytes, 28), c.bits);
    EXPECT_EQ(Get32(bytes, 30), 0u);
    EXPECT_EQ(Get32(bytes, 34), 3 * c.stride);
    EXPECT_EQ(Get32(bytes, 38), 11811u);  // 300 dots per inch
    EXPECT_EQ(Get32(bytes, 42), 11811u);
    EXPECT_EQ(Get32(bytes, 46), c.colorsUsed);
    EXPECT_EQ(Get32(bytes, 50), 0u);
    // The table: black and white, the grey ramp, or the palette padded with zeros.
    for (uint32_t i = 0; i < c.colorsUsed; ++i) {
      SCOPED_TRACE(i);
      // Blue is the lowest byte of an entry, so Get32 sees 0x00RRGGBB and grey level 5 reads as
      // 0x050505. The initial 0 remains for the padding entries past `colors`.
      uint32_t expected = 0;
      if (c.type == kImageBilevel) {
        expected = i ? 0xFFFFFF : 0;
      } else if (c.type == kImageGrey) {
        expected = i * 0x010101;
      } else if (static_cast<int>(i) < c.colors) {
        const PaletteEntry e = picture->GetPalette()->Entry(static_cast<uint8_t>(i));
        expected = uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
      }
      EXPECT_EQ(Get32(bytes, 54 + 4 * i), expected);
    }
    // Each row ends in zero padding.
    const uint32_t used = c.bits == 24 ? 3 * c.width : (uint32_t(c.width) * c.bits + 7) / 8;
    for (uint32_t row = 0; row < 3; ++row)
      for (uint32_t b = used; b < c.stride; ++b)
        EXPECT_EQ(bytes[offset + row * c.stride + b], 0) << row << " " << b;
  }
}

TEST_F(BmpTest, APackedBitmapHasNoFileHeader) {
  const auto picture = MakePicture(kImagePalette, 4, 2, 16);
  MemoryFile memory;
  ASSERT_EQ(WritePicture(*picture, memory), kStatusOk);
  // 40 bytes of header, 16 entries of 4 bytes and 2 rows of 4 bytes make 112, with the rows at 104
  // and 108.
  ASSERT_EQ(memory.GetSize(), 40 + 64 + 2 * 4);
  std::string bytes(static_cast<size_t>(memory.GetSize()), '\0');
  ASSERT_EQ(memory.Seek(kSeekStart, 0), 0);
  ASSERT_EQ(memory.Read(bytes.data(), static_cast<int32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(Get32(bytes, 0), 40u);
  EXPECT_EQ(Get16(bytes, 14), 4);
  // The bottom row comes first: row 1 of the picture.
  const Bytes pixels = Pixels(*picture);
  // The left pixel goes into the high half of the byte. Pixels 4 and 5 are 15 and 4, which gives
  // 0xF4; the top row begins with 0 and 5, which gives 0x05.
  EXPECT_EQ(static_cast<uint8_t>(bytes[104]), pixels[4] << 4 | pixels[5]);
  EXPECT_EQ(static_cast<uint8_t>(bytes[108]), pixels[0] << 4 | pixels[1]);
}

// 3937 per metre is 99.9998 dots per inch and 3918 is 99.5, so both must round up to 100 where
// cutting off would give 99. Zero, a negative value and one whose result does not fit int16_t fall
// back to 72. The vertical field stays at 11811 to show that a bad horizontal value does not
// affect it.
TEST_F(BmpTest, ReadsResolutionToTheNearestDotPerInch) {
  const std::pair<int32_t, int16_t> cases[] = {{11811, 300}, {2835, 72}, {0, 72},      {3937, 100},
                                               {3918, 100},  {-5000, 72}, {INT32_MAX, 72}};
  for (const auto& [perMetre, dpi] : cases) {
    SCOPED_TRACE(perMetre);
    BitmapBytes b;
    b.xPixelsPerMetre = perMetre;
    b.yPixelsPerMetre = 11811;
    // Two pixels of 24 bits take 6 bytes, padded to 8.
    b.rows.assign(2 * 8, 0);
    auto bmp = OnFile(b.Build());
    int16_t x = 0, y = 0;
    ASSERT_EQ(bmp->ReadInfo(nullptr), kStatusOk);
    ASSERT_EQ(bmp->GetResolution(1, x, y), 1);
    EXPECT_EQ(x, dpi);
    EXPECT_EQ(y, 300);
  }
}

struct ReadCase {
  const char* what;
  BitmapBytes bitmap;
  ImageType kind;
  Bytes pixels;  // top row first, in the picture's own format
};

// Red 0x00FF0000, green 0x0000FF00, blue 0x000000FF.
const Bytes kPlainMasks = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};

// `rows` starts with the bottom row unless the height is negative, while `pixels` starts with the
// top one. Several blocks go on changing the same `b`, so a case inherits what earlier ones set,
// and reordering the lines changes the later cases. Each push_back stores a copy of `b` as it
// stands.
std::vector<ReadCase> ReadCases() {
  std::vector<ReadCase> cases;
  {
    // An 8-bit table of descending greys: a grey picture of the table's levels.
    BitmapBytes b;
    b.width = 3;
    b.bits = 8;
    b.table = GreyTable(256, true);
    // Index 10 looks up level 245, 20 gives 235 and 255 gives 0. The fourth byte of a row is
    // padding.
    b.rows = {0, 1, 2, 0, /**/ 10, 20, 255, 0};
    cases.push_back({"grey table", b, kImageGrey, {245, 235, 0, 255, 254, 253}});
    // One coloured entry makes it a palette picture of indexes.
    b.table[4 * 7 + 1] = 99;
    cases.push_back({"coloured entry", b, kImagePalette, {10, 20, 255, 0, 1, 2}});
    // Fewer colours than the bits allow: the table is as long as the field says.
    b.colorsUsed = 3;
    b.table = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    b.rows = {0, 1, 2, 0, /**/ 2, 1, 0, 0};
    cases.push_back({"short table", b, kImagePalette, {2, 1, 0, 0, 1, 2}});
  }
  {
    BitmapBytes b;
    b.width = 16;
    b.bits = 1;
    // Entry 0 is white here, while in the picture a 1 bit is white, so reading has to invert the
    // bits: 0x81 becomes 0x7E and 0x40 becomes 0xBF.
    b.table = {255, 255, 255, 0, 0, 0, 0, 0};
    b.rows = {0xF0, 0x40, 0, 0, /**/ 0x81, 0xC0, 0, 0};
    cases.push_back({"white then black", b, kImageBilevel, {0x7E, 0x3F, 0x0F, 0xBF}});
    b.table = {0, 0, 0, 0, 255, 255, 255, 0};
    cases.push_back({"black then white", b, kImageBilevel, {0x81, 0xC0, 0xF0, 0x40}});
  }
  {
    BitmapBytes b;
    b.width = 3;
    b.bits = 4;
    b.colorsUsed = 16;
    b.table = GreyTable(16, false);
    b.table[1] = 200;  // coloured: indexes
    // Three pixels fill 12 bits, so the low half of the second byte, 0xF in the bottom row, is not
    // a pixel and must be ignored.
    b.rows = {0x12, 0x3F, 0, 0, /**/ 0xAB, 0xC0, 0, 0};
    cases.push_back({"4 bits odd width", b, kImagePalette, {10, 11, 12, 1, 2, 3}});
  }
  {
    BitmapBytes b;
    b.width = 2;
    b.bits = 32;
    // The stored order is blue, green, red and a fourth byte, 99 here, that must not reach the
    // picture: 7, 8, 9, 99 reads as 9, 8, 7.
    b.rows = {1, 2, 3, 99, 4, 5, 6, 99, /**/ 7, 8, 9, 99, 10, 11, 12, 99};
    cases.push_back({"32 bits", b, kImageRgb, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}});
    // The same pixels described by plain channel masks, after a 40-byte
    // header and inside a long one.
    b.compression = 3;
    b.masks = kPlainMasks;
    cases.push_back({"32 bits, masks after the header", b, kImageRgb, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}});
    b.headerSize = 124;
    cases.push_back({"32 bits, masks in the header", b, kImageRgb, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}});
  }
  {
    BitmapBytes b;
    b.width = 1;
    b.height = -2;  // top-down
    b.rows = {1, 2, 3, 0, /**/ 4, 5, 6, 0};
    cases.push_back({"top-down", b, kImageRgb, {3, 2, 1, 6, 5, 4}});
    // More rows than one band: the bands come from the top too.
    b.height = -40;
    b.rows.clear();
    Bytes pixels;
    for (uint8_t row = 0; row < 40; ++row) {
      // The row number goes into the stored blue byte and comes back as the last channel, so a row
      // put in the wrong place shows.
      b.rows.insert(b.rows.end(), {row, 0, 0, 0});
      pixels.insert(pixels.end(), {0, 0, row});
    }
    cases.push_back({"top-down, two bands", b, kImageRgb, pixels});
  }
  for (uint32_t headerSize : {52u, 56u, 108u, 124u}) {
    // The longer headers other programs write: the table and rows follow them.
    BitmapBytes b;
    b.headerSize = headerSize;
    b.width = 2;
    b.bits = 8;
    b.table = GreyTable(256, false);
    // A red value of 1 in entry 0 is enough to make the table coloured, so indexes are expected
    // and not levels.
    b.table[2] = 1;
    b.rows = {5, 6, 0, 0, /**/ 7, 8, 0, 0};
    cases.push_back({"long header", b, kImagePalette, {7, 8, 5, 6}});
  }
  {
    // Run-length compressed 8 bits: a run, a literal row, a move, the end.
    BitmapBytes b = RunLength8(4, 3);
    b.table[0] = 9;  // coloured: indexes
    // After a 0, another 0 ends the row, 1 ends the bitmap, 2 moves by the next two bytes, and 3
    // or more announces that many literal pixels. Decoding starts at the bottom left, so the last
    // row here comes first in the expected pixels. Skipped pixels read as 0.
    b.rows = {3, 5, 0, 0,                 // bottom row: 5 5 5, the rest skipped
              0, 4, 7, 8, 9, 10, 0, 0,    // literal row
              0, 2, 2, 0, 2, 11, 0, 1};   // move right by 2, a run of 11, end
    cases.push_back({"run-length 8", b, kImagePalette, {0, 0, 11, 11, 7, 8, 9, 10, 5, 5, 5, 0}});
    // Runs past the width are cut; a move up leaves whole rows at 0.
    b.rows = {255, 4, 0, 0,      // a run of 255 into a row of 4, end of the row
              0, 2, 1, 1,        // right 1, up 1: to the top row
              0, 3, 1, 2, 3, 0,  // literal of 3, padded to a word
              0, 1};
    cases.push_back({"run-length 8, moves", b, kImagePalette, {0, 1, 2, 3, 0, 0, 0, 0, 4, 4, 4, 4}});
    // Run-length compressed 4 bits: runs alternate halves, literals are packed.
    b.width = 5;
    b.height = 2;
    b.bits = 4;
    b.compression = 2;
    b.colorsUsed = 16;
    b.table = GreyTable(16, false);
    b.table[0] = 9;
    // The two literal bytes already make a full word, so no padding follows them, unlike the
    // literal of 3 at 8 bits above.
    b.rows = {5, 0x12, 0, 0,         // bottom row: 1 2 1 2 1
              0, 3, 0xAB, 0xC0, 0, 1};  // literal of 3 in 2 bytes, end
    cases.push_back({"run-length 4", b, kImagePalette, {10, 11, 12, 0, 0, 1, 2, 1, 2, 1}});
  }
  {
    // Rows that start past the table, as some writers leave a gap.
    BitmapBytes b;
    b.width = 1;
    // Build fills bytes 54 to 199 with zeros, so a reader that took the rows from right behind the
    // header would return black pixels.
    b.dataOffset = 200;
    b.rows = {1, 2, 3, 0, /**/ 4, 5, 6, 0};
    cases.push_back({"gap before rows", b, kImageRgb, {6, 5, 4, 3, 2, 1}});
  }
  return cases;
}

TEST_F(BmpTest, ReadsWhatOtherWritersStore) {
  for (const ReadCase& c : ReadCases()) {
    for (const bool inMemory : {false, true}) {
      if (inMemory && c.bitmap.dataOffset >= 0)
        continue;  // a packed bitmap's rows always follow its table
      SCOPED_TRACE(testing::Message() << c.what << (inMemory ? " in memory" : " on disk"));
      BitmapBytes bitmap = c.bitmap;
      bitmap.fileHeader = !inMemory;
      auto bmp = inMemory ? InMemory(bitmap.Build()) : OnFile(bitmap.Build());
      GlobalMemoryImage image;
      ASSERT_EQ(ReadPicture(*bmp, image), kStatusOk);
      EXPECT_EQ(bmp->GetColorKind(), c.kind);
      EXPECT_EQ(Pixels(image), c.pixels);
    }
  }
}

struct HostileCase {
  const char* what;
  BitmapBytes bitmap;
  EImageError error;
  const char* reason;  // what GetErrorReason names
  // Applied by the test after Build, which cannot shorten the fixed header by itself.
  size_t cut = 0;      // bytes taken off the end
};

std::vector<HostileCase> HostileCases() {
  // The starting point for `add` is a valid 24-bit bitmap of 3 by 2: 9 bytes a row padded to 12,
  // so 24 bytes of rows and 78 with both headers.
  BitmapBytes good;
  good.width = 3;
  good.height = 2;
  good.rows.assign(2 * 12, 7);
  std::vector<HostileCase> cases;
  // Changes a copy and leaves `good` as it is, so the cases cannot influence one another. A change
  // may also replace the whole bitmap, as the run-length cases do.
  auto add = [&](const char* what, EImageError error, const char* reason, auto change) {
    BitmapBytes b = good;
    change(b);
    cases.push_back({what, b, error, reason});
  };
  add("wrong type", kImageErrorBadFile, "does not start with BM", [](BitmapBytes& b) { b.type = 0x4142; });
  add("zero width", kImageErrorBadFile, "no width or no height", [](BitmapBytes& b) { b.width = 0; });
  add("negative width", kImageErrorBadFile, "no width or no height", [](BitmapBytes& b) { b.width = -3; });
  // Image sizes are int16_t, hence the limit of 32767.
  add("width past 32767", kImageErrorUnsupported, "32767", [](BitmapBytes& b) { b.width = 32768; });
  add("huge width", kImageErrorUnsupported, "32767", [](BitmapBytes& b) { b.width = INT32_MAX; });
  add("zero height", kImageErrorBadFile, "no width or no height", [](BitmapBytes& b) { b.height = 0; });
  add("height past 32767", kImageErrorUnsupported, "32767", [](BitmapBytes& b) { b.height = 40000; });
  add("top-down past 32767", kImageErrorUnsupported, "32767", [](BitmapBytes& b) { b.height = -40000; });
  // INT32_MIN has no positive counterpart in int32_t, so the row count cannot be had by just
  // flipping the sign.
  add("most negative height", kImageErrorUnsupported, "32767", [](BitmapBytes& b) { b.height = INT32_MIN; });
  // Here the missing masks are the fault, hence a bad file, while the depths below are reported as
  // unsupported.
  add("16 bits", kImageErrorBadFile, "16 bits a pixel without channel masks", [](BitmapBytes& b) { b.bits = 16; });
  add("0 bits", kImageErrorUnsupported, "depth of 0 bits", [](BitmapBytes& b) { b.bits = 0; });
  add("2 bits", kImageErrorUnsupported, "depth of 2 bits", [](BitmapBytes& b) { b.bits = 2; });
  add("7 bits", kImageErrorUnsupported, "depth of 7 bits", [](BitmapBytes& b) { b.bits = 7; });
  add("64 bits", kImageErrorUnsupported, "depth of 64 bits", [](BitmapBytes& b) { b.bits = 64; });
  add("65535 bits", kImageErrorUnsupported, "depth of 65535 bits", [](BitmapBytes& b) { b.bits = 65535; });
  add("compressed", kImageErrorBadFile, "compression 1 does not suit", [](BitmapBytes& b) { b.compression = 1; });
  add("24 bits with masks", kImageErrorBadFile, "compression 3 does not suit", [](BitmapBytes& b) {
    b.compression = 3;
    b.masks = kPlainMasks;
  });
  add("32 bits, red and blue swapped", kImageErrorUnsupported, "channel masks are not plain", [](BitmapBytes& b) {
    b.bits = 32;
    b.compression = 3;
    // Red sits in the lowest byte, where the plain masks have blue.
    b.masks = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    b.rows.resize(2 * 12);
  });
  add("32 bits, masks cut", kImageErrorBadFile, "header ends early", [](BitmapBytes& b) {
    b.bits = 32;
    b.compression = 3;
    // Without rows the file ends where the masks should begin; rows left in place would be taken
    // for masks.
    b.rows.clear();
  });
  add("two planes", kImageErrorBadFile, "2 planes", [](BitmapBytes& b) { b.planes = 2; });
  add("core header", kImageErrorUnsupported, "12-byte core header", [](BitmapBytes& b) { b.headerSize = 12; });
  add("header size 0", kImageErrorBadFile, "header size 0 is below 40", [](BitmapBytes& b) { b.headerSize = 0; });
  add("header size 39", kImageErrorBadFile, "header size 39 is below 40", [](BitmapBytes& b) { b.headerSize = 39; });
  add("huge header size", kImageErrorBadFile, "header size 4294967280", [](BitmapBytes& b) { b.headerSize = 0xFFFFFFF0; });
  // The two headers end at 54, so an offset of 20 would turn header bytes into pixels.
  add("rows inside the header", kImageErrorBadFile, "inside its headers", [](BitmapBytes& b) { b.dataOffset = 20; });
  add("rows past the end", kImageErrorBadFile, "beyond the end of the file", [](BitmapBytes& b) { b.dataOffset = 0xFFFFFF00; });
  add("one row missing", kImageErrorBadFile, "beyond the end of the file", [](BitmapBytes& b) { b.rows.resize(12); });
  add("one byte missing", kImageErrorBadFile, "beyond the end of the file", [](BitmapBytes& b) { b.rows.resize(23); });
  add("no rows", kImageErrorBadFile, "beyond the end of the file", [](BitmapBytes& b) { b.rows.clear(); });
  // The header asks for 32767 * 12 = 393204 bytes of rows, and the file has 24.
  add("tall picture, few rows", kImageErrorBadFile, "beyond the end of the file", [](BitmapBytes& b) { b.height = 32767; });
  add("8 bits, 257 colours", kImageErrorBadFile, "colour count 257", [](BitmapBytes& b) {
    b.bits = 8;
    b.colorsUsed = 257;
    b.table = GreyTable(256, false);
  });
  add("8 bits, huge colour count", kImageErrorBadFile, "colour count 1073741824", [](BitmapBytes& b) {
    b.bits = 8;
    // 1073741824 entries of 4 bytes are 2^32 bytes, which becomes 0 in 32-bit arithmetic, so the
    // count itself has to be refused.
    b.colorsUsed = 0x40000000;
  });
  add("1 bit, 3 colours", kImageErrorBadFile, "colour count 3", [](BitmapBytes& b) {
    b.bits = 1;
    b.colorsUsed = 3;
  });
  // The count is checked at 24 bits too, although such pixels do not index a table.
  add("24 bits, huge colour count", kImageErrorBadFile, "colour count 4294967295", [](BitmapBytes& b) { b.colorsUsed = 0xFFFFFFFF; });
  add("8 bits, table cut short", kImageErrorBadFile, "colour table ends early", [](BitmapBytes& b) {
    b.bits = 8;
    b.table = GreyTable(100, false);  // 256 entries announced by a zero field
    // The file ends after 400 of the 1024 table bytes.
    b.rows.clear();
  });
  add("rows inside the table", kImageErrorBadFile, "inside its headers or colour table", [](BitmapBytes& b) {
    b.bits = 8;
    b.table = GreyTable(256, false);
    // The headers end at 54 and the table at 1078, so 100 falls between the two.
    b.dataOffset = 100;
  });
  // A valid base for the run-length cases: three pixels of 1, end of row, three pixels of 2, end
  // of bitmap.
  BitmapBytes runs = RunLength8(3, 2);
  runs.rows = {3, 1, 0, 0, 3, 2, 0, 1};
  add("run-length, top-down", kImageErrorBadFile, "start at the top", [&](BitmapBytes& b) {
    b = runs;
    b.height = -2;
  });
  add("run-length 8 in 4 bits", kImageErrorBadFile, "compression 1 does not suit", [&](BitmapBytes& b) {
    b = runs;
    b.bits = 4;
    b.colorsUsed = 16;
    b.table.resize(64);
  });
  add("run-length, no data", kImageErrorBadFile, "beyond the end of the file", [&](BitmapBytes& b) {
    b = runs;
    // The stored length of run-length rows does not follow from width and height, so this case
    // relies on the rows starting right at the end of the file.
    b.rows.clear();
  });
  // The cut is far larger than the bitmap; the test limits it to the length, which leaves nothing.
  cases.push_back({"empty file", BitmapBytes{}, kImageErrorBadFile, "header ends early", 1 << 20});
  cases.push_back({"file header only", good, kImageErrorBadFile, "information header ends early", good.Build().size() - 14});
  // Leaves 30 bytes on disk, 14 + 16, and 16 in memory, so both passes stop 16 bytes into the
  // information header.
  cases.push_back({"info header cut", good, kImageErrorBadFile, "information header ends early", good.Build().size() - 30});
  return cases;
}

// Bad and unsupported files get the same status from ReadInfo; the error code and the reason tell
// them apart. ReadImage is then called although no information was read, and has to fail with the
// same code.
TEST_F(BmpTest, HostileBitmapsGiveErrorsWithTheirReasonAndNoPicture) {
  for (const HostileCase& c : HostileCases()) {
    for (const bool inMemory : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (inMemory ? " in memory" : " on disk"));
      BitmapBytes bitmap = c.bitmap;
      if (inMemory) {
        // A packed bitmap has no file header to be wrong, and its rows follow the table.
        if (bitmap.type != 0x4D42 || bitmap.dataOffset >= 0)
          continue;
        bitmap.fileHeader = false;
      }
      std::string bytes = bitmap.Build();
      // The minimum keeps the unsigned subtraction from wrapping when the cut exceeds the length.
      bytes.resize(bytes.size() - std::min(bytes.size(), c.cut));
      auto bmp = inMemory ? InMemory(bytes) : OnFile(bytes);
      EXPECT_EQ(bmp->ReadInfo(nullptr), kStatusWrongType);
      EXPECT_EQ(bmp->GetLastError(), c.error);
      EXPECT_THAT(bmp->GetErrorReason(), testing::HasSubstr(c.reason));
      EXPECT_FALSE(bmp->IsInfoRead());
      // Reading the picture fails the same way and writes nothing.
      GlobalMemoryImage image;
      ASSERT_EQ(image.Create(kImageRgb, 3, 2, nullptr), kStatusOk);
      // Taken before the read, so that the comparison below shows whether a failed read touched
      // the picture.
      const Bytes white = Pixels(image);
      EXPECT_EQ(bmp->ReadImage(image, nullptr), kStatusWrongType);
      EXPECT_EQ(bmp->GetLastError(), c.error);
      EXPECT_EQ(Pixels(image), white);
      EXPECT_EQ(bmp->GetWidth(), 0);
    }
  }
}

// A refusal keeps its reason beside its code, so that a message can say what
// is wrong with the file.
TEST_F(BmpTest, ARefusalSaysWhatIsWrongWithTheFile) {
  struct Case {
    int32_t width;
    EImageError error;
    const char* reason;
  };
  const Case cases[] = {
      {0, kImageErrorBadFile, "no width"},
      {32768, kImageErrorUnsupported, "32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // No rows are stored, so the expected reasons also show that the width is judged before the
    // file's length.
    BitmapBytes bitmap;
    bitmap.width = c.width;
    bitmap.height = 2;
    auto bmp = OnFile(bitmap.Build());
    EXPECT_EQ(bmp->ReadInfo(nullptr), kStatusWrongType);
    EXPECT_EQ(bmp->GetLastError(), c.error);
    ASSERT_NE(bmp->GetErrorReason(), nullptr);
    EXPECT_NE(std::string(bmp->GetErrorReason()).find(c.reason), std::string::npos) << bmp->GetErrorReason();
  }
  // Without a reason of the format's own, the code's meaning; none after a success.
  SDXBMPImageDocFile unbound;  // no file to open
  EXPECT_EQ(unbound.ReadInfo(nullptr), kStatusWrongType);
  EXPECT_STREQ(unbound.GetErrorReason(), ImageErrorText(kImageErrorCannotOpen));
  BitmapBytes good;
  good.width = 3;
  good.rows.assign(2 * 12, 7);
  auto read = OnFile(good.Build());
  EXPECT_EQ(read->ReadInfo(nullptr), kStatusOk);
  EXPECT_EQ(read->GetErrorReason(), nullptr);
}

TEST_F(BmpTest, CompressedRowsThatEndTooSoonFailTheRead) {
  // The header reads; the rows fail as they are decoded.
  const Bytes cuts[] = {
      {3, 1, 0, 0, 3},     // ends in the second row
      {3, 1, 0, 0},        // ends after the first row
      {0, 3, 1, 2},        // literal cut
      {0, 3, 1, 2, 3},     // literal's padding missing
      {0, 2, 1},           // move cut
  };
  for (const Bytes& rows : cuts) {
    SCOPED_TRACE(rows.size());
    BitmapBytes b = RunLength8(3, 2);
    b.rows = rows;
    auto bmp = OnFile(b.Build());
    ASSERT_EQ(bmp->ReadInfo(nullptr), kStatusOk);
    GlobalMemoryImage image;
    EXPECT_EQ(ReadPicture(*bmp, image), kStatusWrongType);
    EXPECT_EQ(bmp->GetLastError(), kImageErrorBadFile);
  }
}

TEST_F(BmpTest, AFileThatCannotBeOpenedAnswersNothing) {
  SDXBMPImageDocFile bmp;
  DiskFile missing(PathName(PathOf("missing.bmp").c_str()));
  // Binding does not open the file, so SetFile succeeds. The missing file shows once GetWidth
  // tries to read the information on its own.
  ASSERT_TRUE(bmp.SetFile(&missing));
  EXPECT_EQ(bmp.GetWidth(), 0);
  EXPECT_EQ(bmp.GetLastError(), kImageErrorCannotOpen);

  // Nor can a file be written in a folder that is not there.
  DiskFile nowhere(PathName(PathOf("no/such/folder.bmp").c_str()));
  const auto picture = MakePicture(kImageRgb, 2, 2, 0);
  SDXBMPImageDocFile writer;
  EXPECT_EQ(WritePicture(*picture, nowhere, &writer), kStatusWrongType);
  EXPECT_EQ(writer.GetLastError(), kImageErrorCannotOpen);

  SDXBMPImageDocFile unbound;
  EXPECT_EQ(unbound.ReadInfo(nullptr), kStatusWrongType);
  EXPECT_EQ(unbound.GetLastError(), kImageErrorCannotOpen);
}

TEST_F(BmpTest, ABitmapHasNoStoredThumbnail) {
  SDXBMPImageDocFile bmp;
  // A failed attempt still counts as tried, so a caller can tell it from a thumbnail that was not
  // asked for yet.
  EXPECT_EQ(bmp.ReadThumbnail(), kStatusWrongType);
  EXPECT_EQ(bmp.GetLastError(), kImageErrorNoThumbnail);
  EXPECT_TRUE(bmp.WasThumbnailTried());
  EXPECT_EQ(bmp.GetThumbnail(), nullptr);
}

// MapColorKind returns 1 where the kind is stored unchanged and 0 where the picture would have to
// be converted to `stored` first.
TEST_F(BmpTest, StoresEveryKindItCanAsItIs) {
  struct Case {
    int32_t kind, stored, asIs;
  };
  const Case cases[] = {{kImageBilevel, kImageBilevel, 1}, {1, kImageGrey, 0},          {kImageGrey, kImageGrey, 1},
                        {kImagePalette, kImagePalette, 1}, {kImageRgb, kImageRgb, 1},   {kImageBgr, kImageRgb, 0},
                        {kImageHsv, kImageRgb, 0},         {kImageFourChannel, kImageRgb, 0}};
  SDXBMPImageDocFile bmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Set anew for each case, so that a call that leaves `stored` alone is noticed.
    int32_t stored = -1;
    EXPECT_EQ(bmp.MapColorKind(c.kind, stored), c.asIs);
    EXPECT_EQ(stored, c.stored);
  }
}

TEST_F(BmpTest, KindsItCannotStoreAreRefusedBeforeTheFileIsTouched) {
  WriteWholeFile(PathOf("old.bmp"), "old content");
  DiskFile file(PathName(PathOf("old.bmp").c_str()));
  GlobalMemoryImage bgr;
  ASSERT_EQ(bgr.Create(kImageBgr, 2, 2, nullptr), kStatusOk);
  SDXBMPImageDocFile bmp;
  // SetImageInfo accepts the BGR image, as WritePicture expects; the refusal comes from
  // WriteImage.
  EXPECT_EQ(WritePicture(bgr, file, &bmp), kStatusWrongType);
  EXPECT_EQ(bmp.GetLastError(), kImageErrorUnsupported);
  // Nor without a size: nothing was taken from an image.
  SDXBMPImageDocFile empty;
  empty.AttachFile(&file);
  EXPECT_EQ(empty.WriteImage(bgr, nullptr), kStatusWrongType);
  EXPECT_EQ(empty.GetLastError(), kImageErrorUnsupported);
  EXPECT_EQ(ReadWholeFile(PathOf("old.bmp")), "old content");
  // The listing also shows that no temporary file was left beside the old one.
  EXPECT_EQ(folder_.Listing(), "old.bmp");
}

// A stream in memory that passes for a file and fails on request.
class FailingStream : public MemoryFile {
 public:
  // Overridden so that a clone is a FailingStream as well; it takes the counters along as they
  // stand.
  FileStream* Clone() const override { return new FailingStream(*this); }
  // Answering false makes the writer put the 14-byte file header in front, as it does for a disk
  // file.
  bool IsInMemory() const override { return false; }
  int32_t Write(const void* buffer, int32_t bytes) override {
    // Stores what still fits and reports the shorter count: with 30 bytes of room a write of 54
    // stores 30, and later writes store 0.
    if (bytes > writeRoom)
      bytes = writeRoom;
    writeRoom -= bytes;
    return MemoryFile::Write(buffer, bytes);
  }
  uint32_t Close(bool discard) override {
    // Records the call and does not pass it on to MemoryFile, so a test can see how often the
    // stream was closed and whether its content was to be kept.
    discarded = discard;
    ++closes;
    return closeResult;
  }

  // Bytes that may still be written, counted down across calls.
  int32_t writeRoom = INT32_MAX;
  // A value other than 0 makes Close report a failure.
  uint32_t closeResult = 0;
  bool discarded = false;
  int closes = 0;
};

TEST_F(BmpTest, AFailedWriteOrCommitIsAFailure) {
  // 20 RGB pixels are 60 bytes, already a multiple of 4, so the complete file takes 54 + 70 * 60 =
  // 4254 bytes.
  const auto picture = MakePicture(kImageRgb, 20, 70, 0);
  struct Case {
    const char* what;
    int32_t writeRoom;
    uint32_t closeResult;
    EImageError error;
    bool discarded;
  };
  // After a failed write the stream must be closed with discard set; "rows cut" has room for 40 of
  // the 70 rows. In "commit refused" the writer asked to keep the content, so `discarded` is false
  // and the failure comes from the result of Close alone.
  const Case cases[] = {
      {"headers cut", 30, 0, kImageErrorCannotWrite, true},
      {"rows cut", 54 + 60 * 40, 0, kImageErrorCannotWrite, true},
      {"commit refused", INT32_MAX, 112, kImageErrorCannotWrite, false},
      {"all written", INT32_MAX, 0, kImageErrorNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FailingStream stream;
    stream.writeRoom = c.writeRoom;
    stream.closeResult = c.closeResult;
    SDXBMPImageDocFile bmp;
    EXPECT_EQ(WritePicture(*picture, stream, &bmp), SDXImageDocFile::StatusOf(c.error));
    EXPECT_EQ(bmp.GetLastError(), c.error);
    // One close on each path: a commit that fails is not followed by a second close.
    EXPECT_EQ(stream.closes, 1);
    EXPECT_EQ(stream.discarded, c.discarded);
  }
}

TEST_F(BmpTest, ASafeSaveThatFailsKeepsTheOldFile) {
  const auto picture = MakePicture(kImageRgb, 64, 64, 0);
  struct Case {
    const char* what;
    void (*inject)();
  };
  // Lambdas without captures convert to the plain function pointers that Case holds.
  const Case cases[] = {
      {"disk full", [] { platform::InjectDiskFull(5000); }},
      {"rename refused", [] { platform::InjectRenameFailure(EIO); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(PathOf("keep.bmp"), "the old picture");
    DiskFile file(PathName(PathOf("keep.bmp").c_str()));
    c.inject();
    SDXBMPImageDocFile bmp;
    EXPECT_EQ(WritePicture(*picture, file, &bmp), SDXImageDocFile::StatusOf(kImageErrorCannotWrite));
    // Cleared before the checks below, which read files themselves, and before the next case
    // writes the old file again.
    platform::ClearInjectedFaults();
    EXPECT_EQ(bmp.GetLastError(), kImageErrorCannotWrite);
    EXPECT_EQ(ReadWholeFile(PathOf("keep.bmp")), "the old picture");
    EXPECT_EQ(folder_.Listing(), "keep.bmp");
  }
  // Without a fault the new picture replaces the old one.
  DiskFile file(PathName(PathOf("keep.bmp").c_str()));
  ASSERT_EQ(WritePicture(*picture, file), kStatusOk);
  // 64 RGB pixels take 192 bytes and need no padding, so the file has 54 + 12288 = 12342 bytes.
  EXPECT_EQ(ReadWholeFile(PathOf("keep.bmp")).size(), 54u + 64 * 192);
  EXPECT_EQ(folder_.Listing(), "keep.bmp");
}

// A sink whose user cancels at once.
class CancellingSink : public ProgressSink {
 public:
  void Open() override {}
  int IsCancelled() override { return 1; }
};

// An image that refuses every write.
class RefusingImage : public Image {
 public:
  // Fills in the description and leaves pixel access to Image. The test below expects both reading
  // and writing rows through it to fail.
  RefusingImage(ImageType type, int16_t width, int16_t height) {
    type_ = type;
    width_ = width;
    height_ = height;
    format_ = type == kImageRgb ? kFormatThreeChannels : kFormatOneChannel;
  }
};

TEST_F(BmpTest, CancelAndRefusedRowsEndTheBandLoops) {
  const auto picture = MakePicture(kImageGrey, 8, 40, 0);
  DiskFile file(PathName(PathOf("c.bmp").c_str()));
  CancellingSink cancel;
  SDXBMPImageDocFile writer;
  EXPECT_EQ(WritePicture(*picture, file, &writer, &cancel), kStatusCancelled);
  EXPECT_EQ(writer.GetLastError(), kImageErrorCancelled);
  EXPECT_EQ(folder_.Listing(), "");  // the new file was thrown away

  ASSERT_EQ(WritePicture(*picture, file), kStatusOk);
  SDXBMPImageDocFile reader;
  reader.AttachFile(&file);
  GlobalMemoryImage image;
  EXPECT_EQ(ReadPicture(reader, image, &cancel), kStatusCancelled);
  EXPECT_EQ(reader.GetLastError(), kImageErrorCancelled);

  // Has the same kind and size as the picture, so the calls get past the description and fail at
  // the rows.
  RefusingImage refusing(kImageGrey, 8, 40);
  // The cancelled read must not spoil `reader`: this call fails for its own reason, and the error
  // code is replaced.
  EXPECT_EQ(reader.ReadImage(refusing, nullptr), kStatusWrongType);
  EXPECT_EQ(reader.GetLastError(), kImageErrorRowsRefused);
  SDXBMPImageDocFile other;
  other.AttachFile(&file);
  // The description comes from the real picture and the rows from the refusing one, so the write
  // fails once it asks for rows.
  ASSERT_EQ(other.SetImageInfo(picture.get()), 1);
  EXPECT_EQ(other.WriteImage(refusing, nullptr), kStatusWrongType);
  EXPECT_EQ(other.GetLastError(), kImageErrorRowsRefused);
  // The failed write left the file as it was.
  GlobalMemoryImage again;
  SDXBMPImageDocFile check;
  check.AttachFile(&file);
  ASSERT_EQ(ReadPicture(check, again), kStatusOk);
  EXPECT_EQ(Pixels(again), Pixels(*picture));
}

// The longer side is limited to 96 and the shape kept: 200 by 100 becomes 96 by 100 * 96 / 200 =
// 48. Palette pictures give an RGB thumbnail, since averaged indexes would name unrelated colours,
// and bilevel ones give a grey thumbnail.
TEST_F(BmpTest, TheWholePictureReducedIsTheThumbnail) {
  struct Case {
    ImageType type;
    int16_t width, height;
    int16_t thumbWidth, thumbHeight;
    ImageType thumbType;
  };
  const Case cases[] = {
      {kImageRgb, 200, 100, 96, 48, kImageRgb},
      {kImagePalette, 100, 300, 32, 96, kImageRgb},
      {kImageGrey, 50, 40, 50, 40, kImageGrey},  // never enlarged
      {kImageBilevel, 192, 192, 96, 96, kImageGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.width << "x" << c.height);
    // Left half one colour, right half another, split on a box edge.
    Palette palette(2);
    palette.SetEntry(0, {10, 20, 30});
    palette.SetEntry(1, {200, 100, 50});
    GlobalMemoryImage picture;
    ASSERT_EQ(picture.Create(c.type, c.width, c.height, &palette), kStatusOk);
    // The right side of a rectangle is exclusive, so the halves meet at c.width / 2 without
    // overlapping.
    const ShortRect left(0, 0, c.width / 2, c.height);
    const ShortRect right(c.width / 2, 0, c.width, c.height);
    if (c.type == kImageRgb) {
      const uint8_t dark[3] = {10, 20, 30}, light[3] = {200, 100, 50};
      ASSERT_EQ(picture.FillRectColor(dark, left, kFormatThreeChannels, false), kStatusOk);
      ASSERT_EQ(picture.FillRectColor(light, right, kFormatThreeChannels, false), kStatusOk);
    } else {
      // Palette pictures are filled with the indexes of the two entries, the other kinds with
      // levels.
      ASSERT_EQ(picture.FillRectValue(c.type == kImagePalette ? 0 : 10, left, kFormatOneChannel, false), kStatusOk);
      ASSERT_EQ(picture.FillRectValue(c.type == kImagePalette ? 1 : 200, right, kFormatOneChannel, false), kStatusOk);
    }
    DiskFile file(PathName(PathOf("t.bmp").c_str()));
    ASSERT_EQ(WritePicture(picture, file), kStatusOk);

    SDXBMPImageDocFile bmp;
    bmp.AttachFile(&file);
    ASSERT_EQ(bmp.ReadFullImageAsThumbnail(nullptr), kStatusOk);
    Image* thumbnail = bmp.GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->Width(), c.thumbWidth);
    EXPECT_EQ(thumbnail->Height(), c.thumbHeight);
    ASSERT_EQ(thumbnail->Type(), c.thumbType);
    // The first and last pixel of the top row: each half's colour.
    const Bytes pixels = Pixels(*thumbnail);
    const size_t channels = c.thumbType == kImageRgb ? 3 : 1;
    const Bytes first(pixels.begin(), pixels.begin() + channels);
    // The last pixel of the top row; in RGB at a width of 96 these are bytes 285 to 287.
    const Bytes last(pixels.begin() + (c.thumbWidth - 1) * channels, pixels.begin() + c.thumbWidth * channels);
    if (c.thumbType == kImageRgb) {
      EXPECT_EQ(first, (Bytes{10, 20, 30}));
      EXPECT_EQ(last, (Bytes{200, 100, 50}));
    } else if (c.type == kImageBilevel) {
      EXPECT_EQ(first, Bytes{0});  // a byte below 128 stores black
      EXPECT_EQ(last, Bytes{255});
    } else {
      EXPECT_EQ(first, Bytes{10});
      EXPECT_EQ(last, Bytes{200});
    }
  }
  // A picture that does not read leaves no thumbnail.
  SDXBMPImageDocFile missing;
  DiskFile nothing(PathName(PathOf("none.bmp").c_str()));
  missing.AttachFile(&nothing);
  EXPECT_EQ(missing.ReadFullImageAsThumbnail(nullptr), kStatusWrongType);
  EXPECT_EQ(missing.GetLastError(), kImageErrorCannotOpen);
  EXPECT_EQ(missing.GetThumbnail(), nullptr);
}

TEST_F(BmpTest, CloneKeepsWhatWasRead) {
  BitmapBytes b;
  b.width = 1;
  b.height = -2;
  b.rows = {1, 2, 3, 0, 4, 5, 6, 0};
  auto bmp = OnFile(b.Build());
  ASSERT_EQ(bmp->ReadInfo(nullptr), kStatusOk);
  // Clone hands over a raw pointer that the caller has to delete, hence the unique_ptr.
  std::unique_ptr<SDXDocumentFile> copy(bmp->Clone());
  ASSERT_NE(copy, nullptr);
  auto& clone = static_cast<SDXBMPImageDocFile&>(*copy);
  EXPECT_EQ(clone.GetFormatId(), kFileFormatBmp);
  EXPECT_EQ(clone.GetRowStride(), 4);
  EXPECT_EQ(clone.GetBitsPerPixel(), 24);
  EXPECT_EQ(clone.GetDataOffset(), 54u);
  GlobalMemoryImage image;
  ASSERT_EQ(image.Create(kImageRgb, 1, 2, nullptr), kStatusOk);
  // ReadInfo is not called on the clone, so the layout and the top-down order given by the
  // negative height must have come with the copy.
  ASSERT_EQ(clone.ReadImage(image, nullptr), kStatusOk);
  EXPECT_EQ(Pixels(image), (Bytes{3, 2, 1, 6, 5, 4}));  // still read top-down

  std::unique_ptr<SDXDocumentFile> made(SDXBMPImageDocFile::CreateSDXBMPImageDocFile());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetFormatId(), kFileFormatBmp);
  EXPECT_EQ(made->GetFile(), nullptr);
}

}  // namespace
