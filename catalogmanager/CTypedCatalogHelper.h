#pragma once
// One catalog-server plug-in as the manager sees it: its registry type, its
// library, and one table of the entry points bound from the library's own
// file. Each member calls the entry point of the same name and answers its
// result, or the interface's default when the entry point is missing or the
// library did not load.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "diskserver/framework/CatalogServerApi.h"
#include "platform/DynamicLibrary.h"

class PhotoDevice;

class CTypedCatalogHelper {
 public:
  // The type of a server that takes the photo device.
  static constexpr int32_t kPhotoDeviceType = 16;

  // Loads the library at `path` (a relative path is taken from `baseFolder`)
  // and binds its entry points; SetPhotoDevice only for kPhotoDeviceType.
  // A library that does not load leaves every entry point missing.
  CTypedCatalogHelper(int32_t type, const std::string& path, const std::string& baseFolder = {});
  CTypedCatalogHelper(const CTypedCatalogHelper&) = delete;
  CTypedCatalogHelper& operator=(const CTypedCatalogHelper&) = delete;

  int32_t Type() const { return type_; }
  bool IsLoaded() const { return library_.IsOpen(); }
  // The path handed to the loader.
  const std::string& Path() const { return library_.Path(); }
  // Whether the entry point `name` is bound.
  bool Binds(std::string_view name) const;

  // Missing: the text stays as it is (an empty name is never found).
  void ServerIdentificationString(TextString* out) const;
  // Missing: nothing is drawn, 0.
  int32_t DrawServerIcon(ServerIconSurface surface, int32_t pressed) const;
  // The three create calls, ImageFileName, CatalogIdentificationString,
  // ImageCreationTime and every optional call with a CatalogResult answer
  // CatalogNotAvailable when missing.
  CatalogResult CreateCatalog(int32_t flags, CatalogHandle handle) const;
  CatalogResult CreateCatalogOnLocation(TextString* location, CatalogHandle handle, int32_t includeSubfolders) const;
  CatalogResult CreateCatalogFromList(PtrArray* paths, CatalogHandle handle) const;
  void DoneWithCatalog(CatalogHandle handle) const;
  // Missing: 0.
  int32_t NumberOfImages(CatalogHandle handle) const;
  // Missing: null (as ImageDocFile and ThumbnailImage).
  ImageKey* ImageKeys(CatalogHandle handle) const;
  SDXDocumentFile* ImageDocFile(ImageKey key) const;
  CatalogResult ImageFileName(ImageKey key, TextString* out) const;
  Image* ThumbnailImage(ImageKey key, int32_t make) const;
  CatalogResult CatalogIdentificationString(CatalogHandle handle, TextString* out) const;
  CatalogResult ImageCreationTime(ImageKey key, int32_t* time) const;
  CatalogResult ImageDelete(ImageKey key) const;
  CatalogResult ImageDeleteMultiple(ImageKey* keys, int32_t count) const;
  CatalogResult ImageIsProtected(ImageKey key, bool* out) const;
  CatalogResult ImageProtect(ImageKey key, int32_t protect) const;
  CatalogResult ImageProperty(ImageKey key, int32_t kind, TextString* out, TextString* format) const;
  CatalogResult ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) const;
  CatalogResult ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) const;
  CatalogResult ImageSequenceInfo(ImageKey key, int32_t* number) const;
  CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) const;
  CatalogResult RefreshCatalog(CatalogHandle handle) const;
  CatalogResult GenerateThumbnails(CatalogHandle handle, int32_t background) const;
  // Missing: -1.
  int32_t ImageKeyToImageIndex(ImageKey key) const;
  // CatalogOk once the plug-in was told; CatalogNotAvailable when missing.
  CatalogResult ConnectionToDataLost() const;
  // The plug-in's answer (1 lost, 0 intact); missing: 1.
  int32_t IsConnectionToDataLost() const;
  // Missing: nothing is called.
  void ImageChanged(ImageKey key, void* argument) const;
  void SetModifiedCallback(ImageModifiedCallback callback) const;
  void SetDeletedCallback(ImageDeletedCallback callback) const;
  void SetAddedCallback(ImageAddedCallback callback) const;
  void SetPhotoDevice(PhotoDevice* device) const;

 private:
  static constexpr size_t kEntryCount = std::size(kCatalogEntryPointNames);

  template <typename Fn, typename... Args>
  std::invoke_result_t<Fn, Args...> Call(size_t index, std::invoke_result_t<Fn, Args...> missing, Args... args) const;
  template <typename Fn, typename... Args>
  void Notify(size_t index, Args... args) const;

  int32_t type_;
  platform::DynamicLibrary library_;
  void* entries_[kEntryCount] = {};
};
