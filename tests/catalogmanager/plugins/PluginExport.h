#pragma once
// What the test plug-ins share: the interface and its declarations, which
// check each definition's types against the interface's list.

#include "diskserver/framework/entry/CatalogEntryPoints.h"
#include "imagecore/base/TextString.h"

#define PLUGIN_ENTRY CATALOG_ENTRY
