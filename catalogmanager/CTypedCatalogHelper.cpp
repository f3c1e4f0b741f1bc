#include "catalogmanager/CTypedCatalogHelper.h"

#include "platform/Debug.h"

namespace {

// The place of an entry point in the table, checked while compiling.
consteval size_t At(std::string_view name) {
  const size_t index = CatalogEntryPointIndex(name);
  if (index == std::size(kCatalogEntryPointNames))
    throw "not an entry point of the catalog-server interface";
  return index;
}

}  // namespace

CTypedCatalogHelper::CTypedCatalogHelper(int32_t type, const std::string& path, const std::string& baseFolder)
    : type_(type) {
  if (!library_.Open(path, baseFolder)) {
    platform::DebugOut("catalog server %s not loaded: %s", path.c_str(), library_.Error().c_str());
    return;
  }
  for (size_t i = 0; i < kEntryCount; ++i) {
    const CatalogEntryPointName& entry = kCatalogEntryPointNames[i];
    if (i == At("SetPhotoDevice") && type_ != kPhotoDeviceType)
      continue;
    entries_[i] = library_.OwnSymbol(entry.name);
    if (!entries_[i] && entry.required)
      platform::DebugOut("catalog server %s: %s", library_.Path().c_str(), library_.Error().c_str());
  }
}

bool CTypedCatalogHelper::Binds(std::string_view name) const {
  const size_t index = CatalogEntryPointIndex(name);
  return index < kEntryCount && entries_[index] != nullptr;
}

template <typename Fn, typename... Args>
std::invoke_result_t<Fn, Args...> CTypedCatalogHelper::Call(size_t index, std::invoke_result_t<Fn, Args...> missing,
                                                            Args... args) const {
  const auto entry = reinterpret_cast<Fn>(entries_[index]);
  return entry ? entry(args...) : missing;
}

template <typename Fn, typename... Args>
void CTypedCatalogHelper::Notify(size_t index, Args... args) const {
  if (const auto entry = reinterpret_cast<Fn>(entries_[index]))
    entry(args...);
}

void CTypedCatalogHelper::ServerIdentificationString(TextString* out) const {
  Notify<ServerIdentificationStringFn>(At("ServerIdentificationString"), out);
}

int32_t CTypedCatalogHelper::DrawServerIcon(ServerIconSurface surface, int32_t pressed) const {
  return Call<DrawServerIconFn>(At("DrawServerIcon"), 0, surface, pressed);
}

CatalogResult CTypedCatalogHelper::CreateCatalog(int32_t flags, CatalogHandle handle) const {
  return Call<CreateCatalogFn>(At("CreateCatalog"), CatalogNotAvailable, flags, handle);
}

CatalogResult CTypedCatalogHelper::CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                                           int32_t includeSubfolders) const {
  return Call<CreateCatalogOnLocationFn>(At("CreateCatalogOnLocation"), CatalogNotAvailable, location, handle,
                                         includeSubfolders);
}

CatalogResult CTypedCatalogHelper::CreateCatalogFromList(PtrArray* paths, CatalogHandle handle) const {
  return Call<CreateCatalogFromListFn>(At("CreateCatalogFromList"), CatalogNotAvailable, paths, handle);
}

void CTypedCatalogHelper::DoneWithCatalog(CatalogHandle handle) const {
  Notify<DoneWithCatalogFn>(At("DoneWithCatalog"), handle);
}

int32_t CTypedCatalogHelper::NumberOfImages(CatalogHandle handle) const {
  return Call<NumberOfImagesFn>(At("NumberOfImages"), 0, handle);
}

ImageKey* CTypedCatalogHelper::ImageKeys(CatalogHandle handle) const {
  return Call<ImageKeysFn>(At("ImageKeys"), nullptr, handle);
}

SDXDocumentFile* CTypedCatalogHelper::ImageDocFile(ImageKey key) const {
  return Call<ImageDocFileFn>(At("ImageDocFile"), nullptr, key);
}

CatalogResult CTypedCatalogHelper::ImageFileName(ImageKey key, TextString* out) const {
  return Call<ImageFileNameFn>(At("ImageFileName"), CatalogNotAvailable, key, out);
}

Image* CTypedCatalogHelper::ThumbnailImage(ImageKey key, int32_t make) const {
  return Call<ThumbnailImageFn>(At("ThumbnailImage"), nullptr, key, make);
}

CatalogResult CTypedCatalogHelper::CatalogIdentificationString(CatalogHandle handle, TextString* out) const {
  return Call<CatalogIdentificationStringFn>(At("CatalogIdentificationString"), CatalogNotAvailable, handle, out);
}

CatalogResult CTypedCatalogHelper::ImageCreationTime(ImageKey key, int32_t* time) const {
  return Call<ImageCreationTimeFn>(At("ImageCreationTime"), CatalogNotAvailable, key, time);
}

CatalogResult CTypedCatalogHelper::ImageDelete(ImageKey key) const {
  return Call<ImageDeleteFn>(At("ImageDelete"), CatalogNotAvailable, key);
}

CatalogResult CTypedCatalogHelper::ImageDeleteMultiple(ImageKey* keys, int32_t count) const {
  return Call<ImageDeleteMultipleFn>(At("ImageDeleteMultiple"), CatalogNotAvailable, keys, count);
}

CatalogResult CTypedCatalogHelper::ImageIsProtected(ImageKey key, bool* out) const {
  return Call<ImageIsProtectedFn>(At("ImageIsProtected"), CatalogNotAvailable, key, out);
}

CatalogResult CTypedCatalogHelper::ImageProtect(ImageKey key, int32_t protect) const {
  return Call<ImageProtectFn>(At("ImageProtect"), CatalogNotAvailable, key, protect);
}

CatalogResult CTypedCatalogHelper::ImageProperty(ImageKey key, int32_t kind, TextString* out,
                                                 TextString* format) const {
  return Call<ImagePropertyFn>(At("ImageProperty"), CatalogNotAvailable, key, kind, out, format);
}

CatalogResult CTypedCatalogHelper::ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) const {
  return Call<ImagePanoramaInfoFn>(At("ImagePanoramaInfo"), CatalogNotAvailable, key, number, direction);
}

CatalogResult CTypedCatalogHelper::ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) const {
  return Call<ImageModeInfoFn>(At("ImageModeInfo"), CatalogNotAvailable, key, flash, macro, quality);
}

CatalogResult CTypedCatalogHelper::ImageSequenceInfo(ImageKey key, int32_t* number) const {
  return Call<ImageSequenceInfoFn>(At("ImageSequenceInfo"), CatalogNotAvailable, key, number);
}

CatalogResult CTypedCatalogHelper::ImageFileSize(ImageKey key, int32_t* bytes) const {
  return Call<ImageFileSizeFn>(At("ImageFileSize"), CatalogNotAvailable, key, bytes);
}

CatalogResult CTypedCatalogHelper::RefreshCatalog(CatalogHandle handle) const {
  return Call<RefreshCatalogFn>(At("RefreshCatalog"), CatalogNotAvailable, handle);
}

CatalogResult CTypedCatalogHelper::GenerateThumbnails(CatalogHandle handle, int32_t background) const {
  return Call<GenerateThumbnailsFn>(At("GenerateThumbnails"), CatalogNotAvailable, handle, background);
}

int32_t CTypedCatalogHelper::ImageKeyToImageIndex(ImageKey key) const {
  return Call<ImageKeyToImageIndexFn>(At("ImageKeyToImageIndex"), -1, key);
}

CatalogResult CTypedCatalogHelper::ConnectionToDataLost() const {
  const auto entry = reinterpret_cast<ConnectionToDataLostFn>(entries_[At("ConnectionToDataLost")]);
  if (!entry)
    return CatalogNotAvailable;
  entry();
  return CatalogOk;
}

int32_t CTypedCatalogHelper::IsConnectionToDataLost() const {
  return Call<IsConnectionToDataLostFn>(At("IsConnectionToDataLost"), 1);
}

void CTypedCatalogHelper::ImageChanged(ImageKey key, void* argument) const {
  Notify<ImageChangedFn>(At("ImageChanged"), key, argument);
}

void CTypedCatalogHelper::SetModifiedCallback(ImageModifiedCallback callback) const {
  Notify<SetModifiedCallbackFn>(At("SetModifiedCallback"), callback);
}

void CTypedCatalogHelper::SetDeletedCallback(ImageDeletedCallback callback) const {
  Notify<SetDeletedCallbackFn>(At("SetDeletedCallback"), callback);
}

void CTypedCatalogHelper::SetAddedCallback(ImageAddedCallback callback) const {
  Notify<SetAddedCallbackFn>(At("SetAddedCallback"), callback);
}

void CTypedCatalogHelper::SetPhotoDevice(PhotoDevice* device) const {
  Notify<SetPhotoDeviceFn>(At("SetPhotoDevice"), static_cast<void*>(device));
}
