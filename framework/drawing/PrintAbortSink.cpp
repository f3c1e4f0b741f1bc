#include "framework/drawing/PrintAbortSink.h"

bool PrintAbortSink::AttachPrinter(PrinterDevice* printer) {
  printer_ = printer;
  aborted_ = false;
  return true;
}

bool PrintAbortSink::DetachPrinter() {
  printer_ = nullptr;
  aborted_ = false;
  return true;
}

int PrintAbortSink::IsCancelled() { return aborted_ ? 1 : ProgressDialogSink::IsCancelled(); }

int PrintAbortProc(int errorCode) {
  auto* sink = dynamic_cast<PrintAbortSink*>(ProgressSink::Current());
  if (!sink)
    return errorCode == kSpoolerOk || errorCode == kSpoolerOutOfDisk ? 1 : 0;
  if (errorCode == kSpoolerOk || errorCode == kSpoolerOutOfDisk)
    return sink->IsCancelled() ? 0 : 1;
  sink->aborted_ = true;
  return 0;
}
