/*
 * Checks how the two in-memory image classes lay out, fill, read, write and copy pixels. Two
 * templated helpers, CheckLayouts and CheckRefusals, run the same expectations on both classes, so
 * a change in one that the other does not share shows up as a failure. The remaining DibImage
 * tests look at the raw block: they parse its header, colour table and rows, or build such a block
 * by hand with MakeBitmap and pass it to AttachHandle. A block belongs to the caller until an
 * attach succeeds, and each lock taken on it needs its own unlock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "imagecore/image/DibImage.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/ImageTestImages.h"

using imagetest::Distinct;
using imagetest::Fill;
using imagetest::ReadAll;

namespace {

// The same picture has two row sizes. Global rows end at the last byte used, while DIB rows are
// rounded up to a multiple of four: 33 one-bit pixels take 5 bytes and then 8, and 5 RGB pixels
// take 15 and then 16.
struct LayoutCase {
  ImageType type;
  int width;
  int32_t globalRowBytes;
  int32_t dibStride;
  PixelFormat format;
};

// Types and their rows. HSV and YCbCr hold three bytes a pixel, like RGB.
const LayoutCase kLayouts[] = {
    {kImageBilevel, 33, 5, 8, kFormatOneChannel},
    {kImageGrey, 5, 5, 8, kFormatOneChannel},
    {kImageRgb, 5, 15, 16, kFormatThreeChannels},
    {kImageBgr, 2, 6, 8, kFormatThreeChannels},
    {kImageHsv, 3, 9, 12, kFormatThreeChannels},
    {kImageYcbcr, 2, 6, 8, kFormatThreeChannels},
    {kImageFourChannel, 5, 20, 20, kFormatFourChannels},
};

// The flag only picks which stride column applies. The pixel expectations are shared, because
// ReadAll returns both kinds without the padding at the end of DIB rows.
template <class Kind>
void CheckLayouts(bool dib) {
  for (const LayoutCase& c : kLayouts) {
    Kind image;
    ASSERT_EQ(image.Create(c.type, int16_t(c.width), 3, nullptr), kStatusOk) << c.type;
    EXPECT_EQ(image.RowStride(), dib ? c.dibStride : c.globalRowBytes) << c.type;
    EXPECT_EQ(image.Format(), c.format) << c.type;
    EXPECT_EQ(image.Resolution(), 75);
    // New pixels are white.
    const std::vector<uint8_t> fresh = ReadAll(image);
    // Four full bytes hold 32 of the 33 bilevel pixels, so the fifth byte of each row has just its
    // top bit in use. The expected value 0x80 means the unused bits must read as zero, not as
    // white.
    std::vector<uint8_t> white(fresh.size(), 0xFF);
    if (c.type == kImageBilevel)  // 33 pixels: one bit of each row's last byte
      for (size_t i = 4; i < white.size(); i += 5)
        white[i] = 0x80;
    EXPECT_EQ(fresh, white) << c.type;
    // What is written reads back.
    ASSERT_EQ(Fill(image, Distinct(c.width)), kStatusOk);
    // A second image given the same pattern must read back identically. This also covers the
    // bilevel type, which the byte check below leaves out because its pixels are bits.
    Kind same;
    ASSERT_EQ(same.Create(c.type, int16_t(c.width), 3, nullptr), kStatusOk);
    ASSERT_EQ(Fill(same, Distinct(c.width)), kStatusOk);
    EXPECT_EQ(ReadAll(image), ReadAll(same));
    if (c.type != kImageBilevel) {
      // In the packed top row, the byte at index `channels` is the first channel of pixel 1. For
      // RGB that is byte 3, directly after the three bytes of pixel 0.
      const int channels = ChannelCount(c.format);
      EXPECT_EQ(ReadAll(image)[channels], Distinct(c.width)(1, 0, 0)) << c.type;
    }
  }
}

TEST(GlobalMemoryImage, CreateLaysOutRowsByType) {
  CheckLayouts<GlobalMemoryImage>(false);
}
TEST(DibImage, CreateLaysOutRowsByType) {
  CheckLayouts<DibImage>(true);
}

// An image made without the fill has the layout of a filled one and keeps
// what is written; Create stays white over memory a dirty picture just left,
// at sizes below and above the huge-page blocks.
TEST(GlobalMemoryImage, CreateUnfilledLaysOutRowsLikeCreate) {
  for (const LayoutCase& c : kLayouts) {
    GlobalMemoryImage unfilled;
    ASSERT_EQ(unfilled.CreateUnfilled(c.type, int16_t(c.width), 3, nullptr), kStatusOk) << c.type;
    EXPECT_EQ(unfilled.RowStride(), c.globalRowBytes) << c.type;
    EXPECT_EQ(unfilled.Format(), c.format) << c.type;
    // The pixels are written before anything is read, since CreateUnfilled promises nothing about
    // their first content. Only the layout is compared before this point.
    ASSERT_EQ(Fill(unfilled, Distinct(c.width)), kStatusOk);
    GlobalMemoryImage filled;
    ASSERT_EQ(filled.Create(c.type, int16_t(c.width), 3, nullptr), kStatusOk);
    ASSERT_EQ(Fill(filled, Distinct(c.width)), kStatusOk);
    EXPECT_EQ(ReadAll(unfilled), ReadAll(filled)) << c.type;
  }
  // At three bytes a pixel the two sides give 270,000 and 6,750,000 bytes.
  for (const int16_t side : {int16_t(300), int16_t(1500)}) {
    {
      // The inner braces matter: the dirty image must be destroyed before the fresh one is
      // created, or its memory could not be handed out again and the white check would prove
      // little.
      GlobalMemoryImage dirty;
      ASSERT_EQ(dirty.CreateUnfilled(kImageRgb, side, side, nullptr), kStatusOk);
      std::vector<uint8_t> row(size_t(side) * 3, 0x12);
      // The buffer holds a single row, so the picture is written in strips one pixel high.
      // Rectangles exclude their right and bottom edges, hence y to y + 1.
      for (int16_t y = 0; y < side; ++y)
        ASSERT_EQ(dirty.WriteRect(row.data(), side * 3, ShortRect(0, y, side, int16_t(y + 1)), 0, 1, false),
                  kStatusOk);
    }
    GlobalMemoryImage fresh;
    ASSERT_EQ(fresh.Create(kImageRgb, side, side, nullptr), kStatusOk);
    const std::vector<uint8_t> pixels = ReadAll(fresh);
    // One byte left over from the 0x12 picture makes the count fall short of the size. The cast
    // gives both sides the signed type that std::count returns.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF), std::ptrdiff_t(pixels.size())) << side;
  }
  GlobalMemoryImage refused;
  // A palette image without a palette and an image without width are both refused, and the object
  // still owns no block afterwards.
  EXPECT_EQ(refused.CreateUnfilled(kImagePalette, 4, 4, nullptr), kStatusBadArgument);
  EXPECT_EQ(refused.CreateUnfilled(kImageGrey, 0, 4, nullptr), kStatusBadArgument);
  EXPECT_EQ(refused.Block(), nullptr);
}

template <class Kind>
void CheckRefusals() {
  // Used only for the accepted case at the end, which shows that the palette type is refused above
  // for its null palette and not for the type itself.
  Palette palette(4);
  struct Case {
    ImageType type;
    int width;
    int height;
    const Palette* palette;
  };
  // Mixes zero and negative sizes, integers that are not accepted as image types, and the palette
  // type without its palette. The sizes are cast to int16_t in the call, so values here must fit
  // that range.
  const Case cases[] = {
      {kImageGrey, 0, 4, nullptr},    {kImageGrey, 4, 0, nullptr},
      {kImageGrey, -5, 4, nullptr},   {kImageRgb, 4, -1, nullptr},
      {ImageType(1), 4, 4, nullptr},  {ImageType(6), 4, 4, nullptr},
      {ImageType(8), 4, 4, nullptr},  {ImageType(11), 4, 4, nullptr},
      {ImageType(-1), 4, 4, nullptr}, {kImagePalette, 4, 4, nullptr},
  };
  for (const Case& c : cases) {
    Kind image;
    EXPECT_EQ(image.Create(c.type, int16_t(c.width), int16_t(c.height), c.palette),
              kStatusBadArgument)
        << c.type << " " << c.width << "x" << c.height;
    // A refused Create must leave the image without a block, so a caller cannot go on with a
    // half-made one.
    EXPECT_EQ(image.Block(), nullptr);
  }
  Kind image;
  ASSERT_EQ(image.Create(kImagePalette, 4, 4, &palette), kStatusOk);
  ASSERT_NE(image.GetPalette(), nullptr);
  // The image keeps its own copy: the address differs while the contents compare equal. The
  // caller's palette may therefore change or go away after Create.
  EXPECT_NE(image.GetPalette(), &palette);
  EXPECT_TRUE(*image.GetPalette() == palette);
}

TEST(GlobalMemoryImage, CreateRefusesBadArguments) {
  CheckRefusals<GlobalMemoryImage>();
}
TEST(DibImage, CreateRefusesBadArguments) {
  CheckRefusals<DibImage>();
}

TEST(GlobalMemoryImage, OtherFormatsThanItsOwnAreRefused) {
  auto image = imagetest::MakeImage(kImageRgb, 4, 2, Distinct(4));
  // Room for four bytes a pixel, so even the four-channel request at stride 16 would stay inside
  // the buffer if it were wrongly accepted.
  std::vector<uint8_t> buffer(4 * 2 * 4, 0);
  const ShortRect all = image->Bounds();
  EXPECT_EQ(image->ReadRect(buffer.data(), 16, all, kFormatFourChannels, 1), kStatusBadArgument);
  EXPECT_EQ(image->ReadRect(buffer.data(), 16, all, kFormatMask, 1), kStatusBadArgument);
  EXPECT_EQ(image->ReadRect(buffer.data(), 4, all, kFormatOneChannel, 1), kStatusBadArgument);
  // Four RGB pixels need 12 bytes a row, so 11 is one too few. The last line of the test passes
  // the same arguments with 12 and succeeds.
  EXPECT_EQ(image->ReadRect(buffer.data(), 11, all, 0, 1), kStatusBadArgument);  // short stride
  // This rectangle is as wide as the image but shifted right by one, so it ends at 5 where the
  // image ends at 4.
  EXPECT_EQ(image->ReadRows(buffer.data(), 12, ShortRect(1, 0, 5, 2), 0, 1), kStatusBadArgument);
  EXPECT_EQ(image->ReadRect(buffer.data(), 12, all, 0, 1), kStatusOk);
}

TEST(GlobalMemoryImage, BilevelRowsKeepTheirBitsAtAnyOffset) {
  auto image = imagetest::MakeImage(kImageBilevel, 21, 2,
                                    [](int x, int y, int) { return (x * 7 + y) % 5 < 2; });
  // A span starting and ending inside bytes, written with other bits.
  std::vector<uint8_t> span = {0xA5, 0x3C};
  ASSERT_EQ(image->WriteRect(span.data(), 2, ShortRect(3, 1, 17, 2), 0, 1, false), kStatusOk);
  std::vector<uint8_t> back(2, 0);
  ASSERT_EQ(image->ReadRect(back.data(), 2, ShortRect(3, 1, 17, 2), 0, 1), kStatusOk);
  EXPECT_EQ(back[0], 0xA5);
  // Only 14 bits were asked for, so the mask drops the last two bits of the second byte.
  EXPECT_EQ(back[1] & 0xFC, 0x3C);
  const std::vector<uint8_t> all = ReadAll(*image);
  // These are the pixels of row 1 on both sides of the span, which the write must leave alone. A
  // row of 21 pixels takes 3 bytes, so row 1 starts at byte 3. Pixel 17 is in byte 3 + 2 under
  // mask 0x40, and (17 * 7 + 1) % 5 is 0, so its bit must be set.
  for (int x : {0, 1, 2, 17, 18, 19, 20}) {
    const bool expected = (x * 7 + 1) % 5 < 2;
    EXPECT_EQ(bool(all[3 + x / 8] & (0x80 >> (x % 8))), expected) << x;
  }
}

TEST(GlobalMemoryImage, CloneCopiesTheBlock) {
  auto image = imagetest::MakeImage(kImageFourChannel, 5, 3, Distinct(5));
  // Clone returns a pointer that the caller owns.
  std::unique_ptr<Image> copy(image->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ReadAll(*copy), ReadAll(*image));
  // Clearing the original afterwards shows that the copy has a block of its own. With a shared
  // block, the copy's first byte would follow the change.
  ASSERT_EQ(image->FillRectValue(0, image->Bounds(), 0, false), kStatusOk);
  EXPECT_EQ(ReadAll(*copy)[0], Distinct(5)(0, 0, 0));
}

// Leaves the block locked, because the pointer is good only while the lock is held. Each caller
// must finish with GlobalUnlock on the same block.
const uint8_t* BlockBytes(const GlobalMemoryImage& image) {
  return static_cast<const uint8_t*>(platform::GlobalLock(image.Block()));
}

TEST(DibImage, HoldsABottomUpBitmapWithRgbSwapped) {
  DibImage image;
  ASSERT_EQ(image.Create(kImageRgb, 2, 3, nullptr), kStatusOk);
  uint8_t pixel[3] = {1, 2, 3};
  ASSERT_EQ(image.WriteRect(pixel, 3, ShortRect(1, 0, 2, 1), 0, 1, false), kStatusOk);
  // Red and blue are swapped on the way into the block, and this must not happen in place in the
  // caller's buffer.
  EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{1, 2, 3}));

  const uint8_t* p = BlockBytes(image);
  BitmapInfoHeader header;
  std::memcpy(&header, p, sizeof header);
  EXPECT_EQ(header.size, 40u);
  EXPECT_EQ(header.width, 2);
  EXPECT_EQ(header.height, 3);
  EXPECT_EQ(header.bitCount, 24);
  // Two RGB pixels take 6 bytes, padded to 8, for three rows.
  EXPECT_EQ(header.sizeImage, 8u * 3);
  // 75 dots an inch divided by 0.0254 metres is 2952.76, which is stored cut down to 2952.
  EXPECT_EQ(header.xPelsPerMeter, 2952);
  EXPECT_EQ(header.clrUsed, 0u);
  // The top row is the last in the block: blue, green, red.
  const uint8_t* top = p + 40 + 2 * 8;
  EXPECT_EQ(top[3], 3);
  EXPECT_EQ(top[4], 2);
  EXPECT_EQ(top[5], 1);
  platform::GlobalUnlock(image.Block());

  uint8_t back[3] = {};
  ASSERT_EQ(image.ReadRect(back, 3, ShortRect(1, 0, 2, 1), 0, 1), kStatusOk);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(DibImage, ColourTablesByType) {
  Palette palette(3);
  palette.SetEntry(2, {10, 20, 30});
  struct Case {
    ImageType type;
    const Palette* palette;
    uint32_t used;
  };
  for (const Case c : {Case{kImageBilevel, nullptr, 2}, Case{kImageGrey, nullptr, 256},
                       Case{kImagePalette, &palette, 3}}) {
    DibImage image;
    ASSERT_EQ(image.Create(c.type, 4, 2, c.palette), kStatusOk);
    const uint8_t* p = BlockBytes(image);
    BitmapInfoHeader header;
    std::memcpy(&header, p, sizeof header);
    EXPECT_EQ(header.clrUsed, c.used);
    // Entries are four bytes long. With three in use, the last one is at 40 + 2 * 4 = 48 and holds
    // blue, green, red and a zero, so {10, 20, 30} appears as 30, 20, 10, 0.
    const uint8_t* last = p + 40 + (c.used - 1) * 4;
    if (c.type == kImagePalette)
      EXPECT_EQ((std::vector<uint8_t>(last, last + 4)), (std::vector<uint8_t>{30, 20, 10, 0}));
    else
      EXPECT_EQ((std::vector<uint8_t>(last, last + 4)), (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(p[40], 0);  // first entry black
    // Pixels begin right after the entries in use, at offset 52 for the three-colour palette.
    // LockBits takes a second lock on top of the one from BlockBytes, which is why two unlocks
    // follow.
    EXPECT_EQ(image.LockBits(), p + 40 + c.used * 4);
    image.Unlock();
    platform::GlobalUnlock(image.Block());
  }
}

// A packed bitmap in a new block: header, `entries` table entries from the
// function (blue, green, red), rows of zeros, `extra` more bytes.
platform::GlobalHandle MakeBitmap(BitmapInfoHeader header, uint32_t entries,
                                  void (*entry)(uint32_t i, uint8_t* e), int64_t extra = 0) {
  // Rounds a row up to whole bytes and then to a multiple of four: 33 one-bit pixels give 5 and
  // then 8. A negative width would give a negative stride, so that becomes 0.
  const int64_t stride =
      std::max<int64_t>(((int64_t{header.width} * header.bitCount + 7) / 8 + 3) & ~3, 0);
  // Worked out in 64 bits because the height may be INT_MIN, whose absolute value does not fit an
  // int. A negative `extra` takes bytes away, so a test can make a block shorter than its header
  // claims.
  const int64_t bytes =
      int64_t{header.size} + entries * 4 + stride * std::llabs(int64_t{header.height}) + extra;
  platform::GlobalHandle block = platform::GlobalAlloc(size_t(std::max<int64_t>(bytes, 1)), true);
  auto* p = static_cast<uint8_t*>(platform::GlobalLock(block));
  // Copies no more than the block holds. The table is then placed by header.size and not by the
  // structure's size, so a header with a false size must come with entries that still fall inside
  // the block.
  std::memcpy(p, &header, std::min<size_t>(sizeof header, size_t(bytes)));
  // With no entries the function is not called, so callers may pass null for it.
  for (uint32_t i = 0; i < entries; ++i)
    entry(i, p + header.size + i * 4);
  platform::GlobalUnlock(block);
  return block;
}

// The image size field stays 0, and AttachHandle must accept that. A `used` of 0 stands for the
// full table at eight bits, so such a bitmap still needs 256 entries.
BitmapInfoHeader Header(int width, int height, int bits, uint32_t used = 0) {
  return BitmapInfoHeader{40, width, height, 1, uint16_t(bits), 0, 0, 2952, 2952, used, 0};
}

void GreyEntry(uint32_t i, uint8_t* e) {
  e[0] = e[1] = e[2] = uint8_t(i);
}
// Gives each channel a different value so that a wrong channel order shows. Entry 5 is blue 5,
// green 10, red 15, and larger products wrap at 256.
void ColourEntry(uint32_t i, uint8_t* e) {
  e[0] = uint8_t(i);
  e[1] = uint8_t(2 * i);
  e[2] = uint8_t(3 * i);
}
void InvertedGreyEntry(uint32_t i, uint8_t* e) {
  e[0] = e[1] = e[2] = uint8_t(255 - i);
}

TEST(DibImage, AdoptsABitmapItMadeItself) {
  DibImage made;
  ASSERT_EQ(made.Create(kImageRgb, 7, 5, nullptr), kStatusOk);
  ASSERT_EQ(Fill(made, Distinct(7)), kStatusOk);
  const std::vector<uint8_t> pixels = ReadAll(made);
  // Detaching hands the block to the caller and leaves the image empty. The attach below takes
  // over that same block without copying it, and has only the header to recover type, size and
  // resolution from.
  platform::GlobalHandle handle = made.DetachHandle();
  EXPECT_EQ(made.Block(), nullptr);

  DibImage adopted;
  ASSERT_EQ(adopted.AttachHandle(handle), kStatusOk);
  EXPECT_EQ(adopted.Type(), kImageRgb);
  EXPECT_EQ(adopted.Width(), 7);
  EXPECT_EQ(adopted.Height(), 5);
  EXPECT_EQ(adopted.Resolution(), 75);
  EXPECT_EQ(adopted.Block(), handle);
  EXPECT_EQ(ReadAll(adopted), pixels);
}

TEST(DibImage, EightBitTablesDecideBetweenGreyAndPalette) {
  struct Case {
    uint32_t used;
    void (*entry)(uint32_t, uint8_t*);
    ImageType type;
    int paletteCount;
  };
  // Grey needs the full table and the exact ramp, where entry i is grey level i. Sixteen ramp
  // entries or a reversed ramp stay a palette, since reading their indexes as grey levels would
  // change the picture.
  const Case cases[] = {
      {256, GreyEntry, kImageGrey, 0},
      {0, GreyEntry, kImageGrey, 0},  // 0 means the full table
      {16, GreyEntry, kImagePalette, 16},
      {256, ColourEntry, kImagePalette, 256},
      {256, InvertedGreyEntry, kImagePalette, 256},  // greys, but not the ramp
  };
  for (const Case& c : cases) {
    platform::GlobalHandle block =
        MakeBitmap(Header(3, 2, 8, c.used), c.used ? c.used : 256, c.entry);
    DibImage image;
    ASSERT_EQ(image.AttachHandle(block), kStatusOk);
    EXPECT_EQ(image.Type(), c.type) << c.used;
    if (c.type == kImagePalette) {
      ASSERT_NE(image.GetPalette(), nullptr);
      EXPECT_EQ(image.GetPalette()->Count(), c.paletteCount);
      const PaletteEntry e = image.GetPalette()->Entry(5);
      // The raw entry is blue, green, red, so it is turned round for the comparison. Its fourth
      // byte is not set and must not be read.
      uint8_t raw[4];
      c.entry(5, raw);
      EXPECT_EQ(e, (PaletteEntry{raw[2], raw[1], raw[0]}));
    } else {
      EXPECT_EQ(image.GetPalette(), nullptr);
    }
  }
}

TEST(DibImage, TopDownBitmapsReadTopRowFirst) {
  // A negative height marks the first stored row as the top one. The image still reports a height
  // of 2.
  BitmapInfoHeader header = Header(2, -2, 8, 256);
  platform::GlobalHandle block = MakeBitmap(header, 256, GreyEntry);
  auto* p = static_cast<uint8_t*>(platform::GlobalLock(block));
  // The pixels follow 40 header bytes and 256 * 4 table bytes. Rows of two bytes are padded to
  // four here, but ReadAll packs them, so the second row is at index 2 below.
  p[40 + 1024] = 11;      // first stored row
  p[40 + 1024 + 4] = 22;  // second
  platform::GlobalUnlock(block);
  DibImage image;
  ASSERT_EQ(image.AttachHandle(block), kStatusOk);
  EXPECT_EQ(image.Height(), 2);
  const std::vector<uint8_t> pixels = ReadAll(image);
  EXPECT_EQ(pixels[0], 11);
  EXPECT_EQ(pixels[2], 22);
}

TEST(DibImage, ResolutionComesFromPixelsPerMetre) {
  // The result is rounded to the nearest whole number: 2952 * 0.0254 is 74.98 and gives 75, where
  // cutting down would give 74. A stored 0 gives the default of 75.
  for (auto [perMetre, dpi] : {std::pair{2952, 75}, {11811, 300}, {3780, 96}, {0, 75}}) {
    BitmapInfoHeader header = Header(1, 1, 24);
    header.xPelsPerMeter = perMetre;
    DibImage image;
    ASSERT_EQ(image.AttachHandle(MakeBitmap(header, 0, nullptr)), kStatusOk);
    EXPECT_EQ(image.Resolution(), dpi) << perMetre;
  }
}

TEST(DibImage, MalformedBitmapsAreRefusedAndStayTheCallers) {
  struct Case {
    const char* what;
    BitmapInfoHeader header;
    uint32_t entries;
    int64_t extra;
  };
  // Takes the header by value, so each change applies to a copy and `good` stays usable for the
  // other cases.
  auto with = [](BitmapInfoHeader h, auto change) {
    change(h);
    return h;
  };
  const BitmapInfoHeader good = Header(33, 4, 1);
  // Each `extra` fits its case. The header past the block claims 100000 bytes, but 100000 + 32 -
  // 99900 leaves only 132. The lowest height asks for 4 * 2147483648 bytes of rows, which `extra`
  // cancels exactly, leaving the header and table.
  const Case cases[] = {
      {"4 bits", Header(8, 2, 4), 16, 0},
      {"16 bits", Header(8, 2, 16), 0, 0},
      {"no bits", Header(8, 2, 0), 0, 0},
      {"compressed", with(good, [](auto& h) { h.compression = 1; }), 2, 0},
      {"short header", with(good, [](auto& h) { h.size = 12; }), 2, 0},
      {"header past block", with(good, [](auto& h) { h.size = 100000; }), 0, -99900},
      {"zero width", Header(0, 4, 8), 256, 0},
      {"negative width", Header(-8, 4, 8), 256, 0},
      {"wide", Header(40000, 1, 8), 256, 0},
      {"zero height", Header(8, 0, 24), 0, 0},
      {"tall", Header(1, -40000, 8), 256, 0},
      {"lowest height", Header(1, INT_MIN, 8), 256, -int64_t{4} * 2147483648LL},
      {"too many colours", Header(4, 4, 8, 257), 257, 0},
      {"colours past the depth", Header(4, 4, 1, 3), 3, 0},
      {"rows cut short", good, 2, -1},
      {"table cut short", Header(4, 4, 8, 0), 100, 0},
  };
  for (const Case& c : cases) {
    platform::GlobalHandle block = MakeBitmap(c.header, c.entries, GreyEntry, c.extra);
    DibImage image;
    EXPECT_EQ(image.AttachHandle(block), kStatusBadArgument) << c.what;
    EXPECT_EQ(image.Block(), nullptr) << c.what;
    // A refusal must give back each lock it took and leave the block with the caller, who frees it
    // next. Freeing it in AttachHandle as well would release it twice.
    EXPECT_EQ(platform::GlobalLockCount(block), 0) << c.what;
    platform::GlobalFree(block);
  }
  // The same bitmap whole is taken.
  DibImage image;
  ASSERT_EQ(image.AttachHandle(MakeBitmap(good, 2, GreyEntry)), kStatusOk);
  EXPECT_EQ(image.Type(), kImageBilevel);
  // Attached rows use the same padding as created ones: 33 bits take 5 bytes, rounded up to 8.
  EXPECT_EQ(image.RowStride(), 8);
  EXPECT_EQ(image.AttachHandle(nullptr), kStatusBadArgument);
}

}  // namespace
