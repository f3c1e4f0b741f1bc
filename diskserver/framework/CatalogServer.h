#pragma once
// The base of every catalog server: it owns the server's catalogs, holds the
// host's three callbacks, keeps the module's connection-lost flag and gives
// the default body of each operation of the interface, in the slot order of
// CatalogServerSlot. The plug-in's entry points call the one server object
// of the module on the host's interface thread; the Notify operations run on
// the catalogs' threads.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

class Catalog;
class Image;
class PtrArray;
class SDXDocumentFile;
class TextString;

class CatalogServer {
 public:
  CatalogServer();
  CatalogServer(const CatalogServer&) = delete;
  CatalogServer& operator=(const CatalogServer&) = delete;
  // Suspends and deletes every catalog.
  virtual ~CatalogServer();

  // The name from the module's string table; 1, or 0 when the id has none.
  virtual int32_t ServerIdentificationString(TextString* out);
  // The base has no icon: 0.
  virtual int32_t DrawServerIcon(ServerIconSurface surface, int32_t pressed);
  virtual CatalogResult CreateCatalog(int32_t flags, CatalogHandle handle) = 0;
  virtual CatalogResult CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                                int32_t includeSubfolders);
  virtual CatalogResult CreateCatalogFromList(PtrArray* paths, CatalogHandle handle);
  // Stops the catalog's threads (always joined) and frees it.
  virtual void DoneWithCatalog(CatalogHandle handle);
  virtual int32_t NumberOfCatalogs();
  virtual int32_t NumberOfImages(CatalogHandle handle);
  virtual ImageKey* ImageKeys(CatalogHandle handle);
  virtual SDXDocumentFile* ImageDocFile(ImageKey key);
  // The file-name part of the object's path.
  virtual CatalogResult ImageFileName(ImageKey key, TextString* out);
  virtual Image* ThumbnailImage(ImageKey key, int32_t make);
  virtual CatalogResult ImageCreationTime(ImageKey key, int32_t* time);
  virtual CatalogResult ImageDeleteMultiple(ImageKey* keys, int32_t count);
  virtual CatalogResult ImageDelete(ImageKey key);
  // Writes false; CatalogNotAvailable.
  virtual CatalogResult ImageIsProtected(ImageKey key, bool* out);
  virtual CatalogResult ReloadImage(ImageKey key, TextString* path);
  virtual CatalogResult ImageProperty(ImageKey key, int32_t kind, TextString* out, TextString* format);
  virtual CatalogResult ImageProtect(ImageKey key, int32_t protect);
  virtual CatalogResult ImageSequenceInfo(ImageKey key, int32_t* number);
  virtual CatalogResult ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction);
  virtual CatalogResult ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality);
  // The base places no key: kNoImageIndex.
  virtual int32_t ImageKeyToImageIndex(ImageKey key);
  // Rebuilds the catalog under the same handle from its location, without
  // subfolders; a catalog without a location stays as it is.
  virtual CatalogResult RefreshCatalog(CatalogHandle handle);
  // Sets the connection-lost flag and suspends every catalog.
  virtual void ConnectionToDataLost();
  virtual int32_t IsConnectionToDataLost();
  virtual CatalogResult CatalogIdentificationString(CatalogHandle handle, TextString* out);
  virtual CatalogResult ImageFileSize(ImageKey key, int32_t* bytes);
  virtual CatalogResult GenerateThumbnails(CatalogHandle handle, int32_t background);
  // The host's callbacks, when set.
  virtual void NotifyModified(ImageKey key);
  virtual void NotifyDeleted(ImageKey key);
  virtual void NotifyAdded(TextString* path, CatalogHandle handle);
  virtual void SetModifiedCallback(ImageModifiedCallback callback);
  virtual void SetDeletedCallback(ImageDeletedCallback callback);
  virtual void SetAddedCallback(ImageAddedCallback callback);
  virtual CatalogResult ScanLocation(const TextString& location, CatalogHandle handle,
                                     int32_t includeSubfolders) = 0;
  virtual Catalog* FindCatalog(CatalogHandle handle);

  // Suspend or resume one catalog, unless the connection is lost.
  void SuspendCatalog(CatalogHandle handle);
  void ResumeCatalog(CatalogHandle handle);
  // The same for every catalog.
  void SuspendCatalogs();
  void ResumeCatalogs();
  // Called at the start of every entry point: each catalog frees what its
  // threads replaced since the host's last call.
  void HostTurn();

  static bool IsConnectionLost() { return connectionLost_.load() != 0; }
  static void SetConnectionLost(bool lost) { connectionLost_.store(lost ? 1 : 0); }

 protected:
  // The catalog of a key, or null.
  Catalog* CatalogOfImage(ImageKey key) { return FindCatalog(CatalogOfKey(key)); }
  // Starts the catalog's background thumbnail pass, or makes its missing
  // thumbnails on the calling thread.
  static void MakeThumbnails(Catalog& catalog, bool background);
  // Takes the catalog over and appends it; null when memory is short.
  Catalog* AddCatalog(std::unique_ptr<Catalog> catalog);

  int32_t nameStringId_ = -1;

 private:
  std::vector<std::unique_ptr<Catalog>> catalogs_;
  std::atomic<ImageModifiedCallback> modified_{nullptr};
  std::atomic<ImageDeletedCallback> deleted_{nullptr};
  std::atomic<ImageAddedCallback> added_{nullptr};

  // The module's flag: each module that links this library has its own.
  static std::atomic<int32_t> connectionLost_;
};
