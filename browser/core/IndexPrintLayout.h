#pragma once
// The index print of a contact sheet: 3, 4 or 6 pictures a page with their
// captions, a header line at the top, a "Page %d" footer at the bottom and
// the grid centred between them. Sizes are printer pixels in 32 bits, so
// pages of high-resolution printers do not overflow.
//
// Per picture the caller runs BeginPage, PrintCell and NextCell; after the
// last picture FinishPage.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "browser/core/IndexPrintSurface.h"

namespace browser {

struct IndexCaption {
  std::string text;
  bool fit = false;  // shortened to the caption's width first
};

class IndexPrintLayout {
 public:
  // Pictures a page are 3, 4 or 6; false for any other count.
  bool Setup(int32_t pageWidth, int32_t pageHeight, int32_t dotsPerInch, int32_t count,
             int32_t headerSize, int32_t captionSize);

  // At the first cell of a page: the next page number, a page started on
  // the surface and the header drawn (none without a text). False when the
  // page could not be started.
  bool BeginPage(IndexPrintSurface& surface, const std::string* header);
  // The picture fitted into the current cell and its present captions
  // below it or beside it; false when the picture could not be drawn. A
  // picture without width or height draws only its captions.
  bool PrintCell(IndexPrintSurface& surface, int32_t pictureWidth, int32_t pictureHeight,
                 const std::array<std::optional<IndexCaption>, 3>& captions);
  // The next cell; a page it completes gets its footer and ends, and the
  // answer is the surface's.
  bool NextCell(IndexPrintSurface& surface, bool footer);
  // Ends a partly filled page with its footer; true at once when the
  // current page is empty.
  bool FinishPage(IndexPrintSurface& surface, bool footer);

  // The pages `pictures` fill.
  int32_t PageCount(int32_t pictures) const;

  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  bool CaptionBelow() const { return captionBelow_; }
  int32_t LineHeight() const { return lineHeight_; }
  int32_t Gutter() const { return gutter_; }
  int32_t PageNumber() const { return pageNumber_; }
  // The picture fitted into the current cell.
  PageRect PictureRect(int32_t pictureWidth, int32_t pictureHeight) const;
  // The caption area of the current cell.
  PageRect CaptionRect() const;

 private:
  void DrawFooter(IndexPrintSurface& surface, bool footer) const;

  int32_t pageWidth_ = 0;
  int32_t pageHeight_ = 0;
  int32_t dotsPerInch_ = 0;
  bool captionBelow_ = false;
  int32_t count_ = 0;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t top_ = 0;
  int32_t left_ = 0;
  int32_t cellWidth_ = 0;
  int32_t cellHeight_ = 0;
  int32_t gutter_ = 0;
  int32_t box_ = 0;
  int32_t captionHeight_ = 0;
  int32_t captionWidth_ = 0;
  int32_t captionX_ = 0;
  int32_t captionY_ = 0;
  int32_t row_ = 0;
  int32_t column_ = 0;
  int32_t pageNumber_ = 0;
  int32_t headerSize_ = 8;
  int32_t captionSize_ = 8;
  int32_t lineHeight_ = 0;
};

}  // namespace browser
