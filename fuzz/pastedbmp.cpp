// Pasted bitmaps: the bytes of the clipboard's "image/bmp" read into a tiled
// image, through the file header's checks and DibImage::AttachHandle.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFolder.h"
#include "framework/clipboard/PastedBitmap.h"
#include "imagecore/tmm/TiledImage.h"
#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TmmSpillFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    static const std::string spill = fuzztest::FuzzFolder() + "/" + tmm::kSpillFileName;
    const TmmSpillDrive drive{spill.c_str(), 0, 0};
    return TmmStartup(0, 16384, 1, &drive, nullptr) == 0;
  }();
  if (!started)
    std::abort();
  TiledImage image;
  framework::ReadPastedBmp(data, size, image);
  return 0;
}
