// SDXJPEGImageDocFile: the four write layouts and the user comment
// rewritten in place.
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
  const PixelFormat format = FormatOfComponents(components);
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(components);
  const bool templateSamples = DecodesTemplate() || templateEncoding_ != 0;
  // Rows that lie in memory as the encoder takes them go to it in place;
  // others are read band by band into a buffer of our own.
  int32_t stride = 0;
  const uint8_t* image = templateSamples || source.Format() != format ? nullptr : source.RowsInMemory(stride);
  std::unique_ptr<uint8_t[]> rows;
  if (!image) {
    rows.reset(new (std::nothrow) uint8_t[rowBytes * kBandRows]);
    if (!rows)
      return kImageErrorNoMemory;
    stride = static_cast<int32_t>(rowBytes);
  }
  for (int top = 0; top < height;) {
    const int count = std::min(kBandRows, height - top);
    const uint8_t* band = image ? image + static_cast<int64_t>(top) * stride : rows.get();
    if (!image) {
      if (source.ReadRect(rows.get(), stride, Band(width, top, count), format, 1) != kStatusOk)
        return kImageErrorSourceUnreadable;
      if (templateSamples)
        EncodeTemplateSamples(rows.get(), rowBytes * static_cast<size_t>(count));
    }
    if (!encoder.WriteRows(band, static_cast<size_t>(stride), count))
      return encoder.Error();
    top += count;
    if (!SetPosition(scope, top, height))
      return kImageErrorCancelled;
  }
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
