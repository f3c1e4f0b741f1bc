#include "browser/CorvaneDiskContactSheet.h"

#include "browser/DiskPopupMenu.h"
#include "browser/SDXContactSheetDocument.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/CatalogPictureProperties.h"
#include "browser/core/ItemPropertyText.h"
#include "framework/docview/ViewCanvas.h"

namespace {

constexpr size_t kMaxTipChars = 255;

}  // namespace

std::string CorvaneDiskContactSheet::NameLine(ImageKey key) {
  return Document() ? browser::SheetCaptions(Document()->Pictures()).NameText(key) : "";
}

std::string CorvaneDiskContactSheet::EmptyHint() { return browser::BrowserString(browser::kStringEmptyFolderHint); }

std::string CorvaneDiskContactSheet::DateLine(ImageKey key) {
  return Document() ? browser::SheetCaptions(Document()->Pictures()).DateText(key) : "";
}

const browser::PopupMenus* CorvaneDiskContactSheet::ContextMenus() const { return &browser::kDiskPopupMenus; }

// --- tooltips

std::string CorvaneDiskContactSheet::CommentTip(ImageKey key) {
  TextString comment;
  if (!Document() || !browser::ItemPropertyText(Document()->Pictures(), kPropertyUserComment, key, &comment))
    return "";
  return browser::CutComment(comment.Text(), kMaxTipChars);
}

void CorvaneDiskContactSheet::OnMouseMove(ShortPoint point, int keyFlags) {
  CaptionedContactSheet::OnMouseMove(point, keyFlags);
  const std::optional<int32_t> index = IndexAt(point);
  const std::optional<ImageKey> key = index ? std::optional<ImageKey>(Document()->KeyAt(*index)) : std::nullopt;
  if ((!tipStale_ && key == tipKey_) || !Canvas())
    return;
  tipKey_ = key;
  tipStale_ = false;
  const std::string tip = key ? CommentTip(*key) : std::string();
  if (tip.empty()) {
    Canvas()->UnsetToolTip();
    return;
  }
  // A comment of another code page shows as Latin-1.
  const wxString text = wxString::FromUTF8(tip);
  Canvas()->SetToolTip(text.empty() ? wxString::From8BitData(tip.data(), tip.size()) : text);
}

void CorvaneDiskContactSheet::CatalogChanged() {
  tipStale_ = true;
  CaptionedContactSheet::CatalogChanged();
}

void CorvaneDiskContactSheet::RedrawKey(ImageKey key) {
  // Its comment may have changed.
  if (tipKey_ == key)
    tipStale_ = true;
  CaptionedContactSheet::RedrawKey(key);
}
