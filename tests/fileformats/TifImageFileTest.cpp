/*
 * Runs the TIFF document class through writing, reading and refusing, and compares the outcome
 * with exact bytes, tag values and error reasons. Writing tests build a picture, store it with
 * Save in a temporary folder, then look at the tags through FileOf or read the picture back with
 * LoadFile. Reading tests assemble a file byte by byte with TiffBuilder, bind it as a stream and
 * pass it to Load or straight to ReadImage. A file must be bound with SetFile before anything is
 * read or written, and it must outlive those calls. Failures come back as status 7, with the cause
 * kept in the object for GetLastError and GetErrorReason.
 */
#include "fileformats/tiff/SDXTIFFImageDocFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TifTesting.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "fileformats/tiff/TifDirectory.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/PathName.h"

namespace {

using tiftest::Bytes;
using tiftest::Colours;
using tiftest::Picture;
using tiftest::TiffBuilder;

// The stride depends on type, width and format together. The expectations below count on rows
// without padding: three bilevel pixels take one byte, two RGB pixels take six.
int64_t RowBytesOf(const Image& image) {
  return imagecore::RowBytes(image.Type(), image.Width(), image.Format());
}

// Fetches the whole picture with one ReadRect into a buffer of stride times height, so two
// pictures can be compared as plain byte vectors. A failed read is recorded as a test failure but
// does not stop the caller.
Bytes PixelsOf(Image& image) {
  const int64_t rowBytes = RowBytesOf(image);
  // Both factors are widened before they are multiplied, so the product is formed in size_t. A 640
  // x 480 RGB picture needs 1920 * 480 = 921600 bytes.
  Bytes pixels(size_t(rowBytes) * size_t(image.Height()));
  EXPECT_EQ(image.ReadRect(pixels.data(), static_cast<int32_t>(rowBytes), image.Bounds(), 0, 1),
            kStatusOk);
  return pixels;
}

// Binds the file and the image's information first, because WriteImage gets neither the file nor
// its path as an argument. The DiskFile ends with this call, so afterwards callers ask the object
// for its last error at most and open the path anew to see what was written.
int32_t Save(const std::string& path, Image& image, SDXTiffImageDocFile& tiff) {
  DiskFile file{PathName(path.c_str())};
  tiff.SetFile(&file);
  tiff.SetImageInfo(&image);
  return tiff.WriteImage(image, nullptr);
}

// Reads the bound file into a new image of the kind it reports.
std::unique_ptr<GlobalMemoryImage> Load(SDXTiffImageDocFile& tiff, int32_t* status = nullptr) {
  // ReadInfo has to come first: the kind, size and palette passed to Create below are what it
  // found in the file.
  if (tiff.ReadInfo(nullptr) != kStatusOk)
    return nullptr;
  auto image = std::make_unique<GlobalMemoryImage>();
  // The colour kind the reader reports is used directly as an ImageType, so the two numberings
  // must stay in step.
  if (image->Create(static_cast<ImageType>(tiff.GetColorKind()), tiff.GetWidth(), tiff.GetHeight(),
                    tiff.GetPalette()) != kStatusOk)
    return nullptr;
  // The status is handed out from here on only. If ReadInfo or Create fails, the function has
  // already returned null and left the caller's variable untouched.
  const int32_t result = tiff.ReadImage(*image, nullptr);
  if (status)
    *status = result;
  // The explicit move is needed because an operand of ?: is not moved from implicitly the way a
  // plainly returned local is, and a unique_ptr cannot be copied.
  return result == kStatusOk ? std::move(image) : nullptr;
}

// For files on disk that are read once. The file is declared before the reader and so is destroyed
// after it, and the returned image must not depend on either of them.
std::unique_ptr<GlobalMemoryImage> LoadFile(const std::string& path) {
  DiskFile file{PathName(path.c_str())};
  SDXTiffImageDocFile tiff;
  tiff.SetFile(&file);
  return Load(tiff);
}

// One picture to write and read back. A paletteCount of 0 means that no palette is passed to
// Picture.
struct RoundTripCase {
  const char* name;
  ImageType type;
  int16_t width;
  int16_t height;
  int paletteCount;
};

TEST(TifImageFile, RoundTripsEveryWrittenKindPixelForPixel) {
  // The sizes are picked for their edges: 203 bilevel pixels do not fill a whole number of bytes,
  // 33 is an odd row length, and the single RGB pixel is the smallest picture there is.
  const RoundTripCase cases[] = {
      {"bilevel", kImageBilevel, 203, 97, 0},
      {"grey", kImageGrey, 300, 250, 0},
      {"palette of 256", kImagePalette, 120, 90, 256},
      {"palette of 16", kImagePalette, 33, 20, 16},
      {"RGB", kImageRgb, 640, 480, 0},
      {"RGB of one pixel", kImageRgb, 1, 1, 0},
  };
  TempFolder folder;
  for (const RoundTripCase& c : cases) {
    // Kinds without a palette still build one of a single colour here, but the next line passes
    // null for them, so it goes unused.
    const Palette palette = Colours(c.paletteCount ? c.paletteCount : 1);
    auto picture = Picture(c.type, c.width, c.height, c.paletteCount ? &palette : nullptr);
    // The name is the same for each case, so all but the first also replace an existing,
    // differently sized file. Leftover bytes of a longer predecessor must not disturb the reading.
    const std::string path = folder / "picture.tif";
    SDXTiffImageDocFile writer;
    ASSERT_EQ(Save(path, *picture, writer), kStatusOk) << c.name;
    auto back = LoadFile(path);
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->Type(), c.type) << c.name;
    EXPECT_EQ(PixelsOf(*back), PixelsOf(*picture)) << c.name;
    if (c.paletteCount) {
      // The ColorMap always holds 256 entries; the first ones are the palette's.
      ASSERT_NE(back->GetPalette(), nullptr);
      // Entry 5 exists in both palette cases, the one of 16 colours and the one of 256.
      EXPECT_EQ(back->GetPalette()->Entry(5), palette.Entry(5)) << c.name;
    }
  }
}

// Holds a written file open for reading during its own lifetime and looks up tags through the TIFF
// module's functions instead of the class under test. An error shared by the writer and reader of
// that class would pass a round trip but shows up here.
struct FileOf {
  explicit FileOf(const std::string& path) : file(PathName(path.c_str())) {
    file.Open(kOpenRead);
  }
  ~FileOf() { file.Close(false); }
  // A missing tag is recorded as a failure with its number, and 0 is returned so the test can go
  // on.
  uint32_t Number(uint16_t tag) {
    uint32_t value = 0;
    EXPECT_TRUE(TifGetTagNumber(context, &file, 0, tag, value, 0)) << tag;
    return value;
  }
  // TifFindTag answers 1 when the tag was found. The entry gives type, count and offset, not the
  // values themselves when they lie elsewhere in the file.
  TifEntry Entry(uint16_t tag) {
    TifEntry entry;
    EXPECT_EQ(TifFindTag(context, &file, 0, tag, entry, 0), 1) << tag;
    return entry;
  }
  // Asks for the size first and then fills a buffer of exactly that length. An absent tag has size
  // 0 and so gives an empty vector. The bytes of a SHORT come low byte first, as the BitsPerSample
  // check below expects.
  Bytes Values(uint16_t tag) {
    Bytes values(TifTagByteSize(context, &file, 0, tag, 0));
    TifGetTagValue(context, &file, 0, tag, values.data(), values.size(), 0);
    return values;
  }
  DiskFile file;
  TifContext context;
};

TEST(TifImageFile, WritesAnRgbPictureInStripsOfAtMost32KB) {
  TempFolder folder;
  const std::string path = folder / "rgb.tif";
  auto picture = Picture(kImageRgb, 640, 480);
  SDXTiffImageDocFile writer;
  ASSERT_EQ(Save(path, *picture, writer), kStatusOk);
  FileOf file(path);
  // A strip takes as many whole rows as fit into 32768 bytes. A row is 640 * 3 = 1920 bytes, and
  // 17 rows make 32640, while 18 would make 34560.
  EXPECT_EQ(file.Number(kTifTagRowsPerStrip), 17u);  // 32768 / 1920
  // In TIFF, compression 1 means stored as is, and photometric 2 below means RGB.
  EXPECT_EQ(file.Number(kTifTagCompression), 1u);
  EXPECT_EQ(file.Number(kTifTagPhotometric), 2u);
  EXPECT_EQ(file.Values(kTifTagBitsPerSample), (Bytes{8, 0, 8, 0, 8, 0}));
  const TifEntry counts = file.Entry(kTifTagStripByteCounts);
  // 480 rows at 17 a strip fill 28 strips with 476 rows, which leaves 4 rows for a 29th.
  EXPECT_EQ(counts.count, 29u);
  const Bytes values = file.Values(kTifTagStripByteCounts);
  // Each count is a four-byte LONG, so the last one starts at byte 4 * 28 = 112. Its value 7680 is
  // split into the low byte 0 and the high byte 30.
  EXPECT_EQ(values[4 * 28], 4 * 1920 % 256);  // the last strip holds 4 rows
  EXPECT_EQ(values[4 * 28 + 1], 4 * 1920 / 256);
  // Header, tags, strips, then the two strip tables end the file.
  EXPECT_EQ(TifEntryOffset(counts) + 29 * 4, file.file.GetSize());
}

TEST(TifImageFile, WritesAColorMapOf256EntriesForAnyPalette) {
  TempFolder folder;
  // 16 colours are far fewer than the indexes an 8-bit pixel can hold, so the writer has to fill
  // up the rest of the map.
  const Palette palette = Colours(16);
  auto picture = Picture(kImagePalette, 10, 10, &palette);
  SDXTiffImageDocFile writer;
  ASSERT_EQ(Save(folder / "palette.tif", *picture, writer), kStatusOk);
  FileOf file(folder / "palette.tif");
  const TifEntry map = file.Entry(kTifTagColorMap);
  EXPECT_EQ(map.type, kTagShort);
  // A TIFF ColorMap for 8-bit indexes has 256 values for each of red, green and blue, 3 * 256 =
  // 768 in all. Photometric 3 below marks the pixels as indexes into it.
  EXPECT_EQ(map.count, 768u);
  EXPECT_EQ(file.Number(kTifTagPhotometric), 3u);
}

TEST(TifImageFile, TheCaptionGivesSoftwareAnEvenLength) {
  TempFolder folder;
  auto picture = Picture(kImageGrey, 4, 4);
  for (const char* caption : {"Snapdeck", "Snap"}) {
    // The caption is state of the whole program, not of the writer, and ends up as the file's
    // Software text. It is set before each Save and emptied after the loop so that other tests do
    // not inherit it.
    imagecore::SetAppCaption(caption);
    SDXTiffImageDocFile writer;
    ASSERT_EQ(Save(folder / "grey.tif", *picture, writer), kStatusOk);
    FileOf file(folder / "grey.tif");
    Bytes expected(caption, caption + std::strlen(caption));
    // The text gets its closing zero and, where the length would then be odd, one more. "Snapdeck"
    // has 8 letters and becomes 10 bytes, "Snap" has 4 and becomes 6.
    expected.resize(expected.size() + (expected.size() % 2 ? 1 : 2), 0);
    EXPECT_EQ(file.Values(kTifTagSoftware), expected) << caption;
  }
  imagecore::SetAppCaption("");
}

// Public readers warn on an empty Software text and on values at odd offsets.
TEST(TifImageFile, WritesNoEmptySoftwareAndEveryValueOnAWordBoundary) {
  TempFolder folder;
  imagecore::SetAppCaption("");
  // By the 32768-byte rule a strip takes 6553 rows of 5 bytes, which is 32765 bytes. The second
  // strip has the remaining 447 rows, 2235 bytes, so both lengths are odd and whatever follows
  // them needs a filler byte.
  auto picture = Picture(kImageGrey, 5, 7000);  // odd strips, several of them
  SDXTiffImageDocFile writer;
  // The counts include the closing zero. Lengths 5 and 7 are odd and 6 is even, so the values
  // stored after each other meet both situations.
  writer.SetProperty(kPropImageDescription, kTagAscii, 5, "Tree", 0);
  writer.SetProperty(kPropMake, kTagAscii, 7, "Corvan", 0);
  writer.SetProperty(kPropModel, kTagAscii, 6, "Lumet", 0);
  ASSERT_EQ(Save(folder / "odd.tif", *picture, writer), kStatusOk);
  FileOf file(folder / "odd.tif");
  // Size 0 stands for an absent tag: with an empty caption the Software entry is left out, not
  // written with an empty text.
  EXPECT_EQ(TifTagByteSize(file.context, &file.file, 0, kTifTagSoftware, 0), 0u);
  TifIfdLocation location;
  ASSERT_EQ(TifFindIfd(file.context, &file.file, 0, location, 0), 1);
  EXPECT_EQ(location.offset % 2, 0u);
  TifIfd ifd;
  ASSERT_NE(TifReadIfd(file.context, &file.file, location.offset, ifd), 0u);
  // Makes sure the picture really was split. With one strip its offset would sit inside the entry
  // and the loop below would not cover the strip tables.
  EXPECT_GT(file.Entry(kTifTagStripOffsets).count, 1u);
  for (const TifEntry& entry : ifd.entries) {
    // Values of up to 4 bytes are kept in the directory entry itself, where the offset field is no
    // file position. Only longer ones have an address that can be checked.
    if (TifEntryByteSize(entry) > 4) {
      EXPECT_EQ(TifEntryOffset(entry) % 2, 0u) << "tag " << entry.tag;
    }
  }
}

// The pixels are stored as they are, so the orientation the picture was
// taken in must travel with them.
TEST(TifImageFile, WritesAndReadsTheOrientationThePropertySetHolds) {
  TempFolder folder;
  auto picture = Picture(kImageRgb, 6, 4);
  // The loop variable is a uint16_t although the braces hold ints, because its address goes to
  // SetProperty as a kTagShort and must point to a two-byte value. 1 is the upright picture; 6 and
  // 8 are quarter turns.
  for (const uint16_t orientation : {1, 6, 8}) {
    SDXTiffImageDocFile writer;
    writer.SetProperty(kPropOrientation, kTagShort, 1, &orientation, 0);
    ASSERT_EQ(Save(folder / "turned.tif", *picture, writer), kStatusOk);
    FileOf file(folder / "turned.tif");
    EXPECT_EQ(file.Number(kTifTagOrientation), orientation);
    DiskFile disk{PathName((folder / "turned.tif").c_str())};
    SDXTiffImageDocFile reader;
    reader.SetFile(&disk);
    ASSERT_EQ(reader.ReadInfo(nullptr), kStatusOk);
    // 0 is not a valid orientation, so a GetInteger that leaves the variable alone fails the
    // comparison.
    uint32_t read = 0;
    ASSERT_NE(reader.GetProperty(kPropOrientation), nullptr);
    reader.GetProperty(kPropOrientation)->GetInteger(read);
    EXPECT_EQ(read, orientation);
  }
  // Without the property the tag is left out altogether, instead of being written with the upright
  // value 1.
  SDXTiffImageDocFile plain;
  ASSERT_EQ(Save(folder / "plain.tif", *picture, plain), kStatusOk);
  FileOf file(folder / "plain.tif");
  EXPECT_EQ(TifTagByteSize(file.context, &file.file, 0, kTifTagOrientation, 0), 0u);
}

TEST(TifImageFile, TextPropertiesTravelThroughTheFile) {
  TempFolder folder;
  auto picture = Picture(kImageGrey, 4, 4);
  SDXTiffImageDocFile writer;
  const char description[] = "A test picture";
  const char make[] = "Corvane";
  const char date[] = "2001:02:03 04:05:06";
  // sizeof works here because the texts are arrays, not pointers; it includes the closing zero
  // that an ASCII value counts as part of its length.
  writer.SetProperty(kPropImageDescription, kTagAscii, sizeof description, description, 0);
  writer.SetProperty(kPropMake, kTagAscii, sizeof make, make, 0);
  // A count of 1 is just the closing zero, and the reader below must find no Model at all.
  writer.SetProperty(kPropModel, kTagAscii, 1, "", 0);  // empty: not written
  writer.SetProperty(kPropDateTimeOriginal, kTagAscii, sizeof date, date, 0);
  ASSERT_NE(writer.GetProperty(kPropDateTime), nullptr);  // kept as DateTime
  ASSERT_EQ(Save(folder / "text.tif", *picture, writer), kStatusOk);

  DiskFile file{PathName((folder / "text.tif").c_str())};
  SDXTiffImageDocFile reader;
  reader.SetFile(&file);
  ASSERT_TRUE(Load(reader));
  ASSERT_NE(reader.GetProperty(kPropImageDescription), nullptr);
  EXPECT_STREQ(reader.GetProperty(kPropImageDescription)->AsciiText(), description);
  EXPECT_STREQ(reader.GetProperty(kPropMake)->AsciiText(), make);
  EXPECT_EQ(reader.GetProperty(kPropModel), nullptr);
  // The date is asked for by the key it was set with. The writer also answers to DateTime, so the
  // change of key must not make the date unreachable after reading.
  EXPECT_STREQ(reader.GetProperty(kPropDateTimeOriginal)->AsciiText(), date);
}

TEST(TifImageFile, ARowAbove65535BytesIsRefusedAndTheOldFileKept) {
  TempFolder folder;
  const std::string path = folder / "wide.tif";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Save opens the same path.
  std::ofstream(path) << "old";
  // 22000 RGB pixels make a row of 66000 bytes, just above the 65535 limit. The refusal has to
  // come before the target file is truncated, or the old content checked below would be lost.
  auto picture = Picture(kImageRgb, 22000, 2);
  SDXTiffImageDocFile writer;
  EXPECT_EQ(Save(path, *picture, writer), 7);
  EXPECT_EQ(writer.GetLastError(), kImageErrorUnsupported);
  EXPECT_EQ(ReadWholeFile(path), "old");
}

// A one-strip uncompressed picture of the given tags and stored rows.
Bytes Tiff(const Bytes& rows, uint32_t width, uint32_t height,
           const std::function<void(TiffBuilder&)>& tags, bool bigEndian = false) {
  // The pixel data goes in first because its position is needed for StripOffsets. The caller's
  // tags are added before the strip entries, so a case can place a StripOffsets of its own ahead
  // of the one written here. RowsPerStrip is not given, which by the TIFF rules means a single
  // strip.
  TiffBuilder builder(bigEndian);
  const uint32_t data = builder.Data(rows);
  builder.Ifd().Long(kTifTagImageWidth, {width}).Long(kTifTagImageLength, {height});
  tags(builder);
  builder.Long(kTifTagStripOffsets, {data}).Long(kTifTagStripByteCounts, {uint32_t(rows.size())});
  return builder.Build();
}

// A stored layout with the image kind and the unpadded pixel bytes that reading it must give.
struct ReadCase {
  const char* name;
  Bytes file;
  ImageType kind;
  Bytes pixels;
};

TEST(TifImageFile, DeliversStoredLayoutsAsTheImageKinds) {
  // The expected bytes follow from the stored ones. WhiteIsZero turns v into 255 - v, so 10
  // becomes 245. The 4-bit row 0x0F 0x80 holds 0, 15 and 8 plus a padding half, which gives 0, 255
  // and 136. In the bilevel row 0xA0 the top three bits 1, 0, 1 are the pixels.
  const ReadCase cases[] = {
      {"big-endian WhiteIsZero grey is inverted",
       Tiff({0, 255, 10}, 3, 1, [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {0}); }, true),
       kImageGrey, {255, 0, 245}},
      {"grey without Photometric is WhiteIsZero",
       Tiff({0, 255}, 2, 1, [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}); }),
       kImageGrey, {255, 0}},
      {"4-bit grey becomes v x 17",
       Tiff({0x0F, 0x80}, 3, 1, [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {4}).Short(kTifTagPhotometric, {1}); }),
       kImageGrey, {0, 255, 136}},
      {"RGBA drops the fourth sample",
       Tiff({1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, [](TiffBuilder& b) {
         // Each pixel takes four bytes in the file and three in the image, so the reader must step
         // over 4 and 8 without letting the second pixel slip.
         b.Short(kTifTagBitsPerSample, {8, 8, 8, 8}).Short(kTifTagPhotometric, {2}).Short(kTifTagSamplesPerPixel, {4});
       }),
       kImageRgb, {1, 2, 3, 5, 6, 7}},
      {"RGB without Photometric is RGB",
       Tiff({9, 8, 7}, 1, 1, [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8, 8, 8}).Short(kTifTagSamplesPerPixel, {3}); }),
       kImageRgb, {9, 8, 7}},
      {"bilevel BlackIsZero keeps set bits white",
       Tiff({0xA0}, 3, 1, [](TiffBuilder& b) { b.Short(kTifTagPhotometric, {1}); }),
       kImageBilevel, {0xA0}},
      {"a lone page of page number 1",
       Tiff({1, 2}, 2, 1, [](TiffBuilder& b) {
         // TIFF counts pages from 0, so a single page would normally carry number 0. The reader
         // must still take this one as the main picture.
         b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {1}).Short(kTifTagPageNumber, {1, 1});
       }),
       kImageGrey, {1, 2}},
  };
  for (const ReadCase& c : cases) {
    auto stream = tiftest::StreamOf(c.file);
    SDXTiffImageDocFile tiff;
    tiff.SetFile(stream.get());
    auto image = Load(tiff);
    ASSERT_TRUE(image) << c.name << ": error " << tiff.GetLastError();
    EXPECT_EQ(image->Type(), c.kind) << c.name;
    EXPECT_EQ(PixelsOf(*image), c.pixels) << c.name;
  }
}

TEST(TifImageFile, AFourBitPaletteBecomesEightBitIndexes) {
  // The map has three runs of 16 values: all reds, then all greens, then all blues. Index 5 is
  // therefore the red of entry 5, and its high byte 0xFF is what the 8-bit palette keeps.
  std::vector<uint16_t> map(48, 0);
  map[5] = 0xFF00;  // red of entry 5
  TiffBuilder builder;
  // The half bytes are 5, 10, 15 and a padding 0. They must come out as plain indexes, not
  // multiplied by 17 as 4-bit grey is.
  const uint32_t data = builder.Data({0x5A, 0xF0});
  builder.Ifd().Long(kTifTagImageWidth, {3}).Long(kTifTagImageLength, {1});
  builder.Short(kTifTagBitsPerSample, {4}).Short(kTifTagPhotometric, {3});
  // No StripByteCounts is put in, so the reader has to manage with the size the picture calls for.
  builder.Long(kTifTagStripOffsets, {data}).Short(kTifTagColorMap, map);
  auto stream = tiftest::StreamOf(builder.Build());
  SDXTiffImageDocFile tiff;
  tiff.SetFile(stream.get());
  auto image = Load(tiff);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Type(), kImagePalette);
  EXPECT_EQ(PixelsOf(*image), (Bytes{5, 10, 15}));
  ASSERT_EQ(tiff.GetPalette()->Count(), 16);
  EXPECT_EQ(tiff.GetPalette()->Entry(5).red, 0xFF);
}

// One file the reader must turn down, described by the tags that differ from a plain picture. The
// size of 4 x 4 is replaced only where the refusal depends on it.
struct RefusedCase {
  const char* name;
  std::function<void(TiffBuilder&)> tags;
  int32_t error;
  const char* reason;  // what GetErrorReason names
  uint32_t width = 4;
  uint32_t height = 4;
};

TEST(TifImageFile, RefusesWhatItCannotReadWithTheRightErrorAndReason) {
  const RefusedCase cases[] = {
      {"Compression 3", [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagCompression, {3}); }, kImageErrorUnsupported, "compression 3 is not"},
      {"Compression 6", [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagCompression, {6}); }, kImageErrorUnsupported, "compression 6 is not"},
      {"grey with alpha", [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8, 8}).Short(kTifTagSamplesPerPixel, {2}); }, kImageErrorUnsupported, "pixels of 2 samples"},
      {"16 bits a sample", [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {16}); }, kImageErrorUnsupported, "samples of 16 bits"},
      {"YCbCr", [](TiffBuilder& b) {
         // Three samples of 8 bits are otherwise readable as RGB, so the photometric value alone
         // causes the refusal.
         b.Short(kTifTagBitsPerSample, {8, 8, 8}).Short(kTifTagPhotometric, {6}).Short(kTifTagSamplesPerPixel, {3});
       }, kImageErrorUnsupported, "photometric interpretation 6"},
      {"planar configuration 2", [](TiffBuilder& b) {
         b.Short(kTifTagBitsPerSample, {8, 8, 8}).Short(kTifTagSamplesPerPixel, {3}).Short(kTifTagPlanarConfiguration, {2});
       }, kImageErrorUnsupported, "separate planes"},
      {"CIELab", [](TiffBuilder& b) {
         b.Short(kTifTagBitsPerSample, {8, 8, 8}).Short(kTifTagPhotometric, {8}).Short(kTifTagSamplesPerPixel, {3});
       }, kImageErrorUnsupported, "photometric interpretation 8"},
      {"five samples", [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagSamplesPerPixel, {5}); }, kImageErrorUnsupported, "pixels of 5 samples"},
      {"2 bits a sample", [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {2}); }, kImageErrorUnsupported, "samples of 2 bits"},
      {"CMYK", [](TiffBuilder& b) {
         // Four 8-bit samples are accepted when the photometric value is 2, with the fourth
         // dropped. The check must therefore look at the colour model and not just at the number
         // of samples.
         b.Short(kTifTagBitsPerSample, {8, 8, 8, 8}).Short(kTifTagPhotometric, {5}).Short(kTifTagSamplesPerPixel, {4});
       }, kImageErrorUnsupported, "photometric interpretation 5"},
      {"a palette without ColorMap", [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {3}); }, kImageErrorBadFile, "no complete ColorMap"},
      {"Deflate", [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagCompression, {8}); }, kImageErrorUnsupported, "compression 8 is not"},
      {"tiles", [](TiffBuilder& b) {
         // Tiff adds its strip entries here as well, so the tile tags must lead to the refusal
         // even when strips are present.
         b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagTileWidth, {16}).Short(323, {16}).Long(kTifTagTileOffsets, {8});
       }, kImageErrorUnsupported, "in tiles"},
      {"a single LZW strip over 256 KB", [](TiffBuilder& b) {
         // The limit goes by the unpacked size: 400 * 300 * 3 = 360000 bytes exceed 262144,
         // although just 64 bytes are stored.
         b.Short(kTifTagBitsPerSample, {8, 8, 8}).Short(kTifTagSamplesPerPixel, {3}).Short(kTifTagCompression, {5});
       }, kImageErrorUnsupported, "one LZW strip over 256 KB", 400, 300},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = tiftest::StreamOf(Tiff(Bytes(64, 0), c.width, c.height, c.tags));
    SDXTiffImageDocFile tiff;
    tiff.SetFile(stream.get());
    GlobalMemoryImage target;
    ASSERT_EQ(target.Create(kImageRgb, static_cast<int16_t>(c.width), static_cast<int16_t>(c.height), nullptr), kStatusOk);
    // ReadImage is called without a ReadInfo before it, so it has to examine the directory itself
    // and arrive at the same refusal.
    EXPECT_EQ(tiff.ReadImage(target, nullptr), 7);
    EXPECT_EQ(tiff.GetLastError(), c.error);
    EXPECT_THAT(tiff.GetErrorReason(), testing::HasSubstr(c.reason));
    // The probe refuses it the same way, so a browser does not list it.
    SDXTiffImageDocFile probe;
    // A second object is used so that no error left from the first can satisfy the checks. It
    // shares the stream, whose position the first reading may have moved.
    probe.SetFile(stream.get());
    EXPECT_EQ(probe.ReadInfo(nullptr), 7);
    EXPECT_EQ(probe.GetLastError(), c.error);
    EXPECT_THAT(probe.GetErrorReason(), testing::HasSubstr(c.reason));
  }
}

TEST(TifImageFile, ASizeRefusalSaysWhatIsWrongWithTheFile) {
  struct Case {
    uint32_t width;
    EImageError error;
    const char* reason;
  };
  // A width of 0 is a fault of the file, while 40000 is valid TIFF but beyond the 16-bit signed
  // sides of an image. The two must be reported as different errors.
  const Case cases[] = {{0, kImageErrorBadFile, "no width"}, {40000, kImageErrorUnsupported, "32767"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto stream = tiftest::StreamOf(Tiff(Bytes(64, 0), c.width, 4, [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}); }));
    SDXTiffImageDocFile tiff;
    tiff.SetFile(stream.get());
    EXPECT_EQ(tiff.ReadInfo(nullptr), 7);
    EXPECT_EQ(tiff.GetLastError(), c.error);
    // Checked with ASSERT because the next line builds a std::string from the pointer, which must
    // not be null.
    ASSERT_NE(tiff.GetErrorReason(), nullptr);
    EXPECT_NE(std::string(tiff.GetErrorReason()).find(c.reason), std::string::npos) << tiff.GetErrorReason();
  }
}

TEST(TifImageFile, BigTiffIsRefusedAsContentItCannotHandle) {
  // The same header in both byte orders: version 43, offsets of 8 bytes, a zero, then the 8-byte
  // position 16 of the first directory.
  for (const Bytes& header : {Bytes{'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0},
                              Bytes{'M', 'M', 0, 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16}}) {
    Bytes file = header;
    // Padding to 64 bytes puts position 16 inside the file, so the refusal cannot stem from a file
    // that is too short.
    file.resize(64, 0);
    auto stream = tiftest::StreamOf(file);
    SDXTiffImageDocFile tiff;
    tiff.SetFile(stream.get());
    EXPECT_EQ(tiff.ReadInfo(nullptr), 7);
    EXPECT_EQ(tiff.GetLastError(), kImageErrorUnsupported);
    EXPECT_THAT(tiff.GetErrorReason(), testing::HasSubstr("BigTIFF"));
  }
}

// Faults of the file's structure and strips, found by the TIFF module below
// the class, reach the message too.
TEST(TifImageFile, AStructureOrStripRefusalSaysWhatIsWrongWithTheFile) {
  const auto grey = [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}); };
  struct Case {
    const char* name;
    Bytes file;
    EImageError error;
    const char* reason;
  };
  TiffBuilder noByteOrder;
  noByteOrder.Mark('X', 'X').Ifd().Long(kTifTagImageWidth, {4});
  Bytes version41 = Tiff(Bytes(16, 0), 4, 4, grey);
  // Byte 2 is the low byte of the version in a little-endian file, right after the two byte-order
  // marks, so 42 becomes 41.
  version41[2] = 41;
  // Two reduced images that link back to the first: no full image before the loop.
  TiffBuilder loop;
  loop.Ifd().Long(kTifTagNewSubfileType, {1}).Long(kTifTagImageWidth, {4});
  loop.Ifd().Long(kTifTagNewSubfileType, {1}).Long(kTifTagImageWidth, {4});
  loop.LoopTo(0);
  // Each file has one structural fault. In the undecodable strip the bytes 0xFF begin with the
  // 9-bit code 511, which no LZW table knows at its start.
  const Case cases[] = {
      {"no byte order", noByteOrder.Build(), kImageErrorBadFile, "no byte order"},
      {"version 41", version41, kImageErrorBadFile, "version is 41"},
      {"a directory chain that loops", loop.Build(), kImageErrorBadFile, "chain loops"},
      {"strip offsets outside the file",
       Tiff(Bytes(16, 0), 4, 4, [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}).Long(kTifTagStripOffsets, {100000}); }),
       kImageErrorBadFile, "strip lies outside the file"},
      {"an LZW strip that cannot be decoded",
       Tiff(Bytes(4, 0xFF), 4, 4, [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagCompression, {5}); }),
       kImageErrorBadFile, "strip ends early or cannot be decoded"},
      {"LZW predictor 3",
       Tiff(Bytes(4, 0xFF), 4, 4, [](TiffBuilder& b) {
         // The strip data is the undecodable one of the case before, so the predictor has to be
         // checked before any decoding for this reason to be reported.
         b.Short(kTifTagBitsPerSample, {8}).Short(kTifTagCompression, {5}).Short(kTifTagPredictor, {3});
       }),
       kImageErrorBadFile, "predictor 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = tiftest::StreamOf(c.file);
    SDXTiffImageDocFile tiff;
    tiff.SetFile(stream.get());
    GlobalMemoryImage target;
    ASSERT_EQ(target.Create(kImageGrey, 4, 4, nullptr), kStatusOk);
    EXPECT_EQ(tiff.ReadImage(target, nullptr), 7);
    EXPECT_EQ(tiff.GetLastError(), c.error);
    EXPECT_THAT(tiff.GetErrorReason(), testing::HasSubstr(c.reason));
  }
}

// The size limit holds for a single LZW strip only: a photo in two large LZW
// strips with Predictor 2 is read.
TEST(TifImageFile, ReadsLargeLzwStripsOfAManyStripFile) {
  constexpr uint32_t kWidth = 768;
  constexpr uint32_t kHeight = 512;
  constexpr size_t kRowBytes = 3 * kWidth;
  Bytes pixels(kRowBytes * kHeight);
  // Each byte is column plus 40 times the channel plus row, cut to 8 bits. Along a row a channel
  // mostly grows by 1 from pixel to pixel, which Predictor 2 turns into long runs of equal
  // differences.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i / 3 % kWidth + (i % 3) * 40 + i / kRowBytes);
  TiffBuilder builder;
  // Half of the 1179648 bytes is 589824, exactly 256 rows, so the cut falls between two rows. Each
  // half is also well above the 262144 bytes allowed to a single strip.
  const size_t half = pixels.size() / 2;
  // The halves are packed separately because every TIFF strip is an LZW stream of its own that
  // starts with an empty table.
  const Bytes first = tiftest::Lzw(Bytes(pixels.begin(), pixels.begin() + half), kRowBytes, 2, 3);
  const Bytes second = tiftest::Lzw(Bytes(pixels.begin() + half, pixels.end()), kRowBytes, 2, 3);
  const uint32_t at1 = builder.Data(first);
  const uint32_t at2 = builder.Data(second);
  builder.Ifd().Long(kTifTagImageWidth, {kWidth}).Long(kTifTagImageLength, {kHeight});
  builder.Short(kTifTagBitsPerSample, {8, 8, 8}).Short(kTifTagCompression, {5}).Short(kTifTagPhotometric, {2});
  builder.Long(kTifTagStripOffsets, {at1, at2}).Short(kTifTagSamplesPerPixel, {3});
  // 256 rows a strip match the cut above. A different value would make the reader expect another
  // number of bytes from each strip.
  builder.Long(kTifTagRowsPerStrip, {kHeight / 2});
  builder.Long(kTifTagStripByteCounts, {uint32_t(first.size()), uint32_t(second.size())});
  builder.Short(kTifTagPredictor, {2});
  auto stream = tiftest::StreamOf(builder.Build());
  SDXTiffImageDocFile tiff;
  tiff.SetFile(stream.get());
  auto image = Load(tiff);
  ASSERT_TRUE(image) << tiff.GetLastError();
  EXPECT_EQ(PixelsOf(*image), pixels);
}

TEST(TifImageFile, MasksGoToTheirOwnChannelAndOnlyIntoTargetsThatHaveIt) {
  TiffBuilder builder;
  const uint32_t picture = builder.Data(Bytes(6, 0x11));
  const uint32_t mask = builder.Data(Bytes(6, 0x22));
  builder.Ifd().Long(kTifTagImageWidth, {2}).Long(kTifTagImageLength, {3});
  builder.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {1}).Long(kTifTagStripOffsets, {picture});
  builder.Ifd().Long(kTifTagNewSubfileType, {4}).Long(kTifTagImageWidth, {2}).Long(kTifTagImageLength, {3});
  builder.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {1}).Long(kTifTagStripOffsets, {mask});
  // Four mask pages follow the picture, numbered 4, 2, 3 and 4, and all point to the same bytes.
  // The checks below therefore show that just one of them is delivered, not which one.
  builder.Short(kTifTagPageNumber, {4, 0});
  // The fourth mask page is the one that goes to the selection mask.
  builder.Ifd().Long(kTifTagNewSubfileType, {4}).Long(kTifTagImageWidth, {2}).Long(kTifTagImageLength, {3});
  builder.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {1}).Long(kTifTagStripOffsets, {mask});
  builder.Short(kTifTagPageNumber, {2, 0});
  builder.Ifd().Long(kTifTagNewSubfileType, {4}).Long(kTifTagImageWidth, {2}).Long(kTifTagImageLength, {3});
  builder.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {1}).Long(kTifTagStripOffsets, {mask});
  builder.Short(kTifTagPageNumber, {3, 0});
  builder.Ifd().Long(kTifTagNewSubfileType, {4}).Long(kTifTagImageWidth, {2}).Long(kTifTagImageLength, {3});
  builder.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {1}).Long(kTifTagStripOffsets, {mask});
  builder.Short(kTifTagPageNumber, {4, 0});
  auto stream = tiftest::StreamOf(builder.Build());
  SDXTiffImageDocFile tiff;
  tiff.SetFile(stream.get());
  // The recorder keeps each band with its format, so the test sees both the order, picture before
  // mask, and the channel the rows were meant for.
  tiftest::RecordingImage withMask(2, 3, kFormatOneChannel | kFormatMask);
  ASSERT_EQ(tiff.ReadImage(withMask, nullptr), kStatusOk) << tiff.GetLastError();
  ASSERT_EQ(withMask.bands.size(), 2u);
  EXPECT_EQ(withMask.bands[0].format, kFormatOneChannel);
  EXPECT_EQ(withMask.bands[0].rows, Bytes(6, 0x11));
  EXPECT_EQ(withMask.bands[1].format, kFormatMask);
  EXPECT_EQ(withMask.bands[1].rows, Bytes(6, 0x22));
  tiftest::RecordingImage plain(2, 3, kFormatOneChannel);
  // The same reader is used again with a target that has no mask channel. The masks are then
  // passed over without an error, and the picture is still delivered.
  ASSERT_EQ(tiff.ReadImage(plain, nullptr), kStatusOk);
  EXPECT_EQ(plain.bands.size(), 1u);
}

TEST(TifImageFile, ReadsTheReducedResolutionImageAsAnRgbThumbnail) {
  TiffBuilder builder;
  const uint32_t full = builder.Data(Bytes(16, 0x40));
  const uint32_t small = builder.Data({10, 20, 30, 40});
  builder.Ifd().Long(kTifTagImageWidth, {4}).Long(kTifTagImageLength, {4});
  builder.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {1}).Long(kTifTagStripOffsets, {full});
  builder.Ifd().Long(kTifTagNewSubfileType, {1}).Long(kTifTagImageWidth, {2}).Long(kTifTagImageLength, {2});
  builder.Short(kTifTagBitsPerSample, {8}).Short(kTifTagPhotometric, {1}).Long(kTifTagStripOffsets, {small});
  auto stream = tiftest::StreamOf(builder.Build());
  SDXTiffImageDocFile tiff;
  tiff.SetFile(stream.get());
  ASSERT_EQ(tiff.ReadThumbnail(), kStatusOk) << tiff.GetLastError();
  Image* thumbnail = tiff.GetThumbnail();
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->Type(), kImageRgb);
  // The small image is stored as grey and delivered as RGB, so each grey value appears three times
  // in a row.
  EXPECT_EQ(PixelsOf(*thumbnail), (Bytes{10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}));
  EXPECT_EQ(tiff.GetThumbnailWidth(), 2);

  // A file with nothing but its main picture must report the lack of a thumbnail as an error of
  // its own, so a caller can tell it from a damaged file.
  auto none = tiftest::StreamOf(Tiff({1}, 1, 1, [](TiffBuilder& b) { b.Short(kTifTagBitsPerSample, {8}); }));
  SDXTiffImageDocFile plain;
  plain.SetFile(none.get());
  EXPECT_EQ(plain.ReadThumbnail(), 7);
  EXPECT_EQ(plain.GetLastError(), kImageErrorNoThumbnail);
}

// A colour kind offered for writing, with the kind to store and the returned answer for each of
// the two modes.
struct MapCase {
  int32_t kind;
  int32_t normal;
  int32_t normalAnswer;
  int32_t exif;
  int32_t exifAnswer;
};

TEST(TifImageFile, MapsColourKindsForNormalAndExifWriting) {
  // In each row the answer is 1 exactly when the kind can be stored unchanged. Kind 3 is kept in
  // normal mode, giving 3 and 1, but becomes 4 with answer 0 in Exif mode; kind 1 becomes 2 with
  // answer 0 in both.
  const MapCase cases[] = {
      {0, 0, 1, 2, 0}, {1, 2, 0, 2, 0}, {2, 2, 1, 2, 1}, {3, 3, 1, 4, 0},
      {4, 4, 1, 4, 1}, {5, 4, 0, 4, 0}, {10, 4, 0, 4, 0},
  };
  for (const MapCase& c : cases) {
    SDXTiffImageDocFile normal;
    SDXTiffImageDocFile exif;
    exif.SetExifMode();
    int32_t stored = -1;
    EXPECT_EQ(normal.MapColorKind(c.kind, stored), c.normalAnswer) << c.kind;
    EXPECT_EQ(stored, c.normal) << c.kind;
    EXPECT_EQ(exif.MapColorKind(c.kind, stored), c.exifAnswer) << c.kind;
    EXPECT_EQ(stored, c.exif) << c.kind;
  }
}

TEST(TifImageFile, SettingTheUserCommentRewritesItsBytesInPlace) {
  TempFolder folder;
  const std::string path = folder / "comment.tif";
  // The 20 bytes from position 10 differ from the rest, so a write that begins too early or runs
  // too far changes an 'x' and is noticed.
  std::string content(40, 'x');
  content.replace(10, 20, std::string(20, '#'));
  std::ofstream(path, std::ios::binary) << content;
  DiskFile file{PathName(path.c_str())};
  SDXTiffImageDocFile tiff;
  tiff.SetFile(&file);
  // Created with new and handed to SetPropertySet; the test does not delete it.
  auto* properties = new TagList;
  properties->SetValue(kPropUserComment, kTagAscii, 4, "old");
  // The span tells where the comment's bytes lie in the file. It must be set before SetProperty,
  // which uses it to write in place.
  properties->Find(kPropUserComment)->SetRawSpan(10, 20);
  tiff.SetPropertySet(properties);
  // The count of 6 includes the closing zero, which is not written. The 20 bytes are filled by 8
  // zeros in front, the 5 letters and 7 spaces, so the file keeps its length.
  tiff.SetProperty(kPropUserComment, kTagAscii, 6, "hello", 0);
  // The file is read while the DiskFile is still in scope, so the change must have reached the
  // disk by the end of SetProperty, without a separate save.
  const std::string after = ReadWholeFile(path);
  EXPECT_EQ(after, std::string(10, 'x') + std::string(8, '\0') + "hello" + std::string(7, ' ') +
                       std::string(10, 'x'));
}

TEST(TifImageFile, AnExifTiffFileRoundTripsWithItsPropertiesAndThumbnail) {
  TempFolder folder;
  const std::string path = folder / "exif.tif";
  auto picture = Picture(kImageRgb, 320, 240);
  SDXTiffImageDocFile writer;
  writer.SetExifMode();
  // release gives up the test's hold on the picture and leaves it to the writer.
  writer.SetThumbnail(Picture(kImageRgb, 160, 120).release());
  ASSERT_EQ(Save(path, *picture, writer), kStatusOk) << writer.GetLastError();

  DiskFile file{PathName(path.c_str())};
  // The reader is left in its default mode. That it is an Exif TIFF must be learned from the file,
  // as the format and mode checks below demand.
  SDXTiffImageDocFile reader;
  reader.SetFile(&file);
  auto back = Load(reader);
  ASSERT_TRUE(back) << reader.GetLastError();
  EXPECT_EQ(PixelsOf(*back), PixelsOf(*picture));
  EXPECT_EQ(reader.GetFormatId(), kFileFormatExifTiff);
  EXPECT_TRUE(reader.IsExifMode());
  ASSERT_NE(reader.GetExifBlock(), nullptr);
  // The Exif IFD's properties join the picture's.
  ASSERT_NE(reader.GetPropertySet(), nullptr);
  EXPECT_NE(reader.GetPropertySet()->Find(kPropExifVersion), nullptr);
  // Reading again does not pile up copies of them.
  ASSERT_TRUE(Load(reader));
  int versions = 0;
  // The comparison counts as 1 or 0, so the sum is the number of entries with this key after two
  // loads into the same object.
  for (TagEntry* entry = reader.GetPropertySet()->First(); entry; entry = entry->Next())
    versions += entry->Key() == kPropExifVersion;
  EXPECT_EQ(versions, 1);

  // An Exif TIFF object finds the thumbnail before the picture's information.
  struct ExifTiff : SDXTiffImageDocFile {
    ExifTiff() {
      SetExifMode();
      SetFormatId(kFileFormatExifTiff);
    }
  } thumbnails;
  thumbnails.SetFile(&file);
  ASSERT_EQ(thumbnails.ReadThumbnail(), kStatusOk) << thumbnails.GetLastError();
  ASSERT_NE(thumbnails.GetThumbnail(), nullptr);
  EXPECT_EQ(thumbnails.GetThumbnail()->Width(), 160);
  EXPECT_EQ(thumbnails.GetThumbnail()->Height(), 120);
}

// Palette pictures are written in normal mode, as the round trip shows, so the refusal here comes
// from the Exif mode alone.
TEST(TifImageFile, ExifModeWritesGreyAndRgbOnly) {
  TempFolder folder;
  const Palette palette = Colours(16);
  auto picture = Picture(kImagePalette, 10, 10, &palette);
  SDXTiffImageDocFile writer;
  writer.SetExifMode();
  EXPECT_EQ(Save(folder / "palette.tif", *picture, writer), 7);
  EXPECT_EQ(writer.GetLastError(), kImageErrorUnsupported);
}

TEST(TifImageFile, ClonesKeepTheExifMode) {
  SDXTiffImageDocFile tiff;
  EXPECT_EQ(tiff.GetFormatId(), kFileFormatTiff);
  tiff.SetExifMode();
  // Clone returns an owning raw pointer of the base type, taken over at once by the unique_ptr.
  // The cast below relies on the copy being of the same class as its source.
  std::unique_ptr<SDXDocumentFile> copy(tiff.Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(static_cast<SDXTiffImageDocFile&>(*copy).IsExifMode());
  std::unique_ptr<SDXDocumentFile> made(SDXTiffImageDocFile::CreateSDXTiffImageDocFile());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetFormatId(), kFileFormatTiff);
}

}  // namespace
