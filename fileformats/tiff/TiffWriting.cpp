// SDXTiffImageDocFile: writing one uncompressed image with its tags, or the
// rows after the structure an Exif block writes.
#include "fileformats/tiff/SDXTIFFImageDocFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "fileformats/tiff/TifContext.h"
#include "fileformats/tiff/TifDirectory.h"
#include "fileformats/tiff/TifReader.h"
#include "fileformats/tiff/TifWriter.h"
#include "fileformats/tiff/TiffFileParts.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/base/MemoryFile.h"

using namespace tifffile;

namespace {

// The caption, its zero, and a second zero when that makes the length odd;
// empty without a caption, so that no Software tag is written.
std::string SoftwareCaption() {
  std::string caption = GetAppCaption();
  if (caption.empty())
    return caption;
  // A caption of 5 letters ends at 6 bytes with its zero; one of 6 letters would end at 7 and gets
  // the second zero, making 8.
  caption.push_back('\0');
  if (caption.size() % 2)
    caption.push_back('\0');
  return caption;
}

// Size, resolution and samples.
bool SetGeometryTags(const TagWriter& tags, const RasterSubimage& picture, const RasterFileInfo& info) {
  const uint32_t width = static_cast<uint32_t>(picture.width);
  const uint32_t height = static_cast<uint32_t>(picture.rows);
  // A resolution is a fraction, here over 1, so 300 is written as 300/1. Negative values become 0.
  const uint32_t xResolution[2] = {static_cast<uint32_t>(std::max<int16_t>(info.xResolution, 0)), 1};
  const uint32_t yResolution[2] = {static_cast<uint32_t>(std::max<int16_t>(info.yResolution, 0)), 1};
  const uint16_t inch = 2;
  const uint16_t samples = picture.bitsPerPixel == 24 ? 3 : 1;
  // A 24-bit picture writes all three entries, 6 bytes; the others write 2 bytes, so only the
  // first entry counts for them.
  const uint16_t bits[3] = {static_cast<uint16_t>(picture.bitsPerPixel == 1 ? 1 : 8), 8, 8};
  return tags.Set(kTifTagImageWidth, &width, 4) && tags.Set(kTifTagImageLength, &height, 4) &&
         tags.Set(kTifTagXResolution, xResolution, 8) && tags.Set(kTifTagYResolution, yResolution, 8) &&
         tags.Set(kTifTagResolutionUnit, &inch, 2) && tags.Set(kTifTagSamplesPerPixel, &samples, 2) &&
         tags.Set(kTifTagBitsPerSample, bits, 2 * samples);
}

// 256 entries of 16 bits: all reds, then all greens, then all blues.
bool SetColorMap(const TagWriter& tags, const PaletteRecord& palette) {
  // Multiplying by 257 repeats the byte in both halves: 255 becomes 65535 and 128 becomes 0x8080,
  // so ReadColorMap gets the same byte back from the high half. All 256 entries are written,
  // whatever palette.count says.
  uint16_t map[3 * 256];
  for (int entry = 0; entry < 256; ++entry)
    for (int channel = 0; channel < 3; ++channel)
      map[channel * 256 + entry] = static_cast<uint16_t>(palette.colors[entry][channel] * 257);
  return tags.Set(kTifTagColorMap, map, sizeof map);
}

}  // namespace

// Turns down what the later steps cannot write before anything reaches the stream. In Exif mode 8
// bits pass only for grey, so a palette picture is refused there. The job is cut to a single
// entry, the picture itself, so no masks are written.
int16_t SDXTiffImageDocFile::BeginWrite(RasterJob& job) {
  const RasterSubimage& picture = job.header;
  // Rows wider than one writer call are refused here, clearly; Exif TIFF
  // files hold grey or RGB pictures.
  const bool writable = exifMode_ ? (picture.bitsPerPixel == 8 && job.info->kindToWrite == kRasterGrey) ||
                                        picture.bitsPerPixel == 24
                                  : picture.bitsPerPixel == 1 || picture.bitsPerPixel == 8 ||
                                        picture.bitsPerPixel == 24;
  if (!writable || picture.width < 1 || picture.rows < 1 ||
      picture.rowBytes > int32_t{kTifMaxRowsBytes})
    return kRasterUnsupported;
  tif_.reset(new (std::nothrow) TifContext);
  if (!tif_)
    return kRasterNoMemory;
  job.subimageCount = 1;
  job.subimages[0] = picture;
  job.rowFormats[0] = picture.bitsPerPixel == 24 ? kFormatThreeChannels : kFormatOneChannel;
  return 0;
}

// The chain of tags stops at the first one that cannot be set, and the whole write then fails.
int16_t SDXTiffImageDocFile::SetTags(RasterJob& job) {
  subfileType_ = kTifFullImage;
  page_ = 0;
  const TagWriter tags{*tif_, job.stream, subfileType_};
  const RasterSubimage& picture = job.subimages[job.current];
  const RasterFileInfo& info = *job.info;
  const std::string caption = SoftwareCaption();
  const uint16_t uncompressed = 1;
  // As many rows as fit the target. A row longer than the target would give 0 and is raised to 1;
  // a small picture becomes one strip of its full height, a bound that also lets the value fit the
  // 16-bit member below.
  const uint32_t rowsPerStrip = std::clamp<uint32_t>(kStripTarget / static_cast<uint32_t>(picture.rowBytes), 1,
                                                     static_cast<uint32_t>(picture.rows));
  const bool ok = SetGeometryTags(tags, picture, info) &&
                  (caption.empty() || tags.Set(kTifTagSoftware, caption.data(), caption.size())) &&
                  tags.Set(kTifTagCompression, &uncompressed, 2) &&
                  tags.SetText(kTifTagImageDescription, TextOf(GetProperty(kPropImageDescription))) &&
                  tags.SetText(kTifTagMake, TextOf(GetProperty(kPropMake))) &&
                  tags.SetText(kTifTagModel, TextOf(GetProperty(kPropModel))) &&
                  SetAppearanceTags(tags, picture, info) && tags.Set(kTifTagRowsPerStrip, &rowsPerStrip, 4) &&
                  tags.SetText(kTifTagSoftware, TextOf(GetProperty(kPropSoftware))) &&
                  tags.SetText(kTifTagDateTime, TextOf(GetProperty(kPropDateTime)));
  // Has to equal the RowsPerStrip tag, because FlushBand hands over one band as one strip.
  rowsPerBand_ = static_cast<int16_t>(rowsPerStrip);
  return ok ? 0 : kRasterWriteFailed;
}

// Grey and bilevel pictures are declared black-is-zero even when they came from a white-is-zero
// file, since ReadRows has already inverted their rows.
bool SDXTiffImageDocFile::SetAppearanceTags(const TagWriter& tags, const RasterSubimage& picture,
                                            const RasterFileInfo& info) {
  const bool palette = info.kindToWrite == kRasterPalette;
  const uint16_t photometric = picture.bitsPerPixel == 24 ? kPhotometricRgb
                               : palette                  ? kPhotometricPalette
                                                          : kPhotometricBlackIsZero;
  const uint16_t orientation = OrientationToWrite();
  return tags.Set(kTifTagPhotometric, &photometric, 2) &&
         (orientation == 0 || tags.Set(kTifTagOrientation, &orientation, 2)) &&
         (!palette || SetColorMap(tags, info.palette));
}

// A property that is missing, not an integer or outside 1 to 8 gives 0, which makes
// SetAppearanceTags leave the tag out: 6 is kept, 9 becomes 0.
uint16_t SDXTiffImageDocFile::OrientationToWrite() {
  // The orientation the picture was taken in; its pixels are stored unturned.
  uint32_t orientation = 0;
  const TagEntry* entry = GetProperty(kPropOrientation);
  const bool oriented = entry && entry->GetInteger(orientation) == kTagOk && orientation >= 1 && orientation <= 8;
  return oriented ? static_cast<uint16_t>(orientation) : uint16_t{0};
}

// The Exif block writes the tag structure here in place of SetTags, and FlushBand appends the
// strips behind it. The block needs its file, properties, geometry and resolution before
// WriteTiffBlock, which puts them into the stream.
int16_t SDXTiffImageDocFile::WriteExifStructure(RasterJob& job) {
  if (!job.stream)
    return kRasterBadFile;
  exifBlock_ = SDXExifImageDocFile::NewBlock();
  SDXExifImageDocFile* block = exifBlock_.get();
  if (!block)
    return kRasterNoMemory;
  block->AttachFile(job.stream);
  if (!block->TakePropertiesOf(GetPropertySet()))
    return kRasterNoMemory;
  const RasterSubimage& picture = job.subimages[job.current];
  block->SetImageGeometry(picture.width, picture.rows, picture.bitsPerPixel == 24 ? kImageRgb : kImageGrey);
  block->SetImageResolution(picture.xResolution, picture.yResolution);
  const EImageError error = block->WriteTiffBlock(GetThumbnail());
  if (error != kImageErrorNone)
    return error == kImageErrorNoMemory ? kRasterNoMemory : kRasterWriteFailed;
  // In this mode the block sets the strip length, not kStripTarget; it is held to 1 to 32767 to
  // fit the member.
  rowsPerBand_ = static_cast<int16_t>(std::clamp<uint32_t>(block->GetRowsPerStrip(), 1, 32767));
  // The block planned its strips with its own row size. If that differs from the picture's, the
  // rows would not lie where its structure says, so the write fails before the first row.
  return block->GetRowBytes() == uint32_t(picture.rowBytes) ? int16_t{0} : kRasterWriteFailed;
}

// The structure comes first because it settles rowsPerBand_, from which the band is sized: 16 rows
// of 300 bytes need 4800.
int16_t SDXTiffImageDocFile::WriteImageHeader(RasterJob& job) {
  const int16_t result = exifMode_ ? WriteExifStructure(job) : SetTags(job);
  if (result < 0)
    return result;
  if (!Resize(band_, size_t(rowsPerBand_) * size_t(job.subimages[job.current].rowBytes)))
    return kRasterNoBuffer;
  rowsInBand_ = 0;
  nextRow_ = 0;
  return 0;
}

// Writes the gathered rows, a full strip except perhaps at the end of the picture. The Exif path
// writes at the stream's current position, so nothing else may move it between bands. The counters
// change only after a successful write.
int16_t SDXTiffImageDocFile::FlushBand(RasterJob& job) {
  // In Exif mode the strips follow the structure the Exif block wrote.
  const int32_t bytes = rowsInBand_ * job.subimages[job.current].rowBytes;
  const bool written =
      exifMode_ ? job.stream->Write(band_.data(), bytes) == bytes
                : TifWriteRows(*tif_, job.stream, subfileType_, 0, static_cast<uint32_t>(nextRow_),
                               static_cast<uint32_t>(rowsInBand_), band_.data(),
                               static_cast<uint32_t>(page_)) != 0;
  if (!written)
    return kRasterWriteFailed;
  nextRow_ = static_cast<int16_t>(nextRow_ + rowsInBand_);
  rowsInBand_ = 0;
  return 0;
}

// Regroups the job's bands into strips. A full band is written only when another row arrives, so
// the last one waits for EndImageWrite. With strips of 8 rows and job bands of 5, the second call
// fills the strip with 3 rows, flushes it and keeps 2.
int16_t SDXTiffImageDocFile::WriteRows(RasterJob& job) {
  const size_t rowBytes = size_t(job.subimages[job.current].rowBytes);
  for (int16_t i = 0; i < job.rowsInBand; ++i) {
    if (rowsInBand_ == rowsPerBand_) {
      const int16_t flushed = FlushBand(job);
      if (flushed < 0)
        return flushed;
    }
    std::memcpy(band_.data() + size_t(rowsInBand_) * rowBytes, job.rowBuffer + size_t(i) * rowBytes,
                rowBytes);
    ++rowsInBand_;
  }
  return 0;
}

// Writes the rows still waiting. The directory is finished even when that flush failed, and the
// flush's error is then the one returned. In Exif mode there is nothing to finish here, as the
// block wrote its structure before the rows.
int16_t SDXTiffImageDocFile::EndImageWrite(RasterJob& job) {
  const int16_t flushed = rowsInBand_ > 0 ? FlushBand(job) : int16_t{0};
  band_ = {};
  // The strip tables complete the file: without them it is not a picture.
  const bool ended = exifMode_ || TifEndWrite(*tif_, job.stream) == 1;
  return flushed < 0 ? flushed : ended ? int16_t{0} : kRasterWriteFailed;
}

int16_t SDXTiffImageDocFile::EndWrite(RasterJob&) {
  tif_.reset();
  return 0;
}
