#include "diskserver/DiskCatalogServer.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <set>

#include "diskserver/DiskCatalog.h"
#include "diskserver/DiskServerStrings.h"
#include "diskserver/FileStamps.h"
#include "diskserver/ReadOnceFile.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/Progress.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/base/TextString.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Trash.h"

namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

// A location as the catalog keeps it: without trailing '/' unless it is the
// root. Empty for a path that does not fit the path limit.
std::string NormalFolder(const char* text) {
  std::string folder = text ? text : "";
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder.size() < platform::kMaxPath ? folder : std::string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Asks a Yes/No question whose text names the file in place of its first "%1".
bool AskAboutFile(unsigned textId, const std::string& path) {
  TextString text;
  text.LoadString(textId);
  std::string message = text.Text();
  if (const size_t at = message.find("%1"); at != std::string::npos)
    message.replace(at, 2, PathName(path.c_str()).FileName());
  return platform::ShowMessageBox(message.c_str(), "", platform::kMbYesNo | platform::kMbIconQuestion) ==
         platform::kIdYes;
}

}  // namespace

std::unique_ptr<SDXDocumentFile> OpenPictureFile(const std::string& path, PictureReading reading) {
  if (path.size() >= platform::kMaxPath)
    return nullptr;
  const PathName name(path.c_str());
  const auto open = [](const FileStream& file) {
    return std::unique_ptr<SDXDocumentFile>(CreateImageDocFileForFile(file, kFileFormatMaskImages, true, true));
  };
  return reading == PictureReading::kWholeAtOnce ? open(ReadOnceFile(name)) : open(DiskFile(name));
}

DiskCatalogServer::DiskCatalogServer() { nameStringId_ = kStrServerName; }

DiskCatalogServer::~DiskCatalogServer() = default;

int32_t DiskCatalogServer::DrawServerIcon(ServerIconSurface surface, int32_t) {
  return iconPainter_ && surface ? iconPainter_(surface) : 0;
}

CatalogResult DiskCatalogServer::CreateCatalog(int32_t flags, CatalogHandle handle) {
  std::string folder;
  if (!chooser_ || !chooser_(flags, folder) || folder.empty())
    return CatalogNotAvailable;
  return ScanLocation(TextString(folder.c_str()), handle, 0);
}

CatalogResult DiskCatalogServer::CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                                         int32_t includeSubfolders) {
  if (!location)
    return CatalogNotAvailable;
  return ScanLocation(*location, handle, includeSubfolders);
}

CatalogResult DiskCatalogServer::ScanLocation(const TextString& location, CatalogHandle handle,
                                              int32_t includeSubfolders) {
  ProgressScope scope(ProgressSink::Current());
  int32_t position = 1;
  SetConnectionLost(false);
  const std::string folder = NormalFolder(location.Text());
  if (folder.empty())
    return CatalogNotAvailable;
  auto made = std::unique_ptr<DiskCatalog>(new (std::nothrow) DiskCatalog(handle, folder, this));
  DiskCatalog* catalog = made.get();
  if (!catalog || !AddCatalog(std::move(made)))
    return CatalogNotAvailable;
  catalog->SetWatchSubfolders(includeSubfolders != 0);
  const int32_t files = CountFiles(folder, includeSubfolders != 0);
  if (files > 0) {
    scope.SetTextId(kStrReadingImageFiles);
    scope.SetRange(0, files);
    ScanFolder(folder, includeSubfolders != 0, scope, *catalog, position);
  } else {
    catalog->SetKnownFileCount(0);
  }
  return CatalogOk;
}

int32_t DiskCatalogServer::CountFiles(const std::string& folder, bool recurse) {
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(folder, entries))
    return 0;
  int32_t count = 0;
  for (const auto& entry : entries) {
    if (diskserver::IsHiddenName(entry.name))
      continue;
    if (entry.kind == platform::EntryKind::File)
      ++count;
    else if (entry.kind == platform::EntryKind::Folder && recurse && !entry.isLink)
      count += CountFiles(JoinPath(folder, entry.name), true);
  }
  return count;
}

int32_t DiskCatalogServer::ScanFolder(const std::string& folder, bool recurse, ProgressScope& scope,
                                      DiskCatalog& catalog, int32_t& position) {
  std::vector<platform::FolderEntry> entries;
  platform::ListFolder(folder, entries);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  int32_t filesHere = 0;
  int32_t result = 0;
  for (const auto& entry : entries) {
    if (diskserver::IsHiddenName(entry.name))
      continue;
    const std::string path = JoinPath(folder, entry.name);
    if (entry.kind == platform::EntryKind::Folder && recurse && !entry.isLink) {
      if ((result = ScanFolder(path, true, scope, catalog, position)) != 0)
        break;
    } else if (entry.kind == platform::EntryKind::File) {
      ++filesHere;
      std::unique_ptr<SDXDocumentFile> picture = OpenPictureFile(path);
      if (!picture)
        catalog.AddPending(path, diskserver::StampOf(entry));
      else if (catalog.AddImage(std::move(picture), path, diskserver::StampOf(entry)) == kNoImageKey) {
        result = 2;
        break;
      }
    }
    scope.SetPosition(position++);
  }
  catalog.SetKnownFileCount(filesHere);
  return result;
}

CatalogResult DiskCatalogServer::CreateCatalogFromList(PtrArray* paths, CatalogHandle handle) {
  if (!paths)
    return CatalogNotAvailable;
  ProgressScope scope(ProgressSink::Current());
  int32_t position = 1;
  scope.SetTextId(kStrReadingImageFiles);
  scope.SetRange(0, paths->GetCount());
  DiskCatalog* catalog = nullptr;
  for (int16_t i = 0; i < paths->GetCount(); ++i) {
    const auto* text = static_cast<const TextString*>(paths->GetAt(i));
    const std::string path = text ? text->Text() : "";
    FileStamp stamp;
    std::unique_ptr<SDXDocumentFile> picture;
    if (diskserver::GetFileStamp(path, stamp))
      picture = OpenPictureFile(path);
    if (picture) {
      if (!catalog) {
        auto made = std::unique_ptr<DiskCatalog>(new (std::nothrow) DiskCatalog(handle, "", this));
        catalog = made.get();
        if (!catalog || !AddCatalog(std::move(made)))
          break;
      }
      if (catalog->AddImage(std::move(picture), path, stamp) == kNoImageKey)
        break;
    }
    scope.SetPosition(position++);
  }
  return CatalogOk;
}

bool DiskCatalogServer::PathOfImage(ImageKey key, std::string& path) {
  const Catalog* catalog = CatalogOfImage(key);
  FileStamp stamp;
  return catalog && catalog->ImageFile(key, path, stamp) && !path.empty();
}

SDXImageDocFile* DiskCatalogServer::PictureOfImage(ImageKey key) {
  return dynamic_cast<SDXImageDocFile*>(ImageDocFile(key));
}

bool DiskCatalogServer::FileInfoOfImage(ImageKey key, platform::FileInfo& info) {
  std::string path;
  return PathOfImage(key, path) && platform::GetFileInfo(path, info);
}

CatalogResult DiskCatalogServer::ImageCreationTime(ImageKey key, int32_t* time) {
  platform::FileInfo info;
  if (!time || !FileInfoOfImage(key, info))
    return CatalogNotAvailable;
  *time = ClampToInt32(info.created);
  return CatalogOk;
}

CatalogResult DiskCatalogServer::ImageFileSize(ImageKey key, int32_t* bytes) {
  platform::FileInfo info;
  if (!bytes || !FileInfoOfImage(key, info))
    return CatalogNotAvailable;
  *bytes = ClampToInt32(info.size);
  return CatalogOk;
}

CatalogResult DiskCatalogServer::ImageIsProtected(ImageKey key, bool* out) {
  std::string path;
  if (!out || !PathOfImage(key, path) || !platform::FileExists(path))
    return CatalogNotAvailable;
  *out = platform::IsReadOnly(path);
  return CatalogOk;
}

CatalogResult DiskCatalogServer::ImageProtect(ImageKey key, int32_t protect) {
  std::string path;
  if (!PathOfImage(key, path) || !platform::SetReadOnly(path, (protect & 0xFF) != 0))
    return CatalogNotAvailable;
  return CatalogOk;
}

bool DiskCatalogServer::DeleteImageFile(ImageKey key, bool allowed) {
  std::string path;
  if (!PathOfImage(key, path))
    return true;  // nothing to delete
  if (platform::IsReadOnly(path) && platform::FileExists(path)) {
    if (!AskAboutFile(kStrDeleteReadOnly, path))
      return false;
    platform::SetReadOnly(path, false);
  }
  if (!allowed)
    return false;
  bool deleted = false;
  switch (platform::MoveToTrash(path)) {
    case platform::TrashResult::Moved:
      deleted = true;
      break;
    case platform::TrashResult::NoTrash:
      deleted = AskAboutFile(kStrDeleteForGood, path) && platform::DeleteFile(path);
      break;
    case platform::TrashResult::Failed:
      break;
  }
  if (deleted) {
    if (Catalog* catalog = CatalogOfImage(key)) {
      catalog->RemoveImage(key);
      // The folder holds one file less: the watcher's count follows.
      if (platform::ParentFolder(path) == catalog->Location())
        catalog->SetKnownFileCount(catalog->KnownFileCount() - 1);
    }
  }
  return deleted;
}

CatalogResult DiskCatalogServer::ImageDelete(ImageKey key) {
  const CatalogHandle handle = CatalogOfKey(key);
  SuspendCatalog(handle);
  const bool deleted = DeleteImageFile(key, true);
  ResumeCatalog(handle);
  return deleted ? CatalogOk : CatalogNotAvailable;
}

CatalogResult DiskCatalogServer::ImageDeleteMultiple(ImageKey* keys, int32_t count) {
  const int16_t keyCount = static_cast<int16_t>(count);
  if (!keys || keyCount < 1)
    return CatalogOk;
  std::set<CatalogHandle> touched;
  for (int16_t i = 0; i < keyCount; ++i)
    touched.insert(CatalogOfKey(keys[i]));
  for (const CatalogHandle handle : touched)
    SuspendCatalog(handle);
  // After one refusal or failure the rest are still asked about, but no
  // further file is deleted.
  bool success = true;
  for (int16_t i = 0; i < keyCount; ++i)
    success = DeleteImageFile(keys[i], success) && success;
  for (const CatalogHandle handle : touched)
    ResumeCatalog(handle);
  return success ? CatalogOk : CatalogNotAvailable;
}

CatalogResult DiskCatalogServer::ReloadImage(ImageKey key, TextString* path) {
  Catalog* catalog = CatalogOfImage(key);
  if (!catalog || !path)
    return CatalogOk;
  FileStamp stamp;
  if (!diskserver::GetFileStamp(path->Text(), stamp))
    return CatalogOk;
  if (std::unique_ptr<SDXDocumentFile> picture = OpenPictureFile(path->Text()))
    catalog->ReplaceReader(key, std::move(picture), path->Text(), stamp);
  return CatalogOk;
}

CatalogResult DiskCatalogServer::CatalogIdentificationString(CatalogHandle handle, TextString* out) {
  const Catalog* catalog = FindCatalog(handle);
  if (!catalog || !out || catalog->Location().empty())
    return CatalogNotAvailable;
  out->Assign(catalog->Location().c_str());
  return CatalogOk;
}

CatalogResult DiskCatalogServer::GenerateThumbnails(CatalogHandle handle, int32_t background) {
  Catalog* catalog = FindCatalog(handle);
  if (!catalog)
    return CatalogNotAvailable;
  MakeThumbnails(*catalog, background != 0);
  return CatalogOk;
}
