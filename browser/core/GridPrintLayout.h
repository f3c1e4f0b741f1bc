#pragma once
// The index print of a contact sheet: square cells as many as the page's
// inches allow (0.4 a column or row an inch, 0.6 with small sizes), a
// quarter inch apart across, each with two caption lines below; the block
// centred between the header and footer bands. Printer pixels in 32 bits.

#include <cstdint>

#include "framework/app/SinglePicturePrint.h"

namespace browser {

class GridPrintLayout {
 public:
  GridPrintLayout(const framework::PrintedPage& page, bool smallSizes);

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  int32_t PerPage() const { return columns_ * rows_; }
  int32_t Cell() const { return cell_; }
  int32_t LineHeight() const { return line_; }
  // The pages `pictures` fill.
  int32_t PageCount(int32_t pictures) const;

  // The cell square of the slot (0 .. PerPage() - 1) on its page.
  framework::DeviceRect CellRect(int32_t slot) const;
  // The picture fitted into the slot's cell, its long side the cell's,
  // centred; empty for a picture without width or height.
  framework::DeviceRect PictureRect(int32_t slot, int32_t pictureWidth, int32_t pictureHeight) const;
  // The two caption lines below what the slot shows (line 0 the name, 1 the date).
  framework::DeviceRect CaptionRect(int32_t slot, const framework::DeviceRect& picture, int32_t line) const;
  // The header line at the top of the page and the footer band at its bottom.
  framework::DeviceRect HeaderRect() const;
  framework::DeviceRect FooterRect() const;

 private:
  framework::PrintedPage page_;
  int32_t line_ = 0;
  int32_t headerBand_ = 0;
  int32_t footerBand_ = 0;
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  int32_t gap_ = 0;
  int32_t cell_ = 0;
  int32_t left_ = 0;
  int32_t top_ = 0;
};

}  // namespace browser
