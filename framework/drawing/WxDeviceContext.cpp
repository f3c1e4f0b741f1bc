#include "framework/drawing/WxDeviceContext.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/pen.h>

#include <cstring>

namespace framework {

namespace {

// Pixels of a pattern or bit block that no colour of ours takes, made
// transparent by the bitmap's mask.
constexpr unsigned char kMaskColour[3] = {255, 0, 255};

wxColour ToWx(DeviceColour colour) { return wxColour(colour.red, colour.green, colour.blue); }

DeviceColour Inverse(DeviceColour colour) {
  return {static_cast<uint8_t>(~colour.red), static_cast<uint8_t>(~colour.green),
          static_cast<uint8_t>(~colour.blue)};
}

// The colour a mode paints a pen or brush colour with.
DeviceColour Painted(DeviceColour colour, RasterMode mode) {
  switch (mode) {
    case RasterMode::kNotCopy:
      return Inverse(colour);
    case RasterMode::kBlack:
      return kBlack;
    default:
      return colour;
  }
}

wxBrushStyle ToWx(HatchStyle style) {
  switch (style) {
    case HatchStyle::kHorizontal:
      return wxBRUSHSTYLE_HORIZONTAL_HATCH;
    case HatchStyle::kVertical:
      return wxBRUSHSTYLE_VERTICAL_HATCH;
    case HatchStyle::kForwardDiagonal:
      return wxBRUSHSTYLE_FDIAGONAL_HATCH;
    case HatchStyle::kBackwardDiagonal:
      return wxBRUSHSTYLE_BDIAGONAL_HATCH;
    case HatchStyle::kCross:
      return wxBRUSHSTYLE_CROSS_HATCH;
    case HatchStyle::kDiagonalCross:
      return wxBRUSHSTYLE_CROSSDIAG_HATCH;
  }
  return wxBRUSHSTYLE_SOLID;
}

bool Bit(const uint8_t* row, int32_t column) { return (row[column >> 3] >> (7 - (column & 7))) & 1; }

void SetPixel(wxImage& image, int x, int y, const unsigned char* rgb) {
  image.SetRGB(x, y, rgb[0], rgb[1], rgb[2]);
}

constexpr unsigned char kWhiteRgb[3] = {255, 255, 255};
constexpr unsigned char kBlackRgb[3] = {0, 0, 0};

// An image of the pattern laid from the device origin over a block at (x, y)
// of the size; where `where` (a block of bits) is clear, the mask colour.
wxImage PatternImage(const BrushPattern& pattern, int32_t x, int32_t y, int32_t width,
                     int32_t height, const BitBlock* where) {
  wxImage image(width, height, false);
  for (int32_t py = 0; py < height; ++py)
    for (int32_t px = 0; px < width; ++px) {
      const bool inside = !where || Bit(where->data + int64_t{py} * where->bytesPerRow, px);
      const bool white = (pattern[(y + py) & 7] >> (7 - ((x + px) & 7))) & 1;
      SetPixel(image, px, py, !inside ? kMaskColour : white ? kWhiteRgb : kBlackRgb);
    }
  if (where)
    image.SetMaskColour(kMaskColour[0], kMaskColour[1], kMaskColour[2]);
  return image;
}

wxBrush MakeBrush(const DeviceBrush& brush, RasterMode mode) {
  switch (brush.kind) {
    case BrushKind::kHollow:
      return *wxTRANSPARENT_BRUSH;
    case BrushKind::kSolid:
      return wxBrush(ToWx(Painted(brush.colour, mode)));
    case BrushKind::kHatch:
      return wxBrush(ToWx(Painted(brush.colour, mode)), ToWx(brush.hatch));
    case BrushKind::kPattern:
      return wxBrush(wxBitmap(PatternImage(brush.pattern, 0, 0, 8, 8, nullptr)));
  }
  return *wxTRANSPARENT_BRUSH;
}

wxPen MakePen(const DevicePen& pen, RasterMode mode) {
  if (pen.width <= 0)
    return *wxTRANSPARENT_PEN;
  return wxPen(ToWx(Painted(pen.colour, mode)), pen.width, wxPENSTYLE_SOLID);
}

wxString FromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

wxFont MakeFont(const FontSpec& font) {
  if (font.pixelHeight <= 0)
    return wxNullFont;
  return wxFont(wxFontInfo(wxSize(0, font.pixelHeight))
                    .Family(wxFONTFAMILY_SWISS)
                    .FaceName(wxString::FromUTF8(font.face.c_str()))
                    .Weight(font.weight));
}

}  // namespace

DeviceCaps WxDeviceContext::Caps() const {
  const wxSize size = dc_.GetSize();
  const wxSize ppi = dc_.GetPPI();
  const int depth = dc_.GetDepth();
  return {size.x, size.y, ppi.x, depth, depth > 0 && depth <= 8 ? 1 << depth : -1};
}

void WxDeviceContext::DrawRows(const PixelRows& rows, const DeviceRect& destination) {
  if (!rows.data || rows.width <= 0 || rows.height <= 0 || destination.IsEmpty())
    return;
  wxImage image(rows.width, rows.height, false);
  unsigned char* out = image.GetData();
  for (int32_t y = 0; y < rows.height; ++y) {
    const uint8_t* row = rows.data + int64_t{y} * rows.stride;
    if (rows.kind == RowKind::kRgb) {
      std::memcpy(out, row, size_t(rows.width) * 3);
      out += size_t(rows.width) * 3;
    } else {
      for (int32_t x = 0; x < rows.width; ++x, out += 3)
        out[0] = out[1] = out[2] = row[x];
    }
  }
  const wxBitmap bitmap(image);
  if (destination.Width() == rows.width && destination.Height() == rows.height) {
    dc_.DrawBitmap(bitmap, destination.left, destination.top);
    return;
  }
  // The context stretches: the bitmap is drawn at the destination's device
  // position under a scale that maps its size onto the destination's.
  const wxPoint place(dc_.LogicalToDeviceX(destination.left),
                      dc_.LogicalToDeviceY(destination.top));
  const wxPoint logicalOrigin = dc_.GetLogicalOrigin();
  const wxPoint deviceOrigin = dc_.GetDeviceOrigin();
  double scaleX = 1;
  double scaleY = 1;
  dc_.GetUserScale(&scaleX, &scaleY);
  dc_.SetLogicalOrigin(0, 0);
  dc_.SetDeviceOrigin(place.x, place.y);
  dc_.SetUserScale(scaleX * destination.Width() / rows.width,
                   scaleY * destination.Height() / rows.height);
  dc_.DrawBitmap(bitmap, 0, 0);
  dc_.SetUserScale(scaleX, scaleY);
  dc_.SetDeviceOrigin(deviceOrigin.x, deviceOrigin.y);
  dc_.SetLogicalOrigin(logicalOrigin.x, logicalOrigin.y);
}

void WxDeviceContext::DrawShape(Shape shape, const DeviceRect& rect, const DevicePen& pen,
                                const DeviceBrush& brush, RasterMode mode) {
  if (mode == RasterMode::kNop)
    return;
  wxDCPenChanger penChanger(dc_, MakePen(pen, mode));
  wxDCBrushChanger brushChanger(dc_, MakeBrush(brush, mode));
  const wxRasterOperationMode oldFunction = dc_.GetLogicalFunction();
  const int oldBackgroundMode = dc_.GetBackgroundMode();
  const wxColour oldBackground = dc_.GetTextBackground();
  dc_.SetLogicalFunction(mode == RasterMode::kInvert ? wxINVERT : wxCOPY);
  if (brush.kind == BrushKind::kHatch && brush.opaqueBackground) {
    dc_.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc_.SetTextBackground(ToWx(Painted(brush.background, mode)));
  }
  switch (shape) {
    case Shape::kLine:
      dc_.DrawLine(rect.left, rect.top, rect.right, rect.bottom);
      break;
    case Shape::kRectangle:
      dc_.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
      break;
    case Shape::kEllipse:
      dc_.DrawEllipse(rect.left, rect.top, rect.Width(), rect.Height());
      break;
  }
  dc_.SetTextBackground(oldBackground);
  dc_.SetBackgroundMode(oldBackgroundMode);
  dc_.SetLogicalFunction(oldFunction);
}

void WxDeviceContext::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               const DevicePen& pen, RasterMode mode) {
  if (pen.width > 0)
    DrawShape(Shape::kLine, {x0, y0, x1, y1}, pen, DeviceBrush{}, mode);
}

void WxDeviceContext::DrawRectangle(const DeviceRect& rect, const DevicePen& pen,
                                    const DeviceBrush& brush, RasterMode mode) {
  if (!rect.IsEmpty())
    DrawShape(Shape::kRectangle, rect, pen, brush, mode);
}

void WxDeviceContext::DrawEllipse(const DeviceRect& rect, const DevicePen& pen,
                                  const DeviceBrush& brush, RasterMode mode) {
  if (!rect.IsEmpty())
    DrawShape(Shape::kEllipse, rect, pen, brush, mode);
}

void WxDeviceContext::FrameRect(const DeviceRect& rect, const DeviceBrush& brush,
                                RasterMode mode) {
  if (rect.IsEmpty())
    return;
  // Four sides that do not overlap, so an inverting frame inverts each pixel once.
  const DeviceRect sides[4] = {
      {rect.left, rect.top, rect.right, rect.top + 1},
      {rect.left, rect.bottom - 1, rect.right, rect.Height() > 1 ? rect.bottom : rect.bottom - 1},
      {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1},
      {rect.right - 1, rect.top + 1, rect.Width() > 1 ? rect.right : rect.right - 1,
       rect.bottom - 1},
  };
  for (const DeviceRect& side : sides)
    DrawRectangle(side, DevicePen{}, brush, mode);
}

void WxDeviceContext::DrawBitBlock(const BitBlock& block, int32_t x, int32_t y, BlockOp op,
                                   const BrushPattern* pattern) {
  if (!block.data || block.width <= 0 || block.height <= 0)
    return;
  if (op == BlockOp::kInvertAll) {
    DeviceBrush solid;
    solid.kind = BrushKind::kSolid;
    DrawRectangle({x, y, x + block.width, y + block.height}, DevicePen{}, solid,
                  RasterMode::kInvert);
    return;
  }
  if (op == BlockOp::kPatternWhereSet) {
    if (pattern)
      dc_.DrawBitmap(wxBitmap(PatternImage(*pattern, x, y, block.width, block.height, &block)), x,
                     y, true);
    return;
  }
  wxImage image(block.width, block.height, false);
  for (int32_t py = 0; py < block.height; ++py)
    for (int32_t px = 0; px < block.width; ++px)
      SetPixel(image, px, py, Bit(block.data + int64_t{py} * block.bytesPerRow, px) ? kWhiteRgb : kBlackRgb);
  if (op == BlockOp::kCopy) {
    dc_.DrawBitmap(wxBitmap(image), x, y);
    return;
  }
  // Exclusive or with white inverts where a bit is set and leaves the rest.
  wxBitmap bitmap(image);
  wxMemoryDC source(bitmap);
  dc_.Blit(x, y, block.width, block.height, &source, 0, 0, wxXOR);
}

void WxDeviceContext::SetClip(const DeviceRect* clip) {
  dc_.DestroyClippingRegion();
  if (clip)
    dc_.SetClippingRegion(clip->left, clip->top, clip->Width(), clip->Height());
}

bool WxDeviceContext::TextExtent(const FontSpec& font, std::string_view text, TextSize& size) {
  const wxFont made = MakeFont(font);
  if (!made.IsOk())
    return false;
  wxCoord width = 0;
  wxCoord height = 0;
  dc_.GetTextExtent(FromUtf8(text), &width, &height, nullptr, nullptr, &made);
  size = {width, height};
  return true;
}

bool WxDeviceContext::DrawText(const FontSpec& font, int32_t x, int32_t y, std::string_view text,
                               DeviceColour colour) {
  const wxFont made = MakeFont(font);
  if (!made.IsOk())
    return false;
  wxDCFontChanger fontChanger(dc_, made);
  wxDCTextColourChanger colourChanger(dc_, ToWx(colour));
  const int oldBackgroundMode = dc_.GetBackgroundMode();
  dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc_.DrawText(FromUtf8(text), x, y);
  dc_.SetBackgroundMode(oldBackgroundMode);
  return true;
}

bool WxDeviceContext::StartDoc(std::string_view name) { return dc_.StartDoc(FromUtf8(name)); }

bool WxDeviceContext::StartPage() {
  dc_.StartPage();
  return dc_.IsOk();
}

bool WxDeviceContext::EndPage() {
  dc_.EndPage();
  return dc_.IsOk();
}

bool WxDeviceContext::EndDoc() {
  dc_.EndDoc();
  return dc_.IsOk();
}

bool WxDeviceContext::AbortDoc() { return EndDoc(); }

}  // namespace framework
