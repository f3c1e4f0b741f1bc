#include "browser/SDXDriveView.h"

#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "browser/ApplicationServices.h"
#include "browser/FileOperationDialogs.h"
#include "browser/SDXDiskTreeDoc.h"
#include "browser/core/AutoName.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/FileOperations.h"
#include "browser/core/SystemFolders.h"
#include "browser/core/TreeDrop.h"
#include "browser/core/TreeFolders.h"
#include "framework/settings/AppSettings.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/UserFolders.h"

extern const unsigned char kDriveTreePictures[];
extern const size_t kDriveTreePicturesSize;

namespace {

constexpr unsigned kStringMyComputer = 61472;
constexpr unsigned kStringNewFolder = 650;
constexpr unsigned kStringCreateFolderFailed = 9009;
constexpr unsigned kStringRenameFailed = 34028;
constexpr unsigned kStringNotReady = 688;
constexpr unsigned kStringSystemFolders = 61486;

constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 15;
constexpr int kDragThreshold = 2;
constexpr int kScrollMargin = 10;

std::string Text(unsigned id) { return browser::TextWithValue(id, ""); }

void ShowMessage(unsigned id, const std::string& value, wxWindow* owner) {
  platform::ShowMessageBox(browser::TextWithValue(id, value).c_str(), browser::kProductTitle,
                           platform::kMbOk | platform::kMbIconWarning, owner);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRecycled(const std::string& name) { return wxString::FromUTF8(name).IsSameAs("RECYCLED", false); }

std::unique_ptr<wxImageList> MakePictures() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream data(kDriveTreePictures, kDriveTreePicturesSize);
  const wxImage strip(data, wxBITMAP_TYPE_PNG);
  auto pictures = std::make_unique<wxImageList>(kPictureWidth, kPictureHeight, true, 1);
  for (int x = 0; x + kPictureWidth <= strip.GetWidth(); x += kPictureWidth)
    pictures->Add(wxBitmap(strip.GetSubImage(wxRect(x, 0, kPictureWidth, kPictureHeight))));
  return pictures;
}

SDXDriveView::Picture VolumePicture(browser::VolumeKind kind) {
  switch (kind) {
    case browser::VolumeKind::Removable:
      return SDXDriveView::kRemovableDrive;
    case browser::VolumeKind::CdRom:
      return SDXDriveView::kCdDrive;
    case browser::VolumeKind::Network:
      return SDXDriveView::kNetworkDrive;
    default:
      return SDXDriveView::kFixedDrive;
  }
}

}  // namespace

struct SDXDriveView::ItemData : public wxTreeItemData {
  ItemData(std::string folder, bool isVolume) : path(std::move(folder)), volume(isVolume) {}
  std::string path;
  bool volume;
};

// Files dropped on the tree's folders.
class SDXDriveView::DropTarget : public wxFileDropTarget {
 public:
  explicit DropTarget(SDXDriveView& view) : view_(view) {}

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override {
    wxTreeItemId item = view_.HitTest(wxPoint(x, y));
    Highlight(item == view_.GetRootItem() ? wxTreeItemId() : item);
    if (!item.IsOk() || item == view_.GetRootItem())
      return wxDragNone;
    const int height = view_.GetClientSize().y;
    if (y >= height - kScrollMargin) {
      if (const wxTreeItemId next = view_.GetNextVisible(item); next.IsOk())
        view_.EnsureVisible(next);
    } else if (y < kScrollMargin) {
      if (const wxTreeItemId previous = view_.GetPrevVisible(item); previous.IsOk())
        view_.EnsureVisible(previous);
    }
    if (!view_.dragItem_.IsOk())  // files from outside are looked at when dropped
      return wxGetKeyState(WXK_SHIFT) && !wxGetKeyState(WXK_CONTROL) ? wxDragMove : wxDragCopy;
    const std::string source = view_.ItemPath(view_.dragItem_);
    if (browser::TreeDragRefused(source, view_.ItemPath(item)))
      return wxDragNone;
    return browser::TreeDropEffect(view_.MakeDrop({source}, view_.ItemPath(item))) == browser::DropEffect::Move
               ? wxDragMove
               : wxDragCopy;
  }
  void OnLeave() override {
    Highlight({});
    view_.pendingSelection_ = false;
  }
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override {
    Highlight({});
    const wxTreeItemId item = view_.HitTest(wxPoint(x, y));
    if (view_.dragItem_.IsOk())
      return view_.DropTreeFolder(view_.dragItem_, item);
    std::vector<std::string> files;
    for (const wxString& name : names)
      files.push_back(name.utf8_string());
    return view_.DropFiles(item, files);
  }

 private:
  void Highlight(const wxTreeItemId& item) {
    if (view_.dropHighlight_ == item)
      return;
    if (view_.dropHighlight_.IsOk())
      view_.SetItemDropHighlight(view_.dropHighlight_, false);
    view_.dropHighlight_ = item;
    if (item.IsOk())
      view_.SetItemDropHighlight(item, true);
  }

  SDXDriveView& view_;
};

SDXDriveView::SDXDriveView(wxWindow* parent, std::unique_ptr<SDXDiskTreeDoc> document, browser::VolumeList volumes)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE),
      document_(std::move(document)),
      volumes_(std::move(volumes)),
      pictures_(MakePictures()),
      watchers_([this](const std::string& folder) { CallAfter([this, folder] { ChangedFolder(folder); }); }) {
  SetImageList(pictures_.get());
  SetDropTarget(new DropTarget(*this));
  selectTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OpenSelection(); });
  changeTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SyncChanged(); });
  refreshTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    watchers_.ForgetAll();
    Build();
    SelectFolder(refreshFolder_);
  });
  Bind(wxEVT_TREE_ITEM_EXPANDING, &SDXDriveView::OnExpanding, this);
  Bind(wxEVT_TREE_ITEM_COLLAPSED, &SDXDriveView::OnCollapsed, this);
  Bind(wxEVT_TREE_SEL_CHANGED, &SDXDriveView::OnSelectionChanged, this);
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &SDXDriveView::OnBeginLabelEdit, this);
  Bind(wxEVT_TREE_END_LABEL_EDIT, &SDXDriveView::OnEndLabelEdit, this);
  Bind(wxEVT_TREE_BEGIN_DRAG, &SDXDriveView::OnBeginDrag, this);
  Bind(wxEVT_LEFT_DOWN, &SDXDriveView::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &SDXDriveView::OnLeftUp, this);
  Bind(wxEVT_RIGHT_DOWN, &SDXDriveView::OnRightDown, this);
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    pendingSelection_ = false;
    event.Skip();
  });
  Bind(wxEVT_MENU, &SDXDriveView::OnCommand, this);
  // Once the size has settled: scrolling may show or hide a scroll bar, which
  // sizes the window again.
  keepInViewTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { KeepSelectionInView(); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    if (keepSelectionInView_)
      keepInViewTimer_.StartOnce(kKeepInViewDelay);
  });
  for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MOUSEWHEEL})
    Bind(type, [this](wxMouseEvent& event) {
      keepSelectionInView_ = false;
      event.Skip();
    });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    keepSelectionInView_ = false;
    event.Skip();
  });
  mountTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckMounts(); });
  mountTimer_.Start(kMountCheckDelay);
  Build();
}

SDXDriveView::~SDXDriveView() {
  watchers_.ForgetAll();
  SetImageList(nullptr);
}

SDXDriveView::ItemData* SDXDriveView::DataOf(const wxTreeItemId& item) const {
  return item.IsOk() ? static_cast<ItemData*>(GetItemData(item)) : nullptr;
}

std::string SDXDriveView::ItemPath(const wxTreeItemId& item) const {
  const ItemData* data = DataOf(item);
  return data ? data->path : std::string();
}

bool SDXDriveView::IsVolumeItem(const wxTreeItemId& item) const {
  const ItemData* data = DataOf(item);
  return data && data->volume;
}

bool SDXDriveView::IsWatchedKind(const std::string& path) const {
  const browser::Volume* volume = volumes_.VolumeOf(path);
  return volume && volume->kind != browser::VolumeKind::Removable && volume->kind != browser::VolumeKind::CdRom;
}

namespace {

std::vector<browser::Volume> SortedVolumes(const browser::VolumeList& list) {
  std::vector<browser::Volume> volumes = list.Volumes();
  std::sort(volumes.begin(), volumes.end(),
            [](const browser::Volume& a, const browser::Volume& b) { return a.mountPoint < b.mountPoint; });
  // A file mounted over another is no drive.
  std::erase_if(volumes, [](const browser::Volume& volume) { return !IsFolder(volume.mountPoint); });
  return volumes;
}

}  // namespace

void SDXDriveView::Build() {
  DeleteAllItems();
  const wxTreeItemId root = AddRoot(wxString::FromUTF8(Text(kStringMyComputer)), kComputer, kComputer);
  const std::vector<browser::Volume> volumes = SortedVolumes(volumes_);
  for (size_t i = 0; i < volumes.size(); ++i)
    InsertVolume(root, i, volumes[i]);
  Expand(root);
}

void SDXDriveView::InsertVolume(const wxTreeItemId& root, size_t position, const browser::Volume& volume) {
  const int picture = VolumePicture(volume.kind);
  const wxTreeItemId item = InsertItem(root, position, wxString::FromUTF8(browser::LeafName(volume.mountPoint)),
                                       picture, picture, new ItemData(volume.mountPoint, true));
  if (volume.kind == browser::VolumeKind::CdRom ||
      (volume.kind != browser::VolumeKind::Removable && browser::HasSubfolders(volume.mountPoint)))
    AddPlaceholder(item);
}

void SDXDriveView::UpdateVolumes(browser::VolumeList volumes) {
  const browser::VolumeList before = std::exchange(volumes_, std::move(volumes));
  const std::vector<browser::Volume> now = SortedVolumes(volumes_);
  const wxTreeItemId root = GetRootItem();
  const std::string selected = ItemPath(GetSelection());
  bool selectionLost = false;
  std::vector<wxTreeItemId> shown;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk(); child = GetNextChild(root, cookie))
    shown.push_back(child);
  std::set<std::string> kept;
  for (const wxTreeItemId& item : shown) {
    const std::string path = ItemPath(item);
    const auto same = std::find_if(now.begin(), now.end(), [&](const browser::Volume& v) { return v.mountPoint == path; });
    if (same == now.end()) {
      selectionLost = selectionLost || browser::IsAtOrBelow(selected, path);
      watchers_.ForgetFrom(path);
      Delete(item);
      continue;
    }
    const browser::Volume* old = before.VolumeOf(path);
    if (!old || old->mountPoint != path || old->source != same->source || old->fileSystem != same->fileSystem) {
      selectionLost = selectionLost || (selected != path && browser::IsAtOrBelow(selected, path));
      ResetVolume(item);
    }
    kept.insert(path);
  }
  for (size_t i = 0; i < now.size(); ++i)
    if (!kept.count(now[i].mountPoint))
      InsertVolume(root, i, now[i]);
  if (selectionLost)
    SelectFolder(selected);
}

void SDXDriveView::CheckMounts() {
  const wxWindow* top = wxGetTopLevelParent(this);
  if ((top && !top->IsEnabled()) || !mountWatch_.Changed())
    return;
  UpdateVolumes(browser::VolumeList::Current());
}

void SDXDriveView::AddPlaceholder(const wxTreeItemId& item) { AppendItem(item, wxString()); }

void SDXDriveView::UpdatePlaceholder(const wxTreeItemId& item) {
  const bool has = browser::HasSubfolders(ItemPath(item));
  if (has && GetChildrenCount(item, false) == 0)
    AddPlaceholder(item);
  else if (!has && !IsExpanded(item))
    DeleteChildren(item);
}

wxTreeItemId SDXDriveView::AddFolder(const wxTreeItemId& parent, const std::string& name, bool sorted) {
  const std::string path = browser::PathInFolder(ItemPath(parent), name);
  const bool recycled = IsRecycled(name);
  const int picture = recycled ? kRecycled : kFolder;
  const int open = recycled ? kRecycled : kOpenFolder;
  auto* data = new ItemData(path, false);
  wxTreeItemId item;
  if (sorted) {
    size_t position = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie)) {
      if (DataOf(child) && !browser::TreeNameLess(name, GetItemText(child).utf8_string()))
        ++position;
    }
    item = InsertItem(parent, position, wxString::FromUTF8(name), picture, open, data);
  } else {
    item = AppendItem(parent, wxString::FromUTF8(name), picture, open, data);
  }
  if (browser::HasSubfolders(path))
    AddPlaceholder(item);
  return item;
}

wxTreeItemId SDXDriveView::FindChild(const wxTreeItemId& parent, const std::string& name) const {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie))
    if (DataOf(child) && GetItemText(child).utf8_string() == name)
      return child;
  return {};
}

std::vector<std::string> SDXDriveView::ChildNames(const wxTreeItemId& item) const {
  std::vector<std::string> names;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
    if (DataOf(child))
      names.push_back(GetItemText(child).utf8_string());
  return names;
}

wxTreeItemId SDXDriveView::VolumeItemOf(const std::string& path) const {
  wxTreeItemId found;
  size_t matched = 0;
  const wxTreeItemId root = GetRootItem();
  if (!root.IsOk())
    return found;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId volume = GetFirstChild(root, cookie); volume.IsOk(); volume = GetNextChild(root, cookie)) {
    const std::string mount = ItemPath(volume);
    if (browser::IsAtOrBelow(path, mount) && mount.size() >= matched) {
      found = volume;
      matched = mount.size();
    }
  }
  return found;
}

wxTreeItemId SDXDriveView::StepTowards(const wxTreeItemId& item, const std::string& path) const {
  const std::string base = ItemPath(item);
  const size_t start = base == "/" ? 1 : base.size() + 1;
  const size_t end = path.find('/', start);
  return FindChild(item, path.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

wxTreeItemId SDXDriveView::FindLoadedItem(const std::string& path) const {
  const std::string target = browser::FolderWithoutSlash(path);
  wxTreeItemId item = VolumeItemOf(target);
  while (item.IsOk() && ItemPath(item) != target)
    item = StepTowards(item, target);
  return item;
}

bool SDXDriveView::Fill(const wxTreeItemId& item) {
  const std::string path = ItemPath(item);
  if (!volumes_.IsReady(path)) {
    if (IsVolumeItem(item))
      CallAfter([this, path] { ResetVolume(FindLoadedItem(path)); });
    return false;
  }
  if (!IsFolder(path)) {
    CallAfter([this, path] { RemoveItem(FindLoadedItem(path)); });
    return false;
  }
  DeleteChildren(item);
  const auto names = browser::ReadSubfolders(path);
  if (!names) {
    if (IsVolumeItem(item))
      AddPlaceholder(item);
    return false;
  }
  if (names->empty())
    return false;
  for (const std::string& name : *names)
    AddFolder(item, name, false);
  if (IsWatchedKind(path))
    watchers_.Watch(path);
  return true;
}

bool SDXDriveView::ExpandFolder(const wxTreeItemId& item) {
  if (IsExpanded(item))
    return true;
  if (GetChildrenCount(item, false) == 0)
    AddPlaceholder(item);
  Expand(item);
  return IsExpanded(item);
}

void SDXDriveView::ResetVolume(const wxTreeItemId& item) {
  if (!item.IsOk())
    return;
  watchers_.ForgetFrom(ItemPath(item));
  Collapse(item);
  DeleteChildren(item);
  AddPlaceholder(item);
}

void SDXDriveView::RemoveItem(const wxTreeItemId& item) {
  if (!item.IsOk() || item == GetRootItem() || IsVolumeItem(item))
    return;
  watchers_.ForgetFrom(ItemPath(item));
  Delete(item);
}

void SDXDriveView::OnExpanding(wxTreeEvent& event) {
  if (event.GetItem() != GetRootItem() && !Fill(event.GetItem()))
    event.Veto();
}

void SDXDriveView::OnCollapsed(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  if (item == GetRootItem())
    return;
  watchers_.ForgetFrom(ItemPath(item));
  DeleteChildren(item);
  if (IsVolumeItem(item) || browser::HasSubfolders(ItemPath(item)))
    AddPlaceholder(item);
}

void SDXDriveView::OnSelectionChanged(wxTreeEvent& event) {
  if (!pendingSelection_)
    selectTimer_.StartOnce(kSelectDelay);
  event.Skip();
}

void SDXDriveView::OpenSelection() {
  const wxTreeItemId item = GetSelection();
  const std::string path = ItemPath(item);
  if (path.empty())
    return;
  while (!volumes_.IsReady(path)) {
    const std::string text = browser::TextWithValue(kStringNotReady, path);
    if (platform::ShowMessageBox(text.c_str(), browser::kProductTitle,
                                 platform::kMbRetryCancel | platform::kMbIconError, this) != platform::kIdRetry) {
      Collapse(item);
      DeleteChildren(item);
      UpdatePlaceholder(item);
      if (IsFolder(lastOpened_))
        SelectPath(lastOpened_, true);
      return;
    }
  }
  if (!IsFolder(path)) {
    RemoveItem(item);
    return;
  }
  if (!IsExpanded(item))
    UpdatePlaceholder(item);
  OpenItem(path, false);
}

void SDXDriveView::OpenItem(const std::string& path, bool force) {
  lastOpened_ = path;
  CallAfter([this, force] {
    document_->ShowFolder(lastOpened_, force);
    SetFocus();
  });
}

bool SDXDriveView::SelectPath(const std::string& path, bool select) {
  const std::string target = browser::FolderWithoutSlash(path);
  wxTreeItemId item = VolumeItemOf(target);
  while (item.IsOk() && ItemPath(item) != target)
    item = ExpandFolder(item) ? StepTowards(item, target) : wxTreeItemId();
  if (!item.IsOk())
    return false;
  ExpandFolder(item);
  if (select) {
    SelectItem(item);
    EnsureVisible(item);
    keepSelectionInView_ = true;
  }
  return true;
}

void SDXDriveView::SelectFolder(const std::string& path) {
  if (IsFolder(path) && volumes_.IsReady(path) && SelectPath(path, true))
    return;
  SelectPath(wxGetHomeDir().utf8_string(), true);
}

void SDXDriveView::RefreshLater(const std::string& path) {
  if (refreshTimer_.IsRunning())
    return;
  refreshFolder_ = path;
  refreshTimer_.StartOnce(kRefreshDelay);
}

// --- folder commands

bool SDXDriveView::CanCreateFolder(const wxTreeItemId& item) const {
  const std::string path = ItemPath(item);
  const browser::Volume* volume = volumes_.VolumeOf(path);
  if (path.empty() || !volume || volume->kind == browser::VolumeKind::CdRom || IsRecycled(browser::LeafName(path)))
    return false;
  return IsFolder(path) && access(path.c_str(), W_OK) == 0;
}

bool SDXDriveView::CanRename(const wxTreeItemId& item) const {
  const std::string path = ItemPath(item);
  const browser::Volume* volume = volumes_.VolumeOf(path);
  return !path.empty() && !IsVolumeItem(item) && volume && volume->kind != browser::VolumeKind::CdRom &&
         !IsRecycled(browser::LeafName(path)) && IsFolder(path) && !browser::IsSystemFolder(path) &&
         !volumes_.IsVolumeRoot(path);
}

bool SDXDriveView::CanDelete(const wxTreeItemId& item) const {
  const std::string path = ItemPath(item);
  return CanRename(item) && access(path.c_str(), W_OK) == 0;
}

void SDXDriveView::CreateNewFolder(const wxTreeItemId& item) {
  const std::optional<std::string> made = browser::MakeNewFolder(ItemPath(item), Text(kStringNewFolder));
  if (!made) {
    ShowMessage(kStringCreateFolderFailed, "", this);
    return;
  }
  const std::string name = browser::LeafName(*made);
  wxTreeItemId child;
  if (IsExpanded(item))
    child = AddFolder(item, name, true);
  else if (ExpandFolder(item))
    child = FindChild(item, name);
  if (!child.IsOk())
    return;
  SelectItem(child);
  EditLabel(child);
}

void SDXDriveView::DeleteFolder(const std::string& path) {
  FileOperationDialogs dialogs(this);
  browser::FileOperations operations(dialogs, volumes_, dialogs.Progress());
  if (operations.Delete({path}) != browser::FileOperationResult::Done || platform::FileExists(path))
    return;
  const wxTreeItemId item = FindLoadedItem(path);
  if (!item.IsOk())
    return;
  const wxTreeItemId previous = GetPrevVisible(item);
  RemoveItem(item);
  if (previous.IsOk() && previous != GetRootItem()) {
    SelectItem(previous);
    OpenItem(ItemPath(previous), false);
  }
}

bool SDXDriveView::RenameFolder(const wxTreeItemId& item, const std::string& name) {
  const std::string path = ItemPath(item);
  if (path.empty() || name == browser::LeafName(path))
    return !path.empty();
  const std::string target = browser::PathInFolder(platform::ParentFolder(path), name);
  if (!browser::IsFolderName(name)) {
    ShowMessage(kStringRenameFailed, target, this);
    return false;
  }
  FileOperationDialogs dialogs(this);
  browser::FileOperations operations(dialogs, volumes_);
  if (operations.Rename(path, name) != browser::FileOperationResult::Done)
    return false;
  Repath(item, path, target);
  if (browser::IsAtOrBelow(lastOpened_, path))
    lastOpened_ = target + lastOpened_.substr(path.size());
  OpenItem(target, false);
  return true;
}

void SDXDriveView::Repath(const wxTreeItemId& item, const std::string& from, const std::string& to) {
  watchers_.ForgetFrom(from);
  std::vector<wxTreeItemId> pending{item};
  while (!pending.empty()) {
    const wxTreeItemId current = pending.back();
    pending.pop_back();
    ItemData* data = DataOf(current);
    if (!data)
      continue;
    data->path = to + data->path.substr(from.size());
    if (IsExpanded(current) && IsWatchedKind(data->path))
      watchers_.Watch(data->path);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(current, cookie); child.IsOk(); child = GetNextChild(current, cookie))
      pending.push_back(child);
  }
}

void SDXDriveView::OnBeginLabelEdit(wxTreeEvent& event) {
  if (!CanRename(event.GetItem()))
    event.Veto();
}

void SDXDriveView::OnEndLabelEdit(wxTreeEvent& event) {
  if (event.IsEditCancelled())
    return;
  if (!RenameFolder(event.GetItem(), event.GetLabel().utf8_string()))
    event.Veto();
}

// --- mouse and menu

void SDXDriveView::OnLeftDown(wxMouseEvent& event) {
  int flags = 0;
  const wxTreeItemId item = HitTest(event.GetPosition(), flags);
  const bool onButton = flags & wxTREE_HITTEST_ONITEMBUTTON;
  if (item.IsOk() && !onButton &&
      (item == GetRootItem() || (IsVolumeItem(item) && item == GetSelection() && (flags & wxTREE_HITTEST_ONITEMLABEL))))
    return;  // no label editing of volumes, no choosing the root by a click
  if (item.IsOk() && !onButton) {
    pendingSelection_ = true;
    pressSelection_ = GetSelection();
  }
  event.Skip();
}

void SDXDriveView::OnLeftUp(wxMouseEvent& event) {
  if (pendingSelection_) {
    pendingSelection_ = false;
    selectTimer_.Stop();
    const std::string path = ItemPath(GetSelection());
    if (!path.empty())
      OpenItem(path, false);
  }
  event.Skip();
}

void SDXDriveView::OnRightDown(wxMouseEvent& event) {
  int flags = 0;
  contextItem_ = HitTest(event.GetPosition(), flags);
  if (!contextItem_.IsOk() || !(flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL)))
    return;
  wxMenu menu;
  menu.Append(kSelectCommand, "&Select");
  menu.Append(kNewFolderCommand, "Create &New Folder");
  menu.Append(kDeleteCommand, "De&lete");
  menu.Append(kRenameCommand, "&Rename");
  menu.Enable(kNewFolderCommand, CanCreateFolder(contextItem_));
  menu.Enable(kDeleteCommand, CanDelete(contextItem_));
  menu.Enable(kRenameCommand, CanRename(contextItem_));
  PopupMenu(&menu, event.GetPosition());
}

void SDXDriveView::OnCommand(wxCommandEvent& event) {
  const wxTreeItemId item = contextItem_;
  switch (event.GetId()) {
    case kSelectCommand:
      if (item.IsOk()) {
        SelectItem(item);
        OpenItem(ItemPath(item), false);
      }
      break;
    case kNewFolderCommand:
      if (CanCreateFolder(item))
        CreateNewFolder(item);
      break;
    case kDeleteCommand:
      if (CanDelete(item))
        DeleteFolder(ItemPath(item));
      break;
    case kRenameCommand:
      if (CanRename(item))
        EditLabel(item);
      break;
    case kUpCommand:
      GoUp();
      break;
    default:
      event.Skip();
  }
}

bool SDXDriveView::CanGoUp() const {
  const wxTreeItemId selected = GetSelection();
  return selected.IsOk() && selected != GetRootItem() && GetItemParent(selected) != GetRootItem();
}

void SDXDriveView::GoUp() {
  if (!CanGoUp())
    return;
  const wxTreeItemId parent = GetItemParent(GetSelection());
  SelectItem(parent);
  OpenItem(ItemPath(parent), false);
}

// --- dragging and dropping

void SDXDriveView::OnBeginDrag(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  const std::string path = ItemPath(item);
  if (path.empty() || IsVolumeItem(item) || volumes_.IsVolumeRoot(path) || !volumes_.IsReady(path))
    return;
  if (browser::IsSystemFolder(path) && !wxGetKeyState(WXK_CONTROL)) {
    ShowMessage(kStringSystemFolders, "", this);
    return;
  }
  wxFileDataObject data;
  data.AddFile(wxString::FromUTF8(path));
  dragItem_ = item;
  wxDropSource source(data, this);
  source.DoDragDrop(wxDrag_AllowMove);
  dragItem_ = wxTreeItemId();
  if (pendingSelection_) {
    pendingSelection_ = false;
    OpenItem(ItemPath(GetSelection()), false);
  } else if (pressSelection_.IsOk()) {
    SelectItem(pressSelection_);
  }
}

bool SDXDriveView::DropTreeFolder(const wxTreeItemId& dragged, const wxTreeItemId& target) {
  const std::string source = ItemPath(dragged);
  const std::string folder = ItemPath(target);
  if (source.empty() || folder.empty() || browser::TreeDragRefused(source, folder)) {
    wxBell();
    return false;
  }
  const bool wasSelected = dragged == GetSelection();
  if (!DropFiles(target, {source}))
    return false;
  if (wasSelected && !platform::FileExists(source))
    lastOpened_ = browser::PathInFolder(folder, browser::LeafName(source));
  return true;
}

browser::TreeDrop SDXDriveView::MakeDrop(const std::vector<std::string>& files, const std::string& folder) const {
  return {.files = files,
          .target = folder,
          .copyKey = wxGetKeyState(WXK_CONTROL),
          .moveKey = wxGetKeyState(WXK_SHIFT) && !wxGetKeyState(WXK_CONTROL),
          .autoNames = browser::Services().Settings().nameSetting == 1,
          .desktopFolder = platform::DesktopFolder()};
}

bool SDXDriveView::DropFiles(const wxTreeItemId& item, const std::vector<std::string>& files) {
  const std::string folder = ItemPath(item);
  if (folder.empty() || files.empty()) {
    wxBell();
    return false;
  }
  FileOperationDialogs dialogs(this);
  if (!volumes_.IsReady(folder)) {
    dialogs.Report(Text(browser::kStringTargetInvalid));
    return false;
  }
  browser::FileOperations operations(dialogs, volumes_, dialogs.Progress());
  const browser::FileOperationResult result = browser::CarryOutDrop(operations, MakeDrop(files, folder));
  // Folders that left or arrived show at once, not only when the watchers tell.
  for (const std::string& file : files)
    if (const wxTreeItemId moved = FindLoadedItem(file); moved.IsOk() && !platform::FileExists(file))
      RemoveItem(moved);
  if (IsExpanded(item))
    Sync(item);
  else
    UpdatePlaceholder(item);
  return result == browser::FileOperationResult::Done;
}

// --- keeping in step with the disk

void SDXDriveView::ChangedFolder(const std::string& folder) {
  changed_.insert(folder);
  if (!changeTimer_.IsRunning())
    changeTimer_.StartOnce(kChangeDelay);
}

void SDXDriveView::SyncChanged() {
  const std::set<std::string> changed = std::move(changed_);
  changed_.clear();
  for (const std::string& folder : changed) {
    const wxTreeItemId item = FindLoadedItem(folder);
    if (!item.IsOk())
      continue;
    if (!volumes_.IsReady(folder)) {
      if (IsVolumeItem(item))
        ResetVolume(item);
      continue;
    }
    if (!IsFolder(folder))
      RemoveItem(item);
    else if (IsExpanded(item))
      Sync(item);
    else
      UpdatePlaceholder(item);
  }
}

void SDXDriveView::Sync(const wxTreeItemId& item) {
  const auto names = browser::ReadSubfolders(ItemPath(item));
  if (!names)
    return;
  // The children as shown; a child's own subfolders are its watcher's business.
  std::map<std::string, wxTreeItemId> shown;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
    if (DataOf(child))
      shown.emplace(GetItemText(child).utf8_string(), child);
  for (const auto& [name, child] : shown)
    if (!std::binary_search(names->begin(), names->end(), name, browser::TreeNameLess))
      RemoveItem(child);
  for (const std::string& name : *names)
    if (!shown.count(name))
      AddFolder(item, name, true);
  if (GetChildrenCount(item, false) == 0)
    Collapse(item);
  KeepSelectionInView();
}

void SDXDriveView::KeepSelectionInView() {
  if (const wxTreeItemId selected = GetSelection(); keepSelectionInView_ && selected.IsOk())
    EnsureVisible(selected);
}
