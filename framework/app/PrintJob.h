#pragma once
// The print set-up of one print command: runs the print dialog, owns the
// printer device and records the picture's size in inches; then prints the
// pages the caller plans through a printout, each drawn on the printer
// device. The printer is the generic PostScript one: it sends the job to the
// print system's spooler, or writes it to the print data's file.

#include <wx/cmndata.h>

#include <cstdint>
#include <memory>

#include "framework/app/PrintPages.h"

class Image;
class PrinterDevice;
class TextString;

class PrintJob {
 public:
  explicit PrintJob(uint32_t kind);
  virtual ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Runs the print dialog for `count` pictures (`selection` when they are
  // the selected ones); true when the user confirmed it, and the printer
  // device then exists.
  virtual bool BeginPrinting(int32_t count, int32_t selection);

  // The picture's size from its pixels and resolution (0 counts as 72). A
  // picture without height has no ratio: it stays 0.
  void SetPageSize(int32_t width, int32_t height, int32_t dotsPerInch);
  void SetPageSizeFromImage(const Image& image);
  // False without a printer device.
  bool GetPageSizeInches(double& width, double& height) const;
  double Ratio() const { return ratio_; }

  // Prints the planned pages under the title; false when the job was
  // cancelled, failed or printed nothing. Needs the printer device.
  bool Print(const TextString& title, PrintPages& pages);

  // The choices of the job's dialog: print mode 0 single pictures, 1 the
  // index print, 2 the index layout of PicturesPerPage a page; index sizes,
  // header and footer. A plain job prints single pictures alone.
  virtual int32_t PrintMode() const { return 0; }
  virtual bool SmallSizes() const { return false; }
  virtual int32_t PicturesPerPage() const { return 4; }
  virtual bool Header() const { return false; }
  virtual bool Footer() const { return false; }

  PrinterDevice* Device() const { return device_.get(); }
  uint32_t Kind() const { return kind_; }
  int32_t Count() const { return count_; }
  int32_t Selection() const { return selection_; }
  // The printer, paper, output file and resolution the job prints with; a
  // positive quality is the resolution in dots per inch the pages are drawn at.
  wxPrintData& PrintData() { return printData_; }

 protected:
  // The system's print dialog on the print data; true on OK.
  virtual bool RunPrintDialog();
  // Makes the printer device; false when it cannot be made.
  bool MakeDevice();

  double widthInches_ = 0;
  double heightInches_ = 0;
  double ratio_ = 0;

 private:
  uint32_t kind_;
  int32_t count_ = 1;
  int32_t selection_ = 0;
  wxPrintData printData_;
  std::unique_ptr<PrinterDevice> device_;
};
