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
#include "fileformats/jpeg/JpegFileParts.h"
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
using namespace jpegfile;

namespace {

// Written only by the interface thread; each module has its own.
int16_t defaultQuality = 95;

}  // namespace

// ---------------------------------------------------------------------------
// Construction

// A decode that succeeds has written every row.
SDXJPEGImageDocFile::SDXJPEGImageDocFile() : quality_(defaultQuality) {
  fillsWholePicture_ = true;
}

SDXJPEGImageDocFile::SDXJPEGImageDocFile(const SDXJPEGImageDocFile& other)
    : SDXImageDocFile(other),
      subformat_(other.subformat_),
      cameraInfo_(other.cameraInfo_ ? new (std::nothrow) TagList(*other.cameraInfo_) : nullptr),
      exif_(CloneOf(other.exif_.get())),
      quality_(other.quality_),
      writeJfif_(other.writeJfif_),
      ownTables_(other.ownTables_),
      tablePerSegment_(other.tablePerSegment_),
      templateEncoding_(other.templateEncoding_) {}

SDXJPEGImageDocFile::~SDXJPEGImageDocFile() = default;

SDXDocumentFile* SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile() {
  auto* file = new (std::nothrow) SDXJPEGImageDocFile;
  if (file)
    file->SetFormatId(kFileFormatJpeg);
  return file;
}

bool SDXJPEGImageDocFile::Probe(const FileHead& head) { return head.Holds(0, {0xFF, 0xD8}); }

void SDXJPEGImageDocFile::SetDefaultQuality(int16_t quality) { defaultQuality = quality; }

int16_t SDXJPEGImageDocFile::GetDefaultQuality() { return defaultQuality; }

SDXDocumentFile* SDXJPEGImageDocFile::Clone() const { return new (std::nothrow) SDXJPEGImageDocFile(*this); }

// ---------------------------------------------------------------------------
// Small setters

TagList* SDXJPEGImageDocFile::GetMetadataSet() {
  if (cameraInfo_)
    return cameraInfo_.get();
  return exif_ ? exif_->GetRawIfdList() : nullptr;
}

TagList* SDXJPEGImageDocFile::GetThumbnailSet() { return exif_ ? exif_->GetIfd1List() : nullptr; }

void SDXJPEGImageDocFile::SetMetadataSet(TagList* list) {
  std::unique_ptr<TagList> taken(list);
  cameraInfo_.reset();
  exif_.reset();
  if (!taken)
    return;
  switch (taken->GetOrigin()) {
    case kOriginCameraInfo:
      cameraInfo_ = std::move(taken);
      subformat_ = kSubformatCameraInfo;
      return;
    case kOriginExif:
    case kOriginMakerNote:
      AdoptExifList(std::move(taken));
      return;
    default:
      return;  // dropped
  }
}

void SDXJPEGImageDocFile::SetThumbnailSet(TagList* list) {
  std::unique_ptr<TagList> taken(list);
  if (exif_)
    exif_->SetIfd1List(taken.release());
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
  cameraInfo_.reset(parsed.cameraInfo);
  subformat_ = parsed.isTemplate ? kSubformatTemplate : kSubformatCameraInfo;
  SetFormatId(parsed.isTemplate ? kFileFormatJfifTemplate : kFileFormatJpeg);
  SetPropertySet(parsed.pictures);
}

// ---------------------------------------------------------------------------
// Reading

EImageError SDXJPEGImageDocFile::DecoderError(JpegDecoder& decoder) {
  Refusal().Adopt(decoder.Refusal());
  return decoder.Error();
}

EImageError SDXJPEGImageDocFile::RefuseComponents(int components) {
  Refusal().Note("The JPEG picture has ", components, " colour components (CMYK or other); only grey and RGB are read.");
  return kImageErrorUnsupported;
}

EImageError SDXJPEGImageDocFile::ReadHeaderInfo(FileStream& stream, bool withMetadata, PictureInfo& info) {
  JpegDecoder decoder(stream);
  if (!decoder.Create())
    return DecoderError(decoder);
  if (withMetadata) {
    decoder.SetMarkerProcessor(kMarkerApp1, MarkerProcessors::App1, this);
    decoder.SetMarkerProcessor(kMarkerApp12, MarkerProcessors::App12, this);
  }
  if (!decoder.ReadHeader())
    return DecoderError(decoder);
  const jpeg_decompress_struct& header = decoder.Record();
  if (const imagecore::SizeFault fault = imagecore::CheckPictureSize(header.image_width, header.image_height);
      fault != imagecore::SizeFault::kNone)
    return RefuseSize(fault);
  if (header.num_components != 1 && header.num_components != 3)
    return RefuseComponents(header.num_components);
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
    return DecoderError(decoder);
  const jpeg_decompress_struct& header = decoder.Record();
  const int32_t kind = header.num_components == 3 ? kImageRgb : header.num_components == 1 ? kImageGrey : -1;
  if (kind < 0)
    return RefuseComponents(header.num_components);
  // The file changed since its information was read.
  if (header.image_width != static_cast<JDIMENSION>(expected.width) ||
      header.image_height != static_cast<JDIMENSION>(expected.height) || kind != expected.colorKind)
    return Refusal().Refuse(kImageErrorBadFile, "The JPEG file changed while it was read.");
  if (!decoder.Start(denominator))
    return DecoderError(decoder);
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
    if (count < 0)
      return DecoderError(decoder);
    // Rows made up after the data ran out are no picture.
    if (count == 0 || decoder.DataEnded())
      return Refusal().Refuse(kImageErrorBadFile, "The JPEG data end before the picture is complete.");
    if (templateSamples)
      DecodeTemplateSamples(rows.get(), rowBytes * static_cast<size_t>(count));
    if (target.WriteRect(rows.get(), static_cast<int32_t>(rowBytes), Band(width, top, count), format, 1, false) !=
        kStatusOk)
      return kImageErrorRowsRefused;
    top += count;
    if (!SetPosition(scope, top, height))
      return kImageErrorCancelled;
  }
  return decoder.Finish() ? kImageErrorNone : DecoderError(decoder);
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
