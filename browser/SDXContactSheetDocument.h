#pragma once
// The document behind a contact-sheet page: one catalog of the catalog
// manager by its handle, the catalog's keys in display order, the user's
// selection, the view mode and the sort kind. Plug-in threads leave change
// notices in its record; the sheet's idle step applies them. The user
// cannot close a sheet.

#include <memory>
#include <vector>

#include "browser/core/ChangeNoticeRecord.h"
#include "browser/core/ManagerPictureCatalog.h"
#include "browser/core/SheetCaptions.h"
#include "browser/core/SheetGeometry.h"
#include "diskserver/framework/CatalogServerApi.h"
#include "framework/docview/FrameworkDocument.h"
#include "imagecore/base/TextString.h"

class PictureProperties;
class ContactSheetPane;
class SDXContactSheet;
class SDXDocFrameWindow;

class SDXContactSheetDocument : public FrameworkDocument {
 public:
  SDXContactSheetDocument();
  ~SDXContactSheetDocument() override;

  bool LoadFromDocFile() override { return false; }
  bool InitNewDocument() override { return true; }
  int16_t NextUntitledNumber() override;
  const char* GetBaseName() const override { return "ContactSheet"; }

  virtual void SortKeys();
  virtual void CloseCatalog();
  // Releases the present catalog and shows one made on the folder; true
  // when one was made.
  virtual bool OpenLocation(const TextString& path, int includeSubfolders);
  virtual void ReplaceCatalog(CatalogHandle handle);
  // Non-zero while the server's connection is intact.
  virtual int IsConnectionIntact();
  // Opens the picture's file object (the document takes it) as an image
  // document; the new document's properties, or null when none opened.
  virtual PictureProperties* OpenImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file);
  virtual void OpenSelected();
  virtual void Refresh();
  virtual void SetViewMode(int32_t mode);

  // Shows the view "ThumbNail Size" names now.
  void ApplyViewModeSetting() { SetViewMode(ViewModeSetting()); }
  // Shows that catalog (kNoCatalog for none), taking its keys afresh.
  void LoadCatalog(CatalogHandle handle);
  void GenerateThumbnails(int background);
  void SetSortKind(int32_t kind);
  void SelectAll();
  virtual void DeleteSelected();

  // Keys in display order; null while the keys are rebuilt or a reload waits.
  const ImageKey* SortedKeys() const;
  ImageKey KeyAt(int32_t index) const { return sortedKeys_[index]; }
  int32_t IndexOfKey(ImageKey key) const;
  int32_t ImageCount() const { return imageCount_; }

  int32_t SelectedCount() const { return static_cast<int32_t>(selectedKeys_.size()); }
  const std::vector<ImageKey>& SelectedKeys() const { return selectedKeys_; }
  bool IsSelected(ImageKey key) const;
  void Select(ImageKey key);
  void AddSelected(ImageKey key);
  void Deselect(ImageKey key);
  void ClearSelection();
  // A click on the picture at `index` with the key flags: Ctrl toggles it,
  // Shift selects from the anchor to it and nothing else, a plain click on
  // an unselected picture selects it alone. The anchor moves to the index
  // unless Shift extends from it.
  void SelectByClick(int32_t index, int32_t& anchor, int keyFlags);

  // The plug-ins' notices: whether some wait, and applying what waits
  // (interface thread, from the sheet's idle step). True when some were applied.
  bool NoticesWaiting() const { return notices_.Waiting(); }
  bool ApplyNotices();

  CatalogHandle Catalog() const { return catalog_; }
  const TextString& Location() const { return location_; }
  int32_t ViewMode() const { return viewMode_; }
  int32_t SortKind() const { return sortKind_; }
  const TextString& ServerName() const { return serverName_; }
  browser::PictureCatalog& Pictures() { return pictures_; }
  // The texts printed with the sheet's pictures.
  virtual std::unique_ptr<browser::SheetCaptions> Captions();

  SDXContactSheet* SheetView() const { return sheetView_; }
  ContactSheetPane* TableView() const { return tableView_; }
  // The view the view mode shows.
  ContactSheetPane* CurrentView() const;
  SDXDocFrameWindow* SheetFrame() const;

 protected:
  // The derived document's views: the sheet (its first view) and a table it
  // makes, which the document takes and puts in the sheet's page, hidden
  // until the view mode is kViewDetails. False when the table cannot be made.
  bool SetViews(SDXContactSheet* sheet, ContactSheetPane* table);
  // The view mode "ThumbNail Size" names.
  static int32_t ViewModeSetting();
  // Shows `location` as the sheet's place and its windows' title.
  void SetLocation(const TextString& location);
  // Asks whether the selected pictures go; true for Yes.
  bool AskToDeleteSelected() const;

  TextString serverName_;

  bool TryBefore(wxEvent& event) override;

 private:
  void ReleaseCatalog();
  void SetWindowTitles();
  bool HandleCommand(int id);
  bool UpdateCommand(wxUpdateUIEvent& event);

  SDXContactSheet* sheetView_ = nullptr;
  ContactSheetPane* tableView_ = nullptr;
  browser::ManagerPictureCatalog pictures_;
  browser::ChangeNoticeRecord notices_;
  CatalogHandle catalog_ = kNoCatalog;
  TextString location_;
  int32_t imageCount_ = 0;
  int32_t viewMode_ = 0;
  int32_t sortKind_ = 0;
  const ImageKey* catalogKeys_ = nullptr;
  std::vector<ImageKey> sortedKeys_;
  std::vector<ImageKey> selectedKeys_;
  bool busy_ = false;
  bool switchingViews_ = false;
};
