#include "browser/CorvaneDiskContactSheet.h"

#include <filesystem>

#include "browser/SDXContactSheetDocument.h"
#include "browser/core/BrowserStrings.h"
#include "fileformats/PropertyDates.h"

std::string CorvaneDiskContactSheet::NameLine(ImageKey key) {
  TextString path;
  if (!Document() || !Document()->Pictures().ImagePath(key, &path))
    return "";
  return std::filesystem::path(path.Text()).filename().string();
}

std::string CorvaneDiskContactSheet::EmptyHint() { return browser::BrowserString(browser::kStringEmptyFolderHint); }

std::string CorvaneDiskContactSheet::DateLine(ImageKey key) {
  TextString taken, format;
  if (!Document() || Document()->Pictures().ImageProperty(key, kPropertyDateTaken, &taken, &format) != CatalogOk)
    return "";
  return FormatTagDate(taken.Text()).Text();
}
