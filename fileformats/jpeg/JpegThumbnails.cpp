// SDXJPEGImageDocFile: the embedded thumbnail and the DCT-scaled decode of
// thumbnails made from the whole picture.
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
  if (width < 1 || height < 1 || boxWidth < 1 || boxHeight < 1)
    return 1;
  int fittedWidth = 0;
  int fittedHeight = 0;
  ReductionImage::FittedSize(width, height, boxWidth, boxHeight, fittedWidth, fittedHeight);
  for (int denominator = 8; denominator > 1; denominator /= 2) {
    int scaledWidth = 0;
    int scaledHeight = 0;
    ScaledSize(width, height, denominator, scaledWidth, scaledHeight);
    if (scaledWidth >= fittedWidth && scaledHeight >= fittedHeight)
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

std::unique_ptr<Image> SDXJPEGImageDocFile::ReadReducedThumbnail(int16_t maxWidth, int16_t maxHeight,
                                                                 ProgressSink* progress) {
  if (ReadInfo(progress) != kStatusOk)
    return nullptr;
  const int denominator = DctScaleForBox(width_, height_, maxWidth, maxHeight);
  int scaledWidth = 0;
  int scaledHeight = 0;
  ScaledSize(width_, height_, denominator, scaledWidth, scaledHeight);
  ReductionImage reduction;
  if (reduction.Setup(static_cast<ImageType>(colorKind_), static_cast<int16_t>(scaledWidth),
                      static_cast<int16_t>(scaledHeight), 0, maxWidth, maxHeight) != kStatusOk) {
    SetError(kImageErrorNoMemory);
    return nullptr;
  }
  const int32_t kept = decodeScale_;
  decodeScale_ = denominator;
  const int32_t status = ReadImage(reduction, progress);
  decodeScale_ = kept;
  if (status != kStatusOk)
    return nullptr;
  return TakeReducedImage(reduction);
}
