#pragma once
// The catalog servers that the machine hive lists under
// "Software\Vistrel\Catalog Servers": one subkey per plug-in with "Type"
// (a 32-bit number) and "ServerPath" (the library; a relative path is taken
// from the hive's folder). Nothing in the program writes the key.

#include <memory>
#include <vector>

#include "catalogmanager/CTypedCatalogHelper.h"

inline constexpr char kCatalogServersKey[] = "Software\\Vistrel\\Catalog Servers";

// Every listed plug-in in the order the registry enumerates the subkeys,
// each loaded and bound. A plug-in whose library does not load keeps its
// place with every entry point missing; a subkey without a readable "Type"
// or "ServerPath" is left out; a missing key gives no servers.
std::vector<std::unique_ptr<CTypedCatalogHelper>> LoadCatalogServers();
