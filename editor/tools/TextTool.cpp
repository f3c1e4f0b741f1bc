#include "editor/tools/TextTool.h"

#include <algorithm>
#include <memory>

#include "editor/core/text/TextCommit.h"
#include "editor/core/text/TextDrag.h"
#include "editor/core/text/TextRenderer.h"
#include "editor/core/undo/FloatingTextItem.h"
#include "editor/dialogs/AddTextDialog.h"
#include "editor/document/SDXImageDocument.h"
#include "editor/text/WxTextRasterizer.h"
#include "editor/tools/ToolCommands.h"
#include "editor/tools/ToolCursors.h"
#include "editor/tools/ToolManager.h"
#include "editor/view/SDXImageView.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/drawing/XorShapes.h"

namespace {

// Screen pixels of a dragged text that stay on the picture.
constexpr int16_t kReachableMargin = 8;

int16_t Short(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, 32767)); }

}  // namespace

TextTool::TextTool() : ImageTool(tools::kText) {
  SetKind(kKind);
  style_.pointSize = 180;
}

SDXImageDocument* TextTool::Document() const { return view_ ? view_->ImageDocument() : nullptr; }

void TextTool::Activate(SDXImageView* view) {
  if (IsActive() && item_)
    return;
  ImageTool::Activate(view);
  dragging_ = false;
  placing_ = false;
  SDXImageDocument* doc = Document();
  auto item = std::make_unique<FloatingTextItem>();
  item->text = style_;
  item->text.text = "";
  if (!doc || !EditText(item->text)) {
    End();
    return;
  }
  style_ = item->text;
  const ShortPoint topLeft = view_->ViewToImagePoint({0, 0}, false);
  ShortRect rect = item->text.bounds;
  rect.Offset(topLeft.x, topLeft.y);
  item->rect = rect;
  item->text.placement = rect;
  item_ = static_cast<FloatingTextItem*>(doc->Model().AddItem(std::move(item), false));
  if (!item_) {
    End();
    return;
  }
  rect_ = rect;
  placing_ = true;
  DrawOutline();
}

bool TextTool::EditText(TextObject& text) {
  AddTextDialog dialog(nullptr);
  dialog.SetColour(text.colour);
  dialog.SetText(text.text.Text());
  dialog.SetInitialFont(text.style, text.pointSize);
  dialogOpen_ = true;
  const bool ok = dialog.RunModal() == 1;
  dialogOpen_ = false;
  if (!ok)
    return false;
  const std::string typed = dialog.GetText();
  if (typed.empty()) {
    emptyText_ = true;
    return false;
  }
  text.text = typed.c_str();
  dialog.GetCurrentFont(text.style);
  if (const int tenths = dialog.PointTenths())
    text.pointSize = static_cast<int16_t>(tenths);
  text.colour = dialog.Colour();
  WxTextRasterizer rasterizer;
  const TextExtent extent = TextBounds(rasterizer, text.style, typed);
  text.bounds = ShortRect(0, 0, Short(extent.width), Short(extent.height));
  return true;
}

void TextTool::DrawOutline() const {
  if (view_ && view_->Canvas())
    framework::XorRectangle(*view_->Canvas(), view_->ImageToView(rect_), framework::kFeedbackInvert, 1);
}

void TextTool::ToggleOverlay() {
  if (placing_)
    DrawOutline();
}

void TextTool::PlaceAt(const ShortRect& rect) {
  rect_ = rect;
  item_->rect = rect;
  item_->text.placement = rect;
  if (SDXImageDocument* doc = Document())
    doc->RedrawViews();
}

bool TextTool::SetCursor(SDXImageView& view, ShortPoint point, int) {
  if (!item_) {
    view.ShowCursor(kCursorArrow);
    return false;
  }
  const ShortPoint at = view.ViewToImagePoint(point, false);
  view.ShowCursor(dragging_ || rect_.Contains(at.x, at.y) ? kCursorMove : kCursorCross);
  return true;
}

bool TextTool::ButtonDown(SDXImageView& view, ShortPoint point, int) {
  if (!item_)
    return dragging_;
  const ShortPoint at = view.ViewToImagePoint(point, false);
  if (rect_.Contains(at.x, at.y)) {
    lastDrag_ = at;
    dragging_ = true;
    return true;
  }
  dragging_ = false;
  DrawOutline();
  placing_ = false;
  CommitText();
  view.ShowCursor(kCursorArrow);
  return false;
}

void TextTool::MouseMove(SDXImageView& view, ShortPoint point, int) {
  if (!dragging_)
    return;
  const ShortPoint at = view.ViewToImagePoint(point, false);
  if (at == lastDrag_)
    return;
  DrawOutline();
  ShortRect moved = rect_;
  moved.Offset(static_cast<int16_t>(at.x - lastDrag_.x), static_cast<int16_t>(at.y - lastDrag_.y));
  const ShortRect margin = view.ViewToImage(ShortRect(0, 0, kReachableMargin, kReachableMargin));
  Image* picture = Document() ? Document()->Model().GetWorkingImage() : nullptr;
  if (picture)
    moved = KeepTextReachable(moved, {picture->Width(), picture->Height()},
                              {static_cast<int16_t>(margin.right - margin.left),
                               static_cast<int16_t>(margin.bottom - margin.top)});
  rect_ = moved;
  DrawOutline();
  lastDrag_ = at;
}

void TextTool::ButtonUp(SDXImageView&, ShortPoint, int) {
  if (!dragging_)
    return;
  dragging_ = false;
  if (item_)
    PlaceAt(rect_);
}

void TextTool::DoubleClick(SDXImageView&, ShortPoint, int) {
  if (!item_)
    return;
  emptyText_ = false;
  TextObject edited = item_->text;
  if (EditText(edited)) {
    style_ = edited;
    ShortRect rect = edited.bounds;
    rect.Offset(item_->rect.left, item_->rect.top);
    DrawOutline();
    item_->text = edited;
    PlaceAt(rect);
    DrawOutline();
  } else if (emptyText_) {
    DropText();
  }
}

void TextTool::CommitText() {
  FloatingTextItem* item = std::exchange(item_, nullptr);
  SDXImageDocument* doc = Document();
  if (item && doc) {
    WxTextRasterizer rasterizer;
    ::CommitText(doc->Model(), *item, rasterizer);
  }
  End();
}

void TextTool::DropText() {
  if (placing_)
    DrawOutline();
  placing_ = false;
  dragging_ = false;
  FloatingTextItem* item = std::exchange(item_, nullptr);
  if (item && Document())
    Document()->Model().RemoveItem(item);
  End();
}

void TextTool::End() {
  if (ToolManager* manager = ToolManager::Instance(); manager && manager->GetActiveTool() == this)
    manager->DeactivateActiveTool();
  else
    ImageTool::Deactivate();
}

void TextTool::BeforeImageChange(SDXImageView*) {
  if (item_)
    DropText();
}

void TextTool::ViewDeactivated(SDXImageView* view) {
  if (!dialogOpen_)
    BeforeImageChange(view);
}

void TextTool::ViewDestroyed(SDXImageView* view) {
  if (view != view_)
    return;
  // The surface goes with the view: nothing to take the outline off.
  placing_ = false;
  BeforeImageChange(view);
  ImageTool::ViewDestroyed(view);
}
