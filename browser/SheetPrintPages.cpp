#include "browser/SheetPrintPages.h"

#include <algorithm>
#include <string>

#include "browser/PrinterIndexSurface.h"
#include "browser/core/BrowserStrings.h"
#include "fileformats/ReadNewImage.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/app/PrintJob.h"
#include "framework/app/SinglePicturePrint.h"
#include "framework/drawing/PrinterDevice.h"
#include "imagecore/base/Progress.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace browser {

namespace {

void DrawLine(PrinterDevice& device, const std::string& text, const framework::DeviceRect& rect) {
  device.DrawText(TextString(text.c_str()), framework::ShortRectOf(rect), framework::kPrintCaptionPoints, kTextCentre);
}

}  // namespace

SheetPrintPages::SheetPrintPages(PrintJob& job, std::vector<SheetPrintPicture> pictures)
    : job_(job), pictures_(std::move(pictures)) {}

SheetPrintPages::~SheetPrintPages() = default;

int32_t SheetPrintPages::PlanPages(PrinterDevice& device) {
  const auto count = static_cast<int32_t>(pictures_.size());
  if (job_.PrintMode() == 0)
    return count;
  if (job_.PrintMode() == 2) {
    layout_.emplace();
    if (!layout_->Setup(device.Width(), device.Height(), device.DotsPerInch(), job_.PicturesPerPage(),
                        framework::kPrintCaptionPoints, framework::kPrintCaptionPoints))
      return 0;
    return layout_->PageCount(count);
  }
  grid_.emplace(framework::PrintedPage{device.Width(), device.Height(), device.DotsPerInch(), job_.Header(),
                                       job_.Footer()},
                job_.SmallSizes());
  return grid_->PageCount(count);
}

bool SheetPrintPages::DrawPage(PrinterDevice& device, int32_t page) {
  if (layout_)
    return DrawLayoutPage(device, page);
  return grid_ ? DrawGridPage(device, page) : DrawSinglePicture(device, page);
}

std::unique_ptr<Image> SheetPrintPages::Read(size_t index) {
  ProgressScope scope(ProgressSink::Current());
  TextString text;
  text.FormatId(kStringPrintingImage, static_cast<int>(index + 1), static_cast<int>(pictures_.size()));
  scope.SetText(text.Text());
  return ReadNewImage(*pictures_[index].file, nullptr);
}

void SheetPrintPages::DrawFooter(PrinterDevice& device, const framework::DeviceRect& band, int32_t page) {
  if (!job_.Footer())
    return;
  TextString text;
  text.FormatId(kStringPageNumber, static_cast<int>(page));
  device.DrawText(text, framework::ShortRectOf(band), framework::kPrintCaptionPoints, kTextCentre);
}

bool SheetPrintPages::DrawSinglePicture(PrinterDevice& device, int32_t page) {
  const auto index = static_cast<size_t>(page - 1);
  std::unique_ptr<Image> image = Read(index);
  if (!image)
    return false;
  double width = 0, height = 0;
  job_.GetPageSizeInches(width, height);
  const framework::SinglePicturePlacement placed = framework::PlaceSinglePicture(
      {device.Width(), device.Height(), device.DotsPerInch(), job_.Header(), job_.Footer()},
      framework::WantedPictureSize(width, height, image->Width(), image->Height(), image->Resolution()));
  if (!placed.picture.IsEmpty() && device.DrawImage(framework::ShortRectOf(placed.picture), *image, nullptr) != kStatusOk)
    return false;
  if (job_.Header())
    DrawLine(device, pictures_[index].path, placed.header);
  DrawFooter(device, placed.footer, page);
  return true;
}

bool SheetPrintPages::DrawGridPage(PrinterDevice& device, int32_t page) {
  const GridPrintLayout& grid = *grid_;
  const size_t first = static_cast<size_t>(page - 1) * grid.PerPage();
  const size_t end = std::min(pictures_.size(), first + grid.PerPage());
  if (job_.Header() && first < end)
    DrawLine(device, pictures_[first].location, grid.HeaderRect());
  for (size_t index = first; index < end; ++index) {
    const auto slot = static_cast<int32_t>(index - first);
    std::unique_ptr<Image> image = Read(index);
    if (!image)
      return false;
    const framework::DeviceRect picture = grid.PictureRect(slot, image->Width(), image->Height());
    if (!picture.IsEmpty() && device.DrawImage(framework::ShortRectOf(picture), *image, nullptr) != kStatusOk)
      return false;
    DrawLine(device, pictures_[index].name, grid.CaptionRect(slot, picture, 0));
    DrawLine(device, pictures_[index].date, grid.CaptionRect(slot, picture, 1));
  }
  DrawFooter(device, grid.FooterRect(), page);
  return true;
}

// The layout's counters carry from page to page: the printout draws the
// pages in order.
bool SheetPrintPages::DrawLayoutPage(PrinterDevice& device, int32_t page) {
  IndexPrintLayout& layout = *layout_;
  PrinterIndexSurface surface(device);
  const size_t first = static_cast<size_t>(page - 1) * job_.PicturesPerPage();
  const size_t end = std::min(pictures_.size(), first + job_.PicturesPerPage());
  for (size_t index = first; index < end; ++index) {
    const std::string& header = pictures_[index].header;
    if (!layout.BeginPage(surface, job_.Header() ? &header : nullptr))
      return false;
    std::unique_ptr<Image> image = Read(index);
    if (!image)
      return false;
    surface.SetPicture(image.get());
    if (!layout.PrintCell(surface, image->Width(), image->Height(), {}) || !layout.NextCell(surface, job_.Footer()))
      return false;
  }
  return end < pictures_.size() || layout.FinishPage(surface, job_.Footer());
}

}  // namespace browser
