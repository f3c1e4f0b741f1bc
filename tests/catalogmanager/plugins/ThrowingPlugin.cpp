// A plug-in whose entry points let exceptions out, as no plug-in may: it
// makes every catalog it is asked for, and every other call about a catalog,
// a picture or the server throws. Its name is "Thrower"; ThrowerCalls counts
// the calls that reached it.
//
// It leaves out the interface's declarations on purpose: they would make
// each entry point noexcept, and the exceptions would end the process here.

#include <cstdint>
#include <stdexcept>

#include "diskserver/framework/CatalogServerApi.h"
#include "imagecore/base/TextString.h"

#define THROWING_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

int g_calls = 0;

[[noreturn]] void Throw() {
  ++g_calls;
  throw std::runtime_error("the thrower's entry point");
}

}  // namespace

THROWING_ENTRY int ThrowerCalls() noexcept { return g_calls; }

THROWING_ENTRY int32_t ServerIdentificationString(TextString* out) {
  out->Assign("Thrower");
  return 1;
}
THROWING_ENTRY int32_t DrawServerIcon(ServerIconSurface, int32_t) { Throw(); }
THROWING_ENTRY CatalogResult CreateCatalog(int32_t, CatalogHandle) { return CatalogOk; }
THROWING_ENTRY CatalogResult CreateCatalogOnLocation(TextString*, CatalogHandle, int32_t) { Throw(); }
THROWING_ENTRY void DoneWithCatalog(CatalogHandle) { Throw(); }
THROWING_ENTRY int32_t NumberOfImages(CatalogHandle) { Throw(); }
THROWING_ENTRY ImageKey* ImageKeys(CatalogHandle) { Throw(); }
THROWING_ENTRY SDXDocumentFile* ImageDocFile(ImageKey) { Throw(); }
THROWING_ENTRY CatalogResult ImageFileName(ImageKey, TextString*) { Throw(); }
THROWING_ENTRY Image* ThumbnailImage(ImageKey, int32_t) { Throw(); }
THROWING_ENTRY CatalogResult ImageFileSize(ImageKey, int32_t*) { Throw(); }
THROWING_ENTRY int32_t ImageKeyToImageIndex(ImageKey) { Throw(); }
THROWING_ENTRY void ImageChanged(ImageKey, void*) { Throw(); }
THROWING_ENTRY void ConnectionToDataLost() { Throw(); }
THROWING_ENTRY int32_t IsConnectionToDataLost() { Throw(); }
THROWING_ENTRY void SetModifiedCallback(ImageModifiedCallback) { Throw(); }
THROWING_ENTRY void SetPhotoDevice(void*) { Throw(); }
