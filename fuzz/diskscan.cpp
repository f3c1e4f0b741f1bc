// A file in a folder the disk catalog scans: the format probe by name and
// content, the catalog's record of it, its properties, the embedded
// thumbnail and the reduced preview the thumbnail pass makes.
//
// Input: one byte choosing the file's name, then the file.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "CatalogReads.h"
#include "FuzzFolder.h"
#include "diskserver/DiskCatalogServer.h"
#include "diskserver/DiskServerSetup.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/base/TextString.h"
#include "platform/File.h"
#include "platform/SafeReplace.h"

namespace {

constexpr const char* kNames[] = {"x.jpg", "x.JPEG", "x.tif", "x.tiff", "x.bmp", "x.dib", "x.pct", "x.txt"};
// Pictures larger than this are left out: their previews only take time.
constexpr int64_t kMaxPixels = 4'000'000;
constexpr CatalogHandle kHandle = 1;

// True unless the file reads as a picture larger than kMaxPixels.
bool SmallEnough(const std::string& path) {
  std::unique_ptr<SDXDocumentFile> file(OpenPictureFile(path));
  auto* picture = dynamic_cast<SDXImageDocFile*>(file.get());
  return !picture || picture->ReadInfo(nullptr) != 0 ||
         int64_t{picture->GetWidth()} * picture->GetHeight() <= kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool setUp = [] {
    SetUpDiskServerModule();
    return true;
  }();
  (void)setUp;
  if (size < 1)
    return 0;
  const std::string& folder = fuzztest::FuzzFolder();
  const std::string path = folder + "/" + kNames[data[0] % std::size(kNames)];
  if (platform::WriteFileAtomic(path, data + 1, size - 1) != 0)
    std::abort();
  if (SmallEnough(path)) {
    DiskCatalogServer server;
    TextString location(folder.c_str());
    if (server.CreateCatalogOnLocation(&location, kHandle, 0) == CatalogOk) {
      server.GenerateThumbnails(kHandle, 0);
      fuzztest::ReadCatalogImages(server, kHandle, 4);
      server.DoneWithCatalog(kHandle);
    }
  }
  platform::DeleteFile(path);
  return 0;
}
