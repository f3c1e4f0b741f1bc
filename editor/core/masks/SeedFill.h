#pragma once
// Scan-line seed fill (Heckbert's): fills the 4-connected area of fillable
// bytes around a seed with a new value, row by row through a row source. A
// byte is fillable when it has the fillable bit set; the new value must not
// have it, so a filled byte is never filled again.
//
// Pending segments wait on a stack that grows as the area needs it, so no
// part of the area is ever left out for want of room.

#include <cstdint>

#include "imagecore/image/ImageTypes.h"

// A rectangle of 32-bit coordinates, right and bottom exclusive: the fill's
// window may reach one pixel past a side of 32767.
struct FillBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool IsEmpty() const { return left >= right || top >= bottom; }
  bool Contains(int32_t x, int32_t y) const {
    return left <= x && x < right && top <= y && y < bottom;
  }
  bool operator==(const FillBox&) const = default;
};

// Where the fill finds its rows.
class SeedFillRows {
 public:
  // Row y of the window, such that row[x] is column x for every x of the
  // window; the fill changes the bytes in place. Asked once for each row the
  // fill reaches: the row must stay in place until the fill ends. Any status
  // but kStatusOk ends the fill with it.
  virtual ImageStatus GetRow(int32_t y, uint8_t*& row) = 0;

 protected:
  ~SeedFillRows() = default;
};

struct SeedFillArea {
  FillBox window;
  uint8_t fillable = 1;
  uint8_t newValue = 0;
};

// Fills from the seed inside the window. `filled` receives the bounding box
// of the filled bytes (empty when none). A seed outside the window fills
// nothing; 11 when `fillable` is not one bit or the new value is fillable, 2 when the stack cannot grow,
// else the first failing status of the row source.
ImageStatus SeedFill(SeedFillRows& rows, int32_t seedX, int32_t seedY, const SeedFillArea& area,
                     FillBox& filled);
