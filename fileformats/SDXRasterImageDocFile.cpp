/*
 * Reads and writes whole pictures by driving a set of steps that the concrete format supplies,
 * passing a RasterJob through all of them. A read runs ReadHeader, then begin, rows and end for
 * each subimage, then EndRead; a write mirrors this with BeginWrite, WriteImageHeader, WriteRows,
 * EndImageWrite and EndWrite. RunSubimage and ForEachBand hold the part common to both: the row
 * buffer, the bands, progress and cancelling. Steps report small result codes, negative for
 * failure, which StepError turns into the errors SetError keeps. The stream is opened and closed
 * within each operation.
 */
#include "fileformats/SDXRasterImageDocFile.h"

#include <algorithm>
#include <memory>
#include <new>

#include "imagecore/image/ConvertedView.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/Image.h"
#include "imagecore/pixels/Palette.h"
#include "imagecore/base/Progress.h"

namespace {

constexpr uint32_t kOpenForSave = kOpenCreate | kOpenSafeSave | kOpenReadWrite;
constexpr int32_t kBandBytes = 0x20000;
constexpr int16_t kLongestBand = 128;
constexpr int16_t kLongestDirectBand = 32;

// The header's kind by its bits per pixel.
int16_t NormalizedKind(int16_t kind, int16_t bits) {
  // The depth decides and the stated kind only refines it, so the two cannot contradict each other
  // later. An 8-bit picture marked as RGB becomes grey, a 24-bit one marked as palette becomes
  // RGB, and depths not listed fall to the default.
  switch (bits) {
    case 1:
      return kRasterBilevel;
    case 8:
      return kind == kRasterPalette || kind == kRasterOther8 ? kind : int16_t{kRasterGrey};
    case 32:
      return kRasterFourChannel;
    default:
      return kind == kRasterOther24 ? kind : int16_t{kRasterRgb};
  }
}

// The pixel kind and depth a picture of an ImageType is written in; 0 and 0
// for a type no format writes.
struct StoredKind {
  int16_t kind = 0;
  int16_t bits = 0;
};

StoredKind StoredKindOf(int32_t colorKind) {
  switch (colorKind) {
    case kImageRgb:
      return {kRasterRgb, 24};
    case kImageBilevel:
      return {kRasterBilevel, 1};
    case kImageGrey:
      return {kRasterGrey, 8};
    case kImagePalette:
      return {kRasterPalette, 8};
    default:
      return {};
  }
}

void CopyPalette(const Palette& palette, PaletteRecord& record) {
  record.count = static_cast<uint16_t>(palette.Count());
  for (int entry = 0; entry < palette.Count(); ++entry) {
    const PaletteEntry rgb = palette.Entry(static_cast<uint8_t>(entry));
    record.colors[entry][0] = rgb.red;
    record.colors[entry][1] = rgb.green;
    record.colors[entry][2] = rgb.blue;
  }
}

// The channels a subimage's rows belong to.
PixelFormat RowFormat(uint16_t format) { return format ? format : kFormatOneChannel; }

// Bytes of one row in the row buffer: 24-bit rows with the mask bit get room
// for the mask byte of each pixel.
int32_t BufferRowBytes(const RasterSubimage& subimage, PixelFormat format) {
  // A 100-pixel row of 24 bits takes 300 bytes; with the mask bit the buffer row is 300 * 4 / 3 =
  // 400, four bytes a pixel. The subimage's own rowBytes stays at 300.
  return subimage.bitsPerPixel == 24 && (format & kFormatMask) ? subimage.rowBytes * 4 / 3
                                                                : subimage.rowBytes;
}

// A grey picture whose palette maps some index to another grey level.
bool NeedsGreyRemap(const RasterJob& job) {
  if (job.header.kind != kRasterGrey)
    return false;
  const PaletteRecord& palette = job.info->palette;
  for (int entry = 0; entry < std::min<int>(palette.count, 256); ++entry) {
    const uint8_t* rgb = palette.colors[entry];
    // One grey entry that differs from its index is enough, such as index 0 mapped to 255 in an
    // inverted picture. Entries that map to black do not count by themselves, and a plain ramp
    // answers false, which saves the pass over the rows.
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2] && rgb[0] != entry && rgb[0] != 0)
      return true;
  }
  return false;
}

void RemapGrey(const PaletteRecord& palette, uint8_t* rows, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i)
    rows[i] = palette.colors[rows[i]][0];
}

std::unique_ptr<uint8_t[]> RowBuffer(int16_t rows, int32_t rowBytes) {
  // Sizes below 1 answer null just as a failed allocation does, so RunSubimage reports both as out
  // of memory.
  if (rows < 1 || rowBytes < 1)
    return nullptr;
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t(rows) * size_t(rowBytes)]);
}

// Runs `step` (first row, rows) on each band of `rows` rows, reporting the
// progress from 0 after each band; ends at the first error or a cancel.
template <class Step>
EImageError ForEachBand(ProgressScope& scope, int16_t rows, int16_t band, Step step) {
  scope.SetRange(0, 100);
  for (int16_t first = 0; first < rows;) {
    // The last band is cut to the rows left: 100 rows in bands of 64 run as 64 and 36, with
    // positions 64 and 100. The range restarts for every subimage, and a cancel seen after the
    // last band still counts as a cancel.
    const int16_t count = std::min<int16_t>(band, static_cast<int16_t>(rows - first));
    const EImageError error = step(first, count);
    if (error != kImageErrorNone)
      return error;
    first = static_cast<int16_t>(first + count);
    scope.SetPosition(static_cast<int32_t>(int64_t{first} * 100 / rows));
    if (scope.IsCancelled())
      return kImageErrorCancelled;
  }
  return kImageErrorNone;
}

// The steps of the current subimage: `begin`, then `body` (buffer, bytes a
// buffer row, row format, rows a band) with a row buffer of one band, then
// `end`. A failure after `begin` still ends the subimage, a cancel does not.
template <class Begin, class Body, class End>
EImageError RunSubimage(RasterJob& job, Begin begin, Body body, End end) {
  const RasterSubimage& subimage = job.subimages[job.current];
  const PixelFormat format = RowFormat(job.rowFormats[job.current]);
  // Band height and row format are settled before `begin` runs, so a format can rely on rowsInBand
  // there. The buffer's row size is worked out after it, from the subimage as `begin` left it.
  const int16_t band = SDXRasterImageDocFile::BandHeight(subimage.rowBytes);
  job.rowsInBand = band;
  const int16_t begun = begin();
  if (begun < 0)
    return SDXRasterImageDocFile::StepError(begun);
  const int32_t rowBytes = BufferRowBytes(subimage, format);
  std::unique_ptr<uint8_t[]> buffer = RowBuffer(band, rowBytes);
  EImageError error = kImageErrorNoMemory;
  if (buffer) {
    // The format's row steps find the buffer through the job; the pointer is cleared again because
    // the buffer dies with this call.
    job.rowBuffer = buffer.get();
    error = body(buffer.get(), rowBytes, format, band);
    job.rowBuffer = nullptr;
  }
  if (error == kImageErrorCancelled)
    return error;
  // `end` also runs when the buffer could not be made or the body failed, but its own result is
  // reported only if nothing failed earlier, so the first cause is kept.
  const int16_t ended = end();
  if (error != kImageErrorNone)
    return error;
  return ended < 0 ? SDXRasterImageDocFile::StepError(ended) : kImageErrorNone;
}

}  // namespace

// deliverDirectly_ is not carried over; ReadImage resets it at the start of each read.
SDXRasterImageDocFile::SDXRasterImageDocFile(const SDXRasterImageDocFile& other)
    : SDXImageDocFile(other), options_(other.options_) {}

int16_t SDXRasterImageDocFile::BandHeight(int32_t rowBytes) {
  // Halves from 128 until the band fits in kBandBytes, 131072. Rows of 3000 bytes give a fit of
  // 43, so the band goes 128, 64, 32. Rows longer than the whole budget give a fit of 0 and still
  // get a band of one row.
  const int32_t fit = rowBytes > 0 ? kBandBytes / rowBytes : 1;
  int16_t band = kLongestBand;
  while (band > 1 && band > fit)
    band = static_cast<int16_t>(band / 2);
  return band;
}

EImageError SDXRasterImageDocFile::StepError(int16_t result) {
  switch (result) {
    case kRasterCancelled:
      return kImageErrorCancelled;
    case kRasterNoMemory:
    case kRasterNoBuffer:
      return kImageErrorNoMemory;
    case kRasterUnsupported:
      return kImageErrorUnsupported;
    case kRasterWriteFailed:
      return kImageErrorCannotWrite;
    default:
      return kImageErrorBadFile;
  }
}

// Lets a format hand an EImageError back through a step. The way back through StepError is not
// exact: errors without a code of their own come out as a bad file.
int16_t SDXRasterImageDocFile::StepResult(EImageError error) {
  switch (error) {
    case kImageErrorCancelled:
      return kRasterCancelled;
    case kImageErrorNoMemory:
      return kRasterNoMemory;
    case kImageErrorUnsupported:
      return kRasterUnsupported;
    case kImageErrorCannotWrite:
      return kRasterWriteFailed;
    default:
      return kRasterBadFile;
  }
}

// A format that sets deliverDirectly_ must override this, or its read ends as cancelled.
int16_t SDXRasterImageDocFile::ReadImageHook(RasterJob&, Image&) { return kRasterCancelled; }

int32_t SDXRasterImageDocFile::ReadExifThumbnail() { return 0; }

int32_t SDXRasterImageDocFile::MapColorKind(int32_t kind, int32_t& stored) {
  switch (kind) {
    case kImageBilevel:
    case kImageGrey:
    case kImagePalette:
    case kImageRgb:
      stored = kind;
      return 1;
    case 1:
      stored = kImageGrey;
      return 0;
    default:
      stored = kImageRgb;
      return 0;
  }
}

int32_t SDXRasterImageDocFile::ReadImage(Image& target, ProgressSink* progress) {
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenRead))
    return SetError(kImageErrorCannotOpen);
  RasterJob job{};
  RasterFileInfo info{};
  job.stream = stream;
  job.options = info.options = options_;
  job.info = &info;
  // Reset before the first step, so the format has to choose direct delivery during this read, at
  // the latest in BeginImageRead, after which the flag is tested.
  deliverDirectly_ = 0;
  const int16_t header = ReadHeader(job);
  // A failed header skips EndRead, so ReadHeader must itself release what it set up before
  // failing.
  if (header < 0) {
    stream->Close(false);
    return SetError(StepError(header));
  }
  // The kind is settled before info takes its copy, so both headers agree, and before
  // ReadSubimages tests it for the grey remap.
  job.header.kind = NormalizedKind(job.header.kind, job.header.bitsPerPixel);
  info.header = job.header;
  EImageError error = ReadSubimages(job, target, progress);
  // Runs after errors and cancels too, which makes it the place for a format to free what the read
  // holds, as a cancel skips EndImageRead.
  const int16_t ended = EndRead(job);
  if (error == kImageErrorNone && ended < 0)
    error = StepError(ended);
  stream->Close(false);
  return SetError(error);
}

EImageError SDXRasterImageDocFile::ReadSubimages(RasterJob& job, Image& target,
                                                 ProgressSink* progress) {
  // Checked before the count is used as an index into the job's subimage arrays.
  if (job.subimageCount > kRasterMaxSubimages)
    return kImageErrorBadFile;
  ProgressScope scope(progress);
  // Decided once, ahead of the first BeginImageRead, so a grey palette must already be in info
  // when ReadHeader returns.
  const bool remap = NeedsGreyRemap(job);
  for (int16_t index = 0; index < job.subimageCount; ++index) {
    // Extra subimages (masks, a second image) go to their own channels, so
    // they are read only into a target that has those channels.
    if (index > 0 && (RowFormat(job.rowFormats[index]) & ~target.Format()) != 0)
      continue;
    job.current = index;
    const RasterSubimage& subimage = job.subimages[index];
    const EImageError error = RunSubimage(
        job, [&] { return BeginImageRead(job); },
        [&](uint8_t* buffer, int32_t rowBytes, PixelFormat format, int16_t band) {
          // The hook puts the rows into the target by itself in a single call; the bands, the grey
          // remap and the WriteRect below are all passed over.
          if (deliverDirectly_) {
            job.rowsInBand = std::min(subimage.rows, kLongestDirectBand);
            const int16_t result = ReadImageHook(job, target);
            return result < 0 ? StepError(result) : kImageErrorNone;
          }
          return ForEachBand(scope, subimage.rows, band, [&](int16_t first, int16_t rows) {
            job.firstRow = first;
            job.rowsInBand = rows;
            const int16_t result = ReadRows(job);
            if (result < 0)
              return StepError(result);
            // Done in the buffer before the rows leave it, so the target receives true grey levels
            // and needs no palette.
            if (remap)
              RemapGrey(job.info->palette, buffer, size_t(rows) * size_t(rowBytes));
            const ShortRect rect(0, first, subimage.width, static_cast<int16_t>(first + rows));
            return target.WriteRect(buffer, rowBytes, rect, format, 1, false) == kStatusOk
                       ? kImageErrorNone
                       : kImageErrorRowsRefused;
          });
        },
        [&] { return EndImageRead(job); });
    if (error != kImageErrorNone)
      return error;
  }
  return kImageErrorNone;
}

int32_t SDXRasterImageDocFile::WriteImage(Image& source, ProgressSink* progress) {
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenForSave))
    return SetError(kImageErrorCannotOpen);
  RasterJob job{};
  RasterFileInfo info{};
  // The header is built from the members, not from `source`, so the caller sets them with
  // SetImageInfo before writing.
  DescribeWrite(*stream, info);
  job.stream = stream;
  job.header = info.header;
  job.options = options_;
  job.info = &info;
  EImageError error = RunWrite(job, source, progress);
  // A failed write throws the new file away, so a safe save keeps the old one.
  if (stream->Close(error != kImageErrorNone) != 0 && error == kImageErrorNone)
    error = kImageErrorCannotWrite;
  return SetError(error);
}

void SDXRasterImageDocFile::DescribeWrite(FileStream& stream, RasterFileInfo& info) const {
  const StoredKind stored = StoredKindOf(colorKind_);
  if (colorKind_ == kImagePalette && palette_)
    CopyPalette(*palette_, info.palette);
  info.kindToWrite = stored.kind;
  info.bitsToWrite = stored.bits;
  info.xResolution = xResolution_;
  info.yResolution = yResolution_;
  info.width = width_;
  info.height = height_;
  info.options = options_;
  info.stream = &stream;
  info.isWrite = 1;
  RasterSubimage& header = info.header;
  header.kind = stored.kind;
  header.bitsPerPixel = stored.bits;
  header.width = width_;
  header.rows = height_;
  header.xResolution = xResolution_;
  header.yResolution = yResolution_;
  // Rounds up to whole bytes: 10 pixels of 1 bit give 17 / 8 = 2, and 10 pixels of 24 bits give
  // 247 / 8 = 30. No padding is added here.
  header.rowBytes = (int32_t{stored.bits} * width_ + 7) / 8;
}

EImageError SDXRasterImageDocFile::RunWrite(RasterJob& job, Image& source, ProgressSink* progress) {
  const int16_t begun = BeginWrite(job);
  // EndWrite is not called after a failed BeginWrite, but it is after any failure in the
  // subimages, cancels included.
  if (begun < 0)
    return StepError(begun);
  const EImageError error = WriteSubimages(job, source, progress);
  const int16_t ended = EndWrite(job);
  // Any nonzero result counts as a failure here, not just a negative one, and it never replaces an
  // earlier error.
  return error == kImageErrorNone && ended != 0 ? kImageErrorCannotWrite : error;
}

EImageError SDXRasterImageDocFile::WriteSubimages(RasterJob& job, Image& source,
                                                  ProgressSink* progress) {
  if (job.subimageCount > kRasterMaxSubimages)
    return kImageErrorBadFile;
  ProgressScope scope(progress);
  for (int16_t index = 0; index < job.subimageCount; ++index) {
    job.current = index;
    const RasterSubimage& subimage = job.subimages[index];
    const EImageError error = RunSubimage(
        job, [&] { return WriteImageHeader(job); },
        [&](uint8_t* buffer, int32_t rowBytes, PixelFormat format, int16_t band) {
          return ForEachBand(scope, subimage.rows, band, [&](int16_t first, int16_t rows) {
            const ShortRect rect(0, first, subimage.width, static_cast<int16_t>(first + rows));
            // The source fills the buffer in the subimage's row format before WriteRows sees it,
            // so the format gets rows in the layout it announced.
            if (source.ReadRect(buffer, rowBytes, rect, format, 1) != kStatusOk)
              return kImageErrorSourceUnreadable;
            job.firstRow = first;
            job.rowsInBand = rows;
            const int16_t result = WriteRows(job);
            return result < 0 ? StepError(result) : kImageErrorNone;
          });
        },
        [&] { return EndImageWrite(job); });
    if (error != kImageErrorNone)
      return error;
  }
  return kImageErrorNone;
}

int32_t SDXRasterImageDocFile::DoReadInfo(ProgressSink*) {
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenRead))
    return SetError(kImageErrorCannotOpen);
  RasterSubimage picture{};
  PaletteRecord palette{};
  const int16_t read = ReadInfoHeader(*stream, picture, palette);
  // Closed before the result is looked at, so none of the returns below leaves the stream open.
  // Zero counts as a failure here, whereas the steps of ReadImage fail only below zero.
  stream->Close(false);
  if (read <= 0)
    return SetError(StepError(read));
  width_ = picture.width;
  height_ = picture.rows;
  xResolution_ = picture.xResolution;
  yResolution_ = picture.yResolution;
  // Drops the palette of an earlier read, so a picture that is no longer a palette picture does
  // not keep one.
  SetPalette(nullptr);
  switch (picture.kind) {
    case kRasterRgb:
      colorKind_ = kImageRgb;
      break;
    case kRasterBilevel:
      colorKind_ = kImageBilevel;
      break;
    case kRasterGrey:
      colorKind_ = kImageGrey;
      break;
    case kRasterPalette: {
      // The count comes from the file, so it is limited to what a Palette can hold.
      const int count = std::min<int>(palette.count, Palette::kMaxCount);
      Palette* colours = new (std::nothrow) Palette(count);
      // The size is already stored at this point, but infoRead_ stays 0 after the error, so the
      // next ReadInfo reads everything again.
      if (!colours)
        return SetError(kImageErrorNoMemory);
      for (int entry = 0; entry < count; ++entry)
        colours->SetEntry(entry, {palette.colors[entry][0], palette.colors[entry][1],
                                  palette.colors[entry][2]});
      SetPalette(colours);
      colorKind_ = kImagePalette;
      break;
    }
    // Other kinds leave colorKind_ at the value it had.
    default:
      break;
  }
  return SetError(kImageErrorNone);
}

int32_t SDXRasterImageDocFile::ReadThumbnail() {
  // Set before anything can fail, so a file that cannot be opened is not tried again at each draw.
  SetThumbnailTried();
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenRead))
    return SetError(kImageErrorCannotOpen);
  // A nonzero answer ends the read as a success, so an override must have set the thumbnail
  // itself. Zero goes on to the ordinary search, with the stream still open.
  if (GetFormatId() == kFileFormatExifTiff && ReadExifThumbnail()) {
    stream->Close(false);
    return SetError(kImageErrorNone);
  }
  RasterSubimage thumbnail{};
  platform::GlobalHandle block = nullptr;
  const int16_t found = ReadThumbnailData(*stream, thumbnail, block);
  stream->Close(false);
  if (found <= 0) {
    // The block belongs to this method as soon as ReadThumbnailData returns, so every way out from
    // here on frees it.
    platform::GlobalFree(block);
    return SetError(found == 0 ? kImageErrorNoThumbnail : kImageErrorBadThumbnail);
  }
  auto fail = [&](EImageError error) {
    platform::GlobalFree(block);
    return SetError(error);
  };
  const int16_t bits = thumbnail.bitsPerPixel;
  if (bits != 24 && bits != 8)
    return fail(kImageErrorUnsupported);
  const int32_t rowBytes = thumbnail.width * (bits / 8);
  // The stated sizes must fit the block before a pixel is read. A 160 x 120 thumbnail of 24 bits
  // needs rows of at least 480 bytes, and with exactly 480 a block of 57600. Longer rows are
  // allowed, as rowBytes is passed on as the stride.
  if (thumbnail.width < 1 || thumbnail.rows < 1 || thumbnail.rowBytes < rowBytes ||
      platform::GlobalSize(block) < size_t(thumbnail.rowBytes) * size_t(thumbnail.rows))
    return fail(kImageErrorBadFile);
  auto image = std::unique_ptr<GlobalMemoryImage>(new (std::nothrow) GlobalMemoryImage);
  if (!image)
    return fail(kImageErrorNoMemory);
  if (image->Create(kImageRgb, thumbnail.width, thumbnail.rows, nullptr) != kStatusOk)
    return fail(kImageErrorThumbnailCreate);
  auto* pixels = static_cast<uint8_t*>(platform::GlobalLock(block));
  const ShortRect rect(0, 0, thumbnail.width, thumbnail.rows);
  ImageStatus status;
  if (bits == 24) {
    status = image->WriteRect(pixels, thumbnail.rowBytes, rect, kFormatThreeChannels, 1, false);
  } else {
    // The thumbnail image is RGB in both cases; 8-bit rows go in through a grey view of it that
    // converts them. The view lives only in this block, so it is gone before the image is handed
    // over.
    ConvertedView grey;
    status = grey.Attach(*image, kImageGrey, nullptr, 0);
    if (status == kStatusOk)
      status = grey.WriteRect(pixels, thumbnail.rowBytes, rect, kFormatOneChannel, 1, false);
  }
  // Unlocked before the status is tested, because both paths below free the block.
  platform::GlobalUnlock(block);
  if (status != kStatusOk)
    return fail(kImageErrorThumbnailCreate);
  platform::GlobalFree(block);
  SetThumbnail(image.release());
  return SetError(kImageErrorNone);
}
