#include "browser/core/IndexPrintLayout.h"

#include <algorithm>

#include "browser/core/BrowserStrings.h"
#include "framework/app/SinglePicturePrint.h"
#include "imagecore/base/TextString.h"

namespace browser {

namespace {

struct GridShape {
  int32_t count;
  bool portrait;
  int32_t columns;
  int32_t rows;
  bool captionBelow;
};

constexpr GridShape kGrids[] = {
    {3, true, 1, 3, false}, {4, true, 2, 2, true},  {6, true, 2, 3, true},
    {3, false, 3, 1, true}, {4, false, 2, 2, false}, {6, false, 3, 2, true},
};

constexpr int32_t kCaptionLines = 5;

// The start of a length centred in [from, to).
int32_t Centred(int32_t from, int32_t to, int32_t length) { return (from + to) / 2 - length / 2; }

}  // namespace

bool IndexPrintLayout::Setup(int32_t pageWidth, int32_t pageHeight, int32_t dotsPerInch,
                             int32_t count, int32_t headerSize, int32_t captionSize) {
  const bool portrait = pageWidth < pageHeight;
  const auto grid = std::find_if(std::begin(kGrids), std::end(kGrids), [&](const GridShape& g) {
    return g.count == count && g.portrait == portrait;
  });
  if (grid == std::end(kGrids))
    return false;
  pageWidth_ = pageWidth;
  pageHeight_ = pageHeight;
  dotsPerInch_ = dotsPerInch;
  count_ = count;
  headerSize_ = headerSize;
  captionSize_ = captionSize;
  lineHeight_ = framework::PrintLineHeight(dotsPerInch, captionSize);
  columns_ = grid->columns;
  rows_ = grid->rows;
  captionBelow_ = grid->captionBelow;

  gutter_ = dotsPerInch / 2;
  cellWidth_ = (pageWidth - gutter_ * (columns_ - 1)) / columns_;
  cellHeight_ = (pageHeight - gutter_ * rows_) / rows_;
  box_ = std::min(cellWidth_, cellHeight_);
  if (captionBelow_) {
    captionWidth_ = cellWidth_;
    captionHeight_ = kCaptionLines * lineHeight_;
    const int32_t quarter = lineHeight_ / 4;
    if (cellHeight_ < quarter + captionHeight_ + box_)
      box_ = cellHeight_ - quarter - captionHeight_;
    captionX_ = 0;
    captionY_ = quarter + box_;
    cellHeight_ = std::min(cellHeight_, quarter + box_ + captionHeight_);
  } else {
    captionY_ = 0;
    captionHeight_ = cellHeight_;
    captionX_ = gutter_ / 2 + box_;
    captionWidth_ = cellWidth_ - gutter_ / 2 - box_;
  }

  // The grid centred between the half gutters at the top and the bottom.
  const int32_t gridWidth = cellWidth_ * columns_ + gutter_ * (columns_ - 1);
  const int32_t gridHeight = cellHeight_ * rows_ + gutter_ * (rows_ - 1);
  left_ = Centred(0, pageWidth, gridWidth);
  top_ = Centred(gutter_ / 2, pageHeight - gutter_ / 2, gridHeight);

  row_ = 0;
  column_ = 0;
  pageNumber_ = 0;
  return true;
}

int32_t IndexPrintLayout::PageCount(int32_t pictures) const {
  return count_ > 0 && pictures > 0 ? (pictures + count_ - 1) / count_ : 0;
}

PageRect IndexPrintLayout::PictureRect(int32_t pictureWidth, int32_t pictureHeight) const {
  const int32_t x = left_ + (cellWidth_ + gutter_) * column_;
  const int32_t y = top_ + (gutter_ + cellHeight_) * row_;
  if (pictureWidth <= 0 || pictureHeight <= 0)
    return {x, y, x, y};
  // The long side fills the box.
  int32_t width = box_;
  int32_t height = box_;
  if (pictureHeight < pictureWidth)
    height = static_cast<int32_t>(int64_t{box_} * pictureHeight / pictureWidth);
  else
    width = static_cast<int32_t>(int64_t{box_} * pictureWidth / pictureHeight);
  const PageRect area = captionBelow_ ? PageRect{x, y, x + cellWidth_, y + box_}
                                      : PageRect{x, y, x + box_, y + cellHeight_};
  const int32_t left = Centred(area.left, area.right, width);
  const int32_t top = Centred(area.top, area.bottom, height);
  return {left, top, left + width, top + height};
}

PageRect IndexPrintLayout::CaptionRect() const {
  const int32_t x = left_ + (cellWidth_ + gutter_) * column_ + captionX_;
  const int32_t y = top_ + (gutter_ + cellHeight_) * row_ + captionY_;
  return {x, y, x + captionWidth_, y + captionHeight_};
}

bool IndexPrintLayout::BeginPage(IndexPrintSurface& surface, const std::string* header) {
  if (row_ != 0 || column_ != 0)
    return true;
  ++pageNumber_;
  if (!surface.StartPage())
    return false;
  if (header)
    surface.DrawText(*header, {0, 0, pageWidth_, dotsPerInch_ / 4}, headerSize_, kPageTextCentre);
  return true;
}

bool IndexPrintLayout::PrintCell(IndexPrintSurface& surface, int32_t pictureWidth,
                                 int32_t pictureHeight,
                                 const std::array<std::optional<IndexCaption>, 3>& captions) {
  const PageRect picture = PictureRect(pictureWidth, pictureHeight);
  if (picture.Width() > 0 && picture.Height() > 0 && !surface.DrawPicture(picture))
    return false;
  std::string text;
  for (const std::optional<IndexCaption>& caption : captions) {
    if (!caption)
      continue;
    if (!text.empty())
      text += "\r\n";
    text += caption->fit ? surface.FitText(caption->text, captionWidth_, captionSize_) : caption->text;
  }
  if (captionBelow_)
    surface.DrawTextBlock(text, CaptionRect(), captionSize_, kPageTextCentre, kPageBlockTop);
  else
    surface.DrawTextBlock(text, CaptionRect(), captionSize_, kPageTextLeft, kPageBlockCentre);
  return true;
}

bool IndexPrintLayout::NextCell(IndexPrintSurface& surface, bool footer) {
  if (++column_ < columns_)
    return true;
  column_ = 0;
  if (++row_ < rows_)
    return true;
  DrawFooter(surface, footer);
  row_ = 0;
  return surface.EndPage();
}

bool IndexPrintLayout::FinishPage(IndexPrintSurface& surface, bool footer) {
  if (row_ == 0 && column_ == 0)
    return true;
  DrawFooter(surface, footer);
  return surface.EndPage();
}

void IndexPrintLayout::DrawFooter(IndexPrintSurface& surface, bool footer) const {
  if (!footer)
    return;
  TextString text;
  text.FormatId(kStringPageNumber, pageNumber_);
  surface.DrawText(text.Text(), {0, pageHeight_ - dotsPerInch_ / 4, pageWidth_, pageHeight_},
                   headerSize_, kPageTextCentre);
}

}  // namespace browser
