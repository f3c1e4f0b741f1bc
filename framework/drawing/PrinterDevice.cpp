#include "framework/drawing/PrinterDevice.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "framework/drawing/FitText.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/TextString.h"

namespace {

using framework::DeviceContext;
using framework::DeviceRect;
using framework::FontSpec;
using framework::TextSize;

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int16_t Clamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// Left edge of a line of the width aligned in [left, right).
int32_t AlignedX(int32_t left, int32_t right, int32_t width, int32_t alignment) {
  switch (alignment) {
    case kTextCentre:
      return left + (right - left - width) / 2;
    case kTextRight:
      return right - width;
    default:
      return left;
  }
}

// Words wrapped to the width, paragraphs kept; a word wider than the width
// stands on a line of its own.
std::vector<std::string> WrapLines(DeviceContext& dc, const FontSpec& font, std::string_view text,
                                   int32_t width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r')
      paragraph.remove_suffix(1);
    std::string line;
    bool lineStarted = false;
    size_t wordStart = 0;
    while (wordStart <= paragraph.size()) {
      const size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
      const std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
      std::string longer = lineStarted ? line + ' ' + std::string(word) : std::string(word);
      TextSize size;
      if (lineStarted && dc.TextExtent(font, longer, size) && size.width > width) {
        lines.push_back(line);
        longer = word;
      }
      line = std::move(longer);
      lineStarted = true;
      wordStart = wordEnd + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

// PrinterTarget

PrinterTarget::PrinterTarget() { resolution_ = 150; }

ImageStatus PrinterTarget::Begin(framework::DeviceContext* dc, const ShortRect& rect) {
  const framework::DeviceCaps caps = dc ? dc->Caps() : framework::DeviceCaps{};
  printerDotsPerInch_ = caps.dotsPerInch;
  if (caps.IsMonochrome())
    TakeArea(dc, rect, kImageGrey, kFormatOneChannel);
  else
    TakeArea(dc, rect, kImageRgb, kFormatThreeChannels);
  return kStatusOk;
}

void PrinterTarget::End() { dc_ = nullptr; }

DeviceRect PrinterTarget::Place(const ShortRect& rect) const {
  const int64_t to = resolution_ > 0 ? printerDotsPerInch_ : 1;
  const int64_t from = resolution_ > 0 ? resolution_ : 1;
  auto scale = [&](int32_t value) { return Clamp32(int64_t{value} * to / from); };
  return {scale(rect.left + originX_), scale(rect.top + originY_), scale(rect.right + originX_),
          scale(rect.bottom + originY_)};
}

// PrinterDevice

int16_t PrinterDevice::Attach(framework::DeviceContext* dc) {
  const int16_t dotsPerInch = DrawingDevice::Attach(dc);
  target_.SetResolution(dotsPerInch);
  return dotsPerInch;
}

bool PrinterDevice::ImageResolution(const ShortRect& destination, const Image& image,
                                    int32_t& resolution, ShortRect& scaled) const {
  const int64_t d = dotsPerInch_;
  const int64_t destinationWidth = destination.right - destination.left;
  if (d <= 0 || destinationWidth <= 0 || image.Width() <= 0)
    return false;
  // The resolution at which the image's width fills the destination; only a
  // whole one does: a rounded one would stretch the picture past it.
  if (image.Width() * d % destinationWidth != 0)
    return false;
  const int64_t r = image.Width() * d / destinationWidth;
  auto scale = [&](int16_t value) { return Clamp32(value * r / d); };
  if (r < 1 || r > INT16_MAX ||
      !imagecore::MakeShortRect(scale(destination.left), scale(destination.top),
                                scale(destination.right), scale(destination.bottom), scaled))
    return false;
  resolution = static_cast<int32_t>(r);
  return true;
}

ImageStatus PrinterDevice::DrawImage(const ShortRect& destination, Image& image,
                                     ProgressScope* progress) {
  const int16_t d = dotsPerInch_;
  const int16_t width = width_;
  const int16_t height = height_;
  int32_t r = 0;
  ShortRect scaled;
  const bool stretched = ImageResolution(destination, image, r, scaled);
  if (stretched) {
    dotsPerInch_ = static_cast<int16_t>(r);
    width_ = Clamp16(int64_t{width} * r / d);
    height_ = Clamp16(int64_t{height} * r / d);
    target_.SetResolution(r);
  }
  const ImageStatus status =
      DrawingDevice::DrawImage(stretched ? scaled : destination, image, progress);
  // Later drawing on the device is at its own resolution again.
  dotsPerInch_ = d;
  width_ = width;
  height_ = height;
  target_.SetResolution(d);
  return status;
}

FontSpec PrinterDevice::Font(int32_t pointSize) const {
  return FontSpec{"Arial", pointSize * dotsPerInch_ / 72, 400};
}

bool PrinterDevice::Fit(const FontSpec& font, std::string& text, int32_t width) {
  return dc_ && framework::FitTextToWidth(*dc_, font, text, width);
}

TextString& PrinterDevice::FitText(TextString& out, const TextString& text, int32_t width,
                                   int32_t pointSize) {
  std::string fitted = text.Text();
  if (Fit(Font(pointSize), fitted, width))
    out.Assign(fitted.c_str());
  else
    out = text;
  return out;
}

void PrinterDevice::DrawText(const TextString& text, const ShortRect& rect, int32_t pointSize,
                             int32_t alignment) {
  const FontSpec font = Font(pointSize);
  std::string fitted = text.Text();
  TextSize size;
  if (!Fit(font, fitted, rect.right - rect.left) || !dc_->TextExtent(font, fitted, size))
    return;
  dc_->DrawText(font, AlignedX(rect.left, rect.right, size.width, alignment), rect.top, fitted,
                framework::kBlack);
}

void PrinterDevice::DrawTextBlock(const TextString& text, const ShortRect& rect,
                                  int32_t pointSize, int32_t horizontal, int32_t vertical) {
  const FontSpec font = Font(pointSize);
  TextSize size;
  if (!dc_ || !dc_->TextExtent(font, text.Text(), size))
    return;
  const int32_t lineHeight = size.height;
  const std::vector<std::string> lines =
      WrapLines(*dc_, font, text.Text(), rect.right - rect.left);
  // The measured block's bottom, limited to the rectangle's, decides the placement.
  const int32_t measuredBottom =
      Clamp32(std::min<int64_t>(rect.top + int64_t{lineHeight} * static_cast<int64_t>(lines.size()),
                                rect.bottom));
  DeviceRect box{rect.left, rect.top, rect.right, rect.bottom};
  if (vertical == kBlockBottom) {
    box.top += rect.bottom - measuredBottom;
  } else if (vertical == kBlockCentre) {
    const int32_t shift = (rect.bottom - measuredBottom) / 2;
    box.top += shift;
    box.bottom = measuredBottom + shift;
  }
  int32_t y = box.top;
  for (const std::string& line : lines) {
    if (y >= box.bottom)
      break;
    if (dc_->TextExtent(font, line, size))
      dc_->DrawText(font, AlignedX(box.left, box.right, size.width, horizontal), y, line,
                    framework::kBlack);
    y += lineHeight;
  }
}

bool PrinterDevice::StartDoc(const TextString* name) {
  const char* title = name && !name->IsEmpty() ? name->Text() : GetAppCaption();
  return dc_ && dc_->StartDoc(title);
}

bool PrinterDevice::StartPage() { return dc_ && dc_->StartPage(); }

bool PrinterDevice::EndPage() { return dc_ && dc_->EndPage(); }

bool PrinterDevice::EndDoc(bool abort) {
  if (!dc_)
    return false;
  return abort ? dc_->AbortDoc() : dc_->EndDoc();
}
