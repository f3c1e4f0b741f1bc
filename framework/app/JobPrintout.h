#pragma once
// The printout of a print job: plans the pages once the printer's context
// exists, then draws each through the job's printer device on that context.
// A page that fails, a device call that abandons the job or the current
// progress sink's cancel ends the printout.

#include <wx/print.h>

#include <cstdint>

class PrinterDevice;
class PrintPages;

class JobPrintout : public wxPrintout {
 public:
  // `dotsPerInch` 0 or below draws at the printer's own resolution.
  JobPrintout(const wxString& title, PrintPages& pages, PrinterDevice& device, int32_t dotsPerInch);

  void OnPreparePrinting() override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override;
  bool OnPrintPage(int page) override;

  // Whether every planned page was printed.
  bool Completed() const { return printed_ == pageCount_ && !ended_; }

 private:
  PrintPages& pages_;
  PrinterDevice& device_;
  int32_t dotsPerInch_;
  int32_t pageCount_ = 0;
  int32_t printed_ = 0;
  bool ended_ = false;
};
