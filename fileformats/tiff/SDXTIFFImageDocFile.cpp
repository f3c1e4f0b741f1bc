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
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/ImageTypes.h"
#include "imagecore/base/MemoryFile.h"

namespace {

// Option bits of the job: how the picture is stored.
constexpr uint32_t kOptionReducedImage = 0x02;
constexpr uint32_t kOptionUncompressed = 0x04;
constexpr uint32_t kOptionMh = 0x08;
constexpr uint32_t kOptionPackBits = 0x20;
constexpr uint32_t kOptionLzw = 0x40;
constexpr uint32_t kOptionPredictor1 = 0x100;
constexpr uint32_t kOptionPredictor2 = 0x200;

constexpr uint16_t kPhotometricWhiteIsZero = 0;
constexpr uint16_t kPhotometricBlackIsZero = 1;
constexpr uint16_t kPhotometricRgb = 2;
constexpr uint16_t kPhotometricPalette = 3;
constexpr uint16_t kPhotometricYcbcr = 6;
constexpr uint16_t kPhotometricCieLab = 8;

constexpr uint32_t kDefaultResolution = 300;
constexpr uint32_t kLeastResolution = 72;
constexpr uint32_t kThumbnailResolution = 75;
constexpr uint32_t kStripTarget = 32768;  // bytes of a written strip
constexpr uint32_t kLongestText = 0x10000;
constexpr int kMaskPages = 4;
constexpr int64_t kLongestExifThumbnail = 1 << 20;

// The subimage fields this class keeps its own values in.
int32_t& SubfileOf(RasterSubimage& subimage) { return subimage.formatD; }
int16_t& PageOf(RasterSubimage& subimage) { return subimage.formatC; }
// Set for rows stored as 4-bit values, widened to bytes when read.
uint8_t& NibblesOf(RasterSubimage& subimage) { return subimage.formatF; }
// ReadInfoHeader: the pages of a two-image picture.
int16_t& PageCountOf(RasterSubimage& subimage) { return subimage.formatA; }

// Tag reads of the IFD of one subfile type and page.
class IfdTags {
 public:
  IfdTags(TifContext& context, FileStream* file, uint32_t type, uint32_t page)
      : context_(context), file_(file), type_(type), page_(page) {}

  bool Get(uint16_t tag, uint32_t& value) const {
    return TifGetTagNumber(context_, file_, type_, tag, value, page_);
  }
  uint32_t Number(uint16_t tag, uint32_t fallback) const {
    uint32_t value = fallback;
    return Get(tag, value) ? value : fallback;
  }
  // The quotient of a RATIONAL; `fallback` when absent or divided by 0.
  uint32_t Quotient(uint16_t tag, uint32_t fallback) const {
    uint32_t fraction[2] = {0, 0};
    if (TifGetTagValue(context_, file_, type_, tag, fraction, sizeof fraction, page_) !=
            sizeof fraction ||
        fraction[1] == 0)
      return fallback;
    return fraction[0] / fraction[1];
  }
  uint32_t ByteSize(uint16_t tag) const {
    return TifTagByteSize(context_, file_, type_, tag, page_);
  }
  uint32_t Values(uint16_t tag, void* destination, size_t size) const {
    return TifGetTagValue(context_, file_, type_, tag, destination, size, page_);
  }

 private:
  TifContext& context_;
  FileStream* file_;
  uint32_t type_;
  uint32_t page_;
};

int16_t ClampResolution(uint32_t dotsPerInch) {
  return static_cast<int16_t>(std::min<uint32_t>(dotsPerInch, 32767));
}

uint32_t CompressionOptions(uint32_t compression, uint32_t predictor) {
  switch (compression) {
    case 1:
      return kOptionUncompressed;
    case 2:
      return kOptionMh;
    case 5:
      return kOptionLzw | (predictor == 2 ? kOptionPredictor2 : kOptionPredictor1);
    case 32773:
      return kOptionPackBits;
    default:
      return 0;
  }
}

int16_t KindOfBits(int32_t bits, int16_t kind) {
  switch (bits) {
    case 24:
      return kRasterRgb;
    case 32:
      return kRasterFourChannel;
    case 8:
      return kind == kRasterPalette ? kind : int16_t{kRasterGrey};
    default:
      return kRasterBilevel;
  }
}

// Widens a row of 4-bit values in place, from its end: a palette index stays
// as it is, a grey level v becomes v x 17 (15 becomes 255).
void WidenNibbles(uint8_t* row, int32_t width, bool palette) {
  for (int32_t x = width - 1; x >= 0; --x) {
    const uint8_t value = static_cast<uint8_t>((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
    row[x] = palette ? value : static_cast<uint8_t>(value * 17);
  }
}

void Invert(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

template <typename T>
bool Resize(std::vector<T>& vector, size_t count) {
  try {
    vector.assign(count, T{});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The ASCII text of a property, or null when it has none or an empty one.
const char* TextOf(TagEntry* entry) {
  const char* text = entry ? entry->AsciiText() : nullptr;
  return text && *text ? text : nullptr;
}

// BigTIFF: the header of a TIFF with 64-bit offsets, version 43.
bool IsBigTiff(FileStream* stream) {
  uint8_t header[4];
  if (!TifReadAt(stream, 0, header, sizeof header))
    return false;
  return (header[0] == 'I' && header[1] == 'I' && header[2] == 43 && header[3] == 0) ||
         (header[0] == 'M' && header[1] == 'M' && header[2] == 0 && header[3] == 43);
}

PropertyKey StoredKey(PropertyKey key) {
  return key == kPropDateTimeOriginal ? kPropDateTime : key;
}

}  // namespace

SDXTiffImageDocFile::SDXTiffImageDocFile() { SetFormatId(kFileFormatTiff); }

SDXTiffImageDocFile::SDXTiffImageDocFile(const SDXTiffImageDocFile& other)
    : SDXRasterImageDocFile(other), exifMode_(other.exifMode_) {
  if (other.exifBlock_)
    exifBlock_ = static_cast<SDXExifImageDocFile*>(other.exifBlock_->Clone());
}

SDXTiffImageDocFile::~SDXTiffImageDocFile() { SetExifBlock(nullptr); }

void SDXTiffImageDocFile::SetExifBlock(SDXExifImageDocFile* block) {
  if (exifBlock_) {
    exifBlock_->DetachFile();
    delete exifBlock_;
  }
  exifBlock_ = block;
}

void SDXTiffImageDocFile::ReadExifIfd(FileStream* stream, uint32_t offset) {
  auto* block = static_cast<SDXExifImageDocFile*>(SDXExifImageDocFile::CreateSDXExifImageDocFile());
  if (!block)
    return;
  block->AttachFile(stream);
  if (block->ReadExifIfdForTiff(offset) != kImageErrorNone) {
    block->DetachFile();
    delete block;
    return;
  }
  SetExifBlock(block);
  exifMode_ = 1;
  SetFormatId(kFileFormatExifTiff);
  TagList* theirs = block->GetPropertySet();
  if (!theirs)
    return;
  TagList* ours = GetPropertySet();
  if (!ours) {
    SetPropertySet(new (std::nothrow) TagList(*theirs));
    return;
  }
  while (TagEntry* entry = theirs->First()) {
    // A value read again replaces the one kept from the last read.
    if (TagEntry* kept = ours->Find(entry->Key())) {
      ours->Remove(kept);
      delete kept;
    }
    ours->Add(entry);
  }
}

int32_t SDXTiffImageDocFile::ReadExifThumbnail() {
  FileStream* stream = GetFile();
  if (!stream)
    return 0;
  // A thumbnail is often asked for before the picture's information.
  TifContext tif;
  uint32_t exifOffset = 0;
  if (!exifBlock_ && TifGetTagNumber(tif, stream, kTifFullImage, kTifTagExifIfd, exifOffset, 0))
    ReadExifIfd(stream, exifOffset);
  uint32_t position = 0;
  if (!exifBlock_ || !exifBlock_->GetThumbnailOffset(position))
    return 0;
  // The JPEG stream from its offset on, as a file of its own.
  const int64_t size = std::min<int64_t>(stream->GetSize() - position, kLongestExifThumbnail);
  std::vector<uint8_t> bytes;
  if (size <= 0 || !Resize(bytes, static_cast<size_t>(size)) ||
      !TifReadAt(stream, position, bytes.data(), bytes.size()))
    return 0;
  MemoryFile jpegStream;
  if (!jpegStream.Open(kOpenCreate) ||
      jpegStream.Write(bytes.data(), static_cast<int32_t>(bytes.size())) < 0)
    return 0;
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  if (!object)
    return 0;
  auto& jpeg = static_cast<SDXJPEGImageDocFile&>(*object);
  if (!jpeg.SetFile(&jpegStream) || jpeg.ReadInfo(nullptr) != kStatusOk)
    return 0;
  const int32_t kind = jpeg.GetColorKind();
  if (kind != kImageGrey && kind != kImageRgb)
    return 0;
  auto image = std::unique_ptr<GlobalMemoryImage>(new (std::nothrow) GlobalMemoryImage);
  if (!image ||
      image->Create(static_cast<ImageType>(kind), jpeg.GetWidth(), jpeg.GetHeight(), nullptr) !=
          kStatusOk ||
      jpeg.ReadImage(*image, nullptr) != kStatusOk)
    return 0;
  SetThumbnail(image.release());
  return 1;
}

SDXDocumentFile* SDXTiffImageDocFile::CreateSDXTiffImageDocFile() {
  return new (std::nothrow) SDXTiffImageDocFile;
}

SDXDocumentFile* SDXTiffImageDocFile::Clone() const {
  return new (std::nothrow) SDXTiffImageDocFile(*this);
}

void SDXTiffImageDocFile::SetExifMode() { exifMode_ = 1; }

int32_t SDXTiffImageDocFile::MapColorKind(int32_t kind, int32_t& stored) {
  if (!exifMode_)
    return SDXRasterImageDocFile::MapColorKind(kind, stored);
  stored = kind == kImageBilevel || kind == 1 || kind == kImageGrey ? kImageGrey : kImageRgb;
  return kind == kImageGrey || kind == kImageRgb ? 1 : 0;
}

TagEntry* SDXTiffImageDocFile::GetProperty(PropertyKey key) {
  return SDXImageDocFile::GetProperty(StoredKey(key));
}

int32_t SDXTiffImageDocFile::SetProperty(PropertyKey key, uint16_t type, uint32_t count,
                                         const void* value, int32_t reserved) {
  const int32_t result = SDXImageDocFile::SetProperty(StoredKey(key), type, count, value, reserved);
  if (key == kPropUserComment && GetPropertySet())
    RewriteUserComment(key);
  return result;
}

void SDXTiffImageDocFile::RewriteUserComment(PropertyKey key) {
  TagEntry* entry = SDXImageDocFile::GetProperty(key);
  FileStream* stream = GetFile();
  uint32_t position = 0;
  uint32_t length = 0;
  if (entry)
    entry->GetRawSpan(position, length);
  if (!stream || position == 0 || length == 0 || length > kLongestText)
    return;
  // The character code (8 zero bytes: undefined) and the text, space-filled.
  std::string block(length, ' ');
  size_t textAt = 0;
  if (length >= 8) {
    std::fill_n(block.begin(), 8, '\0');
    textAt = 8;
  }
  if (const char* text = entry->AsciiText()) {
    const size_t taken = std::min<size_t>(std::strlen(text), length - textAt);
    block.replace(textAt, taken, text, taken);
  }
  if (!stream->Open(kOpenReadWrite))
    return;
  if (stream->SeekTo(position) == position)
    stream->Write(block.data(), static_cast<int32_t>(block.size()));
  stream->Close(false);
}

void SDXTiffImageDocFile::ReadTextProperty(FileStream* stream, uint16_t tag, PropertyKey key) {
  const IfdTags tags(*tif_, stream, subfileType_, static_cast<uint32_t>(page_));
  const uint32_t size = tags.ByteSize(tag);
  if (size == 0 || size > kLongestText)
    return;
  std::vector<char> text;
  if (!Resize(text, size + 1) || tags.Values(tag, text.data(), size) == 0)
    return;
  const uint32_t count = static_cast<uint32_t>(std::strlen(text.data()) + 1);
  SetProperty(key, kTagAscii, count, text.data(), 0);
}

int16_t SDXTiffImageDocFile::ReadHeader(RasterJob& job) { return ReadHeaderFrom(job.stream, job); }

int16_t SDXTiffImageDocFile::ReadHeaderFrom(FileStream* stream, RasterJob& job) {
  tif_.reset(new (std::nothrow) TifContext);
  if (!tif_)
    return kRasterNoMemory;
  TifContext& tif = *tif_;
  RasterFileInfo& info = *job.info;
  subfileType_ = kTifFullImage;
  page_ = 0;
  if (IsBigTiff(stream))
    return kRasterUnsupported;
  uint32_t width = 0;
  if (!TifGetTagNumber(tif, stream, subfileType_, kTifTagImageWidth, width, 0)) {
    subfileType_ = kTifPage;
    page_ = 1;
    if (!TifGetTagNumber(tif, stream, subfileType_, kTifTagImageWidth, width, 1))
      return kRasterBadFile;
  }
  const IfdTags tags(tif, stream, subfileType_, static_cast<uint32_t>(page_));
  // Tiles are refused here, so that a probe does not admit what a read refuses.
  if (tags.ByteSize(kTifTagTileWidth) != 0 || tags.ByteSize(kTifTagTileOffsets) != 0)
    return kRasterUnsupported;
  uint32_t height = 0;
  if (!tags.Get(kTifTagImageLength, height))
    return kRasterBadFile;
  if (const imagecore::SizeFault fault = imagecore::CheckPictureSize(width, height);
      fault != imagecore::SizeFault::kNone)
    return StepResult(RefuseSize(fault));
  ReadTextProperty(stream, kTifTagImageDescription, kPropImageDescription);
  ReadTextProperty(stream, kTifTagMake, kPropMake);
  ReadTextProperty(stream, kTifTagModel, kPropModel);
  const int16_t xResolution = ClampResolution(
      std::max(tags.Quotient(kTifTagXResolution, kDefaultResolution), kLeastResolution));
  const int16_t yResolution = ClampResolution(
      std::max(tags.Quotient(kTifTagYResolution, kDefaultResolution), kLeastResolution));

  // Sample layouts: one sample of 1, 4 or 8 bits, or 3 or 4 samples of 8.
  const uint32_t samples = tags.Number(kTifTagSamplesPerPixel, 1);
  const uint32_t bits = tags.Number(kTifTagBitsPerSample, 1);
  if (samples == 2 || bits == 16 ||
      (samples > 1 && tags.Number(kTifTagPlanarConfiguration, 1) != 1))
    return kRasterUnsupported;
  const bool oneSample = samples == 1 && (bits == 1 || bits == 4 || bits == 8);
  if (!oneSample && !((samples == 3 || samples == 4) && bits == 8))
    return kRasterUnsupported;
  storedBits_ = static_cast<int16_t>(bits);
  int32_t bitsPerPixel = static_cast<int32_t>(samples * (bits == 4 ? 8 : bits));
  const uint32_t photometric =
      tags.Number(kTifTagPhotometric, samples == 1 ? kPhotometricWhiteIsZero : kPhotometricRgb);
  if (photometric == kPhotometricYcbcr || photometric == kPhotometricCieLab)
    return kRasterUnsupported;
  invert_ = photometric == kPhotometricWhiteIsZero ? 1 : 0;
  if (bitsPerPixel >= 32 && photometric == kPhotometricRgb) {
    storedBits_ = static_cast<int16_t>(bitsPerPixel);
    bitsPerPixel = 24;  // the fourth sample is dropped
  }
  if (bitsPerPixel == 32)
    return kRasterUnsupported;

  int16_t kind = kRasterRgb;
  palettePicture_ = photometric == kPhotometricPalette;
  if (palettePicture_) {
    if (samples != 1)
      return kRasterBadFile;
    const int entries = bits == 8 ? 256 : 16;
    std::vector<uint16_t> map;
    if (!Resize(map, 3 * entries))
      return kRasterNoMemory;
    if (tags.Values(kTifTagColorMap, map.data(), map.size() * 2) != map.size() * 2)
      return kRasterBadFile;
    info.palette.count = static_cast<uint16_t>(entries);
    for (int entry = 0; entry < entries; ++entry)
      for (int channel = 0; channel < 3; ++channel)
        info.palette.colors[entry][channel] =
            static_cast<uint8_t>(map[channel * entries + entry] >> 8);
    info.palette.id = IsWebPalette(info.palette) ? imagecore::kWebPaletteId : NewPaletteId();
    kind = kRasterPalette;
  }

  const uint32_t compression = tags.Number(kTifTagCompression, 1);
  if (compression == 6)
    return kRasterUnsupported;
  const uint32_t options =
      CompressionOptions(compression, compression == 5 ? tags.Number(kTifTagPredictor, 1) : 1);
  if (options == 0)
    return kRasterUnsupported;
  kind = KindOfBits(bitsPerPixel, kind);
  const int32_t rowBytes = (static_cast<int32_t>(width) * bitsPerPixel + 7) / 8;
  // Only a single LZW strip is held whole; strips of a longer one are not.
  uint32_t rowsPerStrip = tags.Number(kTifTagRowsPerStrip, height);
  if (rowsPerStrip == 0 || rowsPerStrip > height)
    rowsPerStrip = height;
  if ((options & kOptionLzw) && rowsPerStrip == height && uint64_t{rowsPerStrip} * rowBytes > kTifMaxLzwSingleStrip)
    return kRasterUnsupported;
  bitsPerPixel_ = static_cast<int16_t>(bitsPerPixel);

  RasterSubimage picture{};
  picture.kind = kind;
  picture.bitsPerPixel = static_cast<int16_t>(bitsPerPixel);
  picture.width = static_cast<int16_t>(width);
  picture.rows = static_cast<int16_t>(height);
  picture.xResolution = xResolution;
  picture.yResolution = yResolution;
  picture.rowBytes = rowBytes;
  job.subimageCount = 1;
  job.subimages[0] = picture;
  SubfileOf(job.subimages[0]) = static_cast<int32_t>(subfileType_);
  PageOf(job.subimages[0]) = page_;
  NibblesOf(job.subimages[0]) = bits == 4;
  job.rowFormats[0] = bitsPerPixel == 24 ? kFormatThreeChannels : kFormatOneChannel;

  // A second image of the system's own subfile type: the two go to channels 1 and 2.
  uint32_t secondWidth = 0;
  if (TifGetTagNumber(tif, stream, kTifSecondImage, kTifTagImageWidth, secondWidth,
                      static_cast<uint32_t>(page_)) &&
      secondWidth == width) {
    picture.kind = kRasterTwoImages;
    const int16_t page = static_cast<int16_t>(info.pageNumber + 1);
    job.subimageCount = 2;
    for (int i = 0; i < 2; ++i) {
      job.subimages[i] = picture;
      SubfileOf(job.subimages[i]) = i == 0 ? kTifPage : kTifSecondImage;
      PageOf(job.subimages[i]) = page;
      NibblesOf(job.subimages[i]) = bits == 4;
      job.rowFormats[i] = static_cast<uint16_t>(1 << i);
    }
  }

  // Transparency masks of the picture's size, to the channels 0x10 to 0x80.
  const uint32_t maskBits = kind == kRasterBilevel ? 1 : 8;
  for (int page = 1; page <= kMaskPages; ++page) {
    const IfdTags mask(tif, stream, kTifMask, static_cast<uint32_t>(page));
    if (mask.Number(kTifTagImageWidth, 0) != width || mask.Number(kTifTagImageLength, 0) != height ||
        mask.Number(kTifTagSamplesPerPixel, 1) != 1 || mask.Number(kTifTagBitsPerSample, 1) != maskBits)
      continue;
    RasterSubimage& image = job.subimages[job.subimageCount];
    image = picture;
    image.kind = maskBits == 1 ? kRasterBilevel : kRasterGrey;
    image.bitsPerPixel = static_cast<int16_t>(maskBits);
    image.rowBytes = static_cast<int32_t>((width * maskBits + 7) / 8);
    SubfileOf(image) = kTifMask;
    PageOf(image) = static_cast<int16_t>(page);
    job.rowFormats[job.subimageCount] = static_cast<uint16_t>(0x10 << (page - 1));
    ++job.subimageCount;
  }

  ReadTextProperty(stream, kTifTagSoftware, kPropSoftware);
  ReadTextProperty(stream, kTifTagDateTime, kPropDateTime);
  uint32_t exifOffset = 0;
  if (tags.Get(kTifTagExifIfd, exifOffset)) {
    ReadExifIfd(stream, exifOffset);
  } else {
    SetFormatId(kFileFormatTiff);
    exifMode_ = 0;
  }

  uint32_t reducedWidth = 0;
  uint32_t reducedHeight = 0;
  if (TifGetTagNumber(tif, stream, kTifReducedImage, kTifTagImageWidth, reducedWidth, 1) &&
      TifGetTagNumber(tif, stream, kTifReducedImage, kTifTagImageLength, reducedHeight, 1))
    job.options |= kOptionReducedImage;
  job.options |= options;
  info.options = job.options;

  if (picture.kind == kRasterTwoImages && !tif.bigEndian) {
    const uint32_t size = tags.ByteSize(kTifTagInkNames);
    if (size > 0 && size <= kLongestText && Resize(info.inkNames, size))
      tags.Values(kTifTagInkNames, info.inkNames.data(), size);
  }
  job.header = picture;
  return 0;
}

int16_t SDXTiffImageDocFile::BeginImageRead(RasterJob& job) {
  if (!tif_)
    return kRasterBadFile;
  RasterSubimage& image = job.subimages[job.current];
  subfileType_ = static_cast<uint32_t>(SubfileOf(image));
  page_ = PageOf(image);
  band_.clear();
  if (storedBits_ >= 32 && image.bitsPerPixel == 24 &&
      !Resize(band_, size_t(image.width) * size_t(storedBits_) / 8))
    return kRasterNoBuffer;
  return 0;
}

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
      return kRasterBadFile;
    if (wide) {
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

int16_t SDXTiffImageDocFile::ReadInfoHeader(FileStream& stream, RasterSubimage& picture,
                                            PaletteRecord& palette) {
  RasterJob job{};
  RasterFileInfo info{};
  job.stream = &stream;
  job.options = GetOptions();
  job.info = &info;
  const int16_t result = ReadHeaderFrom(&stream, job);
  const bool read = result >= 0;
  if (read) {
    picture = job.header;
    palette = info.palette;
    if (job.header.kind == kRasterTwoImages)
      PageCountOf(picture) = static_cast<int16_t>(std::min<uint32_t>(TifCountPages(*tif_, &stream), 32767));
  }
  tif_.reset();
  return read ? int16_t{1} : result;
}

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

int16_t SDXTiffImageDocFile::SetTags(RasterJob& job) {
  TifContext& tif = *tif_;
  FileStream* file = job.stream;
  const RasterSubimage& picture = job.subimages[job.current];
  const RasterFileInfo& info = *job.info;
  subfileType_ = kTifFullImage;
  page_ = 0;
  auto set = [&](uint16_t tag, const void* data, size_t bytes) {
    return TifSetTag(tif, file, subfileType_, tag, data, static_cast<uint32_t>(bytes), 0) == 1;
  };
  auto setText = [&](uint16_t tag, const char* text) {
    return !text || set(tag, text, std::strlen(text) + 1);
  };
  const uint32_t width = static_cast<uint32_t>(picture.width);
  const uint32_t height = static_cast<uint32_t>(picture.rows);
  const uint32_t xResolution[2] = {static_cast<uint32_t>(std::max<int16_t>(info.xResolution, 0)), 1};
  const uint32_t yResolution[2] = {static_cast<uint32_t>(std::max<int16_t>(info.yResolution, 0)), 1};
  const uint16_t inch = 2;
  const bool rgb = picture.bitsPerPixel == 24;
  const bool palette = info.kindToWrite == kRasterPalette;
  const uint16_t samples = rgb ? 3 : 1;
  const uint16_t bits[3] = {static_cast<uint16_t>(picture.bitsPerPixel == 1 ? 1 : 8), 8, 8};
  // The caption, its zero, and a second zero when that makes the length odd;
  // no caption, no Software tag.
  std::string caption = GetAppCaption();
  const bool captioned = !caption.empty();
  caption.push_back('\0');
  if (caption.size() % 2)
    caption.push_back('\0');
  // The orientation the picture was taken in; its pixels are stored unturned.
  uint32_t orientation = 0;
  const TagEntry* orientationEntry = GetProperty(kPropOrientation);
  const bool oriented = orientationEntry && orientationEntry->GetInteger(orientation) == kTagOk &&
                        orientation >= 1 && orientation <= 8;
  const uint16_t orientationValue = static_cast<uint16_t>(orientation);
  const uint16_t uncompressed = 1;
  const uint16_t photometric = rgb ? kPhotometricRgb : palette ? kPhotometricPalette
                                                               : kPhotometricBlackIsZero;
  const uint32_t rowsPerStrip =
      std::clamp<uint32_t>(kStripTarget / static_cast<uint32_t>(picture.rowBytes), 1, height);
  bool ok = set(kTifTagImageWidth, &width, 4) && set(kTifTagImageLength, &height, 4) &&
            set(kTifTagXResolution, xResolution, 8) && set(kTifTagYResolution, yResolution, 8) &&
            set(kTifTagResolutionUnit, &inch, 2) && set(kTifTagSamplesPerPixel, &samples, 2) &&
            set(kTifTagBitsPerSample, bits, 2 * samples) &&
            (!captioned || set(kTifTagSoftware, caption.data(), caption.size())) &&
            set(kTifTagCompression, &uncompressed, 2) &&
            setText(kTifTagImageDescription, TextOf(GetProperty(kPropImageDescription))) &&
            setText(kTifTagMake, TextOf(GetProperty(kPropMake))) &&
            setText(kTifTagModel, TextOf(GetProperty(kPropModel))) &&
            set(kTifTagPhotometric, &photometric, 2) &&
            (!oriented || set(kTifTagOrientation, &orientationValue, 2));
  if (ok && palette) {
    uint16_t map[3 * 256];
    for (int entry = 0; entry < 256; ++entry)
      for (int channel = 0; channel < 3; ++channel)
        map[channel * 256 + entry] = static_cast<uint16_t>(info.palette.colors[entry][channel] * 257);
    ok = set(kTifTagColorMap, map, sizeof map);
  }
  ok = ok && set(kTifTagRowsPerStrip, &rowsPerStrip, 4) &&
       setText(kTifTagSoftware, TextOf(GetProperty(kPropSoftware))) &&
       setText(kTifTagDateTime, TextOf(GetProperty(kPropDateTime)));
  rowsPerBand_ = static_cast<int16_t>(rowsPerStrip);
  return ok ? 0 : kRasterWriteFailed;
}

int16_t SDXTiffImageDocFile::WriteExifStructure(RasterJob& job) {
  if (!job.stream)
    return kRasterBadFile;
  auto* block = static_cast<SDXExifImageDocFile*>(SDXExifImageDocFile::CreateSDXExifImageDocFile());
  if (!block)
    return kRasterNoMemory;
  SetExifBlock(block);
  block->AttachFile(job.stream);
  if (!block->TakePropertiesOf(GetPropertySet()))
    return kRasterNoMemory;
  const RasterSubimage& picture = job.subimages[job.current];
  block->SetImageGeometry(picture.width, picture.rows, picture.bitsPerPixel == 24 ? kImageRgb : kImageGrey);
  block->SetImageResolution(picture.xResolution, picture.yResolution);
  const EImageError error = block->WriteTiffBlock(GetThumbnail());
  if (error != kImageErrorNone)
    return error == kImageErrorNoMemory ? kRasterNoMemory : kRasterWriteFailed;
  rowsPerBand_ = static_cast<int16_t>(std::clamp<uint32_t>(block->GetRowsPerStrip(), 1, 32767));
  return block->GetRowBytes() == uint32_t(picture.rowBytes) ? int16_t{0} : kRasterWriteFailed;
}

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
