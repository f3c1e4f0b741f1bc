#include "editor/core/document/ReducedPicture.h"

#include <new>

#include "fileformats/ImageError.h"
#include "fileformats/jpeg/JpegDecoder.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/tmm/TiledImage.h"

namespace reducedpicture {

std::unique_ptr<SDXJPEGImageDocFile> JpegReaderOf(SDXImageDocFile& file) {
  const FileFormatId format = file.GetFormatId();
  if ((format != kFileFormatJpeg && format != kFileFormatExifJpeg) || !file.GetFile())
    return nullptr;
  std::unique_ptr<SDXJPEGImageDocFile> reader(
      static_cast<SDXJPEGImageDocFile*>(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile()));
  if (!reader || !reader->SetFile(file.GetFile()))
    return nullptr;
  return reader;
}

bool ScansProgressively(SDXJPEGImageDocFile& reader) {
  FileStream* stream = reader.GetFile();
  if (!stream || !stream->Open(kOpenRead))
    return false;
  jpegglue::JpegDecoder decoder(*stream);
  const bool progressive = decoder.Create() && decoder.ReadHeader() && decoder.Record().progressive_mode;
  stream->Close(false);
  return progressive;
}

std::unique_ptr<Image> DecodeReduced(SDXJPEGImageDocFile& reader, int denominator) {
  if (reader.ReadInfo(nullptr) != kStatusOk)
    return nullptr;
  int width = 0;
  int height = 0;
  SDXJPEGImageDocFile::ScaledSize(reader.GetWidth(), reader.GetHeight(), denominator, width, height);
  std::unique_ptr<TiledImage> image(new (std::nothrow) TiledImage);
  if (!image || image->Create(static_cast<ImageType>(reader.GetColorKind()), static_cast<int16_t>(width),
                              static_cast<int16_t>(height), reader.GetPalette()) != kStatusOk)
    return nullptr;
  reader.SetDecodeScale(denominator);
  const int32_t status = reader.ReadImage(*image, nullptr);
  reader.SetDecodeScale(1);
  return status == kStatusOk ? std::move(image) : nullptr;
}

}  // namespace reducedpicture
