#pragma once
// libSDXCatalogServer.so: the program reaches catalog servers only through
// these functions. Calls about a catalog go to the plug-in that made it, calls
// about a picture to the plug-in of the catalog in the key's high 16 bits,
// calls about a server to the first whose identification string equals the
// name without regard to ASCII case. An unknown handle, key or name calls no
// plug-in and answers as said below; a plug-in without the entry point
// answers its default (catalogmanager/CTypedCatalogHelper.h). A call that
// throws answers the same (diskserver/framework/CatalogEntryGuard.h).
//
// The registry's plug-ins are loaded on the first call. Every function is
// called on the program's interface thread.

#include <cstdint>

#include "diskserver/framework/CatalogServerApi.h"

class PhotoDevice;

#define SDCS_EXPORT extern "C" __attribute__((visibility("default")))

// Creating catalogs: the new handle, or -1 (kNoCatalog). A handle is taken
// only when the plug-in makes the catalog.

// Lets the user choose the server ("Create a Catalog"); -1 without asking
// when there are no servers. `typeMask` is not read.
SDCS_EXPORT CatalogHandle SDCS_CreateCatalog(int32_t flags, int32_t typeMask) noexcept;
SDCS_EXPORT CatalogHandle SDCS_CreateSpecificCatalog(int32_t flags, TextString* serverName) noexcept;
SDCS_EXPORT CatalogHandle SDCS_CreateSpecificCatalogOnLocation(TextString* location, TextString* serverName,
                                                               int32_t includeSubfolders) noexcept;
SDCS_EXPORT CatalogHandle SDCS_CreateSpecificCatalogFromList(PtrArray* paths, TextString* serverName) noexcept;

// By catalog handle or image key: the entry points of the interface's list
// whose route is Handle or Key, each an SDCS_ function of the same name and
// parameters (SDCS_NumberOfImages, SDCS_ImageFileSize, ...). For a handle or
// key of no catalog they answer the entry point's unknown answer.
#define SDCS_ROUTED_Handle(name, result, parameters) SDCS_EXPORT result SDCS_##name parameters noexcept;
#define SDCS_ROUTED_Key SDCS_ROUTED_Handle
#define SDCS_ROUTED_Own(name, result, parameters)
#define SDCS_ROUTED(name, result, parameters, arguments, binding, side, route, unknown) \
  SDCS_ROUTED_##route(name, result, parameters)
CATALOG_ENTRY_POINTS(SDCS_ROUTED)
#undef SDCS_ROUTED
#undef SDCS_ROUTED_Own
#undef SDCS_ROUTED_Key
#undef SDCS_ROUTED_Handle

SDCS_EXPORT void SDCS_DoneWithCatalog(CatalogHandle handle) noexcept;  // [nothing]
// Routes by its first key; a null list or a negative count answers
// CatalogNotAvailable and a count of 0 answers CatalogOk, reading no key.
SDCS_EXPORT CatalogResult SDCS_ImageDeleteMultiple(ImageKey* keys, int32_t count) noexcept;

// By server name.
// The server's SetPhotoDevice when its type is 16; otherwise nothing. The
// program calls it with null before it deletes the device.
SDCS_EXPORT void SDCS_SetPhotoDevice(PhotoDevice* device, TextString* serverName) noexcept;
// CatalogOk once the plug-in was told; CatalogNotAvailable for no such
// server or entry point.
SDCS_EXPORT CatalogResult SDCS_ConnectionToDataLost(TextString* serverName) noexcept;
// Non-zero while the connection is intact: 1 for no such server, 1 when the
// plug-in answers 0 (intact), 0 when it answers non-zero (lost).
SDCS_EXPORT int32_t SDCS_IsConnectionToDataLost(TextString* serverName) noexcept;

// To every server that has the entry point, in the registry's order.
SDCS_EXPORT void SDCS_SetModifiedCallback(ImageModifiedCallback callback) noexcept;
SDCS_EXPORT void SDCS_SetDeletedCallback(ImageDeletedCallback callback) noexcept;
SDCS_EXPORT void SDCS_SetAddedCallback(ImageAddedCallback callback) noexcept;

#undef SDCS_EXPORT
