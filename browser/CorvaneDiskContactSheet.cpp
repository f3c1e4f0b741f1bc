#include "browser/CorvaneDiskContactSheet.h"

#include "browser/SDXContactSheetDocument.h"
#include "browser/core/BrowserStrings.h"

std::string CorvaneDiskContactSheet::NameLine(ImageKey key) {
  return Document() ? browser::SheetCaptions(Document()->Pictures()).NameText(key) : "";
}

std::string CorvaneDiskContactSheet::EmptyHint() { return browser::BrowserString(browser::kStringEmptyFolderHint); }

std::string CorvaneDiskContactSheet::DateLine(ImageKey key) {
  return Document() ? browser::SheetCaptions(Document()->Pictures()).DateText(key) : "";
}
