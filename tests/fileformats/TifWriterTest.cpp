/*
 * Writes TIFF tags and rows into memory streams and checks the result, either by reading it back
 * through the tag and row functions or by comparing raw bytes. A test sets the tags first, because
 * the row calls carry no geometry of their own, then passes rows from the top down and finishes
 * with TifEndWrite, which settles the strip tables. Stream and context travel together through
 * these calls, so each case starts with a fresh pair. Refused calls are recognised by a result of
 * 0.
 */
#include "fileformats/tiff/TifWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "TifTesting.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifReader.h"

namespace {

using tiftest::Bytes;
using tiftest::TiffBuilder;

// Pairs an open, empty memory stream with the one context that its helpers pass along with it. A
// new object per case keeps the state of one picture out of the next.
struct NewFile {
  NewFile() { file.Open(kOpenCreate | kOpenReadWrite); }
  // The size is in bytes, not in values: three 16-bit BitsPerSample values are passed as 6. Type
  // and count are not passed at all, so they have to come from the tag and this size.
  int16_t Set(uint16_t tag, const void* data, uint32_t bytes) {
    return TifSetTag(context, &file, 0, tag, data, bytes, 0);
  }
  // The terminating zero belongs to an ASCII value and is counted, so a date of 19 characters is
  // passed as 20 bytes.
  int16_t SetText(uint16_t tag, const std::string& text) {
    return Set(tag, text.c_str(), static_cast<uint32_t>(text.size() + 1));
  }
  // Width, length and rows per strip go out as 4 bytes, the rest as 2. A value for one of the
  // other tags must therefore fit 16 bits; 32773 for PackBits still does.
  int16_t SetNumber(uint16_t tag, uint32_t value) {
    if (tag == kTifTagImageWidth || tag == kTifTagImageLength || tag == kTifTagRowsPerStrip)
      return Set(tag, &value, 4);
    const uint16_t shortValue = static_cast<uint16_t>(value);
    return Set(tag, &shortValue, 2);
  }
  // A missing tag is recorded as a failure but does not stop the test, so the returned entry means
  // something only if the search succeeded.
  TifEntry Entry(uint16_t tag) {
    TifEntry entry;
    EXPECT_EQ(TifFindTag(context, &file, 0, tag, entry, 0), 1) << tag;
    return entry;
  }
  // The buffer starts zeroed and only 255 of its 256 bytes are offered to the call, which leaves a
  // terminating zero in place.
  std::string Text(uint16_t tag) {
    char text[256] = {};
    TifGetTagValue(context, &file, 0, tag, text, sizeof text - 1, 0);
    return text;
  }
  MemoryFile file;
  TifContext context;
};

// Reads four bytes, least significant first; `at + 3` must lie inside the vector. The top byte is
// widened to unsigned before the shift, since 0x80 or more shifted by 24 would reach the sign bit
// of an int.
uint32_t Le32(const Bytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

TEST(TifSetTag, OnANewFileWritesTheHeaderTheValueAndANewIfd) {
  NewFile out;
  const std::string date = "2001:02:03 04:05:06";
  ASSERT_EQ(out.SetText(kTifTagDateTime, date), 1);
  const Bytes bytes = tiftest::ContentOf(out.file);
  // The header's IFD offset is 28: 8 header bytes plus the 20 bytes of the date with its zero.
  Bytes expected = {'I', 'I', 42, 0, 28, 0, 0, 0};
  expected.insert(expected.end(), date.begin(), date.end());
  expected.push_back(0);
  // Only DateTime was set, yet four entries are expected: the writer adds the other three when it
  // creates the IFD. The closing four zeros say that no further IFD follows.
  const Bytes ifd = {4, 0,                                      // entries
                     0xFE, 0, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0,     // NewSubfileType 0
                     0x11, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // StripOffsets, empty
                     0x17, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // StripByteCounts, empty
                     0x32, 1, 2, 0, 20, 0, 0, 0, 8, 0, 0, 0,    // DateTime at 8
                     0, 0, 0, 0};
  expected.insert(expected.end(), ifd.begin(), ifd.end());
  EXPECT_EQ(bytes, expected);
}

// The tags are set in the order 305, 270, 256, so a writer that merely appended entries would fail
// the order check at the end.
TEST(TifSetTag, KeepsEntriesInTagOrderAndPlacesValuesByLength) {
  NewFile out;
  ASSERT_EQ(out.SetText(kTifTagSoftware, "ab"), 1);  // fits in the entry
  ASSERT_EQ(out.SetText(kTifTagImageDescription, "first text"), 1);
  ASSERT_EQ(out.SetNumber(kTifTagImageWidth, 640), 1);
  const uint32_t firstPlace = TifEntryOffset(out.Entry(kTifTagImageDescription));
  ASSERT_EQ(out.SetText(kTifTagImageDescription, "FIRST TEXT"), 1);  // same length: in place
  EXPECT_EQ(TifEntryOffset(out.Entry(kTifTagImageDescription)), firstPlace);
  EXPECT_EQ(out.Text(kTifTagImageDescription), "FIRST TEXT");
  ASSERT_EQ(out.SetText(kTifTagImageDescription, "a longer text"), 1);  // moves to the end
  EXPECT_GT(TifEntryOffset(out.Entry(kTifTagImageDescription)), firstPlace);
  EXPECT_EQ(out.Text(kTifTagImageDescription), "a longer text");
  EXPECT_EQ(out.Text(kTifTagSoftware), "ab");

  TifIfdLocation location;
  ASSERT_EQ(TifFindIfd(out.context, &out.file, 0, location, 0), 1);
  TifIfd ifd;
  ASSERT_NE(TifReadIfd(out.context, &out.file, location.offset, ifd), 0u);
  std::vector<uint16_t> tags;
  for (const TifEntry& entry : ifd.entries)
    tags.push_back(entry.tag);
  // 254, 273 and 279 are the entries that a new IFD starts with; 256, 270 and 305 were set here.
  // These six give the 6 * 12 bytes in the size check below.
  EXPECT_EQ(tags, (std::vector<uint16_t>{254, 256, 270, 273, 279, 305}));
  // The IFD follows the values written for it and ends the file.
  EXPECT_EQ(location.offset + 2 + 6 * 12 + 4, out.file.GetSize());
}

TEST(TifSetTag, ATagTheWriterDoesNotListCanOnlyBeReplaced) {
  NewFile fresh;
  const uint16_t two = 2;
  EXPECT_EQ(fresh.Set(531, &two, 2), 0);  // YCbCrPositioning

  TiffBuilder builder;
  // The builder keeps entries in the order they are added, so they are given in ascending tag
  // order here.
  builder.Ifd().Long(kTifTagNewSubfileType, {0}).Short(531, {1});
  auto file = tiftest::StreamOf(builder.Build());
  TifContext context;
  ASSERT_EQ(TifSetTag(context, file.get(), 0, 531, &two, 2, 0), 1);
  TifEntry entry;
  ASSERT_EQ(TifFindTag(context, file.get(), 0, 531, entry, 0), 1);
  EXPECT_EQ(entry.type, kTagShort);
  EXPECT_EQ(TifEntryNumber(entry), 2u);
}

TEST(TifSetTag, AFailedWriteIsReported) {
  MemoryFile noBlock;  // refuses every write
  TifContext context;
  const uint32_t width = 5;
  EXPECT_EQ(TifSetTag(context, &noBlock, 0, kTifTagImageWidth, &width, 4, 0), 0);
}

// One row of the round-trip table. The numbers are stored unchanged as the values of the matching
// TIFF tags.
struct Layout {
  const char* name;
  uint16_t compression;
  uint16_t predictor;
  uint16_t samples;
  uint16_t bits;
  uint32_t width;
  // The picture's full length gives a single strip, a smaller number several.
  uint32_t rowsPerStrip;
};

// Alternates 11 bytes of a slowly rising value with 11 bytes of noise, so the coders meet both
// repeats and data that does not repeat. The seed is fixed, so a failure can be reproduced.
Bytes PixelsFor(const Layout& layout, size_t bytes, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes pixels(bytes);
  for (size_t i = 0; i < bytes; ++i)
    pixels[i] = (i / 11) % 2 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(i / 50);
  // For a width of 203 a row takes 26 bytes and the last one holds 3 pixels; the mask 0xFF << 5
  // keeps its top 3 bits (0xE0).
  if (layout.bits == 1 && layout.width % 8) {  // the fill bits of bilevel rows stay 0
    const size_t rowBytes = (layout.width + 7) / 8;
    for (size_t row = 0; row < bytes / rowBytes; ++row)
      pixels[row * rowBytes + rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - layout.width % 8));
  }
  return pixels;
}

// Writes a picture of 90 rows with the layout's tags, `rowsPerCall` rows a call
// (a strip a call when there are several), and reads it back.
TEST(TifWriteRows, RoundTripsEveryCompressionInOneOrSeveralStrips) {
  // Some strip heights do not divide 90: strips of 16 leave a last strip of 10 rows, strips of 7
  // one of 6.
  const Layout layouts[] = {
      {"uncompressed grey, one strip", 1, 1, 1, 8, 50, 90},
      {"uncompressed RGB, strips of 16", 1, 1, 3, 8, 33, 16},
      {"bilevel MH, one strip", 2, 1, 1, 1, 203, 90},
      {"bilevel MH with EOLs, strips of 10", 3, 1, 1, 1, 64, 10},
      {"bilevel MH with EOLs, one strip", 3, 1, 1, 1, 77, 90},
      {"LZW grey, strips of 30", 5, 1, 1, 8, 70, 30},
      {"LZW RGB with predictor, strips of 7", 5, 2, 3, 8, 21, 7},
      {"PackBits grey, one strip", 32773, 1, 1, 8, 120, 90},
      {"PackBits RGB, strips of 45", 32773, 1, 3, 8, 40, 45},
  };
  constexpr uint32_t kLength = 90;
  for (const Layout& layout : layouts) {
    const uint32_t rowBytes = (layout.width * layout.samples * layout.bits + 7) / 8;
    const Bytes pixels = PixelsFor(layout, size_t{rowBytes} * kLength, layout.width);
    NewFile out;
    out.SetNumber(kTifTagImageWidth, layout.width);
    out.SetNumber(kTifTagImageLength, kLength);
    const std::vector<uint16_t> bits(layout.samples, layout.bits);
    out.Set(kTifTagBitsPerSample, bits.data(), static_cast<uint32_t>(bits.size() * 2));
    out.SetNumber(kTifTagCompression, layout.compression);
    out.SetNumber(kTifTagSamplesPerPixel, layout.samples);
    out.SetNumber(kTifTagRowsPerStrip, layout.rowsPerStrip);
    if (layout.predictor != 1)
      out.SetNumber(kTifTagPredictor, layout.predictor);
    // With several strips a call must carry a whole strip. A single strip is instead built up over
    // calls of 25, 25, 25 and 15 rows.
    const uint32_t step = layout.rowsPerStrip < kLength ? layout.rowsPerStrip : 25;
    for (uint32_t row = 0; row < kLength; row += step) {
      const uint32_t rows = std::min(step, kLength - row);
      ASSERT_EQ(TifWriteRows(out.context, &out.file, 0, 0, row, rows,
                             pixels.data() + size_t{row} * rowBytes, 0),
                rows)
          << layout.name << " row " << row;
    }
    ASSERT_EQ(TifEndWrite(out.context, &out.file), 1) << layout.name;

    // A fresh context makes the reader find everything in the stream instead of in state left by
    // the writer.
    TifContext in;
    Bytes back(pixels.size());
    for (uint32_t row = 0; row < kLength; ++row)
      ASSERT_EQ(TifReadRows(in, &out.file, 0, 0, row, 1, back.data() + size_t{row} * rowBytes,
                            rowBytes, 0),
                1u)
          << layout.name << " row " << row;
    EXPECT_EQ(back, pixels) << layout.name;
  }
}

// Five rows of 10 bytes in strips of two rows give strips of 20, 20 and 10 bytes.
TEST(TifEndWrite, PutsTheStripTablesAfterTheStrips) {
  NewFile out;
  out.SetNumber(kTifTagImageWidth, 10);
  out.SetNumber(kTifTagImageLength, 5);
  out.SetNumber(kTifTagRowsPerStrip, 2);
  const uint16_t bits = 8;
  out.Set(kTifTagBitsPerSample, &bits, 2);
  const Bytes rows(50, 0x42);
  // Taken after the last tag is set, because the strips are appended at the end the file has then.
  const uint32_t stripsStart = static_cast<uint32_t>(out.file.GetSize());
  for (uint32_t row = 0; row < 5; row += 2)
    ASSERT_EQ(TifWriteRows(out.context, &out.file, 0, 0, row, std::min(2u, 5 - row),
                           rows.data(), 0),
              std::min(2u, 5 - row));
  ASSERT_EQ(TifEndWrite(out.context, &out.file), 1);
  const Bytes bytes = tiftest::ContentOf(out.file);
  // 50 bytes of rows are followed by two tables of three 4-byte values: offsets at +50, byte
  // counts at +62.
  ASSERT_EQ(bytes.size(), stripsStart + 50u + 12 + 12);
  const TifEntry offsets = out.Entry(kTifTagStripOffsets);
  const TifEntry counts = out.Entry(kTifTagStripByteCounts);
  EXPECT_EQ(offsets.count, 3u);
  EXPECT_EQ(TifEntryOffset(offsets), stripsStart + 50);
  EXPECT_EQ(TifEntryOffset(counts), stripsStart + 62);
  for (uint32_t strip = 0; strip < 3; ++strip) {
    EXPECT_EQ(Le32(bytes, stripsStart + 50 + 4 * strip), stripsStart + 20 * strip);
    EXPECT_EQ(Le32(bytes, stripsStart + 62 + 4 * strip), strip < 2 ? 20u : 10u);
  }
}

// Random bytes grow under LZW, whose codes take at least 9 bits, so 65000 bytes of input, still
// within the limit of one call, become a strip whose length needs more than 16 bits.
TEST(TifWriteRows, AStripAbove65535BytesRecordsItsFullCount) {
  NewFile out;
  out.SetNumber(kTifTagImageWidth, 6500);
  out.SetNumber(kTifTagImageLength, 10);
  out.SetNumber(kTifTagCompression, 5);
  const uint16_t bits = 8;
  out.Set(kTifTagBitsPerSample, &bits, 2);
  Bytes noise(65000);
  std::mt19937 random(9);
  for (uint8_t& byte : noise)
    byte = static_cast<uint8_t>(random());
  ASSERT_EQ(TifWriteRows(out.context, &out.file, 0, 0, 0, 10, noise.data(), 0), 10u);
  ASSERT_EQ(TifEndWrite(out.context, &out.file), 1);
  const TifEntry counts = out.Entry(kTifTagStripByteCounts);
  EXPECT_EQ(counts.count, 1u);
  // With a count of 1 the value sits in the entry itself, so the offset field read here is the
  // byte count. The next check relies on the same for the strip's offset: the strip ends the file.
  EXPECT_GT(TifEntryOffset(counts), 65535u);
  EXPECT_EQ(TifEntryOffset(out.Entry(kTifTagStripOffsets)) + TifEntryOffset(counts),
            out.file.GetSize());
}

TEST(TifWriteRows, RefusesRowsOutOfOrderAndCallsAbove65535Bytes) {
  // Three samples of 8 bits make a row three times the width in bytes: 30 for a width of 10.
  auto begin = [](NewFile& out, uint32_t width, uint32_t rowsPerStrip) {
    out.SetNumber(kTifTagImageWidth, width);
    out.SetNumber(kTifTagImageLength, 20);
    out.SetNumber(kTifTagRowsPerStrip, rowsPerStrip);
    const uint16_t bits[3] = {8, 8, 8};
    out.Set(kTifTagBitsPerSample, bits, 6);
    out.SetNumber(kTifTagSamplesPerPixel, 3);
  };
  const Bytes rows(200000, 1);
  {
    NewFile out;  // a row of 66000 bytes
    begin(out, 22000, 20);
    EXPECT_EQ(TifWriteRows(out.context, &out.file, 0, 0, 0, 1, rows.data(), 0), 0u);
  }
  {
    // Rows 5 to 9 form a whole strip, but rows 0 to 4 have not been written yet.
    NewFile out;
    begin(out, 10, 5);
    EXPECT_EQ(TifWriteRows(out.context, &out.file, 0, 0, 5, 5, rows.data(), 0), 0u);
  }
  {
    NewFile out;
    begin(out, 10, 5);
    ASSERT_EQ(TifWriteRows(out.context, &out.file, 0, 0, 0, 3, rows.data(), 0), 3u);
    // A strip a call: the next strip starts at row 5, not 3.
    EXPECT_EQ(TifWriteRows(out.context, &out.file, 0, 0, 3, 2, rows.data(), 0), 0u);
  }
  {
    // Six rows would run past the first strip of five.
    NewFile out;
    begin(out, 10, 5);
    EXPECT_EQ(TifWriteRows(out.context, &out.file, 0, 0, 0, 6, rows.data(), 0), 0u);
  }
}

}  // namespace
