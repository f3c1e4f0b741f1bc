#include "editor/core/text/TextCommit.h"

#include <memory>

#include "editor/core/document/ImageDocumentModel.h"
#include "editor/core/text/TextRenderer.h"
#include "editor/core/undo/FloatingTextItem.h"

namespace {

// Renders the text as a floating piece at its place and merges it; false
// when any step fails or nothing of it reaches the picture.
bool MergeText(ImageDocumentModel& model, const FloatingTextItem& item, TextRasterizer& rasterizer) {
  if (model.MergeFloatingItem() != kStatusOk)
    return false;
  const Image* base = model.GetBaseImage();
  ShortRect inside;
  if (!base || !inside.Intersect(item.rect, base->Bounds()))
    return false;
  const TextObject& text = item.text;
  std::unique_ptr<Image> rendered =
      RenderTextIntoImage(rasterizer, text.style, text.text.Text(), text.colour, *base, item.rect);
  if (!rendered)
    return false;
  auto piece = std::make_unique<FloatingBitmapItem>(std::move(rendered));
  piece->rect = item.rect;
  return model.AddItem(std::move(piece), true) && model.MergeFloatingItem() == kStatusOk;
}

}  // namespace

bool CommitText(ImageDocumentModel& model, FloatingTextItem& item, TextRasterizer& rasterizer) {
  const std::unique_ptr<FloatingItem> removed = model.RemoveItem(&item);
  if (!removed || !model.TakeSnapshot())
    return false;
  if (!MergeText(model, item, rasterizer)) {
    model.DropSnapshot();
    return false;
  }
  return true;
}
