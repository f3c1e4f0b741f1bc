#pragma once
// Exif TIFF files: the TIFF image file in Exif mode. Written: the fixed
// layout of an Exif TIFF file (IFD0 with the strip tags, the Exif IFD, the
// maker note with a JPEG thumbnail), then the rows uncompressed. Read: as any
// TIFF file, with the Exif properties merged and the maker note's thumbnail.

#include "fileformats/FactoryExport.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"

class SDXExifTiffImageDocFile : public SDXTiffImageDocFile {
 public:
  // The exported factory: a new object with format id 0x10018 in Exif mode,
  // or null.
  SDX_FACTORY_EXPORT static SDXDocumentFile* CreateSDXExifTiffImageDocFile();

  SDXDocumentFile* Clone() const override;
};
