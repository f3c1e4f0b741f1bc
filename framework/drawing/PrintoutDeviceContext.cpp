#include "framework/drawing/PrintoutDeviceContext.h"

#include <wx/dc.h>

namespace framework {

PrintoutDeviceContext::PrintoutDeviceContext(wxDC& dc, int32_t dotsPerInch)
    : WxDeviceContext(dc),
      printer_(dc),
      printerDotsPerInch_(dc.GetPPI().x),
      dotsPerInch_(dotsPerInch > 0 && printerDotsPerInch_ > 0 ? dotsPerInch : printerDotsPerInch_) {
  const double scale = dotsPerInch_ > 0 ? static_cast<double>(printerDotsPerInch_) / dotsPerInch_ : 1.0;
  printer_.SetUserScale(scale, scale);
}

DeviceCaps PrintoutDeviceContext::Caps() const {
  DeviceCaps caps = WxDeviceContext::Caps();
  if (printerDotsPerInch_ > 0) {
    caps.width = static_cast<int32_t>(int64_t{caps.width} * dotsPerInch_ / printerDotsPerInch_);
    caps.height = static_cast<int32_t>(int64_t{caps.height} * dotsPerInch_ / printerDotsPerInch_);
  }
  caps.dotsPerInch = dotsPerInch_;
  return caps;
}

bool PrintoutDeviceContext::StartDoc(std::string_view) { return !abandoned_; }

bool PrintoutDeviceContext::StartPage() { return !abandoned_; }

bool PrintoutDeviceContext::EndPage() { return !abandoned_ && printer_.IsOk(); }

bool PrintoutDeviceContext::EndDoc() { return !abandoned_ && printer_.IsOk(); }

bool PrintoutDeviceContext::AbortDoc() {
  abandoned_ = true;
  return true;
}

}  // namespace framework
