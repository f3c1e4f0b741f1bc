#pragma once
// The drive tree: "My Computer", the volumes and their folders, read as
// branches open. Each open folder on a fixed, network or RAM volume is
// watched, so folders made, removed or renamed by other programs show up
// about a second later. The user makes, renames, deletes and drags folders
// here, and drops files on them; a folder chosen with the mouse opens when
// the button is released, one reached with the keys after the selection
// rested there for half a second.

#include <wx/timer.h>
#include <wx/treectrl.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "browser/core/TreeDrop.h"
#include "browser/core/TreeWatchers.h"
#include "browser/core/MountTableWatch.h"
#include "browser/core/VolumeList.h"

class SDXDiskTreeDoc;

class SDXDriveView : public wxTreeCtrl {
 public:
  // Pictures of the image list.
  enum Picture { kFixedDrive = 0, kCdDrive = 2, kFolder = 3, kOpenFolder = 4, kNetworkDrive = 5,
                 kRemovableDrive = 6, kRecycled = 7, kComputer = 8 };

  // Commands of the folder menu.
  static constexpr int kSelectCommand = 33561;
  static constexpr int kNewFolderCommand = 650;
  static constexpr int kDeleteCommand = 659;
  static constexpr int kRenameCommand = 687;
  static constexpr int kUpCommand = 691;

  static constexpr int kSelectDelay = 500;     // ms at rest before a selection opens
  static constexpr int kChangeDelay = 1000;    // ms from a watcher's notice to the refresh
  static constexpr int kRefreshDelay = 1000;   // ms before RefreshLater rebuilds
  static constexpr int kKeepInViewDelay = 100;  // ms of settled size before the selection is scrolled to
  static constexpr int kMountCheckDelay = 1000;  // ms between looks at the mount table

  SDXDriveView(wxWindow* parent, std::unique_ptr<SDXDiskTreeDoc> document, browser::VolumeList volumes);
  ~SDXDriveView() override;

  // Selects `path` (opening it half a second later) when it is a ready
  // folder, else the home folder.
  void SelectFolder(const std::string& path);
  // Rebuilds the tree a second later and selects `path`; a call while one
  // waits is ignored.
  void RefreshLater(const std::string& path);
  // Hands `path` to the document and takes the focus.
  void OpenItem(const std::string& path, bool force);
  // Opens the branches down to `path`; selects its item when asked.
  bool SelectPath(const std::string& path, bool select);

  // The folder an item shows; empty for the root and for placeholders.
  std::string ItemPath(const wxTreeItemId& item) const;
  // The item showing `path` among those read so far, or an invalid id.
  wxTreeItemId FindLoadedItem(const std::string& path) const;
  // The names of an item's children as shown, placeholders left out.
  std::vector<std::string> ChildNames(const wxTreeItemId& item) const;

  // The folder commands on an item.
  bool CanCreateFolder(const wxTreeItemId& item) const;
  bool CanDelete(const wxTreeItemId& item) const;
  bool CanRename(const wxTreeItemId& item) const;
  // Makes "New Folder" (or the first free "New Folder (n)") and starts
  // editing its name.
  void CreateNewFolder(const wxTreeItemId& item);
  // Moves the folder to the trash after asking.
  void DeleteFolder(const std::string& path);
  // Gives the item's folder a new name; false, after a message, when it
  // keeps its name.
  bool RenameFolder(const wxTreeItemId& item, const std::string& name);

  // Selects and opens the folder above the selected one ("Go Up").
  bool CanGoUp() const;
  void GoUp();

  // Drops files on the item's folder, as a drag from outside does.
  bool DropFiles(const wxTreeItemId& item, const std::vector<std::string>& files);
  // Drops the folder `dragged` of the tree on `target`.
  bool DropTreeFolder(const wxTreeItemId& dragged, const wxTreeItemId& target);

  // Brings the drives under the root in step with `volumes`: a drive that
  // went leaves (the home folder is selected when the selection was on it),
  // a new one shows in its place, a drive mounted anew is read again.
  void UpdateVolumes(browser::VolumeList volumes);

  const browser::TreeWatchers& Watchers() const { return watchers_; }
  const std::string& LastOpened() const { return lastOpened_; }

 private:
  class DropTarget;
  struct ItemData;

  ItemData* DataOf(const wxTreeItemId& item) const;
  // A drop of `files` on `folder` with the keys held now.
  browser::TreeDrop MakeDrop(const std::vector<std::string>& files, const std::string& folder) const;
  bool IsVolumeItem(const wxTreeItemId& item) const;
  bool IsWatchedKind(const std::string& path) const;
  void Build();
  void InsertVolume(const wxTreeItemId& root, size_t position, const browser::Volume& volume);
  // The system's mount table changed: the drives are read again (not while a
  // modal window runs; the change waits for the next look).
  void CheckMounts();
  void AddPlaceholder(const wxTreeItemId& item);
  // Adds or removes the placeholder after the folder's subfolders.
  void UpdatePlaceholder(const wxTreeItemId& item);
  wxTreeItemId AddFolder(const wxTreeItemId& parent, const std::string& name, bool sorted);
  wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& name) const;
  // The item of the deepest volume holding `path`.
  wxTreeItemId VolumeItemOf(const std::string& path) const;
  // The item's child on the way down to `path`.
  wxTreeItemId StepTowards(const wxTreeItemId& item, const std::string& path) const;
  // Reads the item's subfolders; false when it has none to show.
  bool Fill(const wxTreeItemId& item);
  bool ExpandFolder(const wxTreeItemId& item);
  void ResetVolume(const wxTreeItemId& item);
  void RemoveItem(const wxTreeItemId& item);
  // Brings the item's children in step with its folder.
  void Sync(const wxTreeItemId& item);
  void Repath(const wxTreeItemId& item, const std::string& from, const std::string& to);
  void OpenSelection();
  void ChangedFolder(const std::string& folder);
  void SyncChanged();

  void OnExpanding(wxTreeEvent& event);
  void OnCollapsed(wxTreeEvent& event);
  void OnSelectionChanged(wxTreeEvent& event);
  void OnBeginLabelEdit(wxTreeEvent& event);
  void OnEndLabelEdit(wxTreeEvent& event);
  void OnBeginDrag(wxTreeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnCommand(wxCommandEvent& event);
  // Scrolls the selection into view while the user has not taken over.
  void KeepSelectionInView();

  std::unique_ptr<SDXDiskTreeDoc> document_;
  browser::VolumeList volumes_;
  std::unique_ptr<wxImageList> pictures_;
  std::string lastOpened_;
  std::string refreshFolder_;
  wxTimer selectTimer_;
  wxTimer refreshTimer_;
  wxTimer changeTimer_;
  wxTimer keepInViewTimer_;
  wxTimer mountTimer_;
  browser::MountTableWatch mountWatch_;
  std::set<std::string> changed_;  // folders whose watcher spoke since the last refresh
  bool pendingSelection_ = false;  // a left-button press waits to open its item
  // A folder selected for the user stays in view while the window finds its
  // size and folders come and go, until the user takes over.
  bool keepSelectionInView_ = false;
  wxTreeItemId pressSelection_;
  wxTreeItemId contextItem_;
  wxTreeItemId dragItem_;
  wxTreeItemId dropHighlight_;
  browser::TreeWatchers watchers_;
};
