#pragma once
// The device context of the drawing layer: the few calls that the drawing
// devices, the display image and the views make on a surface, a window, a
// bitmap or a printer. Three kinds exist: the off-screen surface a view
// composes on (SurfaceDeviceContext), an adapter over any wx device context
// (WxDeviceContext) and a recorder for tests (RecordingDeviceContext).
//
// Coordinates are device pixels in 32-bit values; rectangles exclude their
// right and bottom edges. Nothing stays selected between calls: every call
// carries its own pen, brush, raster mode and font.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

struct DeviceRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const DeviceRect&) const = default;
};

struct DeviceColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const DeviceColour&) const = default;
};

inline constexpr DeviceColour kBlack{0, 0, 0};
inline constexpr DeviceColour kWhite{255, 255, 255};

// What the device is: its drawable size, horizontal resolution and colours.
struct DeviceCaps {
  int32_t width = 0;
  int32_t height = 0;
  int32_t dotsPerInch = 96;
  int32_t bitsPerPixel = 24;
  int32_t colourCount = -1;  // -1: unlimited

  // Grey pixels serve a device of at most 8 bits and two colours.
  bool IsMonochrome() const { return bitsPerPixel <= 8 && colourCount >= 0 && colourCount <= 2; }
};

// Pixel rows handed to a device, top row first.
enum class RowKind : uint8_t { kGrey, kRgb };

struct PixelRows {
  const uint8_t* data = nullptr;
  int32_t stride = 0;
  int32_t width = 0;
  int32_t height = 0;
  RowKind kind = RowKind::kRgb;
};

// How drawn pixels combine with the present ones.
enum class RasterMode : uint8_t {
  kCopy,     // the pen or brush colour
  kInvert,   // every covered pixel inverted: drawing twice restores it
  kNotCopy,  // the inverse of the colour
  kBlack,
  kNop,
};

enum class BrushKind : uint8_t { kHollow, kSolid, kHatch, kPattern };

enum class HatchStyle : uint8_t {
  kHorizontal,
  kVertical,
  kForwardDiagonal,   // top left to bottom right
  kBackwardDiagonal,  // bottom left to top right
  kCross,
  kDiagonalCross,
};

// An 8 x 8 one-bit pattern, row 0 first, the leftmost pixel in the top bit;
// set bits paint white, clear bits black.
using BrushPattern = std::array<uint8_t, 8>;

struct DeviceBrush {
  BrushKind kind = BrushKind::kHollow;
  DeviceColour colour;
  HatchStyle hatch = HatchStyle::kHorizontal;
  BrushPattern pattern{};
  // Hatch gaps take the background colour instead of staying transparent.
  bool opaqueBackground = false;
  DeviceColour background = kWhite;
};

// A width of 0 or less draws no outline.
struct DevicePen {
  int32_t width = 0;
  DeviceColour colour;
};

// Packed one-bit rows, top row first, the first pixel in the top bit of a row.
struct BitBlock {
  const uint8_t* data = nullptr;
  int32_t bytesPerRow = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// How a one-bit block lands on the device.
enum class BlockOp : uint8_t {
  kCopy,             // set bits white, clear bits black
  kInvertWhereSet,   // set bits invert the pixel, clear bits leave it
  kInvertAll,        // the whole block area inverted
  kPatternWhereSet,  // set bits take the pattern, clear bits leave the pixel
};

struct FontSpec {
  std::string face;
  int32_t pixelHeight = 0;  // character height in device pixels
  int32_t weight = 400;
};

struct TextSize {
  int32_t width = 0;
  int32_t height = 0;
};

class DeviceContext {
 public:
  virtual ~DeviceContext() = default;

  virtual DeviceCaps Caps() const = 0;

  // Draws the rows with their top-left pixel at the destination's top-left,
  // stretched when the destination's size differs from the rows'.
  virtual void DrawRows(const PixelRows& rows, const DeviceRect& destination) = 0;

  virtual void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const DevicePen& pen,
                        RasterMode mode) = 0;
  // The outline lies inside the rectangle, the brush fills the rest.
  virtual void DrawRectangle(const DeviceRect& rect, const DevicePen& pen, const DeviceBrush& brush,
                             RasterMode mode) = 0;
  virtual void DrawEllipse(const DeviceRect& rect, const DevicePen& pen, const DeviceBrush& brush,
                           RasterMode mode) = 0;
  // A frame one pixel wide along the inside of the rectangle, in the brush.
  virtual void FrameRect(const DeviceRect& rect, const DeviceBrush& brush, RasterMode mode) = 0;
  // The block with its top-left pixel at (x, y); `pattern` serves
  // kPatternWhereSet (and is aligned to the device's origin).
  virtual void DrawBitBlock(const BitBlock& block, int32_t x, int32_t y, BlockOp op,
                            const BrushPattern* pattern) = 0;
  // Limits later drawing to the rectangle; null lifts the limit.
  virtual void SetClip(const DeviceRect* clip) = 0;

  // The size of one line of text; false when the font cannot be made.
  virtual bool TextExtent(const FontSpec& font, std::string_view text, TextSize& size) = 0;
  // One line with its top-left at (x, y) on a transparent background; false
  // when the font cannot be made.
  virtual bool DrawText(const FontSpec& font, int32_t x, int32_t y, std::string_view text,
                        DeviceColour colour) = 0;

  // Print jobs; each answers whether the device took the call. Devices that
  // are no printer take them and do nothing.
  virtual bool StartDoc(std::string_view name) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
  virtual bool AbortDoc() = 0;
};

}  // namespace framework
