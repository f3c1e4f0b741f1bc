#pragma once
// The pages of a contact sheet's print: one picture a page at the job's
// size, the index print's grid of pictures with their names and dates, or
// the index layout of 3, 4 or 6 pictures a page.
// The pages are planned on the printer's page before printing; each picture
// is read from its own copy of the file object when its page is drawn.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/core/GridPrintLayout.h"
#include "browser/core/IndexPrintLayout.h"
#include "framework/app/PrintPages.h"

class Image;
class PrintJob;
class SDXImageDocFile;

namespace browser {

// A picture to print and its captions (SheetCaptions).
struct SheetPrintPicture {
  std::unique_ptr<SDXImageDocFile> file;
  std::string header;    // an index layout's page
  std::string location;  // an index print's page, from its first picture
  std::string path;      // a page of its own
  std::string name;
  std::string date;
};

class SheetPrintPages : public PrintPages {
 public:
  SheetPrintPages(PrintJob& job, std::vector<SheetPrintPicture> pictures);
  ~SheetPrintPages() override;

  int32_t PlanPages(PrinterDevice& device) override;
  bool DrawPage(PrinterDevice& device, int32_t page) override;

 private:
  bool DrawSinglePicture(PrinterDevice& device, int32_t page);
  bool DrawGridPage(PrinterDevice& device, int32_t page);
  bool DrawLayoutPage(PrinterDevice& device, int32_t page);
  // The picture read whole; null when it cannot be.
  std::unique_ptr<Image> Read(size_t index);
  void DrawFooter(PrinterDevice& device, const framework::DeviceRect& band, int32_t page);

  PrintJob& job_;
  std::vector<SheetPrintPicture> pictures_;
  std::optional<GridPrintLayout> grid_;
  std::optional<IndexPrintLayout> layout_;
};

}  // namespace browser
