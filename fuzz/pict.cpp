// PICT pictures read twice from the same bytes: as a file (after its 512-byte
// header) and as a picture held in memory. A picture that reads is written
// back and must read again with its size.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzTesting.h"
#include "diskserver/pict/SDXPictImageDocFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzztest::FileBytes asFile;
  MemoryFile inMemory;
  for (MemoryFile* stream : {static_cast<MemoryFile*>(&asFile), &inMemory}) {
    if (!fuzztest::Load(*stream, data, size))
      return 0;
    stream->Rewind();
    SDXPictImageDocFile file;
    file.AttachFile(stream);
    if (file.ReadInfo(nullptr) != 0)
      continue;
    // Packed rows can describe a large picture in a few bytes: a quarter of a
    // megapixel at most keeps each input quick.
    std::unique_ptr<GlobalMemoryImage> image = fuzztest::ReadPicture(file, 250'000);
    if (!image)
      continue;
    SDXPictImageDocFile writer;
    if (!fuzztest::WriteAndReadBack(writer, *image, SDXPictImageDocFile::CreateSDXPictImageDocFile))
      __builtin_trap();  // whatever reads can be written
  }
  return 0;
}
