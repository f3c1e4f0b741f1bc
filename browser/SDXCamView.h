#pragma once
// The camera tree: one root for the camera ("My Camera" until a camera
// answers, then its id) and, for a camera that keeps its pictures in
// folders, one item per camera folder. A click on an item connects when
// needed and shows the folder (the root: the whole camera) in the camera
// sheet; dragging an item out drags its pictures out as files.

#include <wx/treectrl.h>

#include <string>

class PhotoDevice;

class SDXCamView : public wxTreeCtrl {
 public:
  explicit SDXCamView(wxWindow* parent);

  // Opens the item once the click's own handling is over.
  void OpenItem(const wxTreeItemId& item);
  // What a click on the item does: on "My Camera" connects and opens the
  // camera's first folder, else shows the item's folder.
  void OnOpenCameraItem(const wxTreeItemId& item);
  // Builds the folder items again and selects the one of `path`: 1 when it
  // was found.
  int RefreshCameraItems(const std::string& path);
  // The root named after the camera, the folders read again.
  void ResetCameraItems();

  // "DCIM\100XYZ12" for that folder's item; empty for the root.
  std::string ItemFolderPath(const wxTreeItemId& item) const;
  wxTreeItemId FindItemByPath(const std::string& path) const;
  const wxString& RootText() const { return rootText_; }

 private:
  // The camera's folders as items below the root; false when the walk failed
  // (the items found before stay).
  bool BuildFolderItems();
  // Names the root after the camera.
  void NameRoot();
  // Connects a camera that is not; false after reporting why it cannot.
  bool Connect(PhotoDevice& device);
  void OnLeftUp(wxMouseEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnBeginDrag(wxTreeEvent& event);

  wxString rootText_;
};
