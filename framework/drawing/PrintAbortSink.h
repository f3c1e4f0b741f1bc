#pragma once
// The program's progress receiver, made before any other so it is the
// current sink for the whole run; it also answers the printer's abort
// queries while a print job runs.

#include "framework/drawing/ProgressDialogSink.h"

class PrinterDevice;

class PrintAbortSink : public ProgressDialogSink {
 public:
  PrintAbortSink() = default;

  // Remembers the printer of the job about to run and clears the aborted
  // flag; true.
  bool AttachPrinter(PrinterDevice* printer);
  // Forgets the printer and clears the aborted flag; true.
  bool DetachPrinter();
  PrinterDevice* Printer() const { return printer_; }

  // 1 once the spooler ended the job; otherwise the dialog's answer.
  int IsCancelled() override;

 private:
  friend int PrintAbortProc(int errorCode);

  PrinterDevice* printer_ = nullptr;
  bool aborted_ = false;
};

// Spooler error codes the job survives.
inline constexpr int kSpoolerOk = 0;
inline constexpr int kSpoolerOutOfDisk = -4;

// The printer's abort query, on the current sink when that is a
// PrintAbortSink: 1 to go on, 0 to end the job (the printing code then ends it
// with PrinterDevice::EndDoc(true)). A spooler error other than kSpoolerOk
// and kSpoolerOutOfDisk ends the job and makes later cancel queries answer 1.
int PrintAbortProc(int errorCode);
