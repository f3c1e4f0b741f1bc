#pragma once
// The checkerboard: 32-pixel cells in two passes, first those whose row and
// column add up to an even number, then the others, row by row or column by
// column.

#include <cstdint>

#include "browser/core/SDXTransition.h"

class CheckerboardTransition : public SDXTransition {
 public:
  explicit CheckerboardTransition(bool byRows) : byRows_(byRows) {}

  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;

 private:
  // The index the outer loop runs over, and the inner one, with their counts.
  int16_t& Outer() { return byRows_ ? row_ : column_; }
  int16_t& Inner() { return byRows_ ? column_ : row_; }
  int16_t OuterCount() const { return byRows_ ? rows_ : columns_; }
  int16_t InnerCount() const { return byRows_ ? columns_ : rows_; }
  void Place(ShortRect* r) const;

  bool byRows_;
  int16_t pass_ = 1;
  int16_t row_ = 0;
  int16_t column_ = 0;
  int16_t rows_ = 0;
  int16_t columns_ = 0;
};
