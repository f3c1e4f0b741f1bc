/*
 * Checks opening a TIFF picture and reading its rows, with files built in memory so that a test
 * controls every tag and strip. A picture goes from generated pixels through optional compression
 * and bit reversal into strips, then an IFD, and comes back through TifReadRows for comparison
 * with the same rows of the source. The reader keeps its state in the context between calls and
 * opens the image itself when no open came before, so the order of reads within a test matters.
 * Further tests cover damaged strips, refused tags, the choice of an IFD by type and page, and a
 * looping IFD chain.
 */
#include "fileformats/tiff/TifReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "TifTesting.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifLzw.h"
#include "fileformats/tiff/TifPackBits.h"
#include "fileformats/tiff/TifPredictor.h"

namespace {

using tiftest::Bytes;
using tiftest::TiffBuilder;

constexpr uint16_t kPackBits = 32773;
constexpr uint16_t kLzw = 5;

// The same seed gives the same pixels. Of every 15 bytes, 5 are full noise and 10 take values from
// 0 to 3, so the compressors meet both repeats and literals.
Bytes Pixels(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>((i / 5) % 3 ? random() % 4 : random());
  return bytes;
}

Bytes PackBits(const Bytes& rows, size_t rowBytes) {
  return tiftest::Encoded([&](TifContext& context) {
    TifPackBits(context.io, rows.data(), rowBytes, rows.size() / rowBytes);
  });
}

// A one-IFD grey (or `samples` x 8-bit) picture in strips of `rowsPerStrip`.
struct Picture {
  // The defaults describe 4000 bytes of uncompressed grey in a single strip; a test names only
  // what it changes. rowsPerStrip must not be 0, or the loop in Build would never advance.
  uint32_t width = 40;
  uint32_t length = 100;
  uint16_t samples = 1;
  uint16_t compression = 1;
  uint32_t rowsPerStrip = 100;
  uint16_t predictor = 1;
  bool bigEndian = false;
  bool reversed = false;  // FillOrder 2: every stored byte bit-reversed

  size_t RowBytes() const { return size_t{width} * samples; }

  // The strips go in before the IFD, because their offsets and stored sizes have to be known when
  // the tags are written.
  Bytes Build(const Bytes& pixels) const {
    TiffBuilder builder(bigEndian);
    std::vector<uint32_t> offsets, counts;
    for (uint32_t row = 0; row < length; row += rowsPerStrip) {
      // The last strip may be short: 100 rows in strips of 7 make 14 full strips and one of 2
      // rows.
      const uint32_t rows = std::min(rowsPerStrip, length - row);
      const Bytes plain(pixels.begin() + static_cast<long>(row * RowBytes()),
                        pixels.begin() + static_cast<long>((row + rows) * RowBytes()));
      // Only LZW data is differenced, so a predictor of 2 makes sense only with that compression.
      Bytes stored = compression == kPackBits ? PackBits(plain, RowBytes())
                     : compression == kLzw    ? tiftest::Lzw(plain, RowBytes(), predictor, samples)
                                              : plain;
      if (reversed)
        for (uint8_t& byte : stored) {
          // Bit 0 moves to bit 7 and so on, which turns 0x06 into 0x60. The reversal comes after
          // compression, since FillOrder concerns the stored bytes and not the pixels.
          uint8_t r = 0;
          for (int bit = 0; bit < 8; ++bit)
            if (byte & (1 << bit))
              r = static_cast<uint8_t>(r | (0x80 >> bit));
          byte = r;
        }
      offsets.push_back(builder.Data(stored));
      counts.push_back(static_cast<uint32_t>(stored.size()));
    }
    builder.Ifd()
        .Long(kTifTagImageWidth, {width})
        .Long(kTifTagImageLength, {length})
        .Short(kTifTagBitsPerSample, std::vector<uint16_t>(samples, 8))
        .Short(kTifTagCompression, {compression})
        .Short(kTifTagFillOrder, {static_cast<uint16_t>(reversed ? 2 : 1)})
        .Long(kTifTagStripOffsets, offsets)
        .Short(kTifTagSamplesPerPixel, {samples})
        .Long(kTifTagRowsPerStrip, {rowsPerStrip})
        .Long(kTifTagStripByteCounts, counts)
        .Short(kTifTagPredictor, {predictor});
    return builder.Build();
  }
};

// Keeps one stream and one context together, so successive reads continue from the state the
// previous one left.
struct Reader {
  explicit Reader(const Bytes& file) : stream(tiftest::StreamOf(file)) {}
  // Rows [first, first + count); empty when the read fails.
  Bytes Read(uint32_t first, uint32_t count, uint32_t type = 0, uint32_t page = 0) {
    // Before the image is open its row size is still 0, and the buffer then allows 65535 bytes for
    // each row. Once it is known, the buffer is exactly as large as the request.
    Bytes rows(size_t{count} * (context.reader.rowBytes ? context.reader.rowBytes : 65535));
    const uint32_t got = TifReadRows(context, stream.get(), type, 0, first, count, rows.data(),
                                     rows.size(), page);
    // The row size is looked up again because the read itself may have opened the image. A result
    // of 0 rows leaves the vector empty, which is how the tests recognise a failure.
    rows.resize(size_t{got} * context.reader.rowBytes);
    return rows;
  }
  std::unique_ptr<MemoryFile> stream;
  TifContext context;
};

Bytes RowsOf(const Bytes& pixels, size_t rowBytes, uint32_t first, uint32_t count) {
  return Bytes(pixels.begin() + static_cast<long>(first * rowBytes),
               pixels.begin() + static_cast<long>((first + count) * rowBytes));
}

struct LayoutCase {
  const char* name;
  Picture picture;
};

TEST(TifReadRows, DeliversRowsOfEveryStripLayoutAndCompression) {
  const LayoutCase cases[] = {
      {"uncompressed, one strip", {}},
      {"uncompressed, strips of 7, big-endian", {.rowsPerStrip = 7, .bigEndian = true}},
      {"PackBits, strips of 16", {.compression = kPackBits, .rowsPerStrip = 16}},
      {"PackBits, one strip", {.compression = kPackBits}},
      {"PackBits, one strip, FillOrder 2", {.compression = kPackBits, .reversed = true}},
      {"LZW, one strip", {.compression = kLzw}},
      {"LZW with predictor, RGB strips of 9",
       {.samples = 3, .compression = kLzw, .rowsPerStrip = 9, .predictor = 2}},
      {"LZW, FillOrder 2", {.compression = kLzw, .rowsPerStrip = 30, .reversed = true}},
  };
  for (const LayoutCase& c : cases) {
    const Bytes pixels = Pixels(c.picture.RowBytes() * c.picture.length, 1);
    // One Reader serves all the requests of a case. With strips of 7, rows 1 to 20 touch strips 0
    // to 2, and going from row 50 to row 2 forces a return to a strip already left behind.
    Reader reader(c.picture.Build(pixels));
    // Forward, backward and across strips.
    for (auto [first, count] : {std::pair{0u, 1u}, {1u, 20u}, {50u, 3u}, {2u, 1u}, {99u, 1u}})
      EXPECT_EQ(reader.Read(first, count), RowsOf(pixels, c.picture.RowBytes(), first, count))
          << c.name << " rows " << first << "+" << count;
    EXPECT_EQ(TifCloseImage(reader.context, reader.stream.get()), 1) << c.name;
  }
}

TEST(TifReadRows, ReadsAfterAnExplicitOpen) {
  const Picture picture{.compression = kLzw, .rowsPerStrip = 10};
  const Bytes pixels = Pixels(picture.RowBytes() * picture.length, 9);
  Reader reader(picture.Build(pixels));
  ASSERT_EQ(TifOpenImage(reader.context, reader.stream.get(), 0, 0), 1);
  // The read must use the image already opened. Row 33 is the fourth row of strip 3, so the rows
  // before it have to be passed over within the strip.
  EXPECT_EQ(reader.Read(33, 2), RowsOf(pixels, picture.RowBytes(), 33, 2));
}

TEST(TifReadRows, ASingleUncompressedStripIsReadRowByRowWithoutAStripBuffer) {
  const Picture picture;
  const Bytes pixels = Pixels(picture.RowBytes() * picture.length, 2);
  Reader reader(picture.Build(pixels));
  // Without compression the place of a row can be computed: row 60 starts 60 x 40 = 2400 bytes
  // into the strip. Nothing before it needs to be read or kept.
  EXPECT_EQ(reader.Read(60, 2), RowsOf(pixels, picture.RowBytes(), 60, 2));
  EXPECT_FALSE(reader.context.reader.sequential);
  EXPECT_TRUE(reader.context.reader.stripBuffer.empty());
}

TEST(TifReadRows, ASingleCompressedStripRestartsFromPointsEvery32Rows) {
  const Picture picture{.compression = kPackBits};
  const Bytes pixels = Pixels(picture.RowBytes() * picture.length, 3);
  Reader reader(picture.Build(pixels));
  // A reference, so the checks below see the state as each later read leaves it.
  const TifReaderState& state = reader.context.reader;
  auto expect = [&](uint32_t row) {
    EXPECT_EQ(reader.Read(row, 1), RowsOf(pixels, picture.RowBytes(), row, 1)) << row;
  };
  expect(10);
  ASSERT_TRUE(state.sequential);
  // The offset of the strip's first byte, from which row 0 is decoded.
  const uint32_t start = state.restartOffset;
  expect(11);  // continues
  EXPECT_EQ(state.restartOffset, start);
  // With a single strip, the entries of stripOffsets after the first serve as restart points:
  // entry i belongs to row 32 x i, and 0 means it has not been reached yet.
  EXPECT_EQ(state.stripOffsets[1], 0u);
  expect(70);  // restarts at row 0 and records rows 32 and 64 on the way
  EXPECT_EQ(state.restartOffset, start);
  EXPECT_NE(state.stripOffsets[1], 0u);
  EXPECT_NE(state.stripOffsets[2], 0u);
  // The row after the one delivered, where a read can continue without a restart.
  EXPECT_EQ(state.nextRow, 71u);
  expect(40);  // restarts at row 32
  // Row 40 lies before nextRow, so decoding has to go back. 40 / 32 is 1, so it resumes at entry 1
  // and passes over 8 rows instead of 40.
  EXPECT_EQ(state.restartOffset, state.stripOffsets[1]);
  EXPECT_EQ(state.nextRow, 41u);
  // The start of the strip must still be reachable after restarts from a later point.
  expect(0);
}

TEST(TifReadRows, ClipsTheCountAtTheLastRowAndRefusesBadRequests) {
  const Picture picture{.rowsPerStrip = 10};
  const Bytes pixels = Pixels(picture.RowBytes() * picture.length, 4);
  Reader reader(picture.Build(pixels));
  // Rows 95 to 99 are all that is left, so 5 rows come back instead of 10.
  EXPECT_EQ(reader.Read(95, 10), RowsOf(pixels, picture.RowBytes(), 95, 5));
  EXPECT_TRUE(reader.Read(101, 1).empty());
  EXPECT_TRUE(reader.Read(100, 1).empty());  // nothing left
  uint8_t small[80];
  // The buffer has room for two rows of 40 bytes, yet the request for three is refused as a whole
  // and not cut down to two.
  EXPECT_EQ(TifReadRows(reader.context, reader.stream.get(), 0, 0, 0, 3, small, sizeof small, 0),
            0u);  // 120 bytes do not fit
  EXPECT_EQ(TifReadRows(reader.context, reader.stream.get(), 0, 1, 0, 1, small, sizeof small, 0),
            0u);  // reserved must be 0
}

TEST(TifOpenImage, AnLzwSingleStripOver262144BytesIsRefusedAndTwoStripsAreRead) {
  // 1000 x 300 is 300000 bytes in one strip, above the limit. Two strips hold 150000 each, and the
  // picture as a whole may still exceed the limit.
  Picture picture{.width = 1000, .length = 300, .compression = kLzw, .rowsPerStrip = 300};
  const Bytes pixels = Pixels(picture.RowBytes() * picture.length, 5);
  Reader one(picture.Build(pixels));
  EXPECT_EQ(TifOpenImage(one.context, one.stream.get(), 0, 0), 0);
  picture.rowsPerStrip = 150;
  Reader two(picture.Build(pixels));
  // Row 200 is row 50 of the second strip.
  EXPECT_EQ(two.Read(200, 10), RowsOf(pixels, 1000, 200, 10));
}

// A 40 x 100 grey picture in strips of 20 rows whose strip `cut` lies at the
// end of the file, cut to `keep` bytes; StripByteCounts claim whole strips.
Bytes WithCutStrip(const Bytes& pixels, uint16_t compression, uint32_t cut, size_t keep) {
  std::vector<Bytes> strips;
  for (uint32_t row = 0; row < 100; row += 20) {
    const Bytes plain = RowsOf(pixels, 40, row, 20);
    strips.push_back(compression == kPackBits ? PackBits(plain, 40)
                     : compression == kLzw    ? tiftest::Lzw(plain, 40)
                                              : plain);
  }
  auto build = [&](uint32_t tail) {
    TiffBuilder builder;
    std::vector<uint32_t> offsets, counts;
    for (uint32_t i = 0; i < strips.size(); ++i) {
      // The cut strip is left out of the builder's data and appended last, so a read past its kept
      // bytes meets the end of the file and not another strip's data.
      offsets.push_back(i == cut ? tail : builder.Data(strips[i]));
      counts.push_back(static_cast<uint32_t>(strips[i].size()));
    }
    builder.Ifd()
        .Long(kTifTagImageWidth, {40})
        .Long(kTifTagImageLength, {100})
        .Short(kTifTagBitsPerSample, {8})
        .Short(kTifTagCompression, {compression})
        .Long(kTifTagStripOffsets, offsets)
        .Long(kTifTagRowsPerStrip, {20})
        .Long(kTifTagStripByteCounts, counts);
    return builder.Build();
  };
  // The layout does not depend on the offsets' values: build once to learn
  // where the file ends.
  Bytes file = build(static_cast<uint32_t>(build(0).size()));
  file.insert(file.end(), strips[cut].begin(), strips[cut].begin() + static_cast<long>(keep));
  return file;
}

TEST(TifReadRows, AStripThatEndsEarlyFailsAndTheOtherStripsStillRead) {
  const Bytes pixels = Pixels(40 * 100, 6);
  for (uint16_t compression : {uint16_t{1}, kPackBits, kLzw}) {
    // Strip 2 holds rows 40 to 59. Its 30 bytes are less than a single uncompressed row.
    Reader reader(WithCutStrip(pixels, compression, 2, 30));
    EXPECT_TRUE(reader.Read(45, 1).empty()) << compression;
    // Rows 20 and 21 come from the intact strip 1, so the failure before must not stick. The read
    // of row 59 then shows that the damaged strip is not taken as loaded after its first failure.
    EXPECT_EQ(reader.Read(20, 2), RowsOf(pixels, 40, 20, 2)) << compression;
    EXPECT_TRUE(reader.Read(59, 1).empty()) << compression;
  }
}

// The picture of Picture{} with its tags changed by `edit`.
Bytes Edited(const Bytes& pixels, const std::function<void(TiffBuilder&, uint32_t)>& edit) {
  TiffBuilder builder;
  const uint32_t data = builder.Data(pixels);
  edit(builder.Ifd(), data);
  return builder.Build();
}

// Three strips of 40 rows x 40 bytes, 1600 bytes apart, the last with only 20 rows. Compression
// and StripByteCounts are left out, so that a case can add the one tag it is about.
void BaseTags(TiffBuilder& builder, uint32_t data) {
  builder.Long(kTifTagImageWidth, {40}).Long(kTifTagImageLength, {100}).Short(kTifTagBitsPerSample, {8});
  builder.Long(kTifTagStripOffsets, {data, data + 1600, data + 3200});
  builder.Long(kTifTagRowsPerStrip, {40});
}

struct RefusedCase {
  const char* name;
  std::function<void(TiffBuilder&, uint32_t)> edit;
};

TEST(TifOpenImage, RefusesPicturesItCannotReadSafely) {
  const Bytes pixels = Pixels(40 * 100, 7);
  const RefusedCase cases[] = {
      {"no width", [](TiffBuilder& b, uint32_t d) {
         b.Long(kTifTagImageLength, {100}).Long(kTifTagStripOffsets, {d});
       }},
      {"no StripOffsets", [](TiffBuilder& b, uint32_t) {
         b.Long(kTifTagImageWidth, {40}).Long(kTifTagImageLength, {100});
       }},
      {"width above 32767", [](TiffBuilder& b, uint32_t d) {
         b.Long(kTifTagImageWidth, {40000}).Long(kTifTagImageLength, {1}).Long(kTifTagStripOffsets, {d});
       }},
      {"zero height", [](TiffBuilder& b, uint32_t d) {
         b.Long(kTifTagImageWidth, {40}).Long(kTifTagImageLength, {0}).Long(kTifTagStripOffsets, {d});
       }},
      {"StripOffsets as BYTE", [](TiffBuilder& b, uint32_t) {
         b.Long(kTifTagImageWidth, {4}).Long(kTifTagImageLength, {1}).Entry(kTifTagStripOffsets, kTagByte, 1, {8});
       }},
      {"StripOffsets as RATIONAL", [](TiffBuilder& b, uint32_t d) {
         b.Long(kTifTagImageWidth, {4}).Long(kTifTagImageLength, {1}).Rational(kTifTagStripOffsets, d, 1);
       }},
      {"StripByteCounts as ASCII", [](TiffBuilder& b, uint32_t d) {
         BaseTags(b, d);
         b.Short(kTifTagCompression, {kPackBits}).Ascii(kTifTagStripByteCounts, "12");
       }},
      {"several compressed strips without StripByteCounts", [](TiffBuilder& b, uint32_t d) {
         BaseTags(b, d);
         // An uncompressed strip's size follows from its rows, but a packed one's does not, so the
         // counts cannot be worked out from the other tags.
         b.Short(kTifTagCompression, {kPackBits});
       }},
      {"planar configuration 2", [](TiffBuilder& b, uint32_t d) {
         BaseTags(b, d);
         // This configuration stores each sample in strips of its own, so one strip would not give
         // whole RGB rows.
         b.Short(kTifTagSamplesPerPixel, {3}).Short(kTifTagPlanarConfiguration, {2});
       }},
      {"LZW with predictor 3", [](TiffBuilder& b, uint32_t d) {
         BaseTags(b, d);
         b.Short(kTifTagCompression, {kLzw}).Short(kTifTagPredictor, {3}).Long(kTifTagStripByteCounts, {1, 1, 1});
       }},
      {"a strip above the strip-buffer bound", [](TiffBuilder& b, uint32_t d) {
         // A row takes 32767 x 3 = 98301 bytes, and 32000 of them make over 3 billion bytes for
         // one strip.
         b.Long(kTifTagImageWidth, {32767}).Long(kTifTagImageLength, {32767});
         b.Short(kTifTagBitsPerSample, {8, 8, 8}).Short(kTifTagCompression, {kPackBits});
         b.Long(kTifTagStripOffsets, {d, d}).Short(kTifTagSamplesPerPixel, {3});
         b.Long(kTifTagRowsPerStrip, {32000}).Long(kTifTagStripByteCounts, {1, 1});
       }},
      {"a huge StripOffsets count pointing nowhere", [](TiffBuilder& b, uint32_t) {
         b.Long(kTifTagImageWidth, {40}).Long(kTifTagImageLength, {100});
         // 0x40000000 values of 4 bytes are 2 to the power of 32 bytes, a size that becomes 0 in
         // 32-bit arithmetic.
         b.Entry(kTifTagStripOffsets, kTagLong, 0x40000000, {0xF0, 0xFF, 0xFF, 0x0F});
       }},
  };
  for (const RefusedCase& c : cases) {
    Reader reader(Edited(pixels, c.edit));
    EXPECT_EQ(TifOpenImage(reader.context, reader.stream.get(), 0, 0), 0) << c.name;
    // A read after the failed open must not get at the picture either.
    EXPECT_TRUE(reader.Read(0, 1).empty()) << c.name;
  }
}

TEST(TifReadRows, AStripIndexBeyondEitherTableFails) {
  const Bytes pixels = Pixels(40 * 100, 8);
  // Only the first 40 rows are packed. That is enough, as strip 0 is the only one whose read is
  // meant to succeed.
  const Bytes packed = PackBits(RowsOf(pixels, 40, 0, 40), 40);
  auto file = [&](std::vector<uint32_t> offsets, std::vector<uint32_t> counts, uint16_t compression) {
    TiffBuilder builder;
    const uint32_t data = builder.Data(compression == 1 ? pixels : packed);
    // The callers give offsets relative to the pixel data, whose place in the file is known only
    // now.
    for (uint32_t& offset : offsets)
      offset += data;
    builder.Ifd().Long(kTifTagImageWidth, {40}).Long(kTifTagImageLength, {100});
    builder.Short(kTifTagBitsPerSample, {8});
    builder.Short(kTifTagCompression, {compression}).Long(kTifTagStripOffsets, offsets);
    builder.Long(kTifTagRowsPerStrip, {40}).Long(kTifTagStripByteCounts, counts);
    return builder.Build();
  };
  // 100 rows in strips of 40 need three entries. With one offset, row 10 in strip 0 is readable
  // while row 50 in strip 1 has no entry.
  Reader shortOffsets(file({0}, {1600, 1600, 800}, 1));
  EXPECT_EQ(shortOffsets.Read(10, 1), RowsOf(pixels, 40, 10, 1));
  EXPECT_TRUE(shortOffsets.Read(50, 1).empty());
  const uint32_t size = static_cast<uint32_t>(packed.size());
  // The reverse: all three strips have an offset, but only the first has a byte count.
  Reader shortCounts(file({0, 0, 0}, {size}, kPackBits));
  EXPECT_EQ(shortCounts.Read(10, 1), RowsOf(pixels, 40, 10, 1));
  EXPECT_TRUE(shortCounts.Read(50, 1).empty());
}

struct SelectCase {
  const char* name;
  uint32_t type;
  uint32_t page;
  int width;  // the IFD taken, by its width; 0 for none
};

TEST(TifOpenImage, SelectsTheIfdBySubfileTypeAndPageNumber) {
  const Bytes row(64, 0);
  TiffBuilder builder;
  const uint32_t data = builder.Data(row);
  // Each IFD gets a width of its own, which later tells which one was opened. All share the same
  // data, since no rows are read here. Returning the builder lets a caller append a PageNumber.
  auto image = [&](uint32_t width) -> TiffBuilder& {
    return builder.Long(kTifTagImageWidth, {width}).Long(kTifTagImageLength, {1})
        .Long(kTifTagStripOffsets, {data});
  };
  builder.Ifd();
  image(10);  // no NewSubfileType: the full image
  builder.Ifd().Long(kTifTagNewSubfileType, {1});
  image(11);
  builder.Ifd().Long(kTifTagNewSubfileType, {4});
  image(12).Short(kTifTagPageNumber, {1, 0});
  builder.Ifd().Long(kTifTagNewSubfileType, {4});
  image(13).Short(kTifTagPageNumber, {2, 0});
  // This type has bit 0 set as well, as the reduced image of width 11 does, but it comes later in
  // the chain, and the reduced-image case expects width 11.
  builder.Ifd().Long(kTifTagNewSubfileType, {0x8001});
  image(14).Short(kTifTagPageNumber, {1, 0});
  auto file = tiftest::StreamOf(builder.Build());
  const SelectCase cases[] = {
      {"full image", kTifFullImage, 0, 10},
      {"reduced image after one without NewSubfileType", kTifReducedImage, 0, 11},
      {"mask 2 by its PageNumber", kTifMask, 2, 13},
      {"mask 1", kTifMask, 1, 12},
      {"mask 3 is missing", kTifMask, 3, 0},
      {"second image", kTifSecondImage, 1, 14},
  };
  for (const SelectCase& c : cases) {
    // A fresh context for each case, so no result depends on an image opened before.
    TifContext context;
    const int16_t opened = TifOpenImage(context, file.get(), c.type, c.page);
    EXPECT_EQ(opened, c.width ? 1 : 0) << c.name;
    if (opened) {
      EXPECT_EQ(context.reader.width, static_cast<uint32_t>(c.width)) << c.name;
    }
  }
}

TEST(TifOpenImage, ALonePageIsTheFullImageOfPageOne) {
  TiffBuilder builder;
  const uint32_t data = builder.Data(Bytes(8, 1));
  // Type 2 marks a page, and no IFD in this file is marked as a full image. The first PageNumber
  // value is the page, here 1.
  builder.Ifd().Long(kTifTagNewSubfileType, {2}).Long(kTifTagImageWidth, {8});
  builder.Long(kTifTagImageLength, {1}).Long(kTifTagStripOffsets, {data}).Short(kTifTagPageNumber, {1, 1});
  auto file = tiftest::StreamOf(builder.Build());
  TifContext context;
  // Page 0 does not match, so the lone page is not accepted for just any page number. The same
  // context then opens it with page 1, under either type.
  EXPECT_EQ(TifOpenImage(context, file.get(), kTifFullImage, 0), 0);
  EXPECT_EQ(TifOpenImage(context, file.get(), kTifFullImage, 1), 1);
  EXPECT_EQ(TifOpenImage(context, file.get(), kTifPage, 1), 1);
}

TEST(TifOpenImage, AChainThatLoopsEndsTheScan) {
  TiffBuilder builder;
  builder.Ifd().Long(kTifTagNewSubfileType, {1}).Long(kTifTagImageWidth, {8});
  builder.Ifd().Long(kTifTagNewSubfileType, {1}).Long(kTifTagImageWidth, {9});
  // Neither IFD matches the requests below, so only a limit on the scan itself can end it.
  builder.LoopTo(0);
  auto file = tiftest::StreamOf(builder.Build());
  TifContext context;
  EXPECT_EQ(TifOpenImage(context, file.get(), kTifPage, 3), 0);
  uint8_t row[16];
  // TifReadRows starts the same scan when it opens the image. The 16 bytes would hold a row of
  // either width, so the buffer is not what makes it fail.
  EXPECT_EQ(TifReadRows(context, file.get(), kTifMask, 0, 0, 1, row, sizeof row, 2), 0u);
}

}  // namespace
