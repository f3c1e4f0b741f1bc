#include "fileformats/jpeg/SDXJPEGImageDocFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/jpeg/JpegDecoder.h"
#include "fileformats/jpeg/JpegEncoder.h"
#include "fileformats/jpeg/JpegTables.h"
#include "fileformats/exif/SDXExifImageDocFile.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/Image.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/Progress.h"
#include "imagecore/image/ReductionImage.h"

using jpegglue::JpegDecoder;
using jpegglue::JpegEncoder;

namespace {

// Written only by the interface thread; each module has its own.
int16_t defaultQuality = 95;

constexpr int kMarkerApp0 = JPEG_APP0;
constexpr int kMarkerApp1 = JPEG_APP0 + 1;
constexpr int kMarkerApp12 = JPEG_APP0 + 12;
constexpr int kBandRows = 8;
constexpr uint8_t kExifIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint8_t kJfxxIdentifier[6] = {'J', 'F', 'X', 'X', 0, 0x10};
constexpr size_t kThumbnailScan = 1024;
constexpr uint32_t kOpenSafeCreate = kOpenCreate | kOpenSafeSave | kOpenWrite;
// The bound of the thumbnails made from the whole picture.
constexpr int16_t kFullImageThumbnailSide = 96;

// A JFIF density outside 16..4096 dots is no real resolution.
int16_t ResolutionOf(unsigned density) {
  return density >= 16 && density <= 4096 ? static_cast<int16_t>(density) : 72;
}

PixelFormat FormatOfComponents(int components) {
  return components == 3 ? kFormatThreeChannels : kFormatOneChannel;
}

// Template samples: 0 stays a clear 0 through the lossy coding, every other
// value goes to the upper half.
void EncodeTemplateSamples(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (bytes[i] != 0)
      bytes[i] = static_cast<uint8_t>((bytes[i] >> 1) | 0x80);
}

void DecodeTemplateSamples(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    bytes[i] = bytes[i] < 128 ? 0 : static_cast<uint8_t>(2 * bytes[i] + 1);
}

// The band of `rows` rows from `top`, the full width.
ShortRect Band(int width, int top, int rows) {
  return ShortRect(0, static_cast<int16_t>(top), static_cast<int16_t>(width), static_cast<int16_t>(top + rows));
}

bool SetPosition(ProgressScope& scope, int done, int total) {
  scope.SetPosition(static_cast<int32_t>(int64_t{done} * 100 / std::max(total, 1)));
  return scope.IsCancelled() == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

SDXJPEGImageDocFile::SDXJPEGImageDocFile() : quality_(defaultQuality) {}

SDXJPEGImageDocFile::SDXJPEGImageDocFile(const SDXJPEGImageDocFile& other)
    : SDXImageDocFile(other),
      subformat_(other.subformat_),
      cameraInfo_(other.cameraInfo_ ? new (std::nothrow) TagList(*other.cameraInfo_) : nullptr),
      quality_(other.quality_),
      writeJfif_(other.writeJfif_),
      ownTables_(other.ownTables_),
      tablePerSegment_(other.tablePerSegment_),
      templateEncoding_(other.templateEncoding_) {
  if (other.exif_)
    exif_ = static_cast<SDXExifImageDocFile*>(other.exif_->Clone());
}

SDXJPEGImageDocFile::~SDXJPEGImageDocFile() {
  delete cameraInfo_;
  DropExifBlock();
}

SDXDocumentFile* SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile() {
  auto* file = new (std::nothrow) SDXJPEGImageDocFile;
  if (file)
    file->SetFormatId(kFileFormatJpeg);
  return file;
}

void SDXJPEGImageDocFile::SetDefaultQuality(int16_t quality) { defaultQuality = quality; }

int16_t SDXJPEGImageDocFile::GetDefaultQuality() { return defaultQuality; }

SDXDocumentFile* SDXJPEGImageDocFile::Clone() const { return new (std::nothrow) SDXJPEGImageDocFile(*this); }

// ---------------------------------------------------------------------------
// Small setters

TagList* SDXJPEGImageDocFile::GetMetadataSet() {
  if (cameraInfo_)
    return cameraInfo_;
  return exif_ ? exif_->GetRawIfdList() : nullptr;
}

TagList* SDXJPEGImageDocFile::GetThumbnailSet() { return exif_ ? exif_->GetIfd1List() : nullptr; }

void SDXJPEGImageDocFile::SetMetadataSet(TagList* list) {
  delete cameraInfo_;
  cameraInfo_ = nullptr;
  DropExifBlock();
  if (!list)
    return;
  switch (list->GetOrigin()) {
    case kOriginCameraInfo:
      cameraInfo_ = list;
      subformat_ = kSubformatCameraInfo;
      return;
    case kOriginExif:
    case kOriginMakerNote:
      AdoptExifList(list);
      return;
    default:
      delete list;
  }
}

void SDXJPEGImageDocFile::SetThumbnailSet(TagList* list) {
  if (exif_)
    exif_->SetIfd1List(list);
  else
    delete list;
}

int32_t SDXJPEGImageDocFile::IsExif() { return subformat_ == kSubformatExif ? 1 : 0; }

void SDXJPEGImageDocFile::SetQuality(int16_t quality) { quality_ = std::clamp<int16_t>(quality, 50, 100); }

void SDXJPEGImageDocFile::SetAnyQuality(int16_t quality) { quality_ = std::clamp<int16_t>(quality, 1, 100); }

void SDXJPEGImageDocFile::SetWriteJfifHeader(int32_t flag) { writeJfif_ = flag; }

void SDXJPEGImageDocFile::SetOwnTables(int32_t flag) { ownTables_ = flag; }

void SDXJPEGImageDocFile::SetTablePerSegment(int32_t flag) { tablePerSegment_ = flag; }

void SDXJPEGImageDocFile::SetTemplateEncoding(int32_t flag) { templateEncoding_ = flag; }

void SDXJPEGImageDocFile::SetSubformat(int32_t subformat) { subformat_ = subformat; }

bool SDXJPEGImageDocFile::WriteWord(uint16_t value) {
  FileStream* stream = GetFile();
  const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return stream && stream->Write(&bytes[0], 1) == 1 && stream->Write(&bytes[1], 1) == 1;
}

bool SDXJPEGImageDocFile::DecodesTemplate() const { return GetFormatId() == kFileFormatJfifTemplate; }

// ---------------------------------------------------------------------------
// The Exif block. It reads the segment's bytes and lays out the block we
// write in memory, so it needs no stream of its own.

namespace {

std::unique_ptr<SDXExifImageDocFile> NewExifBlock() {
  return std::unique_ptr<SDXExifImageDocFile>(
      static_cast<SDXExifImageDocFile*>(SDXExifImageDocFile::CreateSDXExifImageDocFile()));
}

}  // namespace

void SDXJPEGImageDocFile::ReadExifSegment(JpegDecoder& decoder, size_t size) {
  const int64_t start = decoder.Position();
  std::vector<uint8_t> data(size);
  if (!decoder.ReadSegmentBytes(data.data(), size) ||
      std::memcmp(data.data(), kExifIdentifier, sizeof kExifIdentifier) != 0)
    return;
  const int64_t header = start + static_cast<int64_t>(sizeof kExifIdentifier);
  std::unique_ptr<SDXExifImageDocFile> exif = NewExifBlock();
  if (!exif || start < 0 || header > UINT32_MAX ||
      exif->ReadBlock(data.data() + sizeof kExifIdentifier, static_cast<uint32_t>(size - sizeof kExifIdentifier),
                      static_cast<uint32_t>(header)) != kImageErrorNone)
    return;
  auto* properties = new TagList(*exif->GetPropertySet());
  DropExifBlock();
  exif_ = exif.release();
  subformat_ = kSubformatExif;
  SetFormatId(kFileFormatExifJpeg);
  SetPropertySet(properties);
}

EImageError SDXJPEGImageDocFile::WriteExifSegment(Image& source, JpegEncoder& encoder) {
  if (!GetProperty(kPropMakerQuality)) {
    const uint16_t level = quality_ < 80 ? 1 : quality_ < 90 ? 2 : 3;
    SDXImageDocFile::SetProperty(kPropMakerQuality, kTagShort, 1, &level, 0);
  }
  std::unique_ptr<SDXExifImageDocFile> exif = NewExifBlock();
  if (!exif || !exif->TakePropertiesOf(GetPropertySet()))
    return kImageErrorNone;  // the picture is written without the block
  // The block's offsets count from its TIFF header, after the marker, the
  // length and the identifier.
  const int64_t header = encoder.Position() + 4 + static_cast<int64_t>(sizeof kExifIdentifier);
  std::vector<uint8_t> block;
  if (header > UINT32_MAX ||
      exif->BuildJpegBlock(source, GetThumbnail(), static_cast<uint32_t>(header), block) != kImageErrorNone)
    return kImageErrorNone;  // the picture is written without the block
  block.insert(block.begin(), std::begin(kExifIdentifier), std::end(kExifIdentifier));
  DropExifBlock();
  exif_ = exif.release();
  return encoder.WriteSegment(kMarkerApp1, block.data(), block.size()) ? kImageErrorNone : encoder.Error();
}

bool SDXJPEGImageDocFile::ExifThumbnailOffset(int64_t& start) const {
  uint32_t position = 0;
  if (!exif_ || !exif_->GetThumbnailOffset(position))
    return false;
  start = position;
  return true;
}

void SDXJPEGImageDocFile::AdoptExifList(TagList* list) {
  std::unique_ptr<SDXExifImageDocFile> exif = NewExifBlock();
  if (!exif) {
    delete list;
    return;
  }
  exif->SetRawIfdList(list);
  DropExifBlock();
  exif_ = exif.release();
  subformat_ = kSubformatExif;
  SetFormatId(kFileFormatExifJpeg);
}

void SDXJPEGImageDocFile::DropExifBlock() {
  delete exif_;
  exif_ = nullptr;
}

// ---------------------------------------------------------------------------
// Marker processors

struct SDXJPEGImageDocFile::MarkerProcessors {
  // The segment's data length, or -1 when the file ends in its length field.
  static long DataLength(JpegDecoder& decoder) {
    uint16_t length = 0;
    if (!decoder.ReadSegmentWord(length))
      return -1;
    return length >= 2 ? length - 2 : 0;
  }

  static boolean App1(j_decompress_ptr record) noexcept {
    JpegDecoder& decoder = JpegDecoder::Of(record);
    const long size = DataLength(decoder);
    if (size < 0)
      return TRUE;
    auto* self = static_cast<SDXJPEGImageDocFile*>(decoder.Context());
    if (size < static_cast<long>(sizeof kExifIdentifier)) {
      decoder.SkipSegmentBytes(static_cast<size_t>(size));
      return TRUE;
    }
    try {
      self->ReadExifSegment(decoder, static_cast<size_t>(size));
    } catch (...) {
      // Out of memory while reading: the block is left out.
    }
    return TRUE;
  }

  static boolean App12(j_decompress_ptr record) noexcept {
    JpegDecoder& decoder = JpegDecoder::Of(record);
    const long size = DataLength(decoder);
    if (size < 0)
      return TRUE;
    auto* self = static_cast<SDXJPEGImageDocFile*>(decoder.Context());
    try {
      self->ReadCameraInfoSegment(decoder, static_cast<size_t>(size));
    } catch (...) {
      // Out of memory while parsing: the block is left out.
    }
    return TRUE;
  }
};

void SDXJPEGImageDocFile::ReadCameraInfoSegment(JpegDecoder& decoder, size_t size) {
  if (size < 8) {
    decoder.SkipSegmentBytes(size);
    return;
  }
  const int64_t position = decoder.Position();
  std::vector<uint8_t> data(size);
  if (!decoder.ReadSegmentBytes(data.data(), size))
    return;
  CameraInfoBlock::Parsed parsed;
  if (!CameraInfoBlock::Parse(data.data(), size, static_cast<uint32_t>(position), parsed))
    return;
  delete cameraInfo_;
  cameraInfo_ = parsed.cameraInfo;
  subformat_ = parsed.isTemplate ? kSubformatTemplate : kSubformatCameraInfo;
  SetFormatId(parsed.isTemplate ? kFileFormatJfifTemplate : kFileFormatJpeg);
  SetPropertySet(parsed.pictures);
}

// ---------------------------------------------------------------------------
// Reading

EImageError SDXJPEGImageDocFile::ReadHeaderInfo(FileStream& stream, bool withMetadata, PictureInfo& info) {
  JpegDecoder decoder(stream);
  if (!decoder.Create())
    return decoder.Error();
  if (withMetadata) {
    decoder.SetMarkerProcessor(kMarkerApp1, MarkerProcessors::App1, this);
    decoder.SetMarkerProcessor(kMarkerApp12, MarkerProcessors::App12, this);
  }
  if (!decoder.ReadHeader())
    return decoder.Error();
  const jpeg_decompress_struct& header = decoder.Record();
  if (const imagecore::SizeFault fault = imagecore::CheckPictureSize(header.image_width, header.image_height);
      fault != imagecore::SizeFault::kNone)
    return RefuseSize(fault);
  if (header.num_components != 1 && header.num_components != 3)
    return kImageErrorUnsupported;
  info.width = static_cast<int16_t>(header.image_width);
  info.height = static_cast<int16_t>(header.image_height);
  info.colorKind = header.num_components == 3 ? kImageRgb : kImageGrey;
  info.xResolution = ResolutionOf(header.X_density);
  info.yResolution = ResolutionOf(header.Y_density);
  return kImageErrorNone;
}

void SDXJPEGImageDocFile::ApplyPictureInfo(const PictureInfo& info) {
  width_ = info.width;
  height_ = info.height;
  colorKind_ = info.colorKind;
  xResolution_ = info.xResolution;
  yResolution_ = info.yResolution;
}

int32_t SDXJPEGImageDocFile::DoReadInfo(ProgressSink*) {
  FileStream* stream = GetFile();
  if (!stream)
    return SetError(kImageErrorCannotOpen);
  const bool openHere = !IsFileBorrowed();
  if (openHere && !stream->Open(kOpenRead))
    return SetError(kImageErrorCannotOpen);
  if (openHere) {
    SetFormatId(kFileFormatJpeg);
    subformat_ = kSubformatPlain;
  }
  PictureInfo info;
  EImageError error;
  try {
    error = ReadHeaderInfo(*stream, true, info);
  } catch (const std::bad_alloc&) {
    error = kImageErrorNoMemory;
  }
  if (error == kImageErrorNone)
    ApplyPictureInfo(info);
  if (openHere)
    stream->Close(false);
  return SetError(error);
}

EImageError SDXJPEGImageDocFile::Decode(FileStream& stream, Image& target, ProgressSink* progress,
                                        const PictureInfo& expected, int denominator) {
  ProgressScope scope(progress);
  JpegDecoder decoder(stream);
  if (!decoder.Create() || !decoder.ReadHeader())
    return decoder.Error();
  const jpeg_decompress_struct& header = decoder.Record();
  const int32_t kind = header.num_components == 3 ? kImageRgb : header.num_components == 1 ? kImageGrey : -1;
  if (kind < 0)
    return kImageErrorUnsupported;
  // The file changed since its information was read.
  if (header.image_width != static_cast<JDIMENSION>(expected.width) ||
      header.image_height != static_cast<JDIMENSION>(expected.height) || kind != expected.colorKind)
    return kImageErrorBadFile;
  if (!decoder.Start(denominator))
    return decoder.Error();
  const int width = static_cast<int>(header.output_width);
  const int height = static_cast<int>(header.output_height);
  const size_t rowBytes = decoder.OutputRowBytes();
  std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[rowBytes * kBandRows]);
  if (!rows)
    return kImageErrorNoMemory;
  const PixelFormat format = FormatOfComponents(header.output_components);
  const bool templateSamples = DecodesTemplate();
  for (int top = 0; top < height;) {
    const int count = decoder.ReadRows(rows.get(), std::min(kBandRows, height - top));
    if (count <= 0)
      return count < 0 ? decoder.Error() : kImageErrorBadFile;
    // Rows made up after the data ran out are no picture.
    if (decoder.DataEnded())
      return kImageErrorBadFile;
    if (templateSamples)
      DecodeTemplateSamples(rows.get(), rowBytes * static_cast<size_t>(count));
    if (target.WriteRect(rows.get(), static_cast<int32_t>(rowBytes), Band(width, top, count), format, 1, false) !=
        kStatusOk)
      return kImageErrorRowsRefused;
    top += count;
    if (!SetPosition(scope, top, height))
      return kImageErrorCancelled;
  }
  return decoder.Finish() ? kImageErrorNone : decoder.Error();
}

int32_t SDXJPEGImageDocFile::ReadImageData(Image& target, ProgressSink* progress) {
  FileStream* stream = GetFile();
  if (!stream)
    return SetError(kImageErrorCannotOpen);
  PictureInfo expected;
  if (!IsInfoRead()) {
    const int64_t start = stream->Seek(kSeekCurrent, 0);
    const EImageError error = ReadHeaderInfo(*stream, false, expected);
    if (error != kImageErrorNone || stream->SeekTo(start) != start)
      return SetError(error != kImageErrorNone ? error : kImageErrorBadFile);
    ApplyPictureInfo(expected);
  }
  expected = {width_, height_, colorKind_, xResolution_, yResolution_};
  EImageError error;
  try {
    error = Decode(*stream, target, progress, expected, decodeScale_);
  } catch (const std::bad_alloc&) {
    error = kImageErrorNoMemory;
  }
  return SetError(error);
}

int32_t SDXJPEGImageDocFile::ReadImage(Image& target, ProgressSink* progress) {
  FileStream* stream = GetFile();
  if (!stream)
    return SetError(kImageErrorCannotOpen);
  if (!IsInfoRead()) {
    const int32_t status = ReadInfo(progress);
    if (status != kStatusOk)
      return status;
  }
  if (!stream->Open(kOpenRead))
    return SetError(kImageErrorCannotOpen);
  const int32_t status = ReadImageData(target, progress);
  stream->Close(false);
  return status;
}

// ---------------------------------------------------------------------------
// The embedded thumbnail

EImageError SDXJPEGImageDocFile::FindThumbnail(FileStream& stream, int64_t& start) {
  if (ExifThumbnailOffset(start))
    return kImageErrorNone;
  const int64_t origin = stream.Seek(kSeekCurrent, 0);
  uint8_t bytes[kThumbnailScan];
  const int32_t got = stream.Read(bytes, static_cast<int32_t>(kThumbnailScan));
  if (origin < 0 || got <= 0)
    return kImageErrorBadThumbnail;
  const size_t size = static_cast<size_t>(got);
  for (size_t i = 0; i + 10 <= size;) {
    if (bytes[i] != 0xFF || bytes[i + 1] != kMarkerApp0) {
      ++i;
      continue;
    }
    if (std::memcmp(bytes + i + 4, kJfxxIdentifier, sizeof kJfxxIdentifier) == 0) {
      start = origin + static_cast<int64_t>(i) + 10;
      return kImageErrorNone;
    }
    i += 2 + static_cast<size_t>(bytes[i + 2] << 8 | bytes[i + 3]);
  }
  return kImageErrorNoThumbnail;
}

EImageError SDXJPEGImageDocFile::ReadThumbnailAt(FileStream& stream, int64_t start) {
  if (start < 0 || start >= stream.GetSize() || stream.SeekTo(start) != start)
    return kImageErrorBadThumbnail;
  PictureInfo info;
  if (const EImageError error = ReadHeaderInfo(stream, false, info); error != kImageErrorNone)
    return error;
  if (info.width > kMaxThumbnailSide || info.height > kMaxThumbnailSide)
    return kImageErrorBadThumbnail;
  auto image = std::unique_ptr<GlobalMemoryImage>(new (std::nothrow) GlobalMemoryImage);
  if (!image)
    return kImageErrorNoMemory;
  if (image->Create(static_cast<ImageType>(info.colorKind), info.width, info.height, nullptr) != kStatusOk)
    return kImageErrorThumbnailCreate;
  if (stream.SeekTo(start) != start)
    return kImageErrorBadThumbnail;
  if (const EImageError error = Decode(stream, *image, nullptr, info, 1); error != kImageErrorNone)
    return error;
  SetThumbnail(image.release());
  return kImageErrorNone;
}

int32_t SDXJPEGImageDocFile::ReadThumbnail() {
  SetThumbnailTried();
  SetThumbnail(nullptr);
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenRead))
    return SetError(kImageErrorCannotOpen);
  int64_t start = 0;
  EImageError error;
  try {
    error = FindThumbnail(*stream, start);
    if (error == kImageErrorNone)
      error = ReadThumbnailAt(*stream, start);
  } catch (const std::bad_alloc&) {
    error = kImageErrorNoMemory;
  }
  stream->Close(false);
  return SetError(error);
}

// ---------------------------------------------------------------------------
// DCT-scaled decode

int SDXJPEGImageDocFile::DctScaleForBox(int width, int height, int boxWidth, int boxHeight) {
  if (boxWidth < 1 || boxHeight < 1 || 2 * boxWidth > width || 2 * boxHeight > height)
    return 1;
  for (int denominator = 8; denominator > 1; denominator /= 2) {
    int scaledWidth = 0;
    int scaledHeight = 0;
    ScaledSize(width, height, denominator, scaledWidth, scaledHeight);
    if (scaledWidth >= 2 * boxWidth && scaledHeight >= 2 * boxHeight)
      return denominator;
  }
  return 1;
}

void SDXJPEGImageDocFile::ScaledSize(int width, int height, int denominator, int& scaledWidth, int& scaledHeight) {
  scaledWidth = (width + denominator - 1) / denominator;
  scaledHeight = (height + denominator - 1) / denominator;
}

void SDXJPEGImageDocFile::SetDecodeScale(int denominator) {
  decodeScale_ = denominator == 2 || denominator == 4 || denominator == 8 ? denominator : 1;
}

int32_t SDXJPEGImageDocFile::ReadFullImageAsThumbnail(ProgressSink* progress) {
  return ReadReducedThumbnail(kFullImageThumbnailSide, kFullImageThumbnailSide, progress);
}

int32_t SDXJPEGImageDocFile::ReadReducedThumbnail(int16_t maxWidth, int16_t maxHeight, ProgressSink* progress) {
  if (const int32_t status = ReadInfo(progress); status != kStatusOk)
    return status;
  const int denominator = DctScaleForBox(width_, height_, maxWidth, maxHeight);
  int scaledWidth = 0;
  int scaledHeight = 0;
  ScaledSize(width_, height_, denominator, scaledWidth, scaledHeight);
  ReductionImage reduction;
  const ImageType type = static_cast<ImageType>(colorKind_);
  if (reduction.Setup(type, static_cast<int16_t>(scaledWidth), static_cast<int16_t>(scaledHeight), 0, maxWidth,
                      maxHeight) != kStatusOk)
    return SetError(kImageErrorNoMemory);
  const int32_t kept = decodeScale_;
  decodeScale_ = denominator;
  const int32_t status = ReadImage(reduction, progress);
  decodeScale_ = kept;
  if (status != kStatusOk)
    return status;

  auto thumbnail = std::unique_ptr<GlobalMemoryImage>(new (std::nothrow) GlobalMemoryImage);
  if (!thumbnail)
    return SetError(kImageErrorNoMemory);
  if (thumbnail->Create(type, reduction.ReducedWidth(), reduction.ReducedHeight(), nullptr) != kStatusOk)
    return SetError(kImageErrorThumbnailCreate);
  const int32_t rowBytes = reduction.ReducedRowBytes();
  std::unique_ptr<uint8_t[]> pixels(
      new (std::nothrow) uint8_t[static_cast<size_t>(rowBytes) * static_cast<size_t>(reduction.ReducedHeight())]);
  if (!pixels)
    return SetError(kImageErrorNoMemory);
  const ShortRect all = thumbnail->Bounds();
  if (reduction.CopyOut(pixels.get(), rowBytes, all, 0, 1) != kStatusOk ||
      thumbnail->WriteRect(pixels.get(), rowBytes, all, 0, 1, false) != kStatusOk)
    return SetError(kImageErrorThumbnailCreate);
  SetThumbnail(thumbnail.release());
  return SetError(kImageErrorNone);
}

// ---------------------------------------------------------------------------
// Writing

int32_t SDXJPEGImageDocFile::ChooseSubformat() {
  int32_t subformat = subformat_;
  const TagList* properties = GetPropertySet();
  if (subformat == kSubformatPlain && properties &&
      (properties->GetOrigin() == kOriginCameraInfo || properties->GetOrigin() == kOriginExif))
    subformat = static_cast<int32_t>(properties->GetOrigin());
  if (GetFormatId() == kFileFormatExifJpeg && subformat != kSubformatExif)
    subformat = kSubformatPlain;
  if (GetFormatId() == kFileFormatJpeg && subformat != kSubformatCameraInfo)
    subformat = kSubformatPlain;
  return subformat;
}

int32_t SDXJPEGImageDocFile::WriteImage(Image& source, ProgressSink* progress) {
  if (GetFormatId() == kFileFormatJfifTemplate || subformat_ == kSubformatTemplate) {
    if (source.Width() != kTemplateWidth || source.Height() != kTemplateHeight)
      return SetError(kImageErrorTemplateSize);
    SDXImageDocFile::SetProperty(kPropMakerType, kTagAscii, 5, "TMPL", 0);
    SDXImageDocFile::SetProperty(kCamInfoSerial, kTagAscii, 4, "TMP", 0);
    const uint16_t resolution = 1;
    SDXImageDocFile::SetProperty(kPropMakerQuality, kTagShort, 1, &resolution, 0);
    subformat_ = kSubformatTemplate;
  }
  FileStream* stream = GetFile();
  if (!stream || !stream->Open(kOpenSafeCreate))
    return SetError(kImageErrorCannotOpen);
  EImageError error = Encode(*stream, source, progress);
  // Closing commits the safe save; a failed commit is a failed write.
  if (stream->Close(error != kImageErrorNone) != 0 && error == kImageErrorNone)
    error = kImageErrorCannotWrite;
  return SetError(error);
}

int32_t SDXJPEGImageDocFile::WriteImageData(Image& source, ProgressSink* progress) {
  FileStream* stream = GetFile();
  if (!stream)
    return SetError(kImageErrorCannotOpen);
  return SetError(Encode(*stream, source, progress));
}

EImageError SDXJPEGImageDocFile::Encode(FileStream& stream, Image& source, ProgressSink* progress) try {
  const int width = source.Width();
  const int height = source.Height();
  if (width < 1 || height < 1)
    return kImageErrorBadFile;
  if (source.Type() != kImageGrey && source.Type() != kImageRgb)
    return kImageErrorUnsupported;
  const int components = source.Type() == kImageRgb ? 3 : 1;
  width_ = static_cast<int16_t>(width);
  height_ = static_cast<int16_t>(height);
  colorKind_ = source.Type();
  xResolution_ = yResolution_ = static_cast<int16_t>(std::clamp(source.Resolution(), 0, 32767));
  picLenPosition_ = 0;
  blockEnd_ = 0;

  subformat_ = ChooseSubformat();
  if (subformat_ == kSubformatExif)
    writeJfif_ = 0;
  JpegEncoder encoder(stream);
  if (!encoder.Create() ||
      !encoder.SetParameters(width, height, components, source.Resolution(), quality_, writeJfif_ != 0) ||
      !encoder.Start())
    return encoder.Error();

  EImageError error = kImageErrorNone;
  if (subformat_ == kSubformatCameraInfo || subformat_ == kSubformatTemplate) {
    error = WriteJfxxThumbnail(encoder);
    if (error == kImageErrorNone)
      error = WriteCameraInfoSegment(encoder);
  } else if (subformat_ == kSubformatExif) {
    error = WriteExifSegment(source, encoder);
    ownTables_ = 1;
  }
  if (error != kImageErrorNone)
    return error;
  if (ownTables_ && !jpegglue::WriteOwnTables(encoder, tablePerSegment_ != 0))
    return encoder.Error();
  if ((error = EncodeRows(encoder, source, progress)) != kImageErrorNone)
    return error;
  if (!encoder.Finish())
    return encoder.Error();

  if (picLenPosition_ != 0) {
    char digits[CameraInfoBlock::kPicLenDigits];
    CameraInfoBlock::FormatPicLen(stream.SeekToEnd() - blockEnd_, digits);
    if (stream.SeekTo(picLenPosition_) != picLenPosition_ ||
        stream.Write(digits, sizeof digits) != static_cast<int32_t>(sizeof digits) || stream.SeekToEnd() < 0)
      return kImageErrorCannotWrite;
  }
  return kImageErrorNone;
} catch (const std::bad_alloc&) {
  return kImageErrorNoMemory;
}

EImageError SDXJPEGImageDocFile::EncodeRows(JpegEncoder& encoder, Image& source, ProgressSink* progress) {
  ProgressScope scope(progress);
  const int width = source.Width();
  const int height = source.Height();
  const int components = encoder.Record().input_components;
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(components);
  std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[rowBytes * kBandRows]);
  if (!rows)
    return kImageErrorNoMemory;
  const bool templateSamples = DecodesTemplate() || templateEncoding_ != 0;
  for (int top = 0; top < height;) {
    const int count = std::min(kBandRows, height - top);
    if (source.ReadRect(rows.get(), static_cast<int32_t>(rowBytes), Band(width, top, count),
                        FormatOfComponents(components), 1) != kStatusOk)
      return kImageErrorSourceUnreadable;
    if (templateSamples)
      EncodeTemplateSamples(rows.get(), rowBytes * static_cast<size_t>(count));
    if (!encoder.WriteRows(rows.get(), count))
      return encoder.Error();
    top += count;
    if (!SetPosition(scope, top, height))
      return kImageErrorCancelled;
  }
  return kImageErrorNone;
}

EImageError SDXJPEGImageDocFile::WriteJfxxThumbnail(JpegEncoder& encoder) {
  Image* thumbnail = GetThumbnail();
  if (!thumbnail)
    return kImageErrorNone;
  // The thumbnail is coded aside first, so that its length is known before
  // anything of the segment is written.
  MemoryFile coded;
  if (!coded.Open(kOpenCreate))
    return kImageErrorNoMemory;
  SDXJPEGImageDocFile coder;
  coder.SetFormatId(kFileFormatJpeg);
  coder.AttachFile(&coded);
  coder.SetQuality(80);
  coder.SetWriteJfifHeader(0);
  if (GetFormatId() == kFileFormatJfifTemplate) {
    coder.SetOwnTables(1);
    coder.SetTablePerSegment(1);
    coder.SetTemplateEncoding(1);
  }
  const int32_t status = coder.WriteImageData(*thumbnail, nullptr);
  coder.DetachFile();
  if (status != kStatusOk)
    return kImageErrorNone;  // the picture is written without a thumbnail

  const auto codedSize = static_cast<size_t>(coded.GetSize());
  const int64_t dataStart = encoder.Position() + 4;
  const int64_t end = dataStart + static_cast<int64_t>(sizeof kJfxxIdentifier + codedSize);
  std::vector<uint8_t> data(sizeof kJfxxIdentifier + codedSize +
                            static_cast<size_t>(std::max<int64_t>(kThumbnailSegmentEnd - end, 0)));
  std::memcpy(data.data(), kJfxxIdentifier, sizeof kJfxxIdentifier);
  coded.Rewind();
  if (coded.Read(data.data() + sizeof kJfxxIdentifier, static_cast<int32_t>(codedSize)) !=
      static_cast<int32_t>(codedSize))
    return kImageErrorNoMemory;
  return encoder.WriteSegment(kMarkerApp0, data.data(), data.size()) ? kImageErrorNone : encoder.Error();
}

EImageError SDXJPEGImageDocFile::WriteCameraInfoSegment(JpegEncoder& encoder) {
  CameraInfoBlock::Source source;
  source.properties = GetPropertySet();
  source.cameraInfo = cameraInfo_;
  source.width = width_;
  source.height = height_;
  source.colour = colorKind_ == kImageRgb;
  source.isTemplate = GetFormatId() == kFileFormatJfifTemplate || subformat_ == kSubformatTemplate;
  std::vector<uint8_t> block;
  size_t picLenOffset = 0;
  if (!CameraInfoBlock::Build(source, block, picLenOffset))
    return kImageErrorNone;
  const int64_t dataStart = encoder.Position() + 4;
  if (!encoder.WriteSegment(kMarkerApp12, block.data(), block.size()))
    return encoder.Error();
  picLenPosition_ = dataStart + static_cast<int64_t>(picLenOffset);
  blockEnd_ = dataStart + static_cast<int64_t>(block.size());
  return kImageErrorNone;
}

// ---------------------------------------------------------------------------
// The user comment in place

int32_t SDXJPEGImageDocFile::SetProperty(PropertyKey key, uint16_t type, uint32_t count, const void* value,
                                         int32_t reserved) {
  uint32_t position = 0;
  uint32_t length = 0;
  std::string oldText;
  if (key == kPropUserComment && GetPropertySet()) {
    if (const TagEntry* entry = GetProperty(key)) {
      entry->GetRawSpan(position, length);
      oldText = entry->AsciiText() ? entry->AsciiText() : "";
    }
  }
  const int32_t result = SDXImageDocFile::SetProperty(key, type, count, value, reserved);
  if (result != 0 || position == 0 || length == 0)
    return result;
  const EImageError error = RewriteComment(position, length, oldText.c_str());
  return error == kImageErrorNone ? result : SetError(error);
}

EImageError SDXJPEGImageDocFile::RewriteComment(uint32_t position, uint32_t length, const char* oldText) {
  FileStream* stream = GetFile();
  const TagEntry* entry = GetProperty(kPropUserComment);
  const uint8_t* newData = nullptr;
  if (!stream || !entry || entry->GetData(newData) != kTagOk)
    return kImageErrorNone;
  const size_t codeBytes = subformat_ == kSubformatExif && length >= 8 ? 8 : 0;
  std::vector<uint8_t> field(length, ' ');
  std::fill_n(field.begin(), codeBytes, 0);
  const size_t newLength = std::min<size_t>(strnlen(reinterpret_cast<const char*>(newData), entry->ByteSize()),
                                            length - codeBytes);
  std::copy_n(newData, newLength, field.begin() + static_cast<std::ptrdiff_t>(codeBytes));

  if (!stream->Open(kOpenReadWrite))
    return kImageErrorCannotOpen;
  // Only the old comment is overwritten: a file changed since it was read
  // keeps its bytes, and the new comment waits for the next full save.
  std::vector<uint8_t> present(length);
  const bool same =
      stream->SeekTo(position) == position &&
      stream->Read(present.data(), static_cast<int32_t>(length)) == static_cast<int32_t>(length) &&
      CameraInfoBlock::CommentLength(present.data() + codeBytes, length - codeBytes) == std::strlen(oldText) &&
      std::memcmp(present.data() + codeBytes, oldText, std::strlen(oldText)) == 0;
  bool written = true;
  if (same)
    written = stream->SeekTo(position) == position &&
              stream->Write(field.data(), static_cast<int32_t>(length)) == static_cast<int32_t>(length);
  const bool closed = stream->Close(false) == 0;
  return written && closed ? kImageErrorNone : kImageErrorCannotWrite;
}
