#pragma once
// The command numbers that choose the image window's tools.

#include <cstdint>

namespace tools {

inline constexpr int32_t kRectangleSelection = 33421;
inline constexpr int32_t kCircleSelection = 33422;
inline constexpr int32_t kLassoSelection = 33423;
inline constexpr int32_t kPolygonSelection = 33424;
inline constexpr int32_t kMagicWand = 33425;
inline constexpr int32_t kFreeRotate = 33526;
inline constexpr int32_t kText = 33551;
inline constexpr int32_t kPan = 33552;

}  // namespace tools
