#include "editor/core/masks/SpanRegion.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/core/masks/ZoomAxis.h"
#include "imagecore/image/ConvertedView.h"

namespace {

// Both parts 1 when they are equal.
ZoomRatio Normalized(const ZoomRatio& zoom) {
  return zoom.numerator == zoom.denominator ? ZoomRatio{} : zoom;
}

// Reads table rows: the mask bytes a table pixel covers, combined by OR.
class TableRowReader {
 public:
  TableRowReader(Image& source, const ZoomAxis& across, const ZoomAxis& down, const FillBox& area,
                 const ShortRect& bounds)
      : source_(source),
        across_(across),
        down_(down),
        area_(area),
        bounds_(bounds),
        left_(across.Start(area.left)),
        right_(across.End(area.right - 1)) {}

  bool Allocate() {
    line_ = imagecore::AllocateBytes(2 * int64_t{right_ - left_});
    return line_ != nullptr;
  }

  // Table row v into `out`, 1 selected and 0 not; clears `full` when a
  // byte inside the bounds is unselected.
  ImageStatus Read(int32_t v, uint8_t* out, bool& full) {
    const int32_t width = right_ - left_;
    uint8_t* line = line_.get();
    if (across_.IsOneToOne()) {
      const ImageStatus status = ReadLine(v, line, full);
      for (int32_t x = 0; x < width; ++x)
        out[x] = line[x] != 0;
      return status;
    }
    uint8_t* combined = line + width;
    std::memset(combined, 0, static_cast<size_t>(width));
    for (int32_t y = down_.Start(v); y < down_.End(v); ++y) {
      const ImageStatus status = ReadLine(y, line, full);
      if (status != kStatusOk)
        return status;
      for (int32_t x = 0; x < width; ++x)
        combined[x] |= line[x];
    }
    for (int32_t u = area_.left; u < area_.right; ++u) {
      const uint8_t* from = combined + (across_.Start(u) - left_);
      const uint8_t* to = combined + (across_.End(u) - left_);
      out[u - area_.left] = std::any_of(from, to, [](uint8_t b) { return b != 0; });
    }
    return kStatusOk;
  }

 private:
  Image& source_;
  const ZoomAxis& across_;
  const ZoomAxis& down_;
  const FillBox& area_;
  const ShortRect& bounds_;
  int32_t left_;   // first image column read
  int32_t right_;  // past the last
  std::unique_ptr<uint8_t[]> line_;  // one image row, then the rows combined

  // The mask bytes of image row y that the table covers.
  ImageStatus ReadLine(int32_t y, uint8_t* line, bool& full) {
    const ShortRect rect(static_cast<int16_t>(left_), static_cast<int16_t>(y),
                         static_cast<int16_t>(right_), static_cast<int16_t>(y + 1));
    const ImageStatus status = source_.ReadRect(line, right_ - left_, rect, kFormatMask, 1);
    if (status == kStatusOk && full && y >= bounds_.top && y < bounds_.bottom)
      full = std::all_of(line + (bounds_.left - left_), line + (bounds_.right - left_),
                         [](uint8_t b) { return b != 0; });
    return status;
  }
};

// Appends the spans of table row `row`: runs of edge pixels with equal flags.
// The rows hold 1 for selected and 0 for unselected pixels, with an
// unselected pixel before and after.
bool AppendRowSpans(SpanTable& table, int32_t row, const uint8_t* above, const uint8_t* here,
                    const uint8_t* below, int32_t width) {
  int32_t start = 0;
  uint8_t runEdges = 0;  // 0: no run open
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t unselected = static_cast<uint8_t>(
        (here[x - 1] ^ 1) * kSpanEdgeLeft | (here[x + 1] ^ 1) * kSpanEdgeRight |
        (above[x] ^ 1) * kSpanEdgeAbove | (below[x] ^ 1) * kSpanEdgeBelow);
    const uint8_t edges = unselected & static_cast<uint8_t>(-here[x]);
    if (edges == runEdges)
      continue;
    if (runEdges != 0 && !table.Append(row, runEdges, start, x))
      return false;
    start = x;
    runEdges = edges;
  }
  return runEdges == 0 || table.Append(row, runEdges, start, width);
}

}  // namespace

ImageStatus SpanRegion::Build(const ZoomRatio& zoom, Image& image) {
  Free();
  if (zoom.numerator < 1 || zoom.denominator < 1)
    return kStatusBadArgument;
  const ZoomRatio built = Normalized(zoom);
  // 256ths of an image pixel per table pixel.
  const int32_t step =
      built.numerator < built.denominator ? 256 * built.denominator / built.numerator : 256;
  ConvertedView grey;
  Image* source = &image;
  if (image.Type() == kImageBilevel) {
    const ImageStatus status = grey.Attach(image, kImageGrey, nullptr, kDitherNone);
    if (status != kStatusOk)
      return status;
    source = &grey;
  }
  const ImageStatus status = BuildTable(*source, step);
  if (status != kStatusOk) {
    Free();
    return status;
  }
  builtZoom_ = built;
  valid_ = true;
  return kStatusOk;
}

ImageStatus SpanRegion::BuildTable(Image& source, int32_t step) {
  ShortRect bounds;
  source.GetMaskBounds(bounds);
  if (bounds.IsEmpty())
    return table_.Start(0, 0) ? kStatusOk : kStatusNoMemory;
  const ZoomAxis across(step, source.Width());
  const ZoomAxis down(step, source.Height());
  area_ = {across.PixelOf(bounds.left), down.PixelOf(bounds.top),
           across.PixelOf(bounds.right - 1) + 1, down.PixelOf(bounds.bottom - 1) + 1};
  const int32_t width = area_.right - area_.left;
  const int32_t rows = area_.bottom - area_.top;

  TableRowReader reader(source, across, down, area_, bounds);
  // Three rows in turn (above, here, below) and a row of nothing selected,
  // each with an unselected pixel before and after.
  const int64_t stride = int64_t{width} + 2;
  auto buffers = imagecore::AllocateBytes(4 * stride);
  if (!reader.Allocate() || !buffers || !table_.Start(width, rows))
    return kStatusNoMemory;
  std::memset(buffers.get(), 0, static_cast<size_t>(4 * stride));
  const uint8_t* none = buffers.get() + 3 * stride + 1;
  auto buffer = [&](int32_t r) { return buffers.get() + (r % 3) * stride + 1; };

  maskFull_ = true;
  ImageStatus status = reader.Read(area_.top, buffer(0), maskFull_);
  for (int32_t r = 0; r < rows && status == kStatusOk; ++r) {
    if (r + 1 < rows)
      status = reader.Read(area_.top + r + 1, buffer(r + 1), maskFull_);
    if (status != kStatusOk)
      break;
    const uint8_t* above = r > 0 ? buffer(r - 1) : none;
    const uint8_t* below = r + 1 < rows ? buffer(r + 1) : none;
    if (!AppendRowSpans(table_, r, above, buffer(r), below, width))
      status = kStatusNoMemory;
  }
  return status;
}

void SpanRegion::Free() {
  table_.Free();
  area_ = {};
  valid_ = false;
  maskFull_ = false;
}

bool SpanRegion::IsBuiltFor(const ZoomRatio& zoom) const {
  return valid_ && Normalized(zoom) == builtZoom_;
}
