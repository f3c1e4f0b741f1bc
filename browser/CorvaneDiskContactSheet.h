#pragma once
// The disk sheet's thumbnail view: each cell shows the picture's file name
// above its thumbnail and its capture date below; the picture's comment is
// the cell's tooltip; the disk's pop-up menus.

#include <optional>

#include "browser/CaptionedContactSheet.h"

class CorvaneDiskContactSheet : public CaptionedContactSheet {
 public:
  std::string NameLine(ImageKey key) override;
  std::string DateLine(ImageKey key) override;
  std::string EmptyHint() override;
  void OnMouseMove(ShortPoint point, int keyFlags) override;
  void CatalogChanged() override;
  void RedrawKey(ImageKey key) override;

 protected:
  const browser::PopupMenus* ContextMenus() const override;

 private:
  // What the tooltip of the picture shows: its comment, at most 255
  // characters; empty for none.
  std::string CommentTip(ImageKey key);

  // The picture whose tooltip the window has (none: empty space), unless
  // the tooltip must be asked for again.
  std::optional<ImageKey> tipKey_;
  bool tipStale_ = true;
};
