#pragma once
// The one catalog server of a plug-in, which the entry points call, and the
// one way they call it. Each plug-in defines ModuleCatalogServer.

#include "diskserver/framework/CatalogEntryGuard.h"
#include "diskserver/framework/CatalogServer.h"

// The module's server; null when the module could not make it.
CatalogServer* ModuleCatalogServer();

// Gives the host's turn to the module's server (what the catalogs' threads
// replaced since the host's last call is freed now, on its thread), then
// answers `call` (server). Without a server, or when the call throws, the
// entry point's unknown answer.
template <CatalogEntry Entry, typename Call>
CatalogEntryResult<Entry> ForwardToServer(Call call) noexcept {
  return AnswerOrUnknown<Entry>([&]() -> CatalogEntryResult<Entry> {
    CatalogServer* server = ModuleCatalogServer();
    if (!server)
      return CatalogEntryTraits<Entry>::Unknown();
    server->HostTurn();
    return call(*server);
  });
}
