#pragma once
// Puts text into a picture. Choosing the tool opens the add-text dialog; the
// text made there floats at the top-left of the visible part of the picture
// with its outline shown, where it can be dragged and double-clicked to be
// edited again. A click outside it renders it into the picture as one undo
// step and ends the tool; a change of the picture elsewhere (undo, redo,
// save, a command) removes it unrendered. The text's look and colour stay
// for the next text.

#include <cstdint>

#include "editor/core/text/TextObject.h"
#include "editor/tools/ImageTool.h"

class FloatingTextItem;
class SDXImageDocument;

class TextTool : public ImageTool {
 public:
  static constexpr uint32_t kKind = 0x40000;

  TextTool();

  bool SetCursor(SDXImageView& view, ShortPoint point, int keys) override;
  bool ButtonDown(SDXImageView& view, ShortPoint point, int keys) override;
  void ButtonUp(SDXImageView& view, ShortPoint point, int keys) override;
  void DoubleClick(SDXImageView& view, ShortPoint point, int keys) override;
  void MouseMove(SDXImageView& view, ShortPoint point, int keys) override;
  void BeforeImageChange(SDXImageView* view) override;
  void ToggleOverlay() override;
  void Activate(SDXImageView* view) override;
  void ViewDeactivated(SDXImageView* view) override;
  void ViewDestroyed(SDXImageView* view) override;

  // The placed text, or null.
  const FloatingTextItem* PlacedText() const { return item_; }

 private:
  SDXImageDocument* Document() const;
  // Runs the add-text dialog on the text; true, with the text, its look,
  // colour and measured bounds taken, on OK with some text.
  bool EditText(TextObject& text);
  // Inverts the placed text's outline on the view's surface.
  void DrawOutline() const;
  // The item and its text object take the rectangle.
  void PlaceAt(const ShortRect& rect);
  void CommitText();
  // Removes the placed text unrendered and ends the tool.
  void DropText();
  void End();

  TextObject style_;                  // the look and colour of the next text
  FloatingTextItem* item_ = nullptr;  // owned by the document while placed
  ShortRect rect_;                    // where the text lies, picture coordinates
  ShortPoint lastDrag_;
  bool dragging_ = false;
  bool placing_ = false;  // the outline is shown
  bool dialogOpen_ = false;
  bool emptyText_ = true;
};
