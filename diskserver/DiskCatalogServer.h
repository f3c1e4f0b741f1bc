#pragma once
// The catalog server of the disk plug-in: a catalog is one folder (with its
// subfolders when asked) or a list of files; a picture is a file that a
// registered image-file class reads. Paths compare exactly.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "diskserver/framework/CatalogServer.h"

namespace platform {
struct FileInfo;
}

class DiskCatalog;
class ProgressScope;
class SDXImageDocFile;

// Asks the user for the folder of a new catalog; false when cancelled.
using FolderChooser = std::function<bool(int32_t flags, std::string& folder)>;
// Draws the server's icon centred on the surface; 1 drawn, 0 not.
using IconPainter = std::function<int32_t(ServerIconSurface surface)>;

class DiskCatalogServer : public CatalogServer {
 public:
  DiskCatalogServer();
  ~DiskCatalogServer() override;

  int32_t DrawServerIcon(ServerIconSurface surface, int32_t pressed) override;
  // Asks for a folder and scans it without subfolders; CatalogNotAvailable
  // when cancelled.
  CatalogResult CreateCatalog(int32_t flags, CatalogHandle handle) override;
  CatalogResult CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                        int32_t includeSubfolders) override;
  // A catalog of the listed files that read; files that do not are skipped.
  CatalogResult CreateCatalogFromList(PtrArray* paths, CatalogHandle handle) override;
  // Seconds since 1970; a time past 2038 is clamped to the largest 32-bit value.
  CatalogResult ImageCreationTime(ImageKey key, int32_t* time) override;
  // Moves the files to the trash (asking first about read-only files, and
  // before deleting for good where no trash takes them). A picture whose
  // file stays leaves nothing; a failure answers CatalogNotAvailable.
  CatalogResult ImageDeleteMultiple(ImageKey* keys, int32_t count) override;
  CatalogResult ImageDelete(ImageKey key) override;
  // Protected: the owner has no write bit.
  CatalogResult ImageIsProtected(ImageKey key, bool* out) override;
  // Gives the picture an object read from the file at path, which it stands
  // for from now on (stamp included); 0 in every case.
  CatalogResult ReloadImage(ImageKey key, TextString* path) override;
  CatalogResult ImageProperty(ImageKey key, int32_t kind, TextString* out, TextString* format) override;
  CatalogResult ImageProtect(ImageKey key, int32_t protect) override;
  CatalogResult ImageSequenceInfo(ImageKey key, int32_t* number) override;
  CatalogResult ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) override;
  CatalogResult ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) override;
  CatalogResult CatalogIdentificationString(CatalogHandle handle, TextString* out) override;
  // Bytes; a size past 2 GB is clamped to the largest 32-bit value.
  CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) override;
  CatalogResult GenerateThumbnails(CatalogHandle handle, int32_t background) override;
  CatalogResult ScanLocation(const TextString& location, CatalogHandle handle,
                             int32_t includeSubfolders) override;

  // The dialogs are wx and come with the module's window part; without
  // them CreateCatalog answers CatalogNotAvailable and DrawServerIcon 0.
  void SetFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }
  void SetIconPainter(IconPainter painter) { iconPainter_ = std::move(painter); }

  // Files (not folders) of a folder whose names do not begin with ".", with
  // those of its subfolders when `recurse` is set; links to folders are not
  // followed.
  static int32_t CountFiles(const std::string& folder, bool recurse);

 private:
  // Adds the folder's files to the catalog; 0, or 2 when memory ran short.
  int32_t ScanFolder(const std::string& folder, bool recurse, ProgressScope& scope, DiskCatalog& catalog,
                     int32_t& position);
  // The picture's path; false when the key or its file is unknown.
  bool PathOfImage(ImageKey key, std::string& path);
  SDXImageDocFile* PictureOfImage(ImageKey key);
  bool FileInfoOfImage(ImageKey key, platform::FileInfo& info);
  // Deletes one picture's file, asking where needed. `allowed` false: only
  // the read-only question is asked (and honoured), nothing is deleted.
  bool DeleteImageFile(ImageKey key, bool allowed);

  FolderChooser chooser_;
  IconPainter iconPainter_;
};

// How an opened picture's object reads its file: as each step asks, or the
// whole file at the first step with every later step served from memory (for
// an object used once for a decode, which looks at the file several times).
enum class PictureReading { kAsAsked, kWholeAtOnce };

// A file's picture object from the module's registry, or null.
std::unique_ptr<SDXDocumentFile> OpenPictureFile(const std::string& path,
                                                 PictureReading reading = PictureReading::kAsAsked);
