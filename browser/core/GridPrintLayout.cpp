#include "browser/core/GridPrintLayout.h"

#include <algorithm>

namespace browser {

GridPrintLayout::GridPrintLayout(const framework::PrintedPage& page, bool smallSizes) : page_(page) {
  line_ = framework::PrintLineHeight(page.dotsPerInch, framework::kPrintCaptionPoints);
  headerBand_ = page.header ? line_ + line_ / 2 : 0;
  footerBand_ = page.footer ? line_ + line_ / 2 : 0;
  if (page.dotsPerInch <= 0)
    return;
  const double perInch = smallSizes ? 0.6 : 0.4;
  columns_ = std::max(static_cast<int32_t>(static_cast<double>(page.width) / page.dotsPerInch * perInch), 1);
  rows_ = std::max(static_cast<int32_t>(static_cast<double>(page.height) / page.dotsPerInch * perInch), 1);
  gap_ = static_cast<int32_t>(page.dotsPerInch * 0.25);
  cell_ = std::max(std::min((page.width - gap_ * (columns_ - 1)) / columns_,
                            (page.height - 2 * line_ * rows_ - footerBand_ - headerBand_) / rows_),
                   0);
  // The block is centred between the bands, so it never reaches into the footer.
  const int32_t blockWidth = cell_ * columns_ + gap_ * (columns_ - 1);
  const int32_t blockHeight = (cell_ + 2 * line_) * rows_;
  left_ = (page.width - blockWidth) / 2;
  top_ = headerBand_ + (page.height - headerBand_ - footerBand_ - blockHeight) / 2;
}

int32_t GridPrintLayout::PageCount(int32_t pictures) const {
  return pictures <= 0 ? 0 : (pictures + PerPage() - 1) / PerPage();
}

framework::DeviceRect GridPrintLayout::CellRect(int32_t slot) const {
  const int32_t x = left_ + (slot % columns_) * (cell_ + gap_);
  const int32_t y = top_ + (slot / columns_) * (cell_ + 2 * line_);
  return {x, y, x + cell_, y + cell_};
}

framework::DeviceRect GridPrintLayout::PictureRect(int32_t slot, int32_t pictureWidth, int32_t pictureHeight) const {
  if (pictureWidth <= 0 || pictureHeight <= 0)
    return {};
  int64_t width = cell_;
  int64_t height = cell_;
  if (pictureWidth >= pictureHeight)
    height = int64_t{cell_} * pictureHeight / pictureWidth;
  else
    width = int64_t{cell_} * pictureWidth / pictureHeight;
  const framework::DeviceRect cell = CellRect(slot);
  const auto x = cell.left + static_cast<int32_t>((cell_ - width) / 2);
  const auto y = cell.top + static_cast<int32_t>((cell_ - height) / 2);
  return {x, y, x + static_cast<int32_t>(width), y + static_cast<int32_t>(height)};
}

framework::DeviceRect GridPrintLayout::CaptionRect(int32_t slot, const framework::DeviceRect& picture,
                                                   int32_t line) const {
  const framework::DeviceRect cell = CellRect(slot);
  const int32_t top = (picture.IsEmpty() ? cell.bottom : picture.bottom) + line * line_;
  return {cell.left, top, cell.right, top + line_};
}

framework::DeviceRect GridPrintLayout::HeaderRect() const { return {0, 0, page_.width, 2 * line_}; }

framework::DeviceRect GridPrintLayout::FooterRect() const {
  return {0, page_.height - footerBand_, page_.width, page_.height};
}

}  // namespace browser
