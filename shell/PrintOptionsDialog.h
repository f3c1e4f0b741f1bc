#pragma once
// The program's print job: its own options dialog, then the system's print
// dialog. After BeginPrinting the job carries the chosen print kind, index
// sizes and pictures a page, header and footer, and for single pictures at
// a chosen size that size in inches.

#include <cstdint>

#include "browser/core/PrintOptions.h"
#include "framework/app/PrintJob.h"

class PrintOptionsDialog : public PrintJob {
 public:
  explicit PrintOptionsDialog(uint32_t kind) : PrintJob(kind) {}

  int32_t PrintMode() const override { return choices_.kind; }
  bool SmallSizes() const override { return choices_.smallSizes; }
  int32_t PicturesPerPage() const override { return picturesPerPage_; }
  bool Header() const override { return choices_.header; }
  bool Footer() const override { return choices_.footer; }

 protected:
  // The options dialog on the print data's page, then the system's print
  // dialog; true when both ended with OK.
  bool RunPrintDialog() override;
  // The system's print dialog.
  virtual bool RunSystemPrintDialog() { return PrintJob::RunPrintDialog(); }

 private:
  browser::PrintChoices choices_;
  int32_t picturesPerPage_ = 4;
};
