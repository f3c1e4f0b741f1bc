#include "browser/core/CheckerboardTransition.h"

namespace {

constexpr int16_t kCell = 32;

int16_t CellCount(int16_t length) {
  return static_cast<int16_t>(length > 0 ? (length + kCell - 1) / kCell : 0);
}

}  // namespace

void CheckerboardTransition::Begin(ShortRect* r) {
  area_ = *r;
  columns_ = CellCount(area_.right);
  rows_ = CellCount(area_.bottom);
  row_ = column_ = 0;
  pass_ = 1;
  Place(r);
}

bool CheckerboardTransition::Step(ShortRect* r) {
  Inner() = static_cast<int16_t>(Inner() + 2);
  if (Inner() >= InnerCount()) {
    ++Outer();
    Inner() = 0;
    if (Outer() >= OuterCount()) {
      if (++pass_ > 2) return false;
      Outer() = 0;
    }
    // Each line starts on the cell of the pass's colour.
    if ((Outer() % 2 == 1 && pass_ == 1) || (Outer() % 2 == 0 && pass_ == 2)) Inner() = 1;
  }
  Place(r);
  return true;
}

void CheckerboardTransition::Place(ShortRect* r) const {
  const auto left = static_cast<int16_t>(column_ * kCell);
  const auto top = static_cast<int16_t>(row_ * kCell);
  *r = {left, top, static_cast<int16_t>(left + kCell), static_cast<int16_t>(top + kCell)};
}
