#pragma once
// Printing an image window's picture: the application's print job runs its
// dialogs, then the picture goes on one page at the size chosen there (its
// own size when none was), shrunk to the page when it does not fit.

#include <cstdint>

#include "framework/app/PrintPages.h"
#include "imagecore/base/TextString.h"

class Image;
class wxEvent;
class PrintJob;
class SDXImageDocument;

// The page of one picture; the job's size and header choices.
class ImagePrintPage : public PrintPages {
 public:
  ImagePrintPage(PrintJob& job, Image& image, const TextString& title);
  int32_t PlanPages(PrinterDevice& device) override;
  bool DrawPage(PrinterDevice& device, int32_t page) override;

 private:
  PrintJob& job_;
  Image& image_;
  TextString title_;
};

// The Print command and its enabling for the document's view; false for
// other events.
bool HandlePrintCommand(wxEvent& event, SDXImageDocument* doc);

// Prints the document's working picture; nothing when the user cancels.
// False when the job failed or was cancelled while printing.
bool PrintImageDocument(SDXImageDocument& doc);
