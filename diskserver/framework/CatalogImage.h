#pragma once
// One picture of a catalog, and a file that no image-file class could read
// yet. Items live inside their catalog and are reached under its lock.

#include <cstdint>
#include <memory>
#include <string>

#include "diskserver/framework/CatalogServerApi.h"
#include "fileformats/SDXDocumentFile.h"
#include "platform/FileTimes.h"

class Image;

// What tells a file's contents changed: the modification time to the
// nanosecond and the size.
struct FileStamp {
  platform::FileTime modified;
  int64_t size = -1;
  bool operator==(const FileStamp&) const = default;
};

class CatalogImage {
 public:
  // Takes the object over; `path` is the file's path (empty for pictures
  // without a disk file).
  CatalogImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file, std::string path, FileStamp stamp);
  CatalogImage(const CatalogImage&) = delete;
  CatalogImage& operator=(const CatalogImage&) = delete;
  virtual ~CatalogImage();

  ImageKey Key() const { return key_; }
  SDXDocumentFile* File() const { return file_.get(); }
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  const FileStamp& Stamp() const { return stamp_; }
  void SetStamp(const FileStamp& stamp) { stamp_ = stamp; }

  // The cached thumbnail. With `make`, a missing one is read from the file
  // (its embedded thumbnail, else one made from the picture) on the calling
  // thread, which must be the one that owns the file object's use.
  Image* Thumbnail(bool make);
  bool HasThumbnail() const { return thumbnail_ != nullptr; }
  // The file object now carries a thumbnail: cache it.
  void TakeFileThumbnail();

  // Replaces the image-file object and forgets the thumbnail; answers the
  // old object, which the caller frees where the host can no longer hold it.
  std::unique_ptr<SDXDocumentFile> SetReader(std::unique_ptr<SDXDocumentFile> file);
  // Gives the object up (the item is about to go).
  std::unique_ptr<SDXDocumentFile> ReleaseReader() { return std::move(file_); }

 private:
  ImageKey key_;
  std::unique_ptr<SDXDocumentFile> file_;
  Image* thumbnail_ = nullptr;  // owned by file_
  std::string path_;
  FileStamp stamp_;
};

struct PendingFile {
  std::string path;
  FileStamp stamp;
};
