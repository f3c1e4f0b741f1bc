#include "framework/clipboard/PastedBitmap.h"

#include <cstring>

#include "framework/clipboard/PackedBitmap.h"
#include "imagecore/image/DibImage.h"
#include "imagecore/tmm/TiledImage.h"
#include "platform/GlobalMemory.h"

namespace framework {

namespace {

uint32_t GetLittle(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | at[i];
  return value;
}

}  // namespace

int ReadPastedBmp(const uint8_t* bytes, size_t size, TiledImage& image) {
  if (!bytes || size < kBitmapFileHeaderSize + sizeof(BitmapInfoHeader) || bytes[0] != 'B' || bytes[1] != 'M')
    return kStatusBadArgument;
  const uint32_t declared = GetLittle(bytes + 2, 4);
  const uint32_t offset = GetLittle(bytes + 10, 4);
  // Some programs leave the file size 0.
  if (declared > size || offset < kBitmapFileHeaderSize + sizeof(BitmapInfoHeader) || offset >= size)
    return kStatusBadArgument;
  const size_t dibSize = size - kBitmapFileHeaderSize;
  platform::GlobalHandle handle = platform::GlobalAlloc(dibSize);
  void* block = handle ? platform::GlobalLock(handle) : nullptr;
  if (!block) {
    platform::GlobalFree(handle);
    return kStatusNoMemory;
  }
  std::memcpy(block, bytes + kBitmapFileHeaderSize, dibSize);
  platform::GlobalUnlock(handle);
  DibImage dib;
  int status = dib.AttachHandle(handle);
  if (status == kStatusOk) {
    status = image.CopyFrom(dib, nullptr);
    handle = dib.DetachHandle();
  }
  platform::GlobalFree(handle);
  return status;
}

}  // namespace framework
