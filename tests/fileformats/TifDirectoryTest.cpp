/*
 * Checks how the TIFF directory code finds and reads tags in files that a small builder makes in
 * memory. A lookup walks the chain of IFDs to the one with the wanted subfile type and page, finds
 * the tag there and delivers its value in the machine's byte order. The header sets the byte order
 * kept in the context. Lookups report a miss by returning 0 or -1 and must come to an end on
 * chains that loop. The last test uses the lower steps directly, from IFD offsets to single
 * entries.
 */
#include "fileformats/tiff/TifDirectory.h"

#include <gtest/gtest.h>

#include "TifTesting.h"

namespace {

using tiftest::Bytes;
using tiftest::TiffBuilder;

struct OrderCase {
  const char* name;
  bool bigEndian;
  char mark[2];
};

TEST(TifDirectory, ReadsValuesInTheFilesByteOrder) {
  // Only II selects little-endian; the XY row shows that an unknown mark is accepted and read as
  // big-endian.
  const OrderCase cases[] = {
      {"II is little-endian", false, {'I', 'I'}},
      {"MM is big-endian", true, {'M', 'M'}},
      {"any other mark is big-endian", true, {'X', 'Y'}},
  };
  for (const OrderCase& c : cases) {
    TiffBuilder builder(c.bigEndian);
    builder.Mark(c.mark[0], c.mark[1]);
    builder.Ifd()
        .Long(256, {70000})
        .Short(257, {300})
        .Short(258, {8, 16, 32})
        .Rational(282, 300, 2)
        .Ascii(305, "Writer");
    auto file = tiftest::StreamOf(builder.Build());
    TifContext context;
    uint8_t header[8];
    ASSERT_EQ(TifCheckFile(context, file.get(), header), 8) << c.name;
    EXPECT_EQ(context.bigEndian, c.bigEndian) << c.name;

    // 70000 does not fit into 16 bits, so a LONG cut to a SHORT would show.
    uint32_t number = 0;
    EXPECT_EQ(TifGetTagValue(context, file.get(), 0, 256, &number, 4, 0), 4u) << c.name;
    EXPECT_EQ(number, 70000u) << c.name;
    // A SHORT read into 32 bits is a 32-bit number.
    number = 0xFFFFFFFF;
    // The return value is the size in the file, 2 bytes, yet all 4 bytes of the destination are
    // set. The ones put there before would otherwise remain in the upper half.
    EXPECT_EQ(TifGetTagValue(context, file.get(), 0, 257, &number, 4, 0), 2u) << c.name;
    EXPECT_EQ(number, 300u) << c.name;
    // Three SHORTs take 6 bytes, more than the 4 of the value field, so they are stored elsewhere
    // in the file and reached through an offset.
    uint16_t bits[3] = {};
    EXPECT_EQ(TifGetTagValue(context, file.get(), 0, 258, bits, sizeof bits, 0), 6u) << c.name;
    EXPECT_EQ(bits[2], 32) << c.name;
    // A RATIONAL is two 32-bit numbers, numerator first, and each is swapped on its own.
    uint32_t resolution[2] = {};
    EXPECT_EQ(TifGetTagValue(context, file.get(), 0, 282, resolution, 8, 0), 8u) << c.name;
    EXPECT_EQ(resolution[0], 300u) << c.name;
    EXPECT_EQ(resolution[1], 2u) << c.name;
    char text[4] = {};
    // Cut to the destination.
    EXPECT_EQ(TifGetTagValue(context, file.get(), 0, 305, text, 3, 0), 3u) << c.name;
    EXPECT_EQ(std::string(text, 3), "Wri") << c.name;
    // The size is that of the stored text, 6 letters and the terminator, whatever room a caller
    // has. A missing tag has size 0.
    EXPECT_EQ(TifTagByteSize(context, file.get(), 0, 305, 0), 7u) << c.name;
    EXPECT_EQ(TifTagByteSize(context, file.get(), 0, 999, 0), 0u) << c.name;
  }
}

TEST(TifDirectory, ATwoByteValueIgnoresTheFillOfItsValueField) {
  TiffBuilder builder;
  // The value is 0x34, 0x12 in little-endian order. Taking the whole field as one number would
  // give 0xCDAB1234.
  builder.Ifd().Entry(256, kTagShort, 1, {0x34, 0x12, 0xAB, 0xCD});
  auto file = tiftest::StreamOf(builder.Build());
  TifContext context;
  uint32_t number = 0;
  EXPECT_EQ(TifGetTagValue(context, file.get(), 0, 256, &number, 4, 0), 2u);
  EXPECT_EQ(number, 0x1234u);
}

TEST(TifDirectory, RefusesFilesThatAreNotTiff) {
  TifContext context;
  uint8_t header[8];
  // The three are an empty file, one with 43 in place of the TIFF number 42, and one that ends
  // inside the header.
  const Bytes notTiff[] = {{}, {'I', 'I', 43, 0, 8, 0, 0, 0}, {'I', 'I', 42}};
  for (const Bytes& bytes : notTiff) {
    auto file = tiftest::StreamOf(bytes);
    EXPECT_EQ(TifCheckFile(context, file.get(), header), 0);
    // -1 means that the file can't be read as TIFF, as distinct from the 0 that marks the end of a
    // chain.
    EXPECT_EQ(TifNextIfdOffset(context, file.get(), 0), -1);
  }
  auto file = tiftest::StreamOf(TiffBuilder().Build());
  // A missing header buffer is answered with 0 as well.
  EXPECT_EQ(TifCheckFile(context, file.get(), nullptr), 0);
}

// IFDs: full image, reduced image, page (SubfileType 3), two masks, second
// image; each holds its index as ImageWidth.
Bytes KindsFile() {
  // Using the index as width lets a lookup of tag 256 tell which IFD was chosen.
  TiffBuilder builder;
  builder.Ifd().Long(254, {0}).Long(256, {0});
  builder.Ifd().Long(254, {1}).Long(256, {1});
  builder.Ifd().Short(255, {3}).Long(256, {2});
  builder.Ifd().Long(254, {4}).Long(256, {3});
  builder.Ifd().Long(254, {4}).Long(256, {4});
  builder.Ifd().Long(254, {0x8001}).Long(256, {5});
  return builder.Build();
}

struct FindCase {
  uint32_t type;
  uint32_t page;
  int ifd;  // -1: none
};

TEST(TifDirectory, FindsIfdsBySubfileTypeAndPage) {
  auto file = tiftest::StreamOf(KindsFile());
  // Pages count the full image as page 1, so the type-2 IFD is page 2 and there is no type-2 page
  // 1. Masks are numbered among themselves from 1, which makes the one at index 4 mask 2. The
  // second image is found under page 2 and not under page 1.
  const FindCase cases[] = {
      {kTifFullImage, 0, 0}, {kTifReducedImage, 0, 1}, {kTifPage, 2, 2},  {kTifPage, 1, -1},
      {kTifMask, 1, 3},      {kTifMask, 2, 4},         {kTifMask, 3, -1}, {kTifSecondImage, 2, 5},
      {kTifSecondImage, 1, -1},
  };
  for (const FindCase& c : cases) {
    TifContext context;
    // 99 is no index in this file, so a lookup that stored nothing can't pass for a hit.
    uint32_t width = 99;
    const uint32_t got = TifGetTagValue(context, file.get(), c.type, 256, &width, 4, c.page);
    if (c.ifd < 0) {
      EXPECT_EQ(got, 0u) << c.type << "/" << c.page;
    } else {
      EXPECT_EQ(width, static_cast<uint32_t>(c.ifd)) << c.type << "/" << c.page;
    }
  }
}

TEST(TifDirectory, AFirstEntryWithACountOtherThanOneFailsEveryLookup) {
  TiffBuilder builder;
  // The width is present in this IFD, but the IFD is judged by its first entry, whose count is 3,
  // and so the width is never reached.
  builder.Ifd().Short(258, {8, 8, 8}).Long(256, {10});
  auto file = tiftest::StreamOf(builder.Build());
  TifContext context;
  TifIfdLocation location;
  EXPECT_EQ(TifFindIfd(context, file.get(), 0, location, 0), -1);
  uint32_t width = 0;
  EXPECT_EQ(TifGetTagValue(context, file.get(), 0, 256, &width, 4, 0), 0u);
}

TEST(TifDirectory, ChainsThatLoopEndTheSearch) {
  // The last IFD points back to the first, the second or itself, so the repeat is met at different
  // distances.
  for (size_t loopTo : {0u, 1u, 2u}) {
    TiffBuilder builder;
    builder.Ifd().Long(254, {0}).Long(256, {1});
    builder.Ifd().Long(254, {1}).Long(256, {2});
    builder.Ifd().Long(254, {4}).Long(256, {3});
    builder.LoopTo(loopTo);
    auto file = tiftest::StreamOf(builder.Build());
    TifContext context;
    TifIfdLocation location;
    EXPECT_EQ(TifFindIfd(context, file.get(), kTifPage, location, 1), -1) << loopTo;
    // The mask is the last IFD before the loop closes, so the search must reach it and not give up
    // early.
    EXPECT_EQ(TifFindIfd(context, file.get(), kTifMask, location, 1), 1) << loopTo;
    uint32_t width = 0;
    // No IFD here has type 7, so this lookup has to go through the whole chain and still return.
    EXPECT_EQ(TifGetTagValue(context, file.get(), 7, 256, &width, 4, 0), 0u) << loopTo;
  }
}

struct PagesCase {
  std::vector<uint32_t> kinds;  // NewSubfileType of each IFD
  bool loops;
  uint32_t pages;
};

TEST(TifDirectory, CountsThePagesTypeTwoLookupsFind) {
  // In the third row the reduced image and the mask are passed over, which leaves two pages. The
  // fourth row loops, and its two pages must not be counted again.
  const PagesCase cases[] = {
      {{2, 2, 2}, false, 3},
      {{0, 2, 2}, false, 0},  // the full image counts as page 1, so page 1 is no type-2 page
      {{2, 1, 2, 4}, false, 2},
      {{2, 2}, true, 2},
      {{}, false, 0},
  };
  for (const PagesCase& c : cases) {
    TiffBuilder builder;
    for (uint32_t kind : c.kinds)
      builder.Ifd().Long(kTifTagNewSubfileType, {kind}).Long(kTifTagImageWidth, {1});
    if (c.loops)
      builder.LoopTo(0);
    auto file = tiftest::StreamOf(builder.Build());
    TifContext context;
    EXPECT_EQ(TifCountPages(context, file.get()), c.pages) << c.kinds.size() << " IFDs";
    // Each counted page must also be found by a lookup, so a caller may go from 1 to the count
    // without gaps.
    for (uint32_t page = 1; page <= c.pages; ++page) {
      uint32_t width = 0;
      EXPECT_TRUE(TifGetTagNumber(context, file.get(), kTifPage, kTifTagImageWidth, width, page));
    }
  }
}

TEST(TifDirectory, ReadsWholeIfdsAndSingleEntries) {
  TiffBuilder builder(true);
  builder.Ifd().Long(256, {5}).Short(273, {100, 200}).Long(279, {7, 8, 9});
  auto file = tiftest::StreamOf(builder.Build());
  TifContext context;
  // Offset 0 asks for the first IFD; the offset of an IFD asks for the one after it.
  const int64_t first = TifNextIfdOffset(context, file.get(), 0);
  ASSERT_GT(first, 0);
  TifIfd ifd;
  // The size is three entries of 12 bytes and the 4-byte offset of the next IFD, 40 in all. The
  // 2-byte entry count in front is not included.
  EXPECT_EQ(TifReadIfd(context, file.get(), static_cast<uint32_t>(first), ifd), 3u * 12 + 4);
  EXPECT_EQ(TifIfdSize(context, file.get(), static_cast<uint32_t>(first)), 3u * 12 + 4);
  EXPECT_EQ(TifNextIfdOffset(context, file.get(), static_cast<uint32_t>(first)), 0);
  // The result is the entry's index in the IFD, so 0 is a hit and only -1 means absent.
  ASSERT_EQ(TifFindEntry(ifd, 273), 1);
  EXPECT_EQ(TifFindEntry(ifd, 274), -1);
  // Two SHORTs in the value field come out in order.
  uint16_t offsets[2] = {};
  EXPECT_EQ(TifReadValues(context, file.get(), ifd.entries[1], offsets, sizeof offsets), 4u);
  EXPECT_EQ(offsets[0], 100);
  EXPECT_EQ(offsets[1], 200);
  uint32_t counts[3] = {};
  EXPECT_EQ(TifReadValues(context, file.get(), ifd.entries[2], counts, sizeof counts), 12u);
  EXPECT_EQ(counts[2], 9u);
  // Unlike TifGetTagValue, which cuts a text to its destination, this reader refuses when 12 bytes
  // meet room for 8.
  EXPECT_EQ(TifReadValues(context, file.get(), ifd.entries[2], counts, 8), 0u);  // no room
  // The entry reader reads at the file position.
  file->SeekTo(first + 2 + 12);
  // The position set above skips the 2-byte entry count and the first 12-byte entry, so the second
  // entry, tag 273, comes next.
  TifEntry entry;
  ASSERT_EQ(TifReadEntry(context, file.get(), entry), 1);
  EXPECT_EQ(entry.tag, 273);
  EXPECT_EQ(entry.count, 2u);
}

}  // namespace
