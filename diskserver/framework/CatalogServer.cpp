/*
 * Owns the catalogs of one server and passes the host's calls on to them, finding the catalog by
 * its handle or by a picture's key. Operations that need knowledge of the storage answer not
 * available here, for derived servers to override. One connection-lost flag decides whether
 * catalogs may be suspended and resumed. A catalog is suspended before it is freed, because its
 * threads must have ended by then.
 */
#include "diskserver/framework/CatalogServer.h"

#include <algorithm>
#include <new>

#include "diskserver/framework/Catalog.h"
#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/TextString.h"

// Static, so all server objects share one flag, and constructing a server clears it.
std::atomic<int32_t> CatalogServer::connectionLost_{0};

CatalogServer::CatalogServer() { connectionLost_.store(0); }

CatalogServer::~CatalogServer() {
  // Every catalog's threads end before the first catalog is freed. Suspend is virtual, so it has
  // to run while the derived catalog is still whole.
  for (auto& catalog : catalogs_)
    catalog->Suspend();
  catalogs_.clear();
}

int32_t CatalogServer::ServerIdentificationString(TextString* out) {
  if (!out || nameStringId_ < 0)
    return 0;
  return out->LoadString(static_cast<unsigned>(nameStringId_));
}

int32_t CatalogServer::DrawServerIcon(ServerIconSurface, int32_t) { return 0; }

CatalogResult CatalogServer::CreateCatalogOnLocation(TextString*, CatalogHandle, int32_t) {
  return CatalogNotAvailable;
}

CatalogResult CatalogServer::CreateCatalogFromList(PtrArray*, CatalogHandle) { return CatalogNotAvailable; }

void CatalogServer::DoneWithCatalog(CatalogHandle handle) {
  const auto found = std::find_if(catalogs_.begin(), catalogs_.end(),
                                  [&](const auto& catalog) { return catalog->Handle() == handle; });
  if (found == catalogs_.end())
    return;
  // Once out of the list, the catalog can't be found by its handle while Suspend waits for its
  // threads. The local pointer then frees it on return. An unknown handle changes nothing.
  std::unique_ptr<Catalog> catalog = std::move(*found);
  catalogs_.erase(found);
  catalog->Suspend();
}

int32_t CatalogServer::NumberOfCatalogs() { return static_cast<int32_t>(catalogs_.size()); }

int32_t CatalogServer::NumberOfImages(CatalogHandle handle) {
  const Catalog* catalog = FindCatalog(handle);
  return catalog ? catalog->ImageCount() : 0;
}

ImageKey* CatalogServer::ImageKeys(CatalogHandle handle) {
  Catalog* catalog = FindCatalog(handle);
  return catalog ? catalog->HostImageKeys() : nullptr;
}

SDXDocumentFile* CatalogServer::ImageDocFile(ImageKey key) {
  const Catalog* catalog = CatalogOfImage(key);
  return catalog ? catalog->ImageDocFile(key) : nullptr;
}

CatalogResult CatalogServer::ImageFileName(ImageKey key, TextString* out) {
  if (!out)
    return CatalogNotAvailable;
  const SDXDocumentFile* file = ImageDocFile(key);
  TextString path;
  if (file)
    file->GetFileName(path);
  // An unknown key and a file object without a name both end here, and the caller's text is
  // emptied rather than left with its old contents.
  if (path.IsEmpty()) {
    out->Assign("");
    return CatalogNotAvailable;
  }
  out->Assign(PathName(path).FileName());
  return CatalogOk;
}

Image* CatalogServer::ThumbnailImage(ImageKey key, int32_t make) {
  Catalog* catalog = CatalogOfImage(key);
  return catalog ? catalog->MakeThumbnail(key, make != 0) : nullptr;
}

// The interface's base answers success here without writing the time; a
// caller would read whatever its variable held, so it answers not available.
CatalogResult CatalogServer::ImageCreationTime(ImageKey, int32_t*) { return CatalogNotAvailable; }

CatalogResult CatalogServer::ImageDeleteMultiple(ImageKey*, int32_t) { return CatalogNotAvailable; }

CatalogResult CatalogServer::ImageDelete(ImageKey) { return CatalogNotAvailable; }

CatalogResult CatalogServer::ImageIsProtected(ImageKey, bool* out) {
  if (out)
    *out = false;
  return CatalogNotAvailable;
}

CatalogResult CatalogServer::ReloadImage(ImageKey, TextString*) { return CatalogNotAvailable; }

CatalogResult CatalogServer::ImageProperty(ImageKey, int32_t, TextString*, TextString*) {
  return CatalogNotAvailable;
}

CatalogResult CatalogServer::ImageProtect(ImageKey, int32_t) { return CatalogNotAvailable; }

CatalogResult CatalogServer::ImageSequenceInfo(ImageKey, int32_t*) { return CatalogNotAvailable; }

CatalogResult CatalogServer::ImagePanoramaInfo(ImageKey, int32_t*, int32_t*) { return CatalogNotAvailable; }

CatalogResult CatalogServer::ImageModeInfo(ImageKey, bool*, bool*, int16_t*) { return CatalogNotAvailable; }

int32_t CatalogServer::ImageKeyToImageIndex(ImageKey) { return kNoImageIndex; }

CatalogResult CatalogServer::RefreshCatalog(CatalogHandle handle) {
  // Cleared even when the handle turns out to be unknown; until then the suspend and resume calls
  // below do nothing.
  SetConnectionLost(false);
  TextString location;
  if (const Catalog* catalog = FindCatalog(handle)) {
    // Without a location there is nothing to scan again, so the catalog and its keys stay as they
    // are.
    if (catalog->Location().empty())
      return CatalogOk;
    // Taken before DoneWithCatalog, which frees the catalog and its location string with it.
    location.Assign(catalog->Location().c_str());
    DoneWithCatalog(handle);
  }
  // For an unknown handle the location is still empty here, and ScanLocation decides the answer.
  return ScanLocation(location, handle, 0);
}

void CatalogServer::ConnectionToDataLost() {
  // Set first, so that a resume call can't restart threads from here on. The loop calls Suspend
  // directly because SuspendCatalogs does nothing once the flag is set.
  SetConnectionLost(true);
  for (auto& catalog : catalogs_)
    catalog->Suspend();
}

int32_t CatalogServer::IsConnectionToDataLost() { return connectionLost_.load(); }

CatalogResult CatalogServer::CatalogIdentificationString(CatalogHandle, TextString*) {
  return CatalogNotAvailable;
}

CatalogResult CatalogServer::ImageFileSize(ImageKey, int32_t*) { return CatalogNotAvailable; }

CatalogResult CatalogServer::GenerateThumbnails(CatalogHandle, int32_t) { return CatalogNotAvailable; }

void CatalogServer::NotifyModified(ImageKey key) {
  // Loaded once into a local, so a callback cleared by another thread between the test and the
  // call can't turn into a null call.
  if (const ImageModifiedCallback callback = modified_.load())
    callback(key);
}

void CatalogServer::NotifyDeleted(ImageKey key) {
  if (const ImageDeletedCallback callback = deleted_.load())
    callback(key);
}

void CatalogServer::NotifyAdded(TextString* path, CatalogHandle handle) {
  if (const ImageAddedCallback callback = added_.load())
    callback(path, handle);
}

void CatalogServer::SetModifiedCallback(ImageModifiedCallback callback) { modified_.store(callback); }

void CatalogServer::SetDeletedCallback(ImageDeletedCallback callback) { deleted_.store(callback); }

void CatalogServer::SetAddedCallback(ImageAddedCallback callback) { added_.store(callback); }

Catalog* CatalogServer::FindCatalog(CatalogHandle handle) {
  // Should two catalogs carry one handle, the first added answers, and DoneWithCatalog removes
  // that same one.
  for (auto& catalog : catalogs_)
    if (catalog->Handle() == handle)
      return catalog.get();
  return nullptr;
}

void CatalogServer::SuspendCatalog(CatalogHandle handle) {
  if (Catalog* catalog = FindCatalog(handle); catalog && !IsConnectionLost())
    catalog->Suspend();
}

void CatalogServer::ResumeCatalog(CatalogHandle handle) {
  // While the connection is lost the catalogs stay suspended; RefreshCatalog clears the flag.
  if (Catalog* catalog = FindCatalog(handle); catalog && !IsConnectionLost())
    catalog->Resume();
}

void CatalogServer::SuspendCatalogs() {
  if (!IsConnectionLost())
    for (auto& catalog : catalogs_)
      catalog->Suspend();
}

void CatalogServer::ResumeCatalogs() {
  if (!IsConnectionLost())
    for (auto& catalog : catalogs_)
      catalog->Resume();
}

void CatalogServer::HostTurn() {
  // Objects handed to the host earlier may be freed here, so this must run before a host call
  // fetches the pointers it will answer.
  for (auto& catalog : catalogs_)
    catalog->HostTurn();
}

void CatalogServer::MakeThumbnails(Catalog& catalog, bool background) {
  if (background)
    catalog.StartThumbnailThread();
  else
    catalog.MakeMissingThumbnails();
}

Catalog* CatalogServer::AddCatalog(std::unique_ptr<Catalog> catalog) {
  try {
    // If the list can't grow, the catalog is still in the parameter and is freed on return, so the
    // caller must not use a pointer it kept.
    catalogs_.push_back(std::move(catalog));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Stays valid as the list grows, since the list moves only the owning pointers and not the
  // catalogs.
  return catalogs_.back().get();
}
