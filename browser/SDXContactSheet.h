#pragma once
// The thumbnail view of a contact sheet: a grid of equal cells, one for each
// key of the document in display order, scrolled by whole rows. A cell
// whose thumbnail is not there yet waits in the redraw queue, which the idle
// step works through as thumbnails arrive; it stops asking while none of
// the waiting thumbnails is there, until a change notice or the retry timer
// wakes it (soon while thumbnails keep coming, seldom once they stop). Selection by click, Ctrl, Shift and rubber band; the selected
// pictures are dragged out as files (ContactSheetPane).

#include <wx/timer.h>

#include <vector>

#include "browser/ContactSheetPane.h"
#include "browser/core/RetrySchedule.h"
#include "browser/core/SheetGeometry.h"

class SDXContactSheetDocument;

class SDXContactSheet : public ContactSheetPane {
 public:
  SDXContactSheet();
  ~SDXContactSheet() override;

  void AttachDocument() override;
  void ComputeExtent() override;
  void ScrollBy(int32_t dx, int32_t dy) override;
  void DrawContent(DrawingDevice& device, const ShortRect& area) override;
  void DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) override;
  bool OnIdle() override;
  uint32_t GetViewKind() const override;
  void OnMouseDoubleClick(ShortPoint point, int message, int keyFlags) override;
  bool OnMouseDown(ShortPoint point, int message, int keyFlags) override;
  void OnMouseMove(ShortPoint point, int keyFlags) override;
  void OnMouseUp(ShortPoint point, int keyFlags) override;
  // The display options changed: cell sizes and caption font are taken
  // again and the whole view is drawn.
  void OnOptionsChanged(int notice) override;
  std::optional<int32_t> IndexAt(ShortPoint point) const override;
  ShortRect ItemRect(int32_t index) const override { return CellRectByIndex(index); }

  void CatalogChanged() override;
  void SelectionChanged(ImageKey key) override;
  void RedrawKey(ImageKey key) override;

  // Cell sizes of the mode, grid, extent, scroll bars, a full redraw.
  void SetLayoutMode(int32_t mode);

  const browser::SheetGeometry& Geometry() const { return geometry_; }
  ShortRect CellRectByIndex(int32_t index) const { return geometry_.CellRectByIndex(index); }
  // Keys whose thumbnails were not there when their cells were drawn.
  const std::vector<ImageKey>& RedrawQueue() const { return redrawQueue_; }
  // The idle step waits for a notice or the retry timer.
  bool IsQueueStalled() const { return queueStalled_; }

 protected:
  virtual browser::CellSizes SetCellSizes(int32_t mode);
  // Draws what a cell shows beside its thumbnail (texts, frames) on the
  // surface after the buffered copy; the base draws nothing.
  virtual void DrawCellExtras(ImageKey /*key*/, const ShortRect& /*cell*/, framework::DeviceContext& /*surface*/) {}
  // Draws the key's thumbnail into the box; false when it is not there.
  bool DrawThumbnail(ImageKey key, const ShortRect& box, DrawingDevice& device);
  SDXContactSheetDocument* Document() const { return doc_; }

 private:
  bool HasCell(ImageKey key, ShortRect& cell) const;
  void DrawSelectionFrame(framework::DeviceContext& surface, const ShortRect& cell, bool selected);
  void SelectBand(int keyFlags);
  void OnRetry(wxTimerEvent&);
  // Once per catalog: the plug-in makes the missing thumbnails in the background.
  void RequestThumbnails();

  SDXContactSheetDocument* doc_ = nullptr;
  browser::SheetGeometry geometry_;
  std::vector<ImageKey> redrawQueue_;
  int32_t anchor_ = -1;
  // The layout mode of the cell sizes; 0 before the first.
  int32_t layoutMode_ = 0;
  bool thumbnailsRequested_ = false;
  bool queueStalled_ = false;
  wxTimer retryTimer_;
  browser::RetrySchedule retrySchedule_;
};
