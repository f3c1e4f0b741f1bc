/*
 * Creates and clones Exif TIFF objects, switching new ones to Exif mode; a null answer means
 * memory ran out.
 */
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"

#include <new>

SDXDocumentFile* SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile() {
  auto* file = new (std::nothrow) SDXExifTiffImageDocFile;
  if (file) {
    file->SetFormatId(kFileFormatExifTiff);
    file->SetExifMode();
  }
  return file;
}

SDXDocumentFile* SDXExifTiffImageDocFile::Clone() const { return new (std::nothrow) SDXExifTiffImageDocFile(*this); }
