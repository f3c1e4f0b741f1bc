#pragma once
// The details view of a contact sheet: one row per picture in display
// order, one column per property the derived table chooses, a header of
// buttons whose dividers are dragged to resize or remove a column. It shares
// the sheet's page and is swapped with the sheet by the view mode. Rows are
// selected as the sheet's cells are.

#include <vector>

#include "browser/ContactSheetPane.h"
#include "browser/core/TableColumns.h"

class SDXContactSheetDocument;

class SDXContactSheetTable : public ContactSheetPane {
 public:
  void AttachDocument() override;
  void ComputeExtent() override;
  void DrawContent(DrawingDevice& device, const ShortRect& area) override;
  void DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) override;
  uint32_t GetViewKind() const override;
  // The table's idle step sweeps its temporary files; the sheet's applies
  // the notices and asks for thumbnails.
  bool OnIdle() override;
  // The page of the document's sheet.
  SDXDocFrameWindow* CreateFrame(wxDocument* doc, wxNotebook* pages) override;
  bool SetCursorAt(ShortPoint point, int keyFlags) override;
  void OnMouseDoubleClick(ShortPoint point, int message, int keyFlags) override;
  bool OnMouseDown(ShortPoint point, int message, int keyFlags) override;
  void OnMouseMove(ShortPoint point, int keyFlags) override;
  void OnMouseUp(ShortPoint point, int keyFlags) override;
  // The details options changed: the column list is applied again.
  void OnOptionsChanged(int notice) override;
  std::optional<int32_t> IndexAt(ShortPoint point) const override;
  ShortRect ItemRect(int32_t index) const override { return RowRectByIndex(index); }

  void CatalogChanged() override;
  void SelectionChanged(ImageKey key) override;
  void RedrawKey(ImageKey key) override;

  // Builds the columns of ColumnKinds again, keeping the widths of kinds
  // that stay; lays out and draws all.
  void ApplyColumnList();
  ShortRect RowRectByIndex(int32_t index) const;
  // The texts a row shows, column by column.
  std::vector<std::string> RowTexts(int32_t index);
  const std::vector<browser::TableColumn>& Columns() const { return columns_; }
  int32_t RowHeight() const { return rowHeight_; }
  int32_t HeaderHeight() const { return headerHeight_; }

 protected:
  // The column kinds the table shows, left to right; the base shows none.
  virtual std::vector<int32_t> ColumnKinds() const { return {}; }
  // The user dragged the column of `kind` away.
  virtual void ColumnRemoved(int32_t /*kind*/) {}

 private:
  // The picture rows that meet the area.
  std::pair<int32_t, int32_t> RowsIn(const ShortRect& area) const;
  void DrawHeader(framework::DeviceContext& surface, const ShortRect& area);
  void DrawRow(framework::DeviceContext& surface, int32_t index, const ShortRect& area);
  void ToggleLine();
  void SelectBand(int keyFlags);
  int32_t ColumnLeft(size_t column) const;

  SDXContactSheetDocument* doc_ = nullptr;
  std::vector<browser::TableColumn> columns_;
  int32_t rowHeight_ = 20;
  int32_t headerHeight_ = 20;
  int32_t anchor_ = -1;
  // The divider being dragged: its column, the line's limit and its x.
  bool resizing_ = false;
  size_t resized_ = 0;
  int32_t resizeLimit_ = 0;
  int32_t resizeStart_ = 0;
  int32_t resizeX_ = 0;
};
