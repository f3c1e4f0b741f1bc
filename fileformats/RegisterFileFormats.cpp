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
  FormatProbe probe;
};

// Exif JPEG and Exif TIFF follow BMP. Coming after JPEG and TIFF, they are
// chosen only for files the plain classes do not read; their files are JPEG
// and TIFF files, so the plain classes' probes serve them.
constexpr Registration kRegistrations[] = {
    {SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, kFileFormatJpeg, kJpegDescriptionId, ".jpg",
     SDXJPEGImageDocFile::Probe},
    {SDXTiffImageDocFile::CreateSDXTiffImageDocFile, kFileFormatTiff, kTiffDescriptionId, ".tif",
     SDXTiffImageDocFile::Probe},
    {SDXBMPImageDocFile::CreateSDXBMPImageDocFile, kFileFormatBmp, kBmpDescriptionId, ".bmp",
     SDXBMPImageDocFile::Probe},
    {SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile, kFileFormatExifJpeg, kExifJpegDescriptionId, ".jpg",
     SDXJPEGImageDocFile::Probe},
    {SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile, kFileFormatExifTiff, kExifTiffDescriptionId, ".tif",
     SDXTiffImageDocFile::Probe},
};

}  // namespace

int32_t RegisterFileFormats() {
  platform::ModuleStrings().Add(kDescriptions, std::size(kDescriptions));
  int32_t result = 1;
  for (const Registration& r : kRegistrations) {
    if (!RegisterFileFormatById(r.factory, r.id, r.descriptionId, r.extension, r.probe))
      result = 0;
  }
  return result;
}
