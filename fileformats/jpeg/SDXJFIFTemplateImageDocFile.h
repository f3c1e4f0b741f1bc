#pragma once
// Template pictures: 640 x 480 JPEG files with the camera-information block
// typed "TMPL", whose samples are coded so that 0 survives the lossy coding
// as the clear mark of an empty sample (written: 0 stays 0, v becomes
// v / 2 + 128; read: below 128 is 0, v becomes 2v + 1). This is the JPEG
// class set up for that layout; a copy of one is a SDXJPEGImageDocFile with
// the same format id and subformat.

#include "fileformats/FactoryExport.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"

class SDXJFIFTemplateImageDocFile : public SDXJPEGImageDocFile {
 public:
  // The exported factory: a new object with format id 0x10019 and the
  // template subformat, or null. Not registered with the format registry.
  SDX_FACTORY_EXPORT static SDXDocumentFile* CreateSDXJFIFTemplateImageDocFile();
};
