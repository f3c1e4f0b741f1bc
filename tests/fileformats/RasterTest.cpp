/*
 * Runs the reading and writing loops of SDXRasterImageDocFile against a scripted subclass, so that
 * step order, band sizes, channel choice and error mapping can be checked without a real file
 * format. A read goes from ReadHeader, which fills the job, through begin, rows and end for each
 * accepted subimage to EndRead, and the rows arrive in a RecordingImage. A write takes its rows
 * from such an image and goes to a file in a temporary folder. A stream or file has to be bound to
 * the format before either starts. Further tests cover the info and thumbnail paths, which use
 * overrides of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TifTesting.h"
#include "fileformats/SDXRasterImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/Image.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/Progress.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tiftest::RecordingImage;

// A row format whose steps follow a script and are recorded.
class ScriptedFormat : public SDXRasterImageDocFile {
 public:
  SDXDocumentFile* Clone() const override { return nullptr; }

  // Fill pairs these with rowFormats by index, so rowFormats needs at least as many elements.
  std::vector<RasterSubimage> subimages;
  std::vector<uint16_t> rowFormats;
  PaletteRecord palette{};
  // A negative value is returned before the job is filled, so the base sees a failed header with
  // no subimages.
  int16_t headerResult = 0;
  int16_t beginWriteResult = 0;
  // It takes effect only when it equals the first row of a band. -1 matches none, and 128 hits the
  // second band when bands are 128 rows high.
  int16_t failRowsAt = -1;  // ReadRows and WriteRows fail at this first row
  std::vector<std::string> steps;
  Bytes written;  // rows WriteRows received

  int16_t ReadHeader(RasterJob& job) override {
    steps.push_back("ReadHeader");
    // The step is recorded before this test, so a failed header still appears in the list.
    if (headerResult < 0)
      return headerResult;
    Fill(job);
    job.info->palette = palette;
    return 0;
  }
  int16_t BeginImageRead(RasterJob& job) override {
    steps.push_back("BeginImageRead " + std::to_string(job.current));
    return 0;
  }
  // Row r of subimage s holds the bytes 10 * s + r.
  int16_t ReadRows(RasterJob& job) override {
    // Bands are not added to the steps. Reads show them in the target image and writes in the
    // collected rows.
    if (job.firstRow == failRowsAt)
      return kRasterBadFile;
    const RasterSubimage& s = job.subimages[job.current];
    // memset keeps the low eight bits, so row 256 of subimage 1, with 266, is stored as 10.
    for (int16_t i = 0; i < job.rowsInBand; ++i)
      std::memset(job.rowBuffer + i * s.rowBytes, 10 * job.current + job.firstRow + i, s.rowBytes);
    return 0;
  }
  int16_t EndImageRead(RasterJob& job) override {
    steps.push_back("EndImageRead " + std::to_string(job.current));
    return 0;
  }
  int16_t EndRead(RasterJob&) override {
    steps.push_back("EndRead");
    return 0;
  }
  int16_t BeginWrite(RasterJob& job) override {
    steps.push_back("BeginWrite");
    if (beginWriteResult < 0)
      return beginWriteResult;
    // The job's header already describes the picture when this step runs, and the single subimage
    // takes its size and row length from it.
    job.subimageCount = 1;
    job.subimages[0] = job.header;
    job.rowFormats[0] = kFormatOneChannel;
    return 0;
  }
  int16_t WriteImageHeader(RasterJob& job) override {
    static const char kMark[] = "new content";
    // The size includes the closing null, so 12 bytes are written although the text has 11
    // characters.
    job.stream->Write(kMark, sizeof kMark);
    return 0;
  }
  int16_t WriteRows(RasterJob& job) override {
    if (job.firstRow == failRowsAt)
      return kRasterWriteFailed;
    const RasterSubimage& s = job.subimages[job.current];
    written.insert(written.end(), job.rowBuffer, job.rowBuffer + job.rowsInBand * s.rowBytes);
    return 0;
  }
  int16_t EndImageWrite(RasterJob&) override {
    steps.push_back("EndImageWrite");
    return 0;
  }
  int16_t EndWrite(RasterJob&) override {
    steps.push_back("EndWrite");
    return 0;
  }
  // Returns 1 when a picture was described and 0 when there is none, which ReadInfo reports as a
  // bad file.
  int16_t ReadInfoHeader(FileStream&, RasterSubimage& picture, PaletteRecord& out) override {
    if (subimages.empty())
      return 0;
    picture = subimages[0];
    out = palette;
    return 1;
  }
  // The pixel block is allocated here and handed over unlocked through the handle, not freed. Byte
  // i holds i modulo 256, so a pixel's grey value tells its position.
  int16_t ReadThumbnailData(FileStream&, RasterSubimage& thumbnail,
                            platform::GlobalHandle& pixels) override {
    if (subimages.empty())
      return 0;
    thumbnail = subimages[0];
    const size_t bytes = size_t(thumbnail.rowBytes) * size_t(thumbnail.rows);
    pixels = platform::GlobalAlloc(bytes);
    auto* data = static_cast<uint8_t*>(platform::GlobalLock(pixels));
    for (size_t i = 0; i < bytes; ++i)
      data[i] = static_cast<uint8_t>(i);
    platform::GlobalUnlock(pixels);
    return 1;
  }

  // Sets the colour kind and size the base writes from.
  void Describe(int32_t kind, int16_t width, int16_t height) {
    colorKind_ = kind;
    width_ = width;
    height_ = height;
  }

 private:
  // The first subimage also serves as the header, so a successful ReadHeader needs at least one.
  void Fill(RasterJob& job) {
    job.header = subimages[0];
    job.subimageCount = static_cast<int16_t>(subimages.size());
    for (size_t i = 0; i < subimages.size(); ++i) {
      job.subimages[i] = subimages[i];
      job.rowFormats[i] = rowFormats[i];
    }
  }
};

RasterSubimage Subimage(int16_t kind, int16_t bits, int16_t width, int16_t rows) {
  RasterSubimage s{};
  s.kind = kind;
  s.bitsPerPixel = bits;
  s.width = width;
  s.rows = rows;
  // Rounds up to whole bytes: 5 pixels of 1 bit take (5 + 7) / 8 = 1 byte, and 10 pixels of 24
  // bits take 30.
  s.rowBytes = (int32_t{bits} * width + 7) / 8;
  return s;
}

// A memory stream, since the scripted format reads nothing from it.
void BindMemoryStream(ScriptedFormat& format) {
  MemoryFile stream;
  stream.Open(kOpenCreate | kOpenReadWrite);
  stream.Write("x", 1);
  format.SetFile(&stream);
}

// Records the percentages of level 1 and can cancel at a chosen query. With cancelAtQuery at 2 the
// first query answers no, and the second and all later ones answer yes.
class ScriptedSink : public ProgressSink {
 public:
  void Open() override {}
  void SetLevelPercent(int level, int percent) override {
    if (level == 1)
      percents.push_back(percent);
  }
  // Answers "cancelled" from the given query on (0: never).
  int IsCancelled() override { return cancelAtQuery > 0 && ++queries >= cancelAtQuery; }
  std::vector<int> percents;
  int cancelAtQuery = 0;
  // Counts only while cancelAtQuery is above 0, because the test for that comes first.
  int queries = 0;
};

// The height is the largest power of two up to 128 whose rows fit in 0x20000 bytes. 128 rows of
// 1025 bytes make 131200, just over 131072, so 64 are used. A row longer than the limit still gets
// a band of one row.
TEST(RasterBands, HoldAtMost128KBAndAtMost128RowsInPowersOfTwo) {
  const std::pair<int32_t, int16_t> cases[] = {
      {1, 128}, {1024, 128}, {1025, 64}, {3000, 32}, {0x10000, 2}, {0x20000, 1}, {200000, 1},
  };
  for (auto [rowBytes, rows] : cases)
    EXPECT_EQ(SDXRasterImageDocFile::BandHeight(rowBytes), rows) << rowBytes;
}

TEST(RasterRead, EachSubimageGoesToTheChannelsItsRowFormatNames) {
  ScriptedFormat format;
  BindMemoryStream(format);
  format.subimages = {Subimage(kRasterRgb, 24, 10, 300), Subimage(kRasterGrey, 8, 10, 300),
                      Subimage(kRasterGrey, 8, 10, 300)};
  format.rowFormats = {kFormatThreeChannels, kFormatMask, 0x10};
  RecordingImage target(10, 300, kFormatThreeChannels | kFormatMask);
  ScriptedSink sink;
  ASSERT_EQ(format.ReadImage(target, &sink), 0);
  // The third subimage names a channel the target lacks and is passed over.
  EXPECT_EQ(format.steps, (std::vector<std::string>{"ReadHeader", "BeginImageRead 0",
                                                    "EndImageRead 0", "BeginImageRead 1",
                                                    "EndImageRead 1", "EndRead"}));
  ASSERT_EQ(target.bands.size(), 6u);  // bands of 128, 128 and 44 rows each
  for (size_t i = 0; i < 6; ++i) {
    const RecordingImage::Band& band = target.bands[i];
    EXPECT_EQ(band.format, i < 3 ? kFormatThreeChannels : kFormatMask) << i;
    EXPECT_EQ(band.rect.top, 128 * (i % 3)) << i;
    // The third band starts at row 256, which wraps in a byte: it begins with 0 for the first
    // subimage and with 10 for the second.
    EXPECT_EQ(band.rows[0], static_cast<uint8_t>((i < 3 ? 0 : 10) + 128 * (i % 3))) << i;
  }
  // The progress restarts at 0 for the second subimage.
  const auto full = std::find(sink.percents.begin(), sink.percents.end(), 100);
  ASSERT_NE(full, sink.percents.end());
  // Reading the element after the 100 relies on the second subimage reporting progress of its own.
  EXPECT_LT(*(full + 1), 100);

  // A target without the mask channel takes the picture alone.
  RecordingImage plain(10, 300, kFormatThreeChannels);
  ASSERT_EQ(format.ReadImage(plain, nullptr), 0);
  EXPECT_EQ(plain.bands.size(), 3u);
}

// The identity palette maps each index to itself, so the rows must arrive unchanged. The other
// differs in entry 1 alone, which is enough to require the remapping.
TEST(RasterRead, RemapsGreyRowsOnlyThroughAPaletteThatIsNoIdentity) {
  for (bool identity : {true, false}) {
    ScriptedFormat format;
    BindMemoryStream(format);
    format.subimages = {Subimage(kRasterGrey, 8, 4, 3)};
    format.rowFormats = {kFormatOneChannel};
    format.palette.count = 256;
    for (int entry = 0; entry < 256; ++entry)
      for (int channel = 0; channel < 3; ++channel)
        format.palette.colors[entry][channel] = static_cast<uint8_t>(entry);
    if (!identity)
      for (int channel = 0; channel < 3; ++channel)
        format.palette.colors[1][channel] = 255;
    RecordingImage target(4, 3, kFormatOneChannel);
    ASSERT_EQ(format.ReadImage(target, nullptr), 0);
    ASSERT_EQ(target.bands.size(), 1u);
    // Row r holds the index r: rows 0 and 2 keep their values either way.
    const Bytes expected = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
    Bytes remapped = expected;
    // With four pixels to a row, row 1 fills bytes 4 to 7, the only ones holding index 1.
    std::fill_n(remapped.begin() + 4, 4, 255);
    EXPECT_EQ(target.bands[0].rows, identity ? expected : remapped);
  }
}

// The status is what ReadImage returns, and the error is what GetLastError gives afterwards. Two
// failures can share a status and differ only in the error.
struct FailureCase {
  const char* name;
  int16_t headerResult;
  int16_t failRowsAt;
  int32_t status;
  int32_t error;
  std::vector<std::string> steps;
};

// After a failed header nothing else runs, not even EndRead. When the second band fails, the
// subimage has been begun, so both EndImageRead and EndRead still follow.
TEST(RasterRead, StepFailuresBecomeImageErrors) {
  const FailureCase cases[] = {
      {"a bad header", kRasterBadFile, -1, 7, kImageErrorBadFile, {"ReadHeader"}},
      {"content not supported", kRasterUnsupported, -1, 7, kImageErrorUnsupported, {"ReadHeader"}},
      {"no memory", kRasterNoBuffer, -1, 2, kImageErrorNoMemory, {"ReadHeader"}},
      {"a row that cannot be read", 0, 128, 7, kImageErrorBadFile,
       {"ReadHeader", "BeginImageRead 0", "EndImageRead 0", "EndRead"}},
  };
  for (const FailureCase& c : cases) {
    ScriptedFormat format;
    BindMemoryStream(format);
    format.subimages = {Subimage(kRasterGrey, 8, 10, 300)};
    format.rowFormats = {kFormatOneChannel};
    format.headerResult = c.headerResult;
    format.failRowsAt = c.failRowsAt;
    RecordingImage target(10, 300, kFormatOneChannel);
    EXPECT_EQ(format.ReadImage(target, nullptr), c.status) << c.name;
    EXPECT_EQ(format.GetLastError(), c.error) << c.name;
    EXPECT_EQ(format.steps, c.steps) << c.name;
  }
}

// The first query comes after a band has been delivered, so the target holds one band. Unlike a
// failed row, a cancel skips EndImageRead, but EndRead runs in both cases.
TEST(RasterRead, ACancelEndsTheReadWithoutEndingTheSubimage) {
  ScriptedFormat format;
  BindMemoryStream(format);
  format.subimages = {Subimage(kRasterGrey, 8, 10, 300)};
  format.rowFormats = {kFormatOneChannel};
  ScriptedSink sink;
  sink.cancelAtQuery = 1;
  RecordingImage target(10, 300, kFormatOneChannel);
  EXPECT_EQ(format.ReadImage(target, &sink), 1);
  EXPECT_EQ(format.GetLastError(), kImageErrorCancelled);
  EXPECT_EQ(format.steps, (std::vector<std::string>{"ReadHeader", "BeginImageRead 0", "EndRead"}));
  EXPECT_EQ(target.bands.size(), 1u);
}

struct WriteFailureCase {
  const char* name;
  int16_t beginWriteResult;
  int cancelAtQuery;
  int16_t failRowsAt;
  int32_t status;
  int32_t error;
};

// Two of the cases stop in the second band, after rows have been passed on, so the old content
// survives only if the new data are kept apart from it until the end. The folder listing also
// shows that no temporary file stays behind.
TEST(RasterWrite, AFailedOrCancelledWriteLeavesTheOldFileAsItWas) {
  const WriteFailureCase cases[] = {
      {"cancelled during the second band", 0, 2, -1, 1, kImageErrorCancelled},
      {"a refused start", kRasterUnsupported, 0, -1, 7, kImageErrorUnsupported},
      {"a failed band", 0, 0, 128, 7, kImageErrorCannotWrite},
  };
  for (const WriteFailureCase& c : cases) {
    TempFolder folder;
    const std::string path = folder / "picture.tif";
    // The unnamed stream closes at the end of this statement, so the old text is on disk before
    // the format opens the file.
    std::ofstream(path) << "old";
    DiskFile file{PathName(path.c_str())};
    ScriptedFormat format;
    format.SetFile(&file);
    // 300 rows of 10 bytes give bands starting at 0, 128 and 256, so a failure at row 128 is one
    // in the second band.
    format.Describe(kImageGrey, 10, 300);
    format.beginWriteResult = c.beginWriteResult;
    format.failRowsAt = c.failRowsAt;
    ScriptedSink sink;
    sink.cancelAtQuery = c.cancelAtQuery;
    RecordingImage source(10, 300, kFormatOneChannel);
    EXPECT_EQ(format.WriteImage(source, &sink), c.status) << c.name;
    EXPECT_EQ(format.GetLastError(), c.error) << c.name;
    EXPECT_EQ(ReadWholeFile(path), "old") << c.name;
    EXPECT_EQ(folder.Listing(), "picture.tif") << c.name;
  }
}

TEST(RasterWrite, WritesTheSourceRowsBandByBand) {
  TempFolder folder;
  DiskFile file{PathName((folder / "picture.tif").c_str())};
  ScriptedFormat format;
  format.SetFile(&file);
  format.Describe(kImageGrey, 3, 200);
  RecordingImage source(3, 200, kFormatOneChannel);
  ASSERT_EQ(format.WriteImage(source, nullptr), 0);
  ASSERT_EQ(format.written.size(), 600u);
  // Row 199 starts at byte 597, after 199 rows of 3 bytes, and holds its own row number. The 200
  // rows come in bands of 128 and 72, so this also checks the short last band.
  EXPECT_EQ(format.written[3 * 199], 199);
  EXPECT_EQ(format.steps, (std::vector<std::string>{"BeginWrite", "EndImageWrite", "EndWrite"}));
  EXPECT_EQ(ReadWholeFile(folder / "picture.tif").substr(0, 11), "new content");
}

TEST(RasterInfo, TakesSizeKindAndPaletteFromTheHeader) {
  ScriptedFormat format;
  BindMemoryStream(format);
  RasterSubimage picture = Subimage(kRasterPalette, 8, 33, 44);
  picture.xResolution = 150;
  picture.yResolution = 200;
  format.subimages = {picture};
  format.palette.count = 2;
  // The last index is the channel, in the order red, green, blue, so this sets the blue of entry
  // 1.
  format.palette.colors[1][2] = 77;
  ASSERT_EQ(format.ReadInfo(nullptr), 0);
  EXPECT_EQ(format.GetWidth(), 33);
  EXPECT_EQ(format.GetHeight(), 44);
  EXPECT_EQ(format.GetColorKind(), kImagePalette);
  ASSERT_NE(format.GetPalette(), nullptr);
  EXPECT_EQ(format.GetPalette()->Count(), 2);
  EXPECT_EQ(format.GetPalette()->Entry(1).blue, 77);
  int16_t horizontal = 0, vertical = 0;
  format.GetResolution(1, horizontal, vertical);
  EXPECT_EQ(vertical, 200);

  // With no subimages the header step finds no picture, which has to end in an error and not in an
  // image of size zero.
  ScriptedFormat empty;
  BindMemoryStream(empty);
  EXPECT_EQ(empty.ReadInfo(nullptr), 7);
  EXPECT_EQ(empty.GetLastError(), kImageErrorBadFile);
}

TEST(RasterThumbnail, AGreyThumbnailBecomesAnRgbImage) {
  ScriptedFormat format;
  BindMemoryStream(format);
  format.subimages = {Subimage(kRasterGrey, 8, 5, 4)};
  ASSERT_EQ(format.ReadThumbnail(), 0);
  Image* thumbnail = format.GetThumbnail();
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->Type(), kImageRgb);
  uint8_t rgb[3 * 5 * 4];
  ASSERT_EQ(thumbnail->ReadRect(rgb, 15, ShortRect(0, 0, 5, 4), kFormatThreeChannels, 1), kStatusOk);
  // Grey byte 7 is the pixel in row 1, column 2 of the five-pixel rows, and takes three bytes in
  // the RGB copy.
  EXPECT_EQ(rgb[3 * 7], 7);  // grey 7 as (7, 7, 7)
  EXPECT_EQ(rgb[3 * 7 + 2], 7);

  ScriptedFormat twoBits;
  BindMemoryStream(twoBits);
  // One bit per pixel, in contrast to the eight-bit grey above: the thumbnail is refused although
  // its data can be supplied.
  twoBits.subimages = {Subimage(kRasterBilevel, 1, 5, 4)};
  EXPECT_EQ(twoBits.ReadThumbnail(), 7);
  EXPECT_EQ(twoBits.GetLastError(), kImageErrorUnsupported);
}

}  // namespace
