#pragma once
// The catalog-server entry points as one X-macro list and nothing else, so
// that the C preprocessor can make the plug-ins' export lists from it as
// well as the code (diskserver/framework/CatalogServerApi.h).

// The entry points, one row each, in the order of the interface table:
// X(name, result, (parameters), (arguments), binding, side, route, unknown)
//   binding  Required: every plug-in has it, bound when the plug-in loads;
//            Optional: the manager answers `unknown` when it is missing.
//   side     Server: every plug-in forwards it to the operation of the same
//            name on its server (diskserver/framework/entry/);
//            Module: a plug-in that offers it defines it itself.
//   route    how the manager's SDCS_ function of the same name finds its
//            plug-in: Handle (the catalog handle), Key (the key's high 16
//            bits), or Own (the manager writes that function itself, or has
//            none).
//   unknown  the answer when the entry point is missing, when the manager
//            knows no plug-in for the handle or key, when a plug-in has no
//            server, and when the call throws. -1 for an index: 0 would name
//            the first picture. 1 for IsConnectionToDataLost: a plug-in that
//            cannot say whether its data is there is treated as cut off.
#define CATALOG_ENTRY_POINTS(X)                                                                                        \
  X(ServerIdentificationString, int32_t, (TextString* out), (out), Required, Server, Own, 0)                           \
  X(DrawServerIcon, int32_t, (ServerIconSurface surface, int32_t pressed), (surface, pressed), Required, Server, Own,  \
    0)                                                                                                                 \
  X(CreateCatalog, CatalogResult, (int32_t flags, CatalogHandle handle), (flags, handle), Required, Server, Own,       \
    CatalogNotAvailable)                                                                                               \
  X(CreateCatalogOnLocation, CatalogResult, (TextString* location, CatalogHandle handle, int32_t includeSubfolders),   \
    (location, handle, includeSubfolders), Required, Server, Own, CatalogNotAvailable)                                 \
  X(CreateCatalogFromList, CatalogResult, (PtrArray* paths, CatalogHandle handle), (paths, handle), Optional,          \
    Server, Own, CatalogNotAvailable)                                                                                  \
  X(DoneWithCatalog, void, (CatalogHandle handle), (handle), Required, Server, Own, void())                            \
  X(NumberOfImages, int32_t, (CatalogHandle handle), (handle), Required, Server, Handle, 0)                            \
  X(ImageKeys, ImageKey*, (CatalogHandle handle), (handle), Required, Server, Handle, nullptr)                         \
  X(ImageDocFile, SDXDocumentFile*, (ImageKey key), (key), Required, Server, Key, nullptr)                             \
  X(ImageFileName, CatalogResult, (ImageKey key, TextString* out), (key, out), Required, Server, Key,                  \
    CatalogNotAvailable)                                                                                               \
  X(ThumbnailImage, Image*, (ImageKey key, int32_t make), (key, make), Required, Server, Key, nullptr)                 \
  X(ImageCreationTime, CatalogResult, (ImageKey key, int32_t* time), (key, time), Optional, Server, Key,               \
    CatalogNotAvailable)                                                                                               \
  X(ImageDeleteMultiple, CatalogResult, (ImageKey* keys, int32_t count), (keys, count), Optional, Server, Own,         \
    CatalogNotAvailable)                                                                                               \
  X(ImageDelete, CatalogResult, (ImageKey key), (key), Optional, Server, Key, CatalogNotAvailable)                     \
  X(ImageIsProtected, CatalogResult, (ImageKey key, bool* out), (key, out), Optional, Server, Key,                     \
    CatalogNotAvailable)                                                                                               \
  X(ImageProperty, CatalogResult, (ImageKey key, ImagePropertyKind kind, TextString* out, TextString* format),         \
    (key, kind, out, format), Optional, Server, Key, CatalogNotAvailable)                                              \
  X(ImageProtect, CatalogResult, (ImageKey key, int32_t protect), (key, protect), Optional, Server, Key,               \
    CatalogNotAvailable)                                                                                               \
  X(ImageSequenceInfo, CatalogResult, (ImageKey key, int32_t* number), (key, number), Optional, Server, Key,           \
    CatalogNotAvailable)                                                                                               \
  X(ImagePanoramaInfo, CatalogResult, (ImageKey key, int32_t* number, int32_t* direction), (key, number, direction),   \
    Optional, Server, Key, CatalogNotAvailable)                                                                        \
  X(ImageModeInfo, CatalogResult, (ImageKey key, bool* flash, bool* macro, int16_t* quality),                          \
    (key, flash, macro, quality), Optional, Server, Key, CatalogNotAvailable)                                          \
  X(ImageKeyToImageIndex, int32_t, (ImageKey key), (key), Optional, Module, Key, kNoImageIndex)                        \
  X(RefreshCatalog, CatalogResult, (CatalogHandle handle), (handle), Optional, Server, Handle, CatalogNotAvailable)    \
  X(ConnectionToDataLost, void, (), (), Optional, Server, Own, void())                                                 \
  X(IsConnectionToDataLost, int32_t, (), (), Optional, Server, Own, 1)                                                 \
  X(CatalogIdentificationString, CatalogResult, (CatalogHandle handle, TextString* out), (handle, out), Optional,      \
    Server, Handle, CatalogNotAvailable)                                                                               \
  X(ImageFileSize, CatalogResult, (ImageKey key, int32_t* bytes), (key, bytes), Optional, Server, Key,                 \
    CatalogNotAvailable)                                                                                               \
  X(GenerateThumbnails, CatalogResult, (CatalogHandle handle, int32_t background), (handle, background), Optional,     \
    Server, Handle, CatalogNotAvailable)                                                                               \
  X(SetModifiedCallback, void, (ImageModifiedCallback callback), (callback), Optional, Server, Own, void())            \
  X(SetDeletedCallback, void, (ImageDeletedCallback callback), (callback), Optional, Server, Own, void())              \
  X(SetAddedCallback, void, (ImageAddedCallback callback), (callback), Optional, Server, Own, void())                  \
  X(ImageChanged, void, (ImageKey key, void* argument), (key, argument), Optional, Module, Key, void())                \
  X(SetPhotoDevice, void, (void* device), (device), Optional, Module, Own, void())                                     \
  X(CatalogSleep, void, (int32_t argument), (argument), Optional, Module, Own, void())                                 \
  X(CatalogWakeUp, void, (int32_t argument), (argument), Optional, Module, Own, void())
