#include "browser/ApplicationServices.h"

#include <cassert>

#include "fileformats/SDXDocumentFile.h"

PictureProperties* ApplicationServices::OpenPictureCopy(std::unique_ptr<SDXDocumentFile> file, uint32_t kind,
                                                        const std::string&) {
  return OpenImageDocument(std::move(file), kind);
}

namespace browser {

namespace {

ApplicationServices* g_services = nullptr;  // interface thread only

}  // namespace

void SetApplicationServices(ApplicationServices* services) { g_services = services; }

ApplicationServices& Services() {
  assert(g_services);
  return *g_services;
}

}  // namespace browser
