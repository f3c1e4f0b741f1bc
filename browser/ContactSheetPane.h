#pragma once
// A view of a contact-sheet document: the thumbnail sheet or the details
// table. The document tells its views what changed. A press on a picture
// arms the drag-out: when the pointer then leaves the view, the selected
// pictures are dragged out as files.

#include <optional>
#include <string>
#include <vector>

#include "browser/SheetPopupMenu.h"
#include "browser/core/TemporaryFiles.h"
#include "diskserver/framework/CatalogServerApi.h"
#include "framework/docview/ViewBase.h"

class ContactSheetPane : public ViewBase {
 public:
  // The view's window, with scroll bars beside its area: the sheet and the
  // table draw all of it themselves.
  bool OnCreate(wxDocument* doc, long flags) override;

  // The document has another catalog or count: lay out and draw all again.
  virtual void CatalogChanged() = 0;
  // The key was selected or deselected.
  virtual void SelectionChanged(ImageKey key) = 0;
  // The key's picture changed: draw it again.
  virtual void RedrawKey(ImageKey key) = 0;

  // Drags the selected pictures' files out when a drag is armed.
  void OnPointerLeft() override;
  // The pop-up menu for the picture under the point, or for empty space.
  void OnContextMenuAt(ShortPoint point) override;
  // The pop-up menu for the first selected picture, at its place; without a
  // selection, the empty space's.
  void OnContextMenuKey() override;

  // The display index of the picture under a client point; none over
  // empty space.
  virtual std::optional<int32_t> IndexAt(ShortPoint point) const = 0;
  // The client rectangle of the picture at a display index.
  virtual ShortRect ItemRect(int32_t index) const = 0;
  // The files of the selected pictures in selection order, as a drag hands
  // them out (text/uri-list).
  std::vector<std::string> DragFiles() const;

 protected:
  // The pop-up menus of the document's source; none by default.
  virtual const browser::PopupMenus* ContextMenus() const { return nullptr; }

  // A press on a picture: watches for the pointer leaving.
  void ArmDrag();
  void DisarmDrag() { dragArmed_ = false; }
  // The pointer left the view with a drag armed: drags the selected
  // pictures' files out.
  virtual void DragSelected();

  // The rubber band, drawn by inverting its outline on the surface: drawn
  // twice it is gone. Client coordinates.
  void StartBand(ShortPoint point);
  ShortRect BandRect() const;
  void ToggleBand();
  // Draws the band again where a paint's copy wiped it.
  void DrawBand(framework::DeviceContext& surface, const ShortRect& area);

  // Files handed out for drags, deleted a minute after they were made (one
  // looked at per idle pass) and all when the view goes.
  browser::TemporaryFiles& TemporaryFileList() { return temporaryFiles_; }
  void SweepTemporaryFiles();

  ShortPoint bandAnchor_;
  ShortPoint bandCurrent_;
  bool bandActive_ = false;

 private:
  bool dragArmed_ = false;
  browser::TemporaryFiles temporaryFiles_;
};
