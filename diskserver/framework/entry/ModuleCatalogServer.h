#pragma once
// The one catalog server of a plug-in, which the shared entry points call;
// null when the module could not make it. Each plug-in defines it.

class CatalogServer;

CatalogServer* ModuleCatalogServer();
