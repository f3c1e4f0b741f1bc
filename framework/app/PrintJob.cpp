#include "framework/app/PrintJob.h"

#include <wx/app.h>
#include <wx/generic/printps.h>
#include <wx/generic/prntdlgg.h>

#include "framework/app/JobPrintout.h"
#include "framework/drawing/PrinterDevice.h"
#include "imagecore/base/TextString.h"
#include "imagecore/image/Image.h"

PrintJob::PrintJob(uint32_t kind) : kind_(kind) {}

PrintJob::~PrintJob() = default;

bool PrintJob::BeginPrinting(int32_t count, int32_t selection) {
  count_ = count;
  selection_ = selection;
  return RunPrintDialog() && MakeDevice();
}

bool PrintJob::RunPrintDialog() {
  wxPrintDialogData data(printData_);
  data.SetMinPage(1);
  data.SetMaxPage(1);
  data.SetFromPage(1);
  data.SetToPage(1);
  data.SetNoCopies(1);
  data.EnableSelection(false);
  data.EnablePageNumbers(false);
  wxGenericPrintDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &data);
  if (dialog.ShowModal() != wxID_OK)
    return false;
  printData_ = dialog.GetPrintDialogData().GetPrintData();
  return true;
}

bool PrintJob::MakeDevice() {
  device_ = std::make_unique<PrinterDevice>();
  return true;
}

void PrintJob::SetPageSize(int32_t width, int32_t height, int32_t dotsPerInch) {
  const double resolution = dotsPerInch > 0 ? dotsPerInch : 72;
  widthInches_ = width / resolution;
  heightInches_ = height / resolution;
  ratio_ = heightInches_ > 0 ? widthInches_ / heightInches_ : 0;
}

void PrintJob::SetPageSizeFromImage(const Image& image) {
  SetPageSize(image.Width(), image.Height(), image.Resolution());
}

bool PrintJob::GetPageSizeInches(double& width, double& height) const {
  if (!device_)
    return false;
  width = widthInches_;
  height = heightInches_;
  return true;
}

bool PrintJob::Print(const TextString& title, PrintPages& pages) {
  if (!device_)
    return false;
  wxPrintDialogData data(printData_);
  // Every planned page: the printer keeps the range inside the printout's pages.
  data.SetAllPages(true);
  data.SetFromPage(1);
  data.SetToPage(INT16_MAX);
  JobPrintout printout(wxString::FromUTF8(title.Text()), pages, *device_, printData_.GetQuality());
  wxPostScriptPrinter printer(&data);
  const bool printed = printer.Print(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &printout, false);
  return printed && printout.Completed();
}
