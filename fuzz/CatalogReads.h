#pragma once
// What a host asks a catalog server about the images of a catalog: the first
// `most` images' times, sizes, modes, every property, the file name and the
// thumbnail, as the picture file reads it.

#include <algorithm>
#include <cstdint>

#include "diskserver/framework/CatalogServer.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/base/TextString.h"

namespace fuzztest {

inline void ReadCatalogImages(CatalogServer& server, CatalogHandle handle, int32_t most) {
  const int32_t count = std::min(server.NumberOfImages(handle), most);
  const ImageKey* keys = server.ImageKeys(handle);
  for (int32_t i = 0; keys && i < count; ++i) {
    const ImageKey key = keys[i];
    int32_t number = 0, direction = 0;
    bool flag = false, macro = false;
    int16_t quality = 0;
    server.ImageCreationTime(key, &number);
    server.ImageFileSize(key, &number);
    server.ImageSequenceInfo(key, &number);
    server.ImagePanoramaInfo(key, &number, &direction);
    server.ImageIsProtected(key, &flag);
    server.ImageModeInfo(key, &flag, &macro, &quality);
    for (int32_t kind = kPropertyFileType; kind <= kPropertyExtension; ++kind) {
      TextString text, format;
      server.ImageProperty(key, kind, &text, &format);
    }
    TextString name;
    server.ImageFileName(key, &name);
    if (auto* picture = dynamic_cast<SDXImageDocFile*>(server.ImageDocFile(key)))
      picture->ReadThumbnail();
    server.ThumbnailImage(key, 1);
  }
}

}  // namespace fuzztest
