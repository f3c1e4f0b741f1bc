#include "fileformats/PictureModeValues.h"

#include <cstring>

#include "fileformats/PropertyKey.h"
#include "fileformats/SDXImageDocFile.h"
#include "fileformats/TagEntry.h"

bool ReadPictureMode(SDXImageDocFile& picture, uint32_t (&values)[3]) {
  const TagEntry* entry = picture.GetProperty(kPropMakerPictureMode);
  const uint8_t* data = nullptr;
  if (!entry || entry->Type() != kTagLong || entry->Count() != 3 || entry->GetData(data) != kTagOk || !data)
    return false;
  std::memcpy(values, data, sizeof values);
  return true;
}
