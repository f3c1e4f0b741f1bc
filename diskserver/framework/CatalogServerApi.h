#pragma once
// The contract between the catalog-server manager and its plug-ins: the
// types, the result codes, the host callbacks, the property kinds, the entry
// points with their function types and names, and the slot order of the
// server object behind them. Both plug-ins and the manager build from this
// one header.
//
// Entry points are extern "C" functions with exactly these names; times and
// sizes are 32-bit as the interface has them.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "diskserver/framework/CatalogEntryList.h"

class PtrArray;
class SDXDocumentFile;
class Image;
class TextString;

// High 16 bits: the catalog handle; low 16 bits: the picture's serial number.
using ImageKey = uint32_t;
using CatalogHandle = int32_t;
using CatalogResult = int32_t;

inline constexpr CatalogHandle kNoCatalog = -1;

constexpr uint16_t CatalogOfKey(ImageKey key) { return static_cast<uint16_t>(key >> 16); }
constexpr ImageKey MakeImageKey(CatalogHandle handle, uint16_t serial) {
  return (static_cast<ImageKey>(handle) & 0xFFFFu) << 16 | serial;
}

enum : CatalogResult {
  CatalogOk = 0,
  CatalogNotAvailable = 11,
  CatalogNoDevice = 12,
  CatalogFailed = 255,
};

enum ImagePropertyKind : int32_t {
  kPropertyFileType = 0,
  kPropertyColorDepth = 1,
  kPropertyPixelSize = 2,
  kPropertySizeKb = 3,
  kPropertyFileDate = 4,
  kPropertyDateTaken = 5,
  kPropertyModeText = 6,
  kPropertyCameraId = 7,
  kPropertyMaker = 8,
  kPropertyUserComment = 9,
  kPropertyFileName = 10,
  kPropertyPanoramaNumber = 11,
  kPropertySequenceNumber = 12,
  kPropertyFolder = 13,
  kPropertyFlashOnly = 14,
  kPropertyMacroOnly = 15,
  kPropertyQuality = 16,
  kPropertyFullPath = 19,
  kPropertyExtension = 20,
};

// Host callbacks, called on the plug-in's threads with no plug-in lock held.
// The path object of the added callback is valid during the call only.
extern "C" {
using ImageModifiedCallback = void (*)(ImageKey key);
using ImageDeletedCallback = void (*)(ImageKey key);
using ImageAddedCallback = void (*)(TextString* path, CatalogHandle handle);
}

// The surface DrawServerIcon paints on: a wxDC* of the caller's window.
using ServerIconSurface = void*;

// The answer of ImageKeyToImageIndex for a key the server cannot place.
inline constexpr int32_t kNoImageIndex = -1;

// Function types of the entry points: ImageFileSizeFn and so on.
#define CATALOG_ENTRY_FUNCTION_TYPE(name, result, parameters, ...) using name##Fn = result(*) parameters;
extern "C" {
CATALOG_ENTRY_POINTS(CATALOG_ENTRY_FUNCTION_TYPE)
}
#undef CATALOG_ENTRY_FUNCTION_TYPE

// The entry points by their place in the table.
enum class CatalogEntry : size_t {
#define CATALOG_ENTRY_ENUMERATOR(name, ...) name,
  CATALOG_ENTRY_POINTS(CATALOG_ENTRY_ENUMERATOR)
#undef CATALOG_ENTRY_ENUMERATOR
};

enum class CatalogBinding { Required, Optional };

struct CatalogEntryPointName {
  const char* name;
  bool required;
};

inline constexpr CatalogEntryPointName kCatalogEntryPointNames[] = {
#define CATALOG_ENTRY_NAME(name, result, parameters, arguments, binding, ...) \
  {#name, CatalogBinding::binding == CatalogBinding::Required},
    CATALOG_ENTRY_POINTS(CATALOG_ENTRY_NAME)
#undef CATALOG_ENTRY_NAME
};

inline constexpr size_t kCatalogEntryCount = std::size(kCatalogEntryPointNames);

constexpr const char* CatalogEntryName(CatalogEntry entry) {
  return kCatalogEntryPointNames[static_cast<size_t>(entry)].name;
}

// The place of an entry point in the table; kCatalogEntryCount for an unknown name.
constexpr size_t CatalogEntryPointIndex(std::string_view name) {
  size_t index = 0;
  while (index < kCatalogEntryCount && kCatalogEntryPointNames[index].name != name)
    ++index;
  return index;
}

// Per entry point: its function type, its result and its answer when unknown.
template <CatalogEntry>
struct CatalogEntryTraits;
#define CATALOG_ENTRY_TRAITS(name, result, parameters, arguments, binding, side, route, unknown)                       \
  template <>                                                                                                          \
  struct CatalogEntryTraits<CatalogEntry::name> {                                                                      \
    using Fn = name##Fn;                                                                                               \
    using Result = result;                                                                                             \
    static Result Unknown() { return unknown; }                                                                        \
  };
CATALOG_ENTRY_POINTS(CATALOG_ENTRY_TRAITS)
#undef CATALOG_ENTRY_TRAITS

template <CatalogEntry Entry>
using CatalogEntryResult = typename CatalogEntryTraits<Entry>::Result;

// Slots of the server object's virtual operations, in their order.
enum class CatalogServerSlot : int {
  Destructor,
  ServerIdentificationString,
  DrawServerIcon,
  CreateCatalog,
  CreateCatalogOnLocation,
  CreateCatalogFromList,
  DoneWithCatalog,
  NumberOfCatalogs,
  NumberOfImages,
  ImageKeys,
  ImageDocFile,
  ImageFileName,
  ThumbnailImage,
  ImageCreationTime,
  ImageDeleteMultiple,
  ImageDelete,
  ImageIsProtected,
  ReloadImage,
  ImageProperty,
  ImageProtect,
  ImageSequenceInfo,
  ImagePanoramaInfo,
  ImageModeInfo,
  ImageKeyToImageIndex,
  RefreshCatalog,
  ConnectionToDataLost,
  IsConnectionToDataLost,
  CatalogIdentificationString,
  ImageFileSize,
  GenerateThumbnails,
  NotifyModified,
  NotifyDeleted,
  NotifyAdded,
  SetModifiedCallback,
  SetDeletedCallback,
  SetAddedCallback,
  ScanLocation,
  FindCatalog,
  Count,
};
static_assert(static_cast<int>(CatalogServerSlot::Count) == 38);
