#include "cameraserver/CameraServerSetup.h"

#include "cameraserver/CameraServerStrings.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "imagecore/base/TextString.h"

void SetUpCameraServerModule() {
  InstallCameraServerStrings();
  RegisterFileFormat(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile, kFileFormatJpeg, TextString(), ".jpg");
  RegisterFileFormat(SDXTiffImageDocFile::CreateSDXTiffImageDocFile, kFileFormatTiff, TextString(), ".tif");
}
