#pragma once
// The declarations of every catalog-server entry point, made from the
// interface's list. A plug-in file that defines an entry point includes it,
// so a definition whose types disagree with the list does not compile.

#include "diskserver/framework/CatalogServerApi.h"

#define CATALOG_ENTRY extern "C" __attribute__((visibility("default")))

#define CATALOG_ENTRY_DECLARATION(name, result, parameters, ...) CATALOG_ENTRY result name parameters noexcept;
CATALOG_ENTRY_POINTS(CATALOG_ENTRY_DECLARATION)
#undef CATALOG_ENTRY_DECLARATION
