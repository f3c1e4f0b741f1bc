#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "TempFolder.h"
#include "diskserver/pict/SDXPictImageDocFile.h"
#include "fileformats/JpegTesting.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/pixels/Palette.h"

namespace {

using jpegtest::Bytes;

// Big-endian bytes of a hand-made picture.
struct Builder {
  Bytes bytes;
  Builder& U8(int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Builder& U16(int v) { return U8(v >> 8).U8(v); }
  Builder& U32(uint32_t v) { return U16(static_cast<int>(v >> 16)).U16(static_cast<int>(v & 0xFFFF)); }
  Builder& Rect(int bottom, int right) { return U16(0).U16(0).U16(bottom).U16(right); }
  Builder& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  Builder& Raw(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
};

// A version-2 picture up to its pixel map's rowBytes: header and frame.
Builder Version2(int height, int width) {
  Builder b;
  b.Zeros(512).U16(0).Rect(height, width).U16(0x0011).U16(0x02FF).U16(0x0C00).U16(0xFFFE).U16(0);
  b.U32(72u << 16).U32(72u << 16).Rect(height, width).Zeros(4);
  return b;
}

// The version-1 bitmap of 16 x 8 pixels: row y holds the bytes y and ~y.
Bytes Version1Bitmap(int firstOpcode = 0x90) {
  Builder b;
  b.Zeros(512).U16(0).Rect(8, 16).U8(0x11).U8(0x01).U8(firstOpcode).U16(2).Rect(8, 16).Zeros(18);
  for (int y = 0; y < 8; ++y)
    b.U8(y).U8(~y & 0xFF);
  b.U8(0xFF);
  return b.bytes;
}

class PictTest : public ::testing::Test {
 protected:
  // A PICT object over a file holding `bytes`.
  std::unique_ptr<SDXPictImageDocFile> Over(const Bytes& bytes) {
    WriteWholeFile(folder_ / "p.pct", std::string(bytes.begin(), bytes.end()));
    return Bound(folder_ / "p.pct");
  }
  std::unique_ptr<SDXPictImageDocFile> Bound(const std::string& path) {
    std::unique_ptr<SDXPictImageDocFile> file(
        static_cast<SDXPictImageDocFile*>(SDXPictImageDocFile::CreateSDXPictImageDocFile()));
    const DiskFile disk{PathName(path.c_str())};
    EXPECT_TRUE(file->SetFile(&disk));
    return file;
  }
  // Writes the image to a file; the bytes written.
  Bytes Write(Image& image, int16_t dpi = 72) {
    auto file = Bound(folder_ / "w.pct");
    image.SetResolution(dpi);
    EXPECT_EQ(1, file->SetImageInfo(&image));
    EXPECT_EQ(kStatusOk, file->WriteImage(image, nullptr)) << file->GetLastError();
    const std::string text = ReadWholeFile(folder_ / "w.pct");
    return Bytes(text.begin(), text.end());
  }
  // Reads the whole picture into an image of its kind.
  std::unique_ptr<GlobalMemoryImage> Read(SDXPictImageDocFile& file) {
    EXPECT_EQ(kStatusOk, file.ReadInfo(nullptr));
    auto image = std::make_unique<GlobalMemoryImage>();
    EXPECT_EQ(kStatusOk, image->Create(static_cast<ImageType>(file.GetColorKind()), file.GetWidth(),
                                       file.GetHeight(), file.GetPalette()));
    EXPECT_EQ(kStatusOk, file.ReadImage(*image, nullptr)) << file.GetLastError();
    return image;
  }

  TempFolder folder_;
};

TEST_F(PictTest, AVersion1BitmapReadsAsABilevelPictureAt72Dpi) {
  auto file = Over(Version1Bitmap());
  auto image = Read(*file);
  EXPECT_EQ(kImageBilevel, image->Type());
  EXPECT_EQ(16, image->Width());
  EXPECT_EQ(8, image->Height());
  int16_t h = 0, v = 0;
  EXPECT_EQ(1, file->GetResolution(1, h, v));
  EXPECT_EQ(72, h);
  EXPECT_EQ(72, v);
  Bytes rows(16);
  ASSERT_EQ(kStatusOk, image->ReadRect(rows.data(), 2, image->Bounds(), 0, 1));
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(~y & 0xFF, rows[2 * y]);  // a set PICT bit is black
    EXPECT_EQ(y, rows[2 * y + 1]);
  }
}

TEST_F(PictTest, HostileHeadersAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  Bytes nonZeroHeader = Version1Bitmap();
  nonZeroHeader[100] = 1;
  Bytes reversedFrame = Version1Bitmap();
  reversedFrame[514 + 4] = 0x7F;  // bottom far below... then top above it
  reversedFrame[514 + 0] = 0x7F;
  Bytes otherSize = Version1Bitmap();
  otherSize[512 + 2 + 8 + 3 + 2 + 7] = 17;  // bounds right 17, frame 16
  Bytes colourTable = Version2(1, 4).U16(0x0098).U16(0x8000 | 4).Rect(1, 4).Zeros(2 + 2 + 4).U32(72u << 16)
                          .U32(72u << 16).U16(0).U16(8).U16(1).U16(8).Zeros(12).U32(0).U16(0).U16(299).bytes;
  Bytes shortRows = Version2(1, 40).U16(0x0098).U16(0x8000 | 20).Rect(1, 40).Zeros(8).U32(72u << 16)
                        .U32(72u << 16).U16(0).U16(8).U16(1).U16(8).Zeros(12).U32(0).U16(0).U16(0)
                        .Zeros(8).Zeros(18).bytes;
  Bytes longOpcode = Version2(1, 4).U16(0x8200).bytes;
  Bytes otherVersion = Version1Bitmap();
  otherVersion[523] = 0x02;
  const Bytes empty = Builder().Zeros(512).U16(0).Rect(0, 16).U8(0x11).U8(0x01).U8(0x90).U16(2).Rect(0, 16).Zeros(18).bytes;
  // A frame from -20000 to 20000: 40000 pixels wide.
  Builder wide;
  wide.Zeros(512).U16(0).U16(0).U16(-20000).U16(8).U16(20000).U8(0x11).U8(0x01).U8(0x90).U16(5000);
  wide.U16(0).U16(-20000).U16(8).U16(20000).Zeros(18);
  for (const Case& c : {Case{"a non-zero header byte", nonZeroHeader, "not all zeros"},
                        Case{"a polygon first", Version1Bitmap(0x70), "opcode 112"},
                        Case{"bounds unlike the frame", otherSize, "do not cover its frame"},
                        Case{"300 colours", colourTable, "300 entries"},
                        Case{"rows shorter than the width", shortRows, "shorter than its width"},
                        Case{"an opcode above 0xFF", longOpcode, "opcode 33280"},
                        Case{"a version opcode of neither version", otherVersion, "no PICT version 1 or 2"},
                        Case{"no rows", empty, "no width or no height"},
                        Case{"40000 pixels wide", wide.bytes, "wider or taller than 32767"},
                        Case{"nothing", Bytes{}, "too short for a PICT"}}) {
    SCOPED_TRACE(c.name);
    auto file = Over(c.bytes);
    EXPECT_NE(kStatusOk, file->ReadInfo(nullptr));
    EXPECT_NE(nullptr, std::strstr(file->GetErrorReason(), c.reason)) << file->GetErrorReason();
    GlobalMemoryImage image;
    ASSERT_EQ(kStatusOk, image.Create(kImageGrey, 4, 1, nullptr));
    EXPECT_NE(kStatusOk, file->ReadImage(image, nullptr));
  }
}

// The probe admits what the writer writes, as a file and in memory, and
// refuses a near miss and too few bytes.
TEST_F(PictTest, TheProbeAdmitsWrittenPicturesAndRefusesNearMissesAndTooFewBytes) {
  auto image = jpegtest::MakeImage(kImageRgb, 20, 10);
  const Bytes file = Write(*image);
  const Bytes inMemory(file.begin() + 512, file.end());
  const Bytes version1 = Version1Bitmap();
  struct Case {
    const char* name;
    const Bytes& own;
    bool inMemory;
    size_t changedAt;
    uint8_t changedTo;
    size_t needed;
  } const cases[] = {
      {"a file's preamble", file, false, 100, 1, 526},
      {"version 2 in memory", inMemory, true, 12, 0x03, 14},  // 0x0011 0x03FF
      {"version 1, its frame reversed", version1, false, 514, 0x7F, 524},
  };
  const auto probes = [](const Bytes& bytes, size_t count, bool memory) {
    return SDXPictImageDocFile::Probe(FileHead{std::span<const uint8_t>(bytes.data(), count), memory});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.own.size(), c.needed);
    EXPECT_TRUE(probes(c.own, std::min(c.own.size(), kFileHeadBytes), c.inMemory));
    EXPECT_TRUE(probes(c.own, c.needed, c.inMemory));
    EXPECT_FALSE(probes(c.own, c.needed - 1, c.inMemory));
    Bytes nearMiss = c.own;
    nearMiss[c.changedAt] = c.changedTo;
    EXPECT_FALSE(probes(nearMiss, std::min(nearMiss.size(), kFileHeadBytes), c.inMemory));
  }
}

TEST_F(PictTest, A24BitPictureAt144DpiRoundTrips) {
  auto image = jpegtest::MakeImage(kImageRgb, 100, 50);
  const Bytes bytes = Write(*image, 144);
  // picFrame 0, 0, 25, 50 after the file header and picSize.
  EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 25, 0, 50}), Bytes(bytes.begin() + 514, bytes.begin() + 522));
  // DirectBitsRect, its base address, then rowBytes 400 | 0x8000.
  const Bytes direct{0x00, 0x9A, 0x00, 0x00, 0x00, 0xFF, 0x81, 0x90};
  EXPECT_NE(bytes.end(), std::search(bytes.begin(), bytes.end(), direct.begin(), direct.end()));
  EXPECT_EQ((Bytes{0x00, 0xFF}), Bytes(bytes.end() - 2, bytes.end()));
  auto file = Bound(folder_ / "w.pct");
  auto back = Read(*file);
  EXPECT_EQ(kImageRgb, back->Type());
  int16_t h = 0, v = 0;
  file->GetResolution(1, h, v);
  EXPECT_EQ(144, h);
  EXPECT_EQ(144, v);
  EXPECT_EQ(jpegtest::Pixels(*image), jpegtest::Pixels(*back));
}

TEST_F(PictTest, OneAndEightBitPicturesRoundTrip) {
  struct Case {
    const char* name;
    ImageType type;
    int width;
    bool twoByteCounts;
  };
  Palette palette(200);
  for (int i = 0; i < 200; ++i)
    palette.SetEntry(i, {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
  for (const Case& c : {Case{"grey", kImageGrey, 64, false}, Case{"grey over 250 bytes", kImageGrey, 300, true},
                        Case{"palette", kImagePalette, 90, false}, Case{"bilevel", kImageBilevel, 2104, true},
                        Case{"narrow rows unpacked", kImageGrey, 5, false}}) {
    SCOPED_TRACE(c.name);
    GlobalMemoryImage image;
    ASSERT_EQ(kStatusOk, image.Create(c.type, static_cast<int16_t>(c.width), 20, &palette));
    const int rowBytes = c.type == kImageBilevel ? (c.width + 7) / 8 : c.width;
    Bytes pixels(static_cast<size_t>(rowBytes) * 20);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>(c.type == kImagePalette ? (i * 7) % 200 : (i * 7) / 5);
    ASSERT_EQ(kStatusOk, image.WriteRect(pixels.data(), rowBytes, image.Bounds(), 0, 1, false));
    Write(image);
    auto file = Bound(folder_ / "w.pct");
    auto back = Read(*file);
    EXPECT_EQ(c.type, back->Type());
    Bytes read(pixels.size());
    ASSERT_EQ(kStatusOk, back->ReadRect(read.data(), rowBytes, back->Bounds(), 0, 1));
    if (c.type != kImagePalette) {
      EXPECT_EQ(pixels, read);
      continue;
    }
    // Indexes are stored reversed; the colours come back.
    ASSERT_NE(nullptr, back->GetPalette());
    for (size_t i = 0; i < pixels.size(); ++i) {
      const PaletteEntry wrote = palette.Entry(pixels[i]);
      const PaletteEntry got = back->GetPalette()->Entry(read[i]);
      ASSERT_EQ(std::tie(wrote.red, wrote.green, wrote.blue), std::tie(got.red, got.green, got.blue)) << i;
    }
  }
}

TEST_F(PictTest, SixteenBitPixelsWidenEachFiveBitComponent) {
  // Two pixels: red 31, green 0, blue 16; and red 1, green 31, blue 0.
  const int words[2] = {(31 << 10) | 16, (1 << 10) | (31 << 5)};
  Builder b = Version2(1, 2);
  b.U16(0x009A).U32(0xFF).U16(0x8000 | 4).Rect(1, 2).U16(0).U16(1).U32(0).U32(72u << 16).U32(72u << 16);
  b.U16(16).U16(16).U16(3).U16(5).Zeros(12).Zeros(18);
  for (int word : words)
    b.U16(word);
  b.U16(0x00FF);
  auto file = Over(b.bytes);
  auto image = Read(*file);
  EXPECT_EQ((Bytes{255, 0, 132, 8, 255, 0}), jpegtest::Pixels(*image));
  // Written back (as 32-bit pixels) it reads the same.
  Write(*image);
  EXPECT_EQ(jpegtest::Pixels(*image), jpegtest::Pixels(*Read(*Bound(folder_ / "w.pct"))));
}

TEST_F(PictTest, APictureInMemoryHasNoFileHeader) {
  auto image = jpegtest::MakeImage(kImageGrey, 30, 7);
  MemoryFile memory;
  memory.Open(kOpenCreate);
  SDXPictImageDocFile writer;
  writer.AttachFile(&memory);
  ASSERT_EQ(1, writer.SetImageInfo(image.get()));
  ASSERT_EQ(kStatusOk, writer.WriteImage(*image, nullptr));
  const Bytes bytes = jpegtest::ReadAll(memory);
  ASSERT_GT(bytes.size(), 12u);
  EXPECT_EQ(bytes.size(), size_t(bytes[0] << 8 | bytes[1]));  // picSize first
  memory.Rewind();
  SDXPictImageDocFile reader;
  reader.AttachFile(&memory);
  EXPECT_EQ(jpegtest::Pixels(*image), jpegtest::Pixels(*Read(reader)));
}

TEST_F(PictTest, IndexedMapsReadByTheirColourTables) {
  struct Case {
    const char* name;
    int bits;
    std::vector<std::array<int, 3>> table;
    int pixelByte;  // the stored row's first byte
    ImageType type;
    Bytes first;    // the first pixel as read
  };
  for (const Case& c : {
           Case{"1 bit with two colours is bilevel", 1, {{0xFFFF, 0, 0}, {0, 0, 0xFFFF}}, 0x80, kImageBilevel, {0x7F}},
           Case{"4-bit grey ramp", 4, {}, 0x10, kImageGrey, {0xEE}},
           Case{"2-bit grey table", 2, {{0xFFFF, 0xFFFF, 0xFFFF}, {0x8000, 0x8000, 0x8000}}, 0x40, kImageGrey, {0x80}},
           Case{"an index past the table", 2, {{0xFFFF, 0xFFFF, 0xFFFF}, {0x8000, 0x8000, 0x8000}}, 0xC0, kImageGrey,
                {0xFF}},
       }) {
    SCOPED_TRACE(c.name);
    std::vector<std::array<int, 3>> table = c.table;
    if (table.empty())
      for (int k = 0; k < 16; ++k)
        table.push_back({0xFFFF - k * 0x1111, 0xFFFF - k * 0x1111, 0xFFFF - k * 0x1111});
    const int rowBytes = ((8 * c.bits + 7) / 8 + 1) & ~1;
    Builder b = Version2(1, 8);
    b.U16(0x0090).U16(0x8000 | rowBytes).Rect(1, 8).Zeros(8).U32(72u << 16).U32(72u << 16).U16(0).U16(c.bits).U16(1);
    b.U16(c.bits).Zeros(12).U32(0).U16(0).U16(static_cast<int>(table.size()) - 1);
    for (size_t i = 0; i < table.size(); ++i)
      b.U16(static_cast<int>(i)).U16(table[i][0]).U16(table[i][1]).U16(table[i][2]);
    b.Zeros(18).U8(c.pixelByte).Zeros(static_cast<size_t>(rowBytes - 1)).U16(0x00FF);
    auto file = Over(b.bytes);
    auto image = Read(*file);
    EXPECT_EQ(c.type, image->Type());
    Bytes first(1);
    ASSERT_EQ(kStatusOk, image->ReadRect(first.data(), 1, ShortRect(0, 0, c.type == kImageBilevel ? 8 : 1, 1), 0, 1));
    EXPECT_EQ(c.first, first);
  }
}

TEST_F(PictTest, APackedRowThatRunsPastItsLengthIsAReadError) {
  Builder b = Version2(1, 16);
  b.U16(0x0098).U16(0x8000 | 16).Rect(1, 16).Zeros(8).U32(72u << 16).U32(72u << 16).U16(0).U16(8).U16(1).U16(8);
  b.Zeros(12).U32(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).Zeros(18);
  b.U8(2).U8(0x81).U8(7);  // a run of 128 bytes in a row of 16
  auto file = Over(b.bytes);
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  GlobalMemoryImage image;
  ASSERT_EQ(kStatusOk, image.Create(kImageGrey, 16, 1, nullptr));
  EXPECT_NE(kStatusOk, file->ReadImage(image, nullptr));
}

TEST_F(PictTest, AVeryLowResolutionKeepsTheFrameWithin16Bits) {
  auto image = jpegtest::MakeImage(kImageRgb, 3000, 2);
  const Bytes bytes = Write(*image, 1);
  const int right = bytes[520] << 8 | bytes[521];
  EXPECT_GT(right, 0);
  EXPECT_LE(right, 32767);
  auto back = Read(*Bound(folder_ / "w.pct"));
  EXPECT_EQ(3000, back->Width());
}

}  // namespace
