#include "fileformats/RegisterFileFormats.h"

#include <iterator>

#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "platform/module/ModuleStrings.h"

namespace {

constexpr unsigned kJpegDescriptionId = 35000;
constexpr unsigned kTiffDescriptionId = 35001;
constexpr unsigned kBmpDescriptionId = 35002;
constexpr unsigned kExifJpegDescriptionId = 35003;
constexpr unsigned kExifTiffDescriptionId = 35004;

constexpr platform::StringTableEntry kDescriptions[] = {
    {kJpegDescriptionId, "JPEG Images (*.jpg)"},
    {kTiffDescriptionId, "TIFF Images (*.tif)"},
    {kBmpDescriptionId, "BMP Images (*.bmp)"},
    {kExifJpegDescriptionId, "Exif(JPEG) Images (*.jpg)"},
    {kExifTiffDescriptionId, "Exif(TIFF) Images (*.tif)"},
};

struct Registration {
  SDXDocumentFileFactory factory;
  FileFormatId id;
  unsigned descriptionId;
  const char* extension;
};

// Exif JPEG and Exif TIFF follow BMP. Coming after JPEG and TIFF, they are
// chosen only for files the plain classes do not read.
constexpr Registration kRegistrations[] = {
    {SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, kFileFormatJpeg, kJpegDescriptionId, ".jpg"},
    {SDXTiffImageDocFile::CreateSDXTiffImageDocFile, kFileFormatTiff, kTiffDescriptionId, ".tif"},
    {SDXBMPImageDocFile::CreateSDXBMPImageDocFile, kFileFormatBmp, kBmpDescriptionId, ".bmp"},
    {SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile, kFileFormatExifJpeg, kExifJpegDescriptionId, ".jpg"},
    {SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile, kFileFormatExifTiff, kExifTiffDescriptionId, ".tif"},
};

}  // namespace

int32_t RegisterFileFormats() {
  platform::ModuleStrings().Add(kDescriptions, std::size(kDescriptions));
  int32_t result = 1;
  for (const Registration& r : kRegistrations) {
    if (!RegisterFileFormatById(r.factory, r.id, r.descriptionId, r.extension))
      result = 0;
  }
  return result;
}
