#pragma once
// The device context of one page of a printout: the printout runs the job
// and its pages, so the device's own start and end calls only answer, and
// abandoning the job marks it cancelled for the printout to stop. Pages may
// be drawn at a resolution of the job's own: the context then maps its
// pixels onto the printer's and reports the page at that resolution.

#include "framework/drawing/WxDeviceContext.h"

namespace framework {

class PrintoutDeviceContext : public WxDeviceContext {
 public:
  // `dotsPerInch` 0 or below draws at the printer's own resolution.
  PrintoutDeviceContext(wxDC& dc, int32_t dotsPerInch);

  DeviceCaps Caps() const override;
  bool StartDoc(std::string_view name) override;
  bool StartPage() override;
  bool EndPage() override;
  bool EndDoc() override;
  bool AbortDoc() override;

  bool Abandoned() const { return abandoned_; }

 private:
  wxDC& printer_;
  int32_t printerDotsPerInch_;
  int32_t dotsPerInch_;
  bool abandoned_ = false;
};

}  // namespace framework
