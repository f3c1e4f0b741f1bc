#include "framework/app/JobPrintout.h"

#include <algorithm>

#include "framework/app/PrintPages.h"
#include "framework/drawing/PrintoutDeviceContext.h"
#include "framework/drawing/PrinterDevice.h"
#include "imagecore/base/Progress.h"

JobPrintout::JobPrintout(const wxString& title, PrintPages& pages, PrinterDevice& device,
                         int32_t dotsPerInch)
    : wxPrintout(title), pages_(pages), device_(device), dotsPerInch_(dotsPerInch) {}

void JobPrintout::OnPreparePrinting() {
  if (!GetDC())
    return;
  framework::PrintoutDeviceContext dc(*GetDC(), dotsPerInch_);
  device_.Attach(&dc);
  pageCount_ = std::max(pages_.PlanPages(device_), 0);
  device_.Detach();
}

void JobPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = pageCount_ > 0 ? 1 : 0;
  *maxPage = pageCount_;
  *pageFrom = *minPage;
  *pageTo = pageCount_;
}

bool JobPrintout::HasPage(int page) {
  ProgressSink* sink = ProgressSink::Current();
  if (sink && sink->IsCancelled())
    ended_ = true;
  return !ended_ && page >= 1 && page <= pageCount_;
}

bool JobPrintout::OnPrintPage(int page) {
  if (!GetDC())
    return false;
  framework::PrintoutDeviceContext dc(*GetDC(), dotsPerInch_);
  device_.Attach(&dc);
  const bool drawn = pages_.DrawPage(device_, page) && !dc.Abandoned();
  device_.Detach();
  if (drawn)
    ++printed_;
  else
    ended_ = true;
  return drawn;
}
