/*
 * Creates and clones Exif JPEG objects; the caller owns the result and must test it for null,
 * which means memory ran out.
 */
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"

#include <new>

SDXDocumentFile* SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile() {
  auto* file = new (std::nothrow) SDXExifJPEGImageDocFile;
  if (file) {
    file->SetFormatId(kFileFormatExifJpeg);
    file->SetSubformat(kSubformatExif);
  }
  return file;
}

SDXDocumentFile* SDXExifJPEGImageDocFile::Clone() const { return new (std::nothrow) SDXExifJPEGImageDocFile(*this); }
