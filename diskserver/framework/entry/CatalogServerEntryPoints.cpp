// The entry points every plug-in exports: those of the interface's list on
// its Server side, each forwarded to the operation of the same name on the
// module's server. Compiled into each plug-in, which defines
// ModuleCatalogServer.

#include "diskserver/framework/entry/CatalogEntryPoints.h"
#include "diskserver/framework/entry/ModuleCatalogServer.h"

#define CATALOG_FORWARDER_Server(name, result, parameters, arguments) \
  result name parameters noexcept {                                   \
    return ForwardToServer<CatalogEntry::name>(                       \
        [&](CatalogServer& server) { return server.name arguments; }); \
  }
#define CATALOG_FORWARDER_Module(name, result, parameters, arguments)
#define CATALOG_FORWARDER(name, result, parameters, arguments, binding, side, ...) \
  CATALOG_FORWARDER_##side(name, result, parameters, arguments)

CATALOG_ENTRY_POINTS(CATALOG_FORWARDER)
