#pragma once
// What a print job prints: planned once the printer's page is known, then
// drawn page by page.

#include <cstdint>

class PrinterDevice;

class PrintPages {
 public:
  virtual ~PrintPages() = default;
  // The number of pages, with the device attached to the printer's first
  // page; 0 prints nothing.
  virtual int32_t PlanPages(PrinterDevice& device) = 0;
  // Draws a page (from 1) on the device; false ends the job.
  virtual bool DrawPage(PrinterDevice& device, int32_t page) = 0;
};
