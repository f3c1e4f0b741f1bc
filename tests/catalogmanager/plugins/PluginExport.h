#pragma once
// What the test plug-ins share: the interface and the export marker.

#include "diskserver/framework/CatalogServerApi.h"
#include "imagecore/base/TextString.h"

#define PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))
