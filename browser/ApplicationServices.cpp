#include "browser/ApplicationServices.h"

#include <cassert>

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
