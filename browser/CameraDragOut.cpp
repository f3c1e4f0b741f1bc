#include "browser/CameraDragOut.h"

#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/filesys.h>

#include <cstring>

#include "browser/ApplicationServices.h"
#include "browser/ContactSheetPane.h"
#include "browser/SDXContactSheetDocument.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/CameraDragFiles.h"
#include "browser/core/CameraPictureDownload.h"
#include "browser/core/ManagerPictureCatalog.h"
#include "browser/core/TemporaryFiles.h"
#include "cameradevice/PhotoDevice.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/ProgressDialogSink.h"
#include "imagecore/base/MemoryFile.h"

namespace browser {
namespace {

const wxDataFormat& UriListFormat() {
  static const wxDataFormat format("text/uri-list");
  return format;
}

const wxDataFormat& DownloadFormat() {
  static const wxDataFormat format(kCameraDownloadFormat);
  return format;
}

PhotoDevice* Device() { return Services().GetPhotoDevice(); }

}  // namespace

CameraDragData::CameraDragData(std::vector<ImageKey> keys, std::vector<CatalogHandle> catalogs)
    : keys_(std::move(keys)), catalogs_(std::move(catalogs)) {}

CameraDragData::~CameraDragData() {
  for (const CatalogHandle catalog : catalogs_)
    SDCS_DoneWithCatalog(catalog);
}

const std::vector<std::string>& CameraDragData::Files() {
  if (made_)
    return files_;
  made_ = true;
  const std::string folder = MakeTransferFolder();
  if (folder.empty())
    return files_;
  ManagerPictureCatalog catalog;
  PhotoDevice* device = Device();
  const std::vector<std::string> paths = PlanDragPaths(catalog, device && device->FileNamesFailed(), keys_, folder);

  // A progress window of its own unless the program's sink is there.
  const std::unique_ptr<ProgressDialogSink> sink = ProgressDialogSink::UnlessOneIsCurrent();
  ProgressScope progress(ProgressSink::Current());
  progress.SetRange(0, static_cast<int32_t>(keys_.size()));
  int32_t done = 0;
  const DragWriteResult result = WriteDragPictures(
      catalog, keys_, paths, "",
      {.read = [](ImageKey key, std::unique_ptr<MemoryFile>& bytes) {
         return DownloadCameraPicture(key, bytes, ProgressSink::Current());
       },
       .progressText = [&progress](const std::string& text) { progress.SetText(text.c_str()); },
       .cancelled = [&progress, &done] {
         progress.SetPosition(++done);
         return progress.IsCancelled() != 0;
       }});
  files_ = result.written;
  if (result.status != 0 && result.status != kDragCancelled && !(device && device->IsConnected()))
    Services().ReportCameraError(result.status);
  return files_;
}

std::string CameraDragData::UriList() {
  std::string list;
  for (const std::string& file : Files())
    list += wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(file))).utf8_string() + "\r\n";
  return list;
}

std::string CameraDragData::DataFor(const wxDataFormat& format) const {
  // The toolkit asks through const calls; the files are made at the first.
  auto* self = const_cast<CameraDragData*>(this);
  if (format == UriListFormat())
    return self->UriList();
  return format == DownloadFormat() ? std::string(1, '\0') : std::string();
}

wxDataFormat CameraDragData::GetPreferredFormat(Direction) const { return UriListFormat(); }

size_t CameraDragData::GetFormatCount(Direction direction) const { return direction == Get ? 2 : 0; }

void CameraDragData::GetAllFormats(wxDataFormat* formats, Direction direction) const {
  if (direction != Get)
    return;
  formats[0] = UriListFormat();
  formats[1] = DownloadFormat();
}

size_t CameraDragData::GetDataSize(const wxDataFormat& format) const { return DataFor(format).size(); }

bool CameraDragData::GetDataHere(const wxDataFormat& format, void* buffer) const {
  const std::string data = DataFor(format);
  if (data.empty() && format != UriListFormat())
    return false;
  std::memcpy(buffer, data.data(), data.size());
  return true;
}

std::unique_ptr<CameraDragData> PictureDragData(ContactSheetPane& view) {
  auto* doc = static_cast<SDXContactSheetDocument*>(view.GetDocument());
  if (!doc || doc->SelectedCount() == 0)
    return nullptr;
  if (!Device() || !Device()->IsConnected()) {
    ShowBrowserMessage(kStringCannotConnect);
    return nullptr;
  }
  return std::make_unique<CameraDragData>(doc->SelectedKeys(), std::vector<CatalogHandle>{});
}

std::unique_ptr<CameraDragData> FolderDragData(const std::string& folderPath) {
  PhotoDevice* device = Device();
  if (!device)
    return nullptr;
  std::vector<TextString> folders;
  if (device->HasFolders()) {
    if (!folderPath.empty())
      folders.emplace_back(folderPath.c_str());
    device->ListFolders(folders);
  }
  if (folders.empty())
    folders.emplace_back("");
  TextString server(BrowserString(kStringCameraServer));
  std::vector<ImageKey> keys;
  std::vector<CatalogHandle> catalogs;
  for (TextString& folder : folders) {
    CatalogHandle catalog = SDCS_CreateSpecificCatalogOnLocation(&folder, &server, 0);
    if (catalog == kNoCatalog)
      catalog = SDCS_CreateSpecificCatalogOnLocation(&folder, &server, 0);
    if (catalog == kNoCatalog)
      continue;
    catalogs.push_back(catalog);
    const ImageKey* folderKeys = SDCS_ImageKeys(catalog);
    const int32_t count = folderKeys ? SDCS_NumberOfImages(catalog) : 0;
    keys.insert(keys.end(), folderKeys, folderKeys + std::max(0, count));
  }
  return std::make_unique<CameraDragData>(std::move(keys), std::move(catalogs));
}

void DragCameraPictures(ContactSheetPane& view, TemporaryFiles& leftovers) {
  std::unique_ptr<CameraDragData> data = PictureDragData(view);
  if (!data)
    return;
  RunCameraDrag(view.Canvas(), *data);
  if (data->Made())
    for (const std::string& file : data->Files())
      leftovers.Add(file);
}

void RunCameraDrag(wxWindow* source, CameraDragData& data) {
  if (source && source->HasCapture())
    source->ReleaseMouse();
  wxDropSource drop(data, source);
  drop.DoDragDrop(wxDrag_AllowMove);
}

}  // namespace browser
