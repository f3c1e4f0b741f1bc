#pragma once
// libSDXCatalogServer.so: the program reaches catalog servers only through
// these functions. Calls about a catalog go to the plug-in that made it, calls
// about a picture to the plug-in of the catalog in the key's high 16 bits,
// calls about a server to the first whose identification string equals the
// name without regard to ASCII case. An unknown handle, key or name calls no
// plug-in and answers the value given in brackets; a plug-in without the
// entry point answers its default (catalogmanager/CTypedCatalogHelper.h).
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

// By catalog handle.
SDCS_EXPORT int32_t SDCS_NumberOfImages(CatalogHandle handle) noexcept;                 // [0]
SDCS_EXPORT ImageKey* SDCS_ImageKeys(CatalogHandle handle) noexcept;                    // [null]
SDCS_EXPORT void SDCS_DoneWithCatalog(CatalogHandle handle) noexcept;                   // [nothing]
SDCS_EXPORT CatalogResult SDCS_CatalogIdentificationString(CatalogHandle handle, TextString* out) noexcept;  // [11]
SDCS_EXPORT CatalogResult SDCS_RefreshCatalog(CatalogHandle handle) noexcept;          // [11]
SDCS_EXPORT CatalogResult SDCS_GenerateThumbnails(CatalogHandle handle, int32_t background) noexcept;  // [11]

// By image key. ImageDeleteMultiple routes by its first key; a null list or a
// negative count answers 11 and a count of 0 answers CatalogOk, reading no key.
SDCS_EXPORT SDXDocumentFile* SDCS_ImageDocFile(ImageKey key) noexcept;                 // [null]
SDCS_EXPORT CatalogResult SDCS_ImageFileName(ImageKey key, TextString* out) noexcept;  // [11]
SDCS_EXPORT Image* SDCS_ThumbnailImage(ImageKey key, int32_t make) noexcept;            // [null]
SDCS_EXPORT CatalogResult SDCS_ImageCreationTime(ImageKey key, int32_t* time) noexcept;             // [11]
SDCS_EXPORT CatalogResult SDCS_ImageDelete(ImageKey key) noexcept;                                  // [11]
SDCS_EXPORT CatalogResult SDCS_ImageDeleteMultiple(ImageKey* keys, int32_t count) noexcept;         // [11]
SDCS_EXPORT CatalogResult SDCS_ImageIsProtected(ImageKey key, bool* out) noexcept;                  // [11]
SDCS_EXPORT CatalogResult SDCS_ImageProtect(ImageKey key, int32_t protect) noexcept;                // [11]
SDCS_EXPORT CatalogResult SDCS_ImageProperty(ImageKey key, ImagePropertyKind kind, TextString* out,
                                             TextString* format) noexcept;                          // [11]
SDCS_EXPORT void SDCS_ImageChanged(ImageKey key, void* argument) noexcept;                          // [nothing]
SDCS_EXPORT CatalogResult SDCS_ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) noexcept;  // [11]
SDCS_EXPORT CatalogResult SDCS_ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) noexcept;  // [11]
SDCS_EXPORT CatalogResult SDCS_ImageSequenceInfo(ImageKey key, int32_t* number) noexcept;           // [11]
SDCS_EXPORT CatalogResult SDCS_ImageFileSize(ImageKey key, int32_t* bytes) noexcept;                // [11]
SDCS_EXPORT int32_t SDCS_ImageKeyToImageIndex(ImageKey key) noexcept;                               // [-1]

// By server name.
// The server's SetPhotoDevice when its type is 16; otherwise nothing. The
// program calls it with null before it deletes the device.
SDCS_EXPORT void SDCS_SetPhotoDevice(PhotoDevice* device, TextString* serverName) noexcept;
// CatalogOk once the plug-in was told; 11 for no such server or entry point.
SDCS_EXPORT CatalogResult SDCS_ConnectionToDataLost(TextString* serverName) noexcept;
// Non-zero while the connection is intact: 1 for no such server, 1 when the
// plug-in answers 0 (intact), 0 when it answers non-zero (lost).
SDCS_EXPORT int32_t SDCS_IsConnectionToDataLost(TextString* serverName) noexcept;

// To every server that has the entry point, in the registry's order.
SDCS_EXPORT void SDCS_SetModifiedCallback(ImageModifiedCallback callback) noexcept;
SDCS_EXPORT void SDCS_SetDeletedCallback(ImageDeletedCallback callback) noexcept;
SDCS_EXPORT void SDCS_SetAddedCallback(ImageAddedCallback callback) noexcept;

#undef SDCS_EXPORT
