// SDXJPEGImageDocFile: the metadata segments we read and write ourselves
// (the Exif block, the JFIF-extension thumbnail, the camera-information block).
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
// The Exif block. It reads the segment's bytes and lays out the block we
// write in memory, so it needs no stream of its own.

void SDXJPEGImageDocFile::ReadExifSegment(JpegDecoder& decoder, size_t size) {
  const int64_t start = decoder.Position();
  std::vector<uint8_t> data(size);
  if (!decoder.ReadSegmentBytes(data.data(), size) ||
      std::memcmp(data.data(), kExifIdentifier, sizeof kExifIdentifier) != 0)
    return;
  const int64_t header = start + static_cast<int64_t>(sizeof kExifIdentifier);
  std::unique_ptr<SDXExifImageDocFile> exif = SDXExifImageDocFile::NewBlock();
  if (!exif || start < 0 || header > UINT32_MAX ||
      exif->ReadBlock(data.data() + sizeof kExifIdentifier, static_cast<uint32_t>(size - sizeof kExifIdentifier),
                      static_cast<uint32_t>(header)) != kImageErrorNone)
    return;
  auto* properties = new TagList(*exif->GetPropertySet());
  exif_ = std::move(exif);
  subformat_ = kSubformatExif;
  SetFormatId(kFileFormatExifJpeg);
  SetPropertySet(properties);
}

EImageError SDXJPEGImageDocFile::WriteExifSegment(Image& source, JpegEncoder& encoder) {
  if (!GetProperty(kPropMakerQuality)) {
    const uint16_t level = quality_ < 80 ? 1 : quality_ < 90 ? 2 : 3;
    SDXImageDocFile::SetProperty(kPropMakerQuality, kTagShort, 1, &level, 0);
  }
  std::unique_ptr<SDXExifImageDocFile> exif = SDXExifImageDocFile::NewBlock();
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
  exif_ = std::move(exif);
  return encoder.WriteSegment(kMarkerApp1, block.data(), block.size()) ? kImageErrorNone : encoder.Error();
}

bool SDXJPEGImageDocFile::ExifThumbnailOffset(int64_t& start) const {
  uint32_t position = 0;
  if (!exif_ || !exif_->GetThumbnailOffset(position))
    return false;
  start = position;
  return true;
}

void SDXJPEGImageDocFile::AdoptExifList(std::unique_ptr<TagList> list) {
  std::unique_ptr<SDXExifImageDocFile> exif = SDXExifImageDocFile::NewBlock();
  if (!exif)
    return;
  exif->SetRawIfdList(list.release());
  exif_ = std::move(exif);
  subformat_ = kSubformatExif;
  SetFormatId(kFileFormatExifJpeg);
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
  source.cameraInfo = cameraInfo_.get();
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
