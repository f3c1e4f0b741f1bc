#include "fileformats/jpeg/SDXJFIFTemplateImageDocFile.h"

#include <new>

SDXDocumentFile* SDXJFIFTemplateImageDocFile::CreateSDXJFIFTemplateImageDocFile() {
  auto* file = new (std::nothrow) SDXJFIFTemplateImageDocFile;
  if (file) {
    file->SetFormatId(kFileFormatJfifTemplate);
    file->SetSubformat(kSubformatTemplate);
  }
  return file;
}
