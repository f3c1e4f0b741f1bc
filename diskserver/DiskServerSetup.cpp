#include "diskserver/DiskServerSetup.h"

#include "diskserver/DiskServerStrings.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "imagecore/base/TextString.h"

void SetUpDiskServerModule() {
  InstallDiskServerStrings();
  RegisterFileFormat(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, kFileFormatJpeg, TextString(), ".jpg",
                     SDXJPEGImageDocFile::Probe);
  RegisterFileFormat(SDXTiffImageDocFile::CreateSDXTiffImageDocFile, kFileFormatTiff, TextString(), ".tif",
                     SDXTiffImageDocFile::Probe);
  RegisterFileFormat(SDXBMPImageDocFile::CreateSDXBMPImageDocFile, kFileFormatBmp, TextString(), ".bmp",
                     SDXBMPImageDocFile::Probe);
}
