#pragma once
// The image-file level of formats that are read and written row by row (TIFF
// here, PICT in the disk plug-in). Reading the picture, writing it, reading its
// description and its stored thumbnail are loops over bands of rows; what is
// particular to a format lies in the thirteen steps a format class supplies.
// Between the loops and the steps travel the job (one read or write), its
// subimage records and the information block.
//
// Step results are 16-bit: 0 or more success, negative failure, and
// kRasterCancelled when the user cancelled. The loops turn them into the
// EImageError of the operation.

#include <cstdint>
#include <vector>

#include "fileformats/SDXImageDocFile.h"
#include "imagecore/pixels/PaletteRecord.h"
#include "imagecore/base/ShortRect.h"
#include "platform/GlobalMemory.h"

class FileStream;
class Image;
struct RasterFileInfo;

inline constexpr int kRasterMaxSubimages = 6;

// Step results.
inline constexpr int16_t kRasterCancelled = -12345;
inline constexpr int16_t kRasterBadFile = static_cast<int16_t>(0xE881);
inline constexpr int16_t kRasterUnsupported = static_cast<int16_t>(0xE880);
inline constexpr int16_t kRasterWriteFailed = static_cast<int16_t>(0xE4A5);
inline constexpr int16_t kRasterNoMemory = static_cast<int16_t>(0xE4A7);
inline constexpr int16_t kRasterNoBuffer = static_cast<int16_t>(0xFFFE);

// Pixel kinds of the subimage records.
enum RasterPixelKind : int16_t {
  kRasterBilevel = 0,
  kRasterGrey = 1,
  kRasterPalette = 2,
  kRasterRgb = 3,
  kRasterFourChannel = 4,
  kRasterTwoImages = 6,
  kRasterOther8 = 8,
  kRasterOther24 = 9,
};

// One picture or subimage as the format steps describe it. The fields named
// format... are the format's to use.
struct RasterSubimage {
  int16_t formatA;
  int16_t formatB;  // the band loops clear it in the header subimage
  int16_t kind;     // RasterPixelKind
  int16_t bitsPerPixel;  // 1, 8, 24 or 32
  int16_t formatC;
  int32_t formatD;
  int32_t formatE;
  int16_t width;
  int16_t rows;
  ShortRect formatRectA;
  int16_t xResolution;
  int16_t yResolution;
  int32_t rowBytes;
  uint8_t formatF;
  ShortRect formatRectB;
  int16_t formatG;
  int16_t formatH;
};

// One read or write. The format... areas are the format's.
struct RasterJob {
  FileStream* stream;  // the bound stream, open for the operation
  uint8_t formatA[18];
  RasterSubimage header;  // the picture as a whole
  uint32_t options;
  uint8_t formatB[184];
  int16_t subimageCount;  // at most kRasterMaxSubimages
  RasterSubimage subimages[kRasterMaxSubimages];
  // PixelFormat of each subimage's rows: the channels they belong to.
  uint16_t rowFormats[kRasterMaxSubimages];
  uint8_t formatC[24];
  int16_t current;  // the subimage whose steps run
  uint8_t formatD[2];
  uint8_t* rowBuffer;
  int16_t firstRow;  // first row of the band in the buffer
  int16_t rowsInBand;
  RasterFileInfo* info;
  uint8_t formatE[68];
  int32_t reserved;
};

// The information block, cleared before every read and write.
struct RasterFileInfo {
  int16_t kindToWrite;  // RasterPixelKind
  int16_t bitsToWrite;
  int16_t xResolution;
  int16_t yResolution;
  int16_t width;
  int16_t height;
  PaletteRecord palette;  // its id is the format word
  uint32_t options;
  FileStream* stream;  // the stream written
  int16_t isWrite;
  RasterSubimage header;
  // The format's own.
  int16_t pageNumber;
  std::vector<uint8_t> inkNames;
};

class SDXRasterImageDocFile : public SDXImageDocFile {
 public:
  SDXRasterImageDocFile() = default;
  // The image-file copy and the options.
  SDXRasterImageDocFile(const SDXRasterImageDocFile& other);

  // The stored thumbnail as an RGB image.
  int32_t ReadThumbnail() override;
  // Reads every subimage of the file into `target`, each into the channels
  // its row format names; subimages after the first whose channels `target`
  // does not have are passed over.
  int32_t ReadImage(Image& target, ProgressSink* progress) override;
  // Writes `source` as the file; a failed write leaves an existing file as it
  // was.
  int32_t WriteImage(Image& source, ProgressSink* progress) override;
  // Bilevel, grey, palette and RGB as they are; kind 1 as grey; others as RGB.
  int32_t MapColorKind(int32_t kind, int32_t& stored) override;
  // Size, resolution, colour kind and palette.
  int32_t DoReadInfo(ProgressSink* progress) override;

  // The format steps. Each receives the job of the operation in progress.
  // Fills the subimages and their row formats for writing.
  virtual int16_t BeginWrite(RasterJob& job) = 0;
  // Once per subimage, before its rows.
  virtual int16_t WriteImageHeader(RasterJob& job) = 0;
  // Writes the band in the row buffer.
  virtual int16_t WriteRows(RasterJob& job) = 0;
  virtual int16_t EndImageWrite(RasterJob& job) = 0;
  // Once per write; non-zero is a failure.
  virtual int16_t EndWrite(RasterJob& job) = 0;
  // Fills the header subimage, the subimages and their row formats.
  virtual int16_t ReadHeader(RasterJob& job) = 0;
  virtual int16_t BeginImageRead(RasterJob& job) = 0;
  // Fills the row buffer with the band.
  virtual int16_t ReadRows(RasterJob& job) = 0;
  virtual int16_t EndImageRead(RasterJob& job) = 0;
  virtual int16_t EndRead(RasterJob& job) = 0;
  // The picture's description and palette from the open stream: 1 when the
  // header was read, else 0 or the negative result of a step, which says why.
  virtual int16_t ReadInfoHeader(FileStream& stream, RasterSubimage& picture,
                                 PaletteRecord& palette) = 0;
  // The stored thumbnail's description and pixels (a block the caller frees):
  // 1 when one was read, 0 when the file stores none, negative when the one
  // it stores cannot be read.
  virtual int16_t ReadThumbnailData(FileStream& stream, RasterSubimage& thumbnail,
                                    platform::GlobalHandle& pixels) = 0;
  // The deliver-directly read of one subimage; the base: kRasterCancelled.
  virtual int16_t ReadImageHook(RasterJob& job, Image& target);
  // A thumbnail the format keeps apart from its rows (the Exif TIFF file's);
  // 1 when one was set. The base has none: 0.
  virtual int32_t ReadExifThumbnail();

  uint32_t GetOptions() const { return options_; }

  // Rows of a band: 128 KB of rows, at most 128, a power of two.
  static int16_t BandHeight(int32_t rowBytes);
  // The error a negative step result stands for, and the step result that
  // stands for an error.
  static EImageError StepError(int16_t result);
  static int16_t StepResult(EImageError error);

 protected:
  // A format sets it in ReadHeader or BeginImageRead to take each subimage
  // through ReadImageHook.
  void SetDeliverDirectly() { deliverDirectly_ = 1; }

 private:
  EImageError ReadSubimages(RasterJob& job, Image& target, ProgressSink* progress);
  EImageError WriteSubimages(RasterJob& job, Image& source, ProgressSink* progress);
  // The information block of a write of this picture to `stream`.
  void DescribeWrite(FileStream& stream, RasterFileInfo& info) const;
  // The write steps from BeginWrite to EndWrite.
  EImageError RunWrite(RasterJob& job, Image& source, ProgressSink* progress);

  uint32_t options_ = 0;
  int32_t deliverDirectly_ = 0;
};
