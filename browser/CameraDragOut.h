#pragma once
// Dragging camera pictures out as files. The drag offers a file list
// (text/uri-list) and the private format "Snapdeck Suite Download", which
// tells our own windows that the files come from the camera. The files do
// not exist while the drag runs: the toolkit asks for the list only after
// the drop, and the pictures are downloaded then, under a progress window
// with cancel.

#include <wx/dataobj.h>

#include <memory>
#include <string>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

class ContactSheetPane;
namespace browser {
class TemporaryFiles;
}
class wxWindow;

namespace browser {

// The private format's name.
inline constexpr char kCameraDownloadFormat[] = "Snapdeck Suite Download";
inline constexpr unsigned kStringCameraDownloadFormat = 630;

class CameraDragData : public wxDataObject {
 public:
  // The pictures of `keys`; the catalogs opened for them are released with the data.
  CameraDragData(std::vector<ImageKey> keys, std::vector<CatalogHandle> catalogs);
  ~CameraDragData() override;

  // Downloads the pictures into files of a folder made for the drag, once;
  // the files made, in order.
  const std::vector<std::string>& Files();
  // The file list as a drop target receives it.
  std::string UriList();
  bool Made() const { return made_; }

  wxDataFormat GetPreferredFormat(Direction) const override;
  size_t GetFormatCount(Direction direction) const override;
  void GetAllFormats(wxDataFormat* formats, Direction direction) const override;
  size_t GetDataSize(const wxDataFormat& format) const override;
  bool GetDataHere(const wxDataFormat& format, void* buffer) const override;

 private:
  std::string DataFor(const wxDataFormat& format) const;

  std::vector<ImageKey> keys_;
  std::vector<CatalogHandle> catalogs_;
  std::vector<std::string> files_;
  bool made_ = false;
};

// The selected pictures of the view's camera document; the camera not
// connected shows the connection message instead.
std::unique_ptr<CameraDragData> PictureDragData(ContactSheetPane& view);
// The pictures of a camera folder and the folders below it ("" the whole
// camera), each folder's catalog opened for the drag; null when the camera
// has none.
std::unique_ptr<CameraDragData> FolderDragData(const std::string& folderPath);
// Drags the selected pictures of the camera view; the files a drop left
// join `leftovers`, which the view sweeps.
void DragCameraPictures(ContactSheetPane& view, TemporaryFiles& leftovers);
// Runs the drag from `source`; the data's files are made if the drop asks.
void RunCameraDrag(wxWindow* source, CameraDragData& data);

}  // namespace browser
