#include "framework/drawing/SurfaceDeviceContext.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <new>

#include "framework/drawing/WxDeviceContext.h"

namespace framework {

namespace {

constexpr int32_t kMaxSide = 32767;

// Colour slots of a coverage cell.
constexpr uint8_t kNone = 0;
constexpr uint8_t kPen = 1;
constexpr uint8_t kBrush = 2;
constexpr uint8_t kBackground = 3;

DeviceRect Intersect(const DeviceRect& a, const DeviceRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool BitAt(const uint8_t* row, int32_t column) { return (row[column >> 3] >> (7 - (column & 7))) & 1; }

bool PatternBit(const BrushPattern& pattern, int32_t x, int32_t y) {
  return (pattern[y & 7] >> (7 - (x & 7))) & 1;
}

bool HatchBit(HatchStyle style, int32_t x, int32_t y) {
  const int32_t cx = x & 7;
  const int32_t cy = y & 7;
  switch (style) {
    case HatchStyle::kHorizontal:
      return cy == 0;
    case HatchStyle::kVertical:
      return cx == 0;
    case HatchStyle::kForwardDiagonal:
      return cx == cy;
    case HatchStyle::kBackwardDiagonal:
      return cx + cy == 7;
    case HatchStyle::kCross:
      return cx == 0 || cy == 0;
    case HatchStyle::kDiagonalCross:
      return cx == cy || cx + cy == 7;
  }
  return false;
}

// The slot a brush paints a pixel with.
uint8_t BrushSlot(const DeviceBrush& brush, int32_t x, int32_t y) {
  switch (brush.kind) {
    case BrushKind::kHollow:
      return kNone;
    case BrushKind::kSolid:
      return kBrush;
    case BrushKind::kHatch:
      return HatchBit(brush.hatch, x, y) ? kBrush : brush.opaqueBackground ? kBackground : kNone;
    case BrushKind::kPattern:
      return PatternBit(brush.pattern, x, y) ? kBrush : kBackground;
  }
  return kNone;
}

void SetColour(uint8_t* pixel, DeviceColour colour) {
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
}

void Invert(uint8_t* pixel) {
  for (int c = 0; c < 3; ++c)
    pixel[c] = static_cast<uint8_t>(~pixel[c]);
}

}  // namespace

// The pixels a shape covers within its box, each with the slot of its colour.
class SurfaceDeviceContext::Coverage {
 public:
  explicit Coverage(const DeviceRect& box)
      : box_(box), cells_(box.IsEmpty() ? 0 : static_cast<size_t>(box.Width()) * box.Height()) {}

  const DeviceRect& Box() const { return box_; }
  bool Empty() const { return cells_.empty(); }

  void Mark(int32_t x, int32_t y, uint8_t slot) {
    if (x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom)
      cells_[Index(x, y)] = slot;
  }
  uint8_t At(int32_t x, int32_t y) const { return cells_[Index(x, y)]; }

  // Marks every pixel of the box with the slot the function gives.
  template <class SlotOf>
  void MarkEach(SlotOf slotOf) {
    for (int32_t y = box_.top; y < box_.bottom; ++y)
      for (int32_t x = box_.left; x < box_.right; ++x)
        cells_[Index(x, y)] = slotOf(x, y);
  }

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y - box_.top) * box_.Width() + (x - box_.left);
  }

  DeviceRect box_;
  std::vector<uint8_t> cells_;
};

bool SurfaceDeviceContext::Resize(int32_t width, int32_t height) {
  pixels_.clear();
  width_ = height_ = 0;
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    return false;
  try {
    pixels_.assign(static_cast<size_t>(width) * height * 3, 0xFF);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

DeviceColour SurfaceDeviceContext::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return kBlack;
  const uint8_t* p = pixels_.data() + (int64_t{y} * width_ + x) * 3;
  return {p[0], p[1], p[2]};
}

void SurfaceDeviceContext::CopyTo(DeviceContext& target, const DeviceRect& area) const {
  const DeviceRect cut = Intersect(area, {0, 0, width_, height_});
  if (cut.IsEmpty())
    return;
  const PixelRows rows{pixels_.data() + (int64_t{cut.top} * width_ + cut.left) * 3, Stride(),
                       cut.Width(), cut.Height(), RowKind::kRgb};
  target.DrawRows(rows, cut);
}

DeviceCaps SurfaceDeviceContext::Caps() const { return {width_, height_, dotsPerInch_, 24, -1}; }

DeviceRect SurfaceDeviceContext::Drawable() const {
  const DeviceRect all{0, 0, width_, height_};
  return clipped_ ? Intersect(all, clip_) : all;
}

void SurfaceDeviceContext::SetClip(const DeviceRect* clip) {
  clipped_ = clip != nullptr;
  if (clip)
    clip_ = *clip;
}

void SurfaceDeviceContext::DrawRows(const PixelRows& rows, const DeviceRect& destination) {
  if (!rows.data || rows.width <= 0 || rows.height <= 0 || destination.IsEmpty())
    return;
  const DeviceRect cut = Intersect(destination, Drawable());
  const int bytes = rows.kind == RowKind::kRgb ? 3 : 1;
  for (int32_t y = cut.top; y < cut.bottom; ++y) {
    const int64_t sourceY = int64_t{y - destination.top} * rows.height / destination.Height();
    const uint8_t* row = rows.data + sourceY * rows.stride;
    for (int32_t x = cut.left; x < cut.right; ++x) {
      const int64_t sourceX = int64_t{x - destination.left} * rows.width / destination.Width();
      const uint8_t* p = row + sourceX * bytes;
      SetColour(At(x, y), bytes == 3 ? DeviceColour{p[0], p[1], p[2]} : DeviceColour{p[0], p[0], p[0]});
    }
  }
}

void SurfaceDeviceContext::Paint(const Coverage& coverage, const DevicePen& pen,
                                 const DeviceBrush& brush, RasterMode mode) {
  if (mode == RasterMode::kNop)
    return;
  const bool pattern = brush.kind == BrushKind::kPattern;
  const DeviceColour colours[4] = {kBlack, pen.colour, pattern ? kWhite : brush.colour,
                                   pattern ? kBlack : brush.background};
  const DeviceRect& box = coverage.Box();
  for (int32_t y = box.top; y < box.bottom; ++y)
    for (int32_t x = box.left; x < box.right; ++x) {
      const uint8_t slot = coverage.At(x, y);
      if (slot == kNone)
        continue;
      uint8_t* p = At(x, y);
      switch (mode) {
        case RasterMode::kCopy:
          SetColour(p, colours[slot]);
          break;
        case RasterMode::kInvert:
          Invert(p);
          break;
        case RasterMode::kNotCopy:
          SetColour(p, colours[slot]);
          Invert(p);
          break;
        case RasterMode::kBlack:
          SetColour(p, kBlack);
          break;
        case RasterMode::kNop:
          break;
      }
    }
}

void SurfaceDeviceContext::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                    const DevicePen& pen, RasterMode mode) {
  if (pen.width <= 0)
    return;
  const int32_t w = pen.width;
  const int32_t before = (w - 1) / 2;
  const DeviceRect bounds{std::min(x0, x1) - before, std::min(y0, y1) - before,
                          std::max(x0, x1) - before + w, std::max(y0, y1) - before + w};
  Coverage coverage(Intersect(bounds, Drawable()));
  if (coverage.Empty())
    return;
  // Bresenham's walk; the end point itself is not drawn.
  const int64_t dx = std::abs(int64_t{x1} - x0);
  const int64_t dy = -std::abs(int64_t{y1} - y0);
  const int32_t sx = x0 < x1 ? 1 : -1;
  const int32_t sy = y0 < y1 ? 1 : -1;
  int64_t error = dx + dy;
  for (int32_t x = x0, y = y0; x != x1 || y != y1;) {
    for (int32_t py = y - before; py < y - before + w; ++py)
      for (int32_t px = x - before; px < x - before + w; ++px)
        coverage.Mark(px, py, kPen);
    const int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  Paint(coverage, pen, DeviceBrush{}, mode);
}

void SurfaceDeviceContext::DrawRectangle(const DeviceRect& rect, const DevicePen& pen,
                                         const DeviceBrush& brush, RasterMode mode) {
  Coverage coverage(Intersect(rect, Drawable()));
  const int32_t w = std::max(pen.width, 0);
  coverage.MarkEach([&](int32_t x, int32_t y) {
    const bool outline = x < rect.left + w || x >= rect.right - w || y < rect.top + w ||
                         y >= rect.bottom - w;
    return outline ? kPen : BrushSlot(brush, x, y);
  });
  Paint(coverage, pen, brush, mode);
}

void SurfaceDeviceContext::DrawEllipse(const DeviceRect& rect, const DevicePen& pen,
                                       const DeviceBrush& brush, RasterMode mode) {
  Coverage coverage(Intersect(rect, Drawable()));
  if (coverage.Empty())
    return;
  const double cx = (static_cast<double>(rect.left) + rect.right) / 2;
  const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2;
  const double rx = rect.Width() / 2.0;
  const double ry = rect.Height() / 2.0;
  const int32_t w = std::max(pen.width, 0);
  // Pixel centres inside the ellipse of radii (a, b); none for a flat one.
  auto inside = [&](double a, double b, int32_t x, int32_t y) {
    if (a <= 0 || b <= 0)
      return false;
    const double u = (x + 0.5 - cx) / a;
    const double v = (y + 0.5 - cy) / b;
    return u * u + v * v <= 1.0;
  };
  coverage.MarkEach([&](int32_t x, int32_t y) {
    if (!inside(rx, ry, x, y))
      return kNone;
    return inside(rx - w, ry - w, x, y) ? BrushSlot(brush, x, y) : kPen;
  });
  Paint(coverage, pen, brush, mode);
}

void SurfaceDeviceContext::FrameRect(const DeviceRect& rect, const DeviceBrush& brush,
                                     RasterMode mode) {
  Coverage coverage(Intersect(rect, Drawable()));
  coverage.MarkEach([&](int32_t x, int32_t y) {
    const bool frame =
        x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1;
    return frame ? BrushSlot(brush, x, y) : kNone;
  });
  Paint(coverage, DevicePen{}, brush, mode);
}

void SurfaceDeviceContext::DrawBitBlock(const BitBlock& block, int32_t x, int32_t y, BlockOp op,
                                        const BrushPattern* pattern) {
  if (!block.data || (op == BlockOp::kPatternWhereSet && !pattern))
    return;
  const DeviceRect cut = Intersect({x, y, x + block.width, y + block.height}, Drawable());
  for (int32_t py = cut.top; py < cut.bottom; ++py) {
    const uint8_t* row = block.data + int64_t{py - y} * block.bytesPerRow;
    for (int32_t px = cut.left; px < cut.right; ++px) {
      const bool set = BitAt(row, px - x);
      uint8_t* p = At(px, py);
      switch (op) {
        case BlockOp::kCopy:
          SetColour(p, set ? kWhite : kBlack);
          break;
        case BlockOp::kInvertWhereSet:
          if (set)
            Invert(p);
          break;
        case BlockOp::kInvertAll:
          Invert(p);
          break;
        case BlockOp::kPatternWhereSet:
          if (set)
            SetColour(p, PatternBit(*pattern, px, py) ? kWhite : kBlack);
          break;
      }
    }
  }
}

bool SurfaceDeviceContext::TextExtent(const FontSpec& font, std::string_view text,
                                      TextSize& size) {
  wxBitmap bitmap(1, 1, 24);
  wxMemoryDC dc(bitmap);
  return WxDeviceContext(dc).TextExtent(font, text, size);
}

bool SurfaceDeviceContext::DrawText(const FontSpec& font, int32_t x, int32_t y,
                                    std::string_view text, DeviceColour colour) {
  TextSize size;
  if (!TextExtent(font, text, size))
    return false;
  const DeviceRect cut = Intersect({x, y, x + size.width, y + size.height}, Drawable());
  if (cut.IsEmpty())
    return true;
  // Black text on white gives each pixel's coverage; the colour is laid over
  // the surface by it, so the background stays.
  wxBitmap bitmap(size.width, size.height, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    WxDeviceContext(dc).DrawText(font, 0, 0, text, kBlack);
  }
  const wxImage ink = bitmap.ConvertToImage();
  const uint8_t rgb[3] = {colour.red, colour.green, colour.blue};
  for (int32_t py = cut.top; py < cut.bottom; ++py)
    for (int32_t px = cut.left; px < cut.right; ++px) {
      const int cover = 255 - ink.GetGreen(px - x, py - y);
      uint8_t* p = At(px, py);
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>((cover * rgb[c] + (255 - cover) * p[c] + 127) / 255);
    }
  return true;
}

// A surface is no printer: the job calls are taken and change nothing.
bool SurfaceDeviceContext::StartDoc(std::string_view) { return true; }
bool SurfaceDeviceContext::StartPage() { return true; }
bool SurfaceDeviceContext::EndPage() { return true; }
bool SurfaceDeviceContext::EndDoc() { return true; }
bool SurfaceDeviceContext::AbortDoc() { return true; }

}  // namespace framework
