#pragma once
// A view of a contact-sheet document: the thumbnail sheet or the details
// table. The document tells its views what changed.

#include "diskserver/framework/CatalogServerApi.h"
#include "framework/docview/ViewBase.h"

class ContactSheetPane : public ViewBase {
 public:
  // The document has another catalog or count: lay out and draw all again.
  virtual void CatalogChanged() = 0;
  // The key was selected or deselected.
  virtual void SelectionChanged(ImageKey key) = 0;
  // The key's picture changed: draw it again.
  virtual void RedrawKey(ImageKey key) = 0;
};
