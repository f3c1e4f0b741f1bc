// SDXTiffImageDocFile: the probe and header, the rows and the stored
// thumbnail of a TIFF file.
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

// A missing, empty or overlong tag leaves the property as it was, and so does a failed allocation.
// None of these is reported, so a bad text does not stop the header read.
void SDXTiffImageDocFile::ReadTextProperty(FileStream* stream, uint16_t tag, PropertyKey key) {
  const IfdTags tags(*tif_, stream, subfileType_, static_cast<uint32_t>(page_));
  const uint32_t size = tags.ByteSize(tag);
  if (size == 0 || size > kLongestText)
    return;
  // The buffer gets one byte more than the tag holds; strlen below needs it to be zero when the
  // stored text has no terminator of its own.
  std::vector<char> text;
  if (!Resize(text, size + 1) || tags.Values(tag, text.data(), size) == 0)
    return;
  // The count ends with the first zero and includes it: stored bytes A, B, 0, C, 0 give 3, and C
  // is dropped.
  const uint32_t count = static_cast<uint32_t>(std::strlen(text.data()) + 1);
  SetProperty(key, kTagAscii, count, text.data(), 0);
}

int16_t SDXTiffImageDocFile::ReadHeader(RasterJob& job) { return AdoptRefusal(ReadHeaderFrom(job.stream, job)); }

// The context's reason for a refusal dies with tif_, so this copies it to the object and has to
// run before tif_ is reset. The result passes through unchanged, which lets callers wrap a return
// value in it.
int16_t SDXTiffImageDocFile::AdoptRefusal(int16_t result) {
  if (result < 0 && tif_)
    Refusal().Adopt(tif_->refusal);
  return result;
}

// Chooses the directory the rest of the header read works on. subfileType_ and page_ stay set as
// its address: ReadHeaderFrom builds its tags from them and PlanImages stores them in the job. A
// full image has page 0, a file with pages only starts at page 1.
int16_t SDXTiffImageDocFile::FindImage(FileStream* stream, uint32_t& width) {
  subfileType_ = kTifFullImage;
  page_ = 0;
  if (IsBigTiff(stream))
    return Refusal().Refuse(kRasterUnsupported, "The file is a BigTIFF, whose 64-bit offsets are not read.");
  if (TifGetTagNumber(*tif_, stream, subfileType_, kTifTagImageWidth, width, 0))
    return 0;
  // A file whose only image is a page.
  subfileType_ = kTifPage;
  page_ = 1;
  if (TifGetTagNumber(*tif_, stream, subfileType_, kTifTagImageWidth, width, 1))
    return 0;
  // This reason goes to the context, not to the object; the callers of ReadHeaderFrom bring it
  // over with AdoptRefusal.
  tif_->refusal.Note("The TIFF holds no picture with an ImageWidth.");
  return kRasterBadFile;
}

// Derives the pixel size of the row buffer, which can differ from the stored one, and sets
// storedBits_ and invert_ for the conversion in ReadRows. One sample of 1 bit gives 1 bit a pixel,
// one of 4 or 8 gives 8, three of 8 give 24; four of 8 give 24 for RGB and are refused otherwise.
int16_t SDXTiffImageDocFile::ReadSampleLayout(const IfdTags& tags, SampleLayout& layout) {
  // One sample of 1, 4 or 8 bits, or 3 or 4 samples of 8.
  layout.samples = tags.Number(kTifTagSamplesPerPixel, 1);
  layout.bits = tags.Number(kTifTagBitsPerSample, 1);
  if (layout.samples > 1 && tags.Number(kTifTagPlanarConfiguration, 1) != 1)
    return Refusal().Refuse(kRasterUnsupported, kTifSeparatePlanes);
  const bool oneSample = layout.samples == 1 && (layout.bits == 1 || layout.bits == 4 || layout.bits == 8);
  if (!oneSample && !((layout.samples == 3 || layout.samples == 4) && layout.bits == 8)) {
    if (layout.bits != 8 && !oneSample)
      Refusal().Note("The TIFF's samples of ", layout.bits, " bits are not supported.");
    Refusal().Note("The TIFF's pixels of ", layout.samples, " samples are not supported.");
    return kRasterUnsupported;
  }
  // The bits of one sample, so 8 for a 24-bit picture. Only four-sample RGB raises it to the whole
  // pixel's 32 below, and BeginImageRead knows by that value which rows need a buffer in between.
  storedBits_ = static_cast<int16_t>(layout.bits);
  // Samples of 4 bits count as 8, because ReadRows widens each to a byte.
  layout.bitsPerPixel = static_cast<int32_t>(layout.samples * (layout.bits == 4 ? 8 : layout.bits));
  layout.photometric =
      tags.Number(kTifTagPhotometric, layout.samples == 1 ? kPhotometricWhiteIsZero : kPhotometricRgb);
  if (layout.photometric == kPhotometricYcbcr || layout.photometric == kPhotometricCieLab) {
    Refusal().Note("The TIFF's photometric interpretation ", layout.photometric, " is not supported.");
    return kRasterUnsupported;
  }
  invert_ = layout.photometric == kPhotometricWhiteIsZero ? 1 : 0;
  if (layout.bitsPerPixel >= 32 && layout.photometric == kPhotometricRgb) {
    storedBits_ = static_cast<int16_t>(layout.bitsPerPixel);
    layout.bitsPerPixel = 24;  // the fourth sample is dropped
  }
  if (layout.bitsPerPixel == 32) {
    Refusal().Note("The TIFF's photometric interpretation ", layout.photometric, " is not supported.");
    return kRasterUnsupported;
  }
  return 0;
}

// The order matters. FindImage fixes the directory that tags refers to, the size check precedes
// the products and the casts to 16 bits, and the sample layout decides the palette and the row
// size. A refusal after the context was made leaves tif_ set, so that the caller can still adopt
// its reason.
int16_t SDXTiffImageDocFile::ReadHeaderFrom(FileStream* stream, RasterJob& job) {
  tif_.reset(new (std::nothrow) TifContext);
  if (!tif_)
    return kRasterNoMemory;
  RasterFileInfo& info = *job.info;
  uint32_t width = 0;
  if (const int16_t result = FindImage(stream, width); result < 0)
    return result;
  const IfdTags tags(*tif_, stream, subfileType_, static_cast<uint32_t>(page_));
  uint32_t height = 0;
  if (!tags.Get(kTifTagImageLength, height))
    return Refusal().Refuse(kRasterBadFile, "The TIFF has no ImageLength.");
  if (const imagecore::SizeFault fault = imagecore::CheckPictureSize(width, height);
      fault != imagecore::SizeFault::kNone)
    return StepResult(RefuseSize(fault));
  // Tiles are refused here, so that a probe does not admit what a read refuses.
  if (tags.ByteSize(kTifTagTileWidth) != 0 || tags.ByteSize(kTifTagTileOffsets) != 0)
    return Refusal().Refuse(kRasterUnsupported, "The TIFF stores its picture in tiles.");
  SampleLayout layout;
  if (const int16_t result = ReadSampleLayout(tags, layout); result < 0)
    return result;
  int16_t kind = kRasterRgb;
  palettePicture_ = layout.photometric == kPhotometricPalette;
  if (palettePicture_) {
    if (const int16_t result = ReadColorMap(tags, layout, info.palette); result < 0)
      return result;
    kind = kRasterPalette;
  }
  // Rounded up to whole bytes: 10 pixels take 2 bytes at 1 bit and 30 at 24. With 4-bit samples
  // they take 10, as each is widened to a byte, although 5 would hold them packed.
  const int32_t rowBytes = (static_cast<int32_t>(width) * layout.bitsPerPixel + 7) / 8;
  uint32_t options = 0;
  if (const int16_t result = ReadStorage(tags, height, rowBytes, options); result < 0)
    return result;
  bitsPerPixel_ = static_cast<int16_t>(layout.bitsPerPixel);

  RasterSubimage picture{};
  picture.kind = KindOfBits(layout.bitsPerPixel, kind);
  picture.bitsPerPixel = static_cast<int16_t>(layout.bitsPerPixel);
  picture.width = static_cast<int16_t>(width);
  picture.rows = static_cast<int16_t>(height);
  picture.xResolution = ResolutionOf(tags, kTifTagXResolution);
  picture.yResolution = ResolutionOf(tags, kTifTagYResolution);
  picture.rowBytes = rowBytes;
  // PlanImages may change the kind to a pair of images, which is why the test for ink names below
  // looks at job.header.
  PlanImages(stream, job, picture, layout.bits == 4);

  ReadProperties(stream, tags);
  if (HasReducedImage(*tif_, stream))
    job.options |= kOptionReducedImage;
  job.options |= options;
  info.options = job.options;
  if (job.header.kind == kRasterTwoImages && !tif_->bigEndian)
    ReadInkNames(tags, info);
  return 0;
}

void SDXTiffImageDocFile::ReadProperties(FileStream* stream, const IfdTags& tags) {
  ReadTextProperty(stream, kTifTagImageDescription, kPropImageDescription);
  ReadTextProperty(stream, kTifTagMake, kPropMake);
  ReadTextProperty(stream, kTifTagModel, kPropModel);
  ReadTextProperty(stream, kTifTagSoftware, kPropSoftware);
  ReadTextProperty(stream, kTifTagDateTime, kPropDateTime);
  // The pixels are stored as taken; the orientation says how to show them.
  if (const uint32_t orientation = tags.Number(kTifTagOrientation, 0); orientation >= 1 && orientation <= 8) {
    const uint16_t value = static_cast<uint16_t>(orientation);
    SetProperty(kPropOrientation, kTagShort, 1, &value, 0);
  }
  // The Exif directory also settles how this object writes later: with exifMode_ at 0,
  // WriteImageHeader sets the tags itself instead of leaving them to an Exif block.
  uint32_t exifOffset = 0;
  if (tags.Get(kTifTagExifIfd, exifOffset)) {
    ReadExifIfd(stream, exifOffset);
  } else {
    SetFormatId(kFileFormatTiff);
    exifMode_ = 0;
  }
}

// The map must be complete for the sample depth, or some indices would have no colour: 8-bit
// samples need 768 values, which is 1536 bytes, and 4-bit samples need 48 values, which is 96
// bytes.
int16_t SDXTiffImageDocFile::ReadColorMap(const IfdTags& tags, const SampleLayout& layout, PaletteRecord& palette) {
  if (layout.samples != 1)
    return Refusal().Refuse(kRasterBadFile, "The TIFF has a palette but more than one sample a pixel.");
  // All reds, then all greens, then all blues; we keep the high bytes.
  const int entries = layout.bits == 8 ? 256 : 16;
  std::vector<uint16_t> map;
  if (!Resize(map, 3 * entries))
    return kRasterNoMemory;
  if (tags.Values(kTifTagColorMap, map.data(), map.size() * 2) != map.size() * 2)
    return Refusal().Refuse(kRasterBadFile, "The TIFF has a palette but no complete ColorMap.");
  palette.count = static_cast<uint16_t>(entries);
  // With 16 entries, index 5 finds its red, green and blue at positions 5, 21 and 37 of the map; a
  // stored 0x8040 becomes 0x80.
  for (int entry = 0; entry < entries; ++entry)
    for (int channel = 0; channel < 3; ++channel)
      palette.colors[entry][channel] = static_cast<uint8_t>(map[channel * entries + entry] >> 8);
  palette.id = IsWebPalette(palette) ? imagecore::kWebPaletteId : NewPaletteId();
  return 0;
}

int16_t SDXTiffImageDocFile::ReadStorage(const IfdTags& tags, uint32_t height, int32_t rowBytes,
                                         uint32_t& options) {
  // The predictor is looked up for compression 5 alone; elsewhere 1 is passed and the tag is
  // ignored. Options of 0 mean a refusal, and compression 6 is sent there directly.
  const uint32_t compression = tags.Number(kTifTagCompression, 1);
  options = compression == 6 ? 0 : CompressionOptions(compression, compression == 5 ? tags.Number(kTifTagPredictor, 1) : 1);
  if (options == 0) {
    Refusal().Note("The TIFF's compression ", compression, " is not supported.");
    return kRasterUnsupported;
  }
  // Only a single LZW strip is held whole; strips of a longer one are not.
  uint32_t rowsPerStrip = tags.Number(kTifTagRowsPerStrip, height);
  // A strip length of 0 or beyond the picture means a single strip: 4294967295 rows at a height of
  // 100 become 100. The test below would otherwise miss such a strip.
  if (rowsPerStrip == 0 || rowsPerStrip > height)
    rowsPerStrip = height;
  // The product is taken in 64 bits, so a huge strip cannot wrap around and pass under the limit.
  if ((options & kOptionLzw) && rowsPerStrip == height && uint64_t{rowsPerStrip} * rowBytes > kTifMaxLzwSingleStrip)
    return Refusal().Refuse(kRasterUnsupported, kTifLzwStripTooLarge);
  return 0;
}

// Lists the images to be read, in order: the picture, or two images of equal width, then the
// masks. Each job entry carries its own subfile type, page and nibble flag, which BeginImageRead
// and ReadRows take back from it. The header is copied last because the kind may change on the
// way.
void SDXTiffImageDocFile::PlanImages(FileStream* stream, RasterJob& job, RasterSubimage& picture, bool nibbles) {
  job.subimageCount = 1;
  job.subimages[0] = picture;
  SubfileOf(job.subimages[0]) = static_cast<int32_t>(subfileType_);
  PageOf(job.subimages[0]) = page_;
  NibblesOf(job.subimages[0]) = nibbles;
  job.rowFormats[0] = picture.bitsPerPixel == 24 ? kFormatThreeChannels : kFormatOneChannel;

  // A second image of the system's own subfile type: the two go to channels 1 and 2.
  uint32_t secondWidth = 0;
  if (TifGetTagNumber(*tif_, stream, kTifSecondImage, kTifTagImageWidth, secondWidth,
                      static_cast<uint32_t>(page_)) &&
      secondWidth == static_cast<uint32_t>(picture.width)) {
    // This changes the caller's record, so the new kind reaches both entries and the header. The
    // pair overwrites the single entry planned above.
    picture.kind = kRasterTwoImages;
    const int16_t page = static_cast<int16_t>(job.info->pageNumber + 1);
    job.subimageCount = 2;
    for (int i = 0; i < 2; ++i) {
      job.subimages[i] = picture;
      SubfileOf(job.subimages[i]) = i == 0 ? kTifPage : kTifSecondImage;
      PageOf(job.subimages[i]) = page;
      NibblesOf(job.subimages[i]) = nibbles;
      job.rowFormats[i] = static_cast<uint16_t>(1 << i);
    }
  }
  PlanMasks(stream, job, picture);
  job.header = picture;
}

// A missing mask answers 0 for its width and drops out of the comparison just like one of another
// size or depth; neither is an error.
void SDXTiffImageDocFile::PlanMasks(FileStream* stream, RasterJob& job, const RasterSubimage& picture) {
  // Transparency masks of the picture's size, to the channels 0x10 to 0x80.
  const uint32_t width = static_cast<uint32_t>(picture.width);
  const uint32_t height = static_cast<uint32_t>(picture.rows);
  const uint32_t maskBits = picture.bitsPerPixel == 1 ? 1 : 8;
  for (int page = 1; page <= kMaskPages; ++page) {
    const IfdTags mask(*tif_, stream, kTifMask, static_cast<uint32_t>(page));
    if (mask.Number(kTifTagImageWidth, 0) != width || mask.Number(kTifTagImageLength, 0) != height ||
        mask.Number(kTifTagSamplesPerPixel, 1) != 1 || mask.Number(kTifTagBitsPerSample, 1) != maskBits)
      continue;
    RasterSubimage& image = job.subimages[job.subimageCount];
    // The nibble flag was set on the job's entries and not on picture, so this copy has none and
    // ReadRows does not widen mask rows.
    image = picture;
    image.kind = maskBits == 1 ? kRasterBilevel : kRasterGrey;
    image.bitsPerPixel = static_cast<int16_t>(maskBits);
    image.rowBytes = static_cast<int32_t>((width * maskBits + 7) / 8);
    SubfileOf(image) = kTifMask;
    PageOf(image) = static_cast<int16_t>(page);
    // The channel follows the page, not the place in the job: when page 1 does not fit and page 2
    // does, page 2 still goes to 0x20 and 0x10 stays unused.
    job.rowFormats[job.subimageCount] = static_cast<uint16_t>(0x10 << (page - 1));
    ++job.subimageCount;
  }
}

void SDXTiffImageDocFile::ReadInkNames(const IfdTags& tags, RasterFileInfo& info) {
  const uint32_t size = tags.ByteSize(kTifTagInkNames);
  if (size > 0 && size <= kLongestText && Resize(info.inkNames, size))
    tags.Values(kTifTagInkNames, info.inkNames.data(), size);
}

// Works on the context that ReadHeader left, and takes the image's address from the job entry, so
// the images of one job can lie in different directories.
int16_t SDXTiffImageDocFile::BeginImageRead(RasterJob& job) {
  if (!tif_)
    return kRasterBadFile;
  tif_->refusal.Clear();  // what the header read tolerated
  RasterSubimage& image = job.subimages[job.current];
  subfileType_ = static_cast<uint32_t>(SubfileOf(image));
  page_ = PageOf(image);
  // An empty band_ tells ReadRows to decode straight into the row buffer, so one left by an
  // earlier image must go. Four-sample RGB needs it: 100 pixels are 400 bytes as stored but only
  // 300 in the output row.
  band_.clear();
  if (storedBits_ >= 32 && image.bitsPerPixel == 24 &&
      !Resize(band_, size_t(image.width) * size_t(storedBits_) / 8))
    return kRasterNoBuffer;
  return 0;
}

// Each row is decoded, brought to the output pixel size and only then inverted, before the next
// one is read. Nibbles are widened in place, which works because the row already has a byte for
// each pixel.
int16_t SDXTiffImageDocFile::ReadRows(RasterJob& job) {
  RasterSubimage& image = job.subimages[job.current];
  const bool wide = !band_.empty();
  const size_t pixelBytes = size_t(storedBits_) / 8;
  for (int16_t i = 0; i < job.rowsInBand; ++i) {
    uint8_t* row = job.rowBuffer + size_t(i) * size_t(image.rowBytes);
    uint8_t* into = wide ? band_.data() : row;
    const size_t room = wide ? band_.size() : size_t(image.rowBytes);
    if (TifReadRows(*tif_, job.stream, subfileType_, 0, static_cast<uint32_t>(job.firstRow + i), 1,
                    into, room, static_cast<uint32_t>(page_)) != 1)
      return AdoptRefusal(kRasterBadFile);
    if (wide) {
      // Keeps the first 3 bytes of each 4: pixel 2 goes from bytes 8 to 10 of the band to bytes 6
      // to 8 of the row.
      for (int32_t x = 0; x < image.width; ++x)
        std::memcpy(row + 3 * x, band_.data() + x * pixelBytes, 3);
    } else if (NibblesOf(image)) {
      WidenNibbles(row, image.width, palettePicture_);
    }
    if (invert_)
      Invert(row, size_t(image.rowBytes));
  }
  return 0;
}

// The context stays, because the job's next image is read through it; EndRead drops it.
int16_t SDXTiffImageDocFile::EndImageRead(RasterJob& job) {
  if (tif_)
    TifCloseImage(*tif_, job.stream);
  band_ = {};
  return 0;
}

int16_t SDXTiffImageDocFile::EndRead(RasterJob&) {
  tif_.reset();
  return 0;
}

// Probes with a job of its own, but through the member tif_, which it replaces and then drops. It
// must therefore not be called between ReadHeader and EndRead of a running read.
int16_t SDXTiffImageDocFile::ReadInfoHeader(FileStream& stream, RasterSubimage& picture,
                                            PaletteRecord& palette) {
  RasterJob job{};
  RasterFileInfo info{};
  job.stream = &stream;
  job.options = GetOptions();
  job.info = &info;
  const int16_t result = AdoptRefusal(ReadHeaderFrom(&stream, job));
  const bool read = result >= 0;
  if (read) {
    // job and info end with this call, so the results are copied out. The page count has to be
    // taken before tif_ is reset and is held to 16 bits: 40000 pages are reported as 32767.
    picture = job.header;
    palette = info.palette;
    if (job.header.kind == kRasterTwoImages)
      PageCountOf(picture) = static_cast<int16_t>(std::min<uint32_t>(TifCountPages(*tif_, &stream), 32767));
  }
  tif_.reset();
  return read ? int16_t{1} : result;
}

// Returns 1 with the pixels, 0 when there is no reduced image and -1 when there is one that cannot
// be used. The local context leaves tif_ alone. After -1 the thumbnail record may already be
// filled, but pixels is set only on success, and the block is then the caller's to free.
int16_t SDXTiffImageDocFile::ReadThumbnailData(FileStream& stream, RasterSubimage& thumbnail,
                                               platform::GlobalHandle& pixels) {
  TifContext tif;
  const IfdTags tags(tif, &stream, kTifReducedImage, 1);
  uint32_t width = 0;
  uint32_t height = 0;
  if (!tags.Get(kTifTagImageWidth, width))
    return 0;
  if (!tags.Get(kTifTagImageLength, height) ||
      imagecore::CheckPictureSize(width, height) != imagecore::SizeFault::kNone)
    return -1;
  const uint32_t samples = tags.Number(kTifTagSamplesPerPixel, 1);
  const uint32_t bits = tags.Number(kTifTagBitsPerSample, 1);
  if (samples > 4 || bits > 16)
    return -1;
  const int32_t bitsPerPixel = static_cast<int32_t>(samples * bits);
  const bool invert = tags.Number(kTifTagPhotometric, samples == 1 ? kPhotometricWhiteIsZero
                                                                    : kPhotometricRgb) ==
                      kPhotometricWhiteIsZero;
  thumbnail = RasterSubimage{};
  thumbnail.kind = bitsPerPixel == 24   ? kRasterRgb
                   : bitsPerPixel == 32 ? kRasterFourChannel
                   : bitsPerPixel == 8  ? kRasterGrey
                                        : kRasterBilevel;
  thumbnail.bitsPerPixel = static_cast<int16_t>(bitsPerPixel);
  thumbnail.width = static_cast<int16_t>(width);
  thumbnail.rows = static_cast<int16_t>(height);
  thumbnail.xResolution = ClampResolution(tags.Quotient(kTifTagXResolution, kThumbnailResolution));
  thumbnail.yResolution = ClampResolution(tags.Quotient(kTifTagYResolution, kThumbnailResolution));
  thumbnail.rowBytes = (static_cast<int32_t>(width) * bitsPerPixel + 7) / 8;
  thumbWidth_ = thumbnail.width;
  thumbHeight_ = thumbnail.rows;
  const size_t rowBytes = size_t(thumbnail.rowBytes);
  // Rows follow each other without alignment: 50 pixels of 24 bits take 150 bytes, so row 2 starts
  // at byte 300.
  platform::GlobalHandle block = platform::GlobalAlloc(rowBytes * height);
  if (!block)
    return -1;
  auto* rows = static_cast<uint8_t*>(platform::GlobalLock(block));
  bool read = true;
  for (uint32_t row = 0; read && row < height; ++row)
    read = TifReadRows(tif, &stream, kTifReducedImage, 0, row, 1, rows + row * rowBytes, rowBytes,
                       1) == 1;
  if (read && invert)
    Invert(rows, rowBytes * height);
  platform::GlobalUnlock(block);
  TifCloseImage(tif, &stream);
  if (!read) {
    platform::GlobalFree(block);
    return -1;
  }
  pixels = block;
  return 1;
}
