#pragma once
// Exif JPEG files: the JPEG image file fixed to the Exif layout (SOI, the
// APP1 Exif block with a thumbnail in IFD1, our own tables, no JFIF APP0).
// Reading a file without an Exif block turns the object into a plain JPEG
// object, as every read sets the format id from what the file holds.

#include "fileformats/FactoryExport.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"

class SDXExifJPEGImageDocFile : public SDXJPEGImageDocFile {
 public:
  // The exported factory: a new object with format id 0x10017 and the Exif
  // subformat, or null.
  SDX_FACTORY_EXPORT static SDXDocumentFile* CreateSDXExifJPEGImageDocFile();

  SDXDocumentFile* Clone() const override;
};
