#include "browser/SDXContactSheetDocument.h"

#include <wx/docview.h>

#include <algorithm>

#include "browser/ApplicationServices.h"
#include "browser/ContactSheetPane.h"
#include "browser/SDXContactSheet.h"
#include "browser/SheetCommands.h"
#include "browser/SheetPrinting.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/ChangeNoticeRouter.h"
#include "browser/core/SelectedPictureLoops.h"
#include "browser/core/SortCatalogKeys.h"
#include "browser/core/SortKeys.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "fileformats/SDXDocumentFile.h"
#include "framework/app/InterfaceThread.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/ProgressDialogSink.h"
#include "framework/settings/AppSettings.h"
#include "platform/MessageBox.h"

namespace {

int16_t g_nextUntitled = 1;

// The sort kind of a sort command, 0 for other ids.
int32_t SortKindOf(int id) {
  switch (id) {
    case commands::kSortName: return kSortByName;
    case commands::kSortSize: return kSortByFileSize;
    case commands::kSortDate: return kSortByCreationTime;
    case commands::kSortType: return kSortByType;
    default: return 0;
  }
}

// The view mode of a view command, 0 for other ids.
int32_t ViewModeOf(int id) {
  switch (id) {
    case commands::kLargeThumbnails: return browser::kViewLargeThumbnails;
    case commands::kSmallThumbnails: return browser::kViewSmallThumbnails;
    case commands::kDetails: return browser::kViewDetails;
    default: return 0;
  }
}

}  // namespace

SDXContactSheetDocument::SDXContactSheetDocument() : notices_(framework::WakeInterfaceThread) {
  SetUserClosable(false);
  browser::ChangeNoticeRouter::Program().Join(&notices_);
  SDCS_SetModifiedCallback(browser::ImageModifiedNotice);
  SDCS_SetDeletedCallback(browser::ImageDeletedNotice);
  SDCS_SetAddedCallback(browser::ImageAddedNotice);
}

SDXContactSheetDocument::~SDXContactSheetDocument() {
  // No callback reaches the record once it has left the router.
  browser::ChangeNoticeRouter::Program().Leave(&notices_);
  ReleaseCatalog();
}

int16_t SDXContactSheetDocument::NextUntitledNumber() { return g_nextUntitled++; }

bool SDXContactSheetDocument::SetViews(SDXContactSheet* sheet, ContactSheetPane* table) {
  sheetView_ = sheet;
  if (!table)
    return true;
  // The table's page is the sheet's (its CreateFrame asks SheetFrame).
  table->SetDocument(this);
  if (!sheet || !table->OnCreate(this, 0)) {
    RemoveView(table);
    delete table;
    return false;
  }
  tableView_ = table;
  SheetFrame()->SwapContent(sheet, sheet->Canvas());
  table->OnUpdate(nullptr, nullptr);
  return true;
}

ContactSheetPane* SDXContactSheetDocument::CurrentView() const {
  return viewMode_ == browser::kViewDetails ? tableView_ : sheetView_;
}

SDXDocFrameWindow* SDXContactSheetDocument::SheetFrame() const {
  return sheetView_ ? sheetView_->Frame() : nullptr;
}

int32_t SDXContactSheetDocument::ViewModeSetting() {
  switch (browser::Services().Settings().thumbnailSize) {
    case 0: return browser::kViewLargeThumbnails;
    case 1: return browser::kViewSmallThumbnails;
    default: return browser::kViewDetails;
  }
}

// --- catalog

void SDXContactSheetDocument::ReleaseCatalog() {
  if (catalog_ != kNoCatalog)
    SDCS_DoneWithCatalog(catalog_);
}

void SDXContactSheetDocument::LoadCatalog(CatalogHandle handle) {
  busy_ = true;
  notices_.Take();  // what was noticed is in the keys read now
  catalog_ = handle;
  browser::ChangeNoticeRouter::Program().SetCatalog(&notices_, handle);
  catalogKeys_ = handle == kNoCatalog ? nullptr : SDCS_ImageKeys(handle);
  imageCount_ = catalogKeys_ ? std::max(0, SDCS_NumberOfImages(handle)) : 0;

  TextString status;
  status.FormatId(browser::kStringFolderContains, imageCount_);
  browser::Services().SetStatusPane(1, status.Text());

  sortedKeys_.assign(catalogKeys_, catalogKeys_ + imageCount_);
  if (sortKind_ != kSortCatalogOrder)
    SortKeys();
  selectedKeys_.clear();
  selectedKeys_.reserve(imageCount_);

  // The views lay out for the new keys and draw once the document is not busy.
  busy_ = false;
  if (tableView_)
    tableView_->CatalogChanged();
  if (sheetView_)
    sheetView_->CatalogChanged();

  TextString identification;
  if (handle != kNoCatalog && SDCS_CatalogIdentificationString(handle, &identification) == CatalogOk)
    location_ = identification;
  SetWindowTitles();
}

void SDXContactSheetDocument::SetLocation(const TextString& location) {
  location_ = location;
  SetWindowTitles();
}

void SDXContactSheetDocument::SetWindowTitles() {
  if (SDXDocFrameWindow* frame = SheetFrame())
    frame->SetLabel(location_.Text());
  SetTitle(location_.Text());
  SetDisplayName(location_);
}

bool SDXContactSheetDocument::OpenLocation(const TextString& path, int includeSubfolders) {
  ReleaseCatalog();
  catalog_ = kNoCatalog;
  TextString location(path);
  // A trailing separator goes, except from the root itself.
  if (location.Length() > 1 && location.Text()[location.Length() - 1] == '/')
    location.Delete(location.Length() - 1, 1);
  const CatalogHandle handle = SDCS_CreateSpecificCatalogOnLocation(&location, &serverName_, includeSubfolders);
  location_ = location;
  SetViewMode(ViewModeSetting());
  SetSortKind(static_cast<int32_t>(browser::Services().Settings().thumbnailSort));
  LoadCatalog(handle);
  return handle != kNoCatalog;
}

void SDXContactSheetDocument::ReplaceCatalog(CatalogHandle handle) {
  if (handle == catalog_)
    return;
  ReleaseCatalog();
  LoadCatalog(handle);
}

void SDXContactSheetDocument::CloseCatalog() {
  ReleaseCatalog();
  LoadCatalog(kNoCatalog);
}

void SDXContactSheetDocument::Refresh() {
  busy_ = true;
  SDCS_RefreshCatalog(catalog_);
  LoadCatalog(catalog_);
}

int SDXContactSheetDocument::IsConnectionIntact() { return SDCS_IsConnectionToDataLost(&serverName_); }

void SDXContactSheetDocument::GenerateThumbnails(int background) { SDCS_GenerateThumbnails(catalog_, background); }

// --- keys and sorting

const ImageKey* SDXContactSheetDocument::SortedKeys() const {
  // Redraw notices leave the keys as they are; they are painted meanwhile.
  if (busy_ || notices_.ReloadWaiting())
    return nullptr;
  return sortedKeys_.data();
}

int32_t SDXContactSheetDocument::IndexOfKey(ImageKey key) const {
  const auto found = std::find(sortedKeys_.begin(), sortedKeys_.end(), key);
  return found == sortedKeys_.end() ? -1 : static_cast<int32_t>(found - sortedKeys_.begin());
}

void SDXContactSheetDocument::SortKeys() {
  if (catalog_ == kNoCatalog || imageCount_ == 0)
    return;
  browser::SortCatalogKeys(sortKind_, pictures_, catalog_, catalogKeys_, imageCount_, sortedKeys_.data());
}

void SDXContactSheetDocument::SetSortKind(int32_t kind) {
  if (kind == sortKind_)
    return;
  sortKind_ = kind;
  // Catalog order is the catalog's own.
  sortedKeys_.assign(catalogKeys_, catalogKeys_ + imageCount_);
  SortKeys();
  if (ContactSheetPane* view = CurrentView())
    view->InvalidateArea(nullptr);
  AppSettings& settings = browser::Services().Settings();
  settings.thumbnailSort = static_cast<uint32_t>(kind);
  settings.MarkDirty();
}

// --- selection

bool SDXContactSheetDocument::IsSelected(ImageKey key) const {
  return std::find(selectedKeys_.begin(), selectedKeys_.end(), key) != selectedKeys_.end();
}

void SDXContactSheetDocument::Select(ImageKey key) {
  if (!IsSelected(key))
    AddSelected(key);
}

void SDXContactSheetDocument::AddSelected(ImageKey key) {
  selectedKeys_.push_back(key);
  if (ContactSheetPane* view = CurrentView())
    view->SelectionChanged(key);
}

void SDXContactSheetDocument::Deselect(ImageKey key) {
  while (IsSelected(key)) {
    selectedKeys_.erase(std::find(selectedKeys_.begin(), selectedKeys_.end(), key));
    if (ContactSheetPane* view = CurrentView())
      view->SelectionChanged(key);
  }
}

void SDXContactSheetDocument::ClearSelection() {
  const std::vector<ImageKey> was = std::exchange(selectedKeys_, {});
  for (ImageKey key : was) {
    if (ContactSheetPane* view = CurrentView())
      view->SelectionChanged(key);
  }
}

void SDXContactSheetDocument::SelectByClick(int32_t index, int32_t& anchor, int keyFlags) {
  if (!(keyFlags & kKeyFlagShift) || anchor == -1)
    anchor = index;
  const ImageKey key = KeyAt(index);
  if (keyFlags & kKeyFlagControl) {
    if (IsSelected(key))
      Deselect(key);
    else
      AddSelected(key);
  } else if (keyFlags & kKeyFlagShift) {
    const int32_t low = std::min(anchor, index);
    const int32_t high = std::max(anchor, index);
    for (int32_t j = 0; j < imageCount_; ++j) {
      if (j >= low && j <= high)
        Select(KeyAt(j));
      else
        Deselect(KeyAt(j));
    }
  } else if (!IsSelected(key)) {
    ClearSelection();
    Select(key);
  }
}

void SDXContactSheetDocument::SelectAll() {
  for (int32_t i = 0; i < imageCount_; ++i)
    Select(catalogKeys_[i]);
}

// --- notices

bool SDXContactSheetDocument::ApplyNotices() {
  const browser::PendingChanges changes = notices_.Take();
  if (changes.Empty())
    return false;
  if (changes.NeedsReload()) {
    LoadCatalog(catalog_);
    return true;
  }
  for (ImageKey key : changes.Keys()) {
    if (tableView_)
      tableView_->RedrawKey(key);
    if (sheetView_)
      sheetView_->RedrawKey(key);
  }
  return true;
}

// --- view mode

void SDXContactSheetDocument::SetViewMode(int32_t mode) {
  if (switchingViews_)
    return;
  switchingViews_ = true;
  SDXDocFrameWindow* frame = SheetFrame();
  if (mode != viewMode_ && frame && sheetView_) {
    if (mode == browser::kViewDetails && tableView_) {
      frame->SwapContent(tableView_, tableView_->Canvas());
    } else if (mode != browser::kViewDetails) {
      if (viewMode_ == browser::kViewDetails || frame->Content() != sheetView_->Canvas())
        frame->SwapContent(sheetView_, sheetView_->Canvas());
      sheetView_->SetLayoutMode(mode);
    }
    viewMode_ = mode;
    AppSettings& settings = browser::Services().Settings();
    settings.thumbnailSize = mode == browser::kViewSmallThumbnails ? 1 : mode == browser::kViewLargeThumbnails ? 0 : 2;
    settings.MarkDirty();
  }
  switchingViews_ = false;
}

// --- pictures

std::unique_ptr<browser::SheetCaptions> SDXContactSheetDocument::Captions() {
  return std::make_unique<browser::SheetCaptions>(pictures_);
}

PictureProperties* SDXContactSheetDocument::OpenImage(ImageKey, std::unique_ptr<SDXDocumentFile> file) {
  const uint32_t kind = static_cast<uint32_t>(file->GetFormatId()) & 0xFFFF0000u;
  return browser::Services().OpenImageDocument(std::move(file), kind);
}

void SDXContactSheetDocument::OpenSelected() {
  if (selectedKeys_.empty())
    return;
  const std::unique_ptr<ProgressDialogSink> window = ProgressDialogSink::UnlessOneIsCurrent();
  // A copy: the selection may change while documents open.
  browser::OpenPictures(pictures_, std::vector<ImageKey>(selectedKeys_),
                        [this](ImageKey key, std::unique_ptr<SDXDocumentFile> copy) { OpenImage(key, std::move(copy)); });
}

bool SDXContactSheetDocument::AskToDeleteSelected() const {
  TextString question;
  question.FormatId(browser::kStringDeleteSelected, SelectedCount());
  return platform::ShowMessageBox(question.Text(), "", platform::kMbYesNo | platform::kMbIconQuestion) ==
         platform::kIdYes;
}

void SDXContactSheetDocument::DeleteSelected() {
  if (!AskToDeleteSelected())
    return;
  std::vector<ImageKey> deleted;
  {
    const std::unique_ptr<ProgressDialogSink> window = ProgressDialogSink::UnlessOneIsCurrent();
    deleted = browser::DeletePictures(pictures_, selectedKeys_);
  }
  // A picture that stays stays selected.
  for (ImageKey key : deleted)
    Deselect(key);
  if (!deleted.empty())
    Refresh();
}

// --- commands

bool SDXContactSheetDocument::TryBefore(wxEvent& event) {
  if (browser::HandleSheetPrintCommand(event, *this))
    return true;
  if (event.GetEventType() == wxEVT_MENU && HandleCommand(event.GetId()))
    return true;
  if (event.GetEventType() == wxEVT_UPDATE_UI && UpdateCommand(static_cast<wxUpdateUIEvent&>(event)))
    return true;
  return FrameworkDocument::TryBefore(event);
}

bool SDXContactSheetDocument::HandleCommand(int id) {
  if (const int32_t kind = SortKindOf(id)) {
    SetSortKind(kind);
  } else if (const int32_t mode = ViewModeOf(id)) {
    SetViewMode(mode);
  } else if (id == commands::kDeleteSelected) {
    DeleteSelected();
  } else if (id == commands::kSelectAll) {
    SelectAll();
  } else if (id == commands::kSelectNone) {
    ClearSelection();
  } else if (id == commands::kOpenSelected) {
    OpenSelected();
  } else {
    return id == commands::kSaveSheet;
  }
  return true;
}

bool SDXContactSheetDocument::UpdateCommand(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  if (const int32_t kind = SortKindOf(id)) {
    event.Enable(true);
    event.Check(sortKind_ == kind);
  } else if (const int32_t mode = ViewModeOf(id)) {
    event.Enable(true);
    event.Check(viewMode_ == mode);
  } else if (id == commands::kDeleteSelected || id == commands::kSelectNone || id == commands::kOpenSelected) {
    event.Enable(SelectedCount() > 0);
  } else if (id == commands::kSelectAll) {
    event.Enable(imageCount_ > 0 && SelectedCount() < imageCount_);
  } else if (id == commands::kSaveSheet) {
    event.Enable(false);
  } else {
    return false;
  }
  return true;
}
