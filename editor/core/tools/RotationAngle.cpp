#include "editor/core/tools/RotationAngle.h"

#include <cmath>

int16_t AngleAbout(ShortPoint pivot, ShortPoint q) {
  const auto dx = static_cast<int16_t>(q.x - pivot.x);
  const auto dy = static_cast<int16_t>(q.y - pivot.y);
  if (dy == 0)
    return dx >= 0 ? 0 : -1800;
  if (dx == 0)
    return dy < 0 ? -2700 : -900;
  constexpr double kTenthsPerRadian = 572.9582790879778;
  const auto t = static_cast<int32_t>(std::atan(double(dy) / dx) * kTenthsPerRadian);
  if (dx > 0 && dy > 0)
    return static_cast<int16_t>(-t);
  if (dx < 0)
    return static_cast<int16_t>(-(t + 1800));
  return static_cast<int16_t>(-(t + 3600));
}

int16_t FoldAngle(int32_t angle) {
  if (angle >= 3600)
    angle -= 3600;
  else if (angle <= -3600)
    angle += 3600;
  return static_cast<int16_t>(angle);
}
