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

// Function types of the entry points.
extern "C" {
using ServerIdentificationStringFn = int32_t (*)(TextString* out);
using DrawServerIconFn = int32_t (*)(ServerIconSurface surface, int32_t pressed);
using CreateCatalogFn = CatalogResult (*)(int32_t flags, CatalogHandle handle);
using CreateCatalogOnLocationFn = CatalogResult (*)(TextString* location, CatalogHandle handle,
                                                    int32_t includeSubfolders);
using CreateCatalogFromListFn = CatalogResult (*)(PtrArray* paths, CatalogHandle handle);
using DoneWithCatalogFn = void (*)(CatalogHandle handle);
using NumberOfImagesFn = int32_t (*)(CatalogHandle handle);
using ImageKeysFn = ImageKey* (*)(CatalogHandle handle);
using ImageDocFileFn = SDXDocumentFile* (*)(ImageKey key);
using ImageFileNameFn = CatalogResult (*)(ImageKey key, TextString* out);
using ThumbnailImageFn = Image* (*)(ImageKey key, int32_t make);
using ImageCreationTimeFn = CatalogResult (*)(ImageKey key, int32_t* time);
using ImageDeleteMultipleFn = CatalogResult (*)(ImageKey* keys, int32_t count);
using ImageDeleteFn = CatalogResult (*)(ImageKey key);
using ImageIsProtectedFn = CatalogResult (*)(ImageKey key, bool* out);
using ImagePropertyFn = CatalogResult (*)(ImageKey key, int32_t kind, TextString* out, TextString* format);
using ImageProtectFn = CatalogResult (*)(ImageKey key, int32_t protect);
using ImageSequenceInfoFn = CatalogResult (*)(ImageKey key, int32_t* number);
using ImagePanoramaInfoFn = CatalogResult (*)(ImageKey key, int32_t* number, int32_t* direction);
using ImageModeInfoFn = CatalogResult (*)(ImageKey key, bool* flash, bool* macro, int16_t* quality);
using ImageKeyToImageIndexFn = int32_t (*)(ImageKey key);
using RefreshCatalogFn = CatalogResult (*)(CatalogHandle handle);
using ConnectionToDataLostFn = void (*)();
using IsConnectionToDataLostFn = int32_t (*)();
using CatalogIdentificationStringFn = CatalogResult (*)(CatalogHandle handle, TextString* out);
using ImageFileSizeFn = CatalogResult (*)(ImageKey key, int32_t* bytes);
using GenerateThumbnailsFn = CatalogResult (*)(CatalogHandle handle, int32_t background);
using SetModifiedCallbackFn = void (*)(ImageModifiedCallback callback);
using SetDeletedCallbackFn = void (*)(ImageDeletedCallback callback);
using SetAddedCallbackFn = void (*)(ImageAddedCallback callback);
using ImageChangedFn = void (*)(ImageKey key, void* argument);
using SetPhotoDeviceFn = void (*)(void* device);
using CatalogSleepFn = void (*)(int32_t argument);
using CatalogWakeUpFn = void (*)(int32_t argument);
}

// The entry points in the order of the interface table. Required ones are
// bound when a plug-in loads; the others answer through the manager's
// defaults when missing.
struct CatalogEntryPointName {
  const char* name;
  bool required;
};

inline constexpr CatalogEntryPointName kCatalogEntryPointNames[] = {
    {"ServerIdentificationString", true},
    {"DrawServerIcon", true},
    {"CreateCatalog", true},
    {"CreateCatalogOnLocation", true},
    {"CreateCatalogFromList", false},
    {"DoneWithCatalog", true},
    {"NumberOfImages", true},
    {"ImageKeys", true},
    {"ImageDocFile", true},
    {"ImageFileName", true},
    {"ThumbnailImage", true},
    {"ImageCreationTime", false},
    {"ImageDeleteMultiple", false},
    {"ImageDelete", false},
    {"ImageIsProtected", false},
    {"ImageProperty", false},
    {"ImageProtect", false},
    {"ImageSequenceInfo", false},
    {"ImagePanoramaInfo", false},
    {"ImageModeInfo", false},
    {"ImageKeyToImageIndex", false},
    {"RefreshCatalog", false},
    {"ConnectionToDataLost", false},
    {"IsConnectionToDataLost", false},
    {"CatalogIdentificationString", false},
    {"ImageFileSize", false},
    {"GenerateThumbnails", false},
    {"SetModifiedCallback", false},
    {"SetDeletedCallback", false},
    {"SetAddedCallback", false},
    {"ImageChanged", false},
    {"SetPhotoDevice", false},
    {"CatalogSleep", false},
    {"CatalogWakeUp", false},
};

// The place of an entry point in the table; the table's size for an unknown name.
constexpr size_t CatalogEntryPointIndex(std::string_view name) {
  size_t index = 0;
  while (index < std::size(kCatalogEntryPointNames) && kCatalogEntryPointNames[index].name != name)
    ++index;
  return index;
}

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
