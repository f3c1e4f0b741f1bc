#include "browser/SDXCamView.h"

#include <wx/utils.h>

#include <map>

#include "browser/ApplicationServices.h"
#include "browser/CameraDragOut.h"
#include "browser/core/BrowserStrings.h"
#include "cameradevice/PhotoDevice.h"

namespace {

constexpr char kFolderSeparator = '\\';

PhotoDevice* Device() { return browser::Services().GetPhotoDevice(); }

}  // namespace

SDXCamView::SDXCamView(wxWindow* parent)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_THEME) {
  rootText_ = wxString::FromUTF8(browser::BrowserString(browser::kStringMyCamera));
  AddRoot(rootText_);
  Bind(wxEVT_LEFT_UP, &SDXCamView::OnLeftUp, this);
  Bind(wxEVT_KEY_UP, &SDXCamView::OnKeyUp, this);
  Bind(wxEVT_TREE_BEGIN_DRAG, &SDXCamView::OnBeginDrag, this);
}

void SDXCamView::OpenItem(const wxTreeItemId& item) {
  if (item.IsOk())
    CallAfter([this, item] { OnOpenCameraItem(item); });
}

void SDXCamView::OnLeftUp(wxMouseEvent& event) {
  int flags = 0;
  const wxTreeItemId item = HitTest(event.GetPosition(), flags);
  if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL)))
    OpenItem(item);
  event.Skip();
}

void SDXCamView::OnKeyUp(wxKeyEvent& event) {
  // Other keys move the selection without opening.
  if (event.GetKeyCode() == WXK_UP || event.GetKeyCode() == WXK_DOWN)
    OpenItem(GetSelection());
  event.Skip();
}

bool SDXCamView::Connect(PhotoDevice& device) {
  ApplicationServices& services = browser::Services();
  const bool wasConnected = device.IsConnected() != 0;
  if (wasConnected)
    services.CheckCameraConnection();
  if (!services.IsCameraConnected() || !device.IsConnected()) {
    wxBusyCursor wait;
    services.SetStatusText(browser::BrowserString(browser::kStringConnectingToCamera));
    const int32_t status = device.Connect();
    services.SetStatusText("");
    if (status != kPhotoOk && !wasConnected) {
      services.ReportCameraError(status);
      return false;
    }
  }
  services.SetCameraConnected(1);
  return true;
}

void SDXCamView::OnOpenCameraItem(const wxTreeItemId& item) {
  PhotoDevice* device = Device();
  if (!device || !item.IsOk())
    return;
  wxTreeItemId target = item;
  const wxTreeItemId root = GetRootItem();
  if (item == root && GetItemText(root) == rootText_) {
    if (!Connect(*device))
      return;
    NameRoot();
    target = root;
    wxTreeItemIdValue cookie;
    if (device->HasFolders() && BuildFolderItems()) {
      if (const wxTreeItemId first = GetFirstChild(root, cookie); first.IsOk()) {
        const wxTreeItemId inner = GetFirstChild(first, cookie);
        target = inner.IsOk() ? inner : first;
      }
    }
    EnsureVisible(target);
  }
  SelectItem(target);
  browser::Services().ShowCameraFolder(device->HasFolders() ? ItemFolderPath(target) : std::string(), 0);
  SetFocus();
}

void SDXCamView::NameRoot() {
  char id[PhotoDevice::kTextSize] = {};
  if (Device() && Device()->GetCameraId(id) == kPhotoOk)
    SetItemText(GetRootItem(), wxString::FromUTF8(id));
}

bool SDXCamView::BuildFolderItems() {
  const wxTreeItemId root = GetRootItem();
  DeleteChildren(root);
  std::vector<TextString> folders;
  const bool walked = Device()->ListFolders(folders) == kPhotoOk;
  // Parents come before their children.
  std::map<std::string, wxTreeItemId> items;
  for (const TextString& folder : folders) {
    const std::string path = folder.Text();
    const size_t cut = path.rfind(kFolderSeparator);
    const auto parent = cut == std::string::npos ? items.end() : items.find(path.substr(0, cut));
    const wxTreeItemId under = parent == items.end() ? root : parent->second;
    items[path] = AppendItem(under, wxString::FromUTF8(cut == std::string::npos ? path : path.substr(cut + 1)));
  }
  SortChildren(root);
  for (const auto& [path, item] : items)
    SortChildren(item);
  Expand(root);
  return walked;
}

int SDXCamView::RefreshCameraItems(const std::string& path) {
  DeleteChildren(GetRootItem());
  NameRoot();
  if (!Device() || !Device()->HasFolders() || !BuildFolderItems() || path.empty())
    return 0;
  const wxTreeItemId found = FindItemByPath(path);
  if (!found.IsOk())
    return 0;
  EnsureVisible(found);
  SelectItem(found);
  return 1;
}

void SDXCamView::ResetCameraItems() { RefreshCameraItems(""); }

std::string SDXCamView::ItemFolderPath(const wxTreeItemId& item) const {
  std::string path;
  for (wxTreeItemId at = item; at.IsOk() && at != GetRootItem(); at = GetItemParent(at)) {
    std::string name = GetItemText(at).utf8_string();
    name.erase(name.find_last_not_of(' ') + 1);
    path = path.empty() ? name : name + kFolderSeparator + path;
  }
  return path;
}

wxTreeItemId SDXCamView::FindItemByPath(const std::string& path) const {
  std::vector<wxTreeItemId> pending{GetRootItem()};
  while (!pending.empty()) {
    const wxTreeItemId item = pending.back();
    pending.pop_back();
    if (item != GetRootItem() && ItemFolderPath(item) == path)
      return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
      pending.push_back(child);
  }
  return {};
}

void SDXCamView::OnBeginDrag(wxTreeEvent& event) {
  PhotoDevice* device = Device();
  if (!device || !browser::Services().IsCameraConnected())
    return;
  const wxTreeItemId item = event.GetItem();
  const std::string folder = device->HasFolders() ? ItemFolderPath(item) : std::string();
  int32_t count = 0;
  const int32_t status =
      folder.empty() ? device->CountAllPictures(&count) : device->CountFolderPictures(TextString(folder.c_str()), &count);
  if (status != kPhotoOk) {
    browser::Services().ReportCameraError(status);
    return;
  }
  if (count == 0) {
    browser::ShowBrowserMessage(browser::kStringNoImagesToDownload);
    return;
  }
  if (std::unique_ptr<browser::CameraDragData> data = browser::FolderDragData(folder))
    browser::RunCameraDrag(this, *data);
}
