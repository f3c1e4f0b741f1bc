#pragma once
// The ellipse inscribed in a rectangle as a closed polygon for the mask
// renderer: from the top centre down the left side, across the bottom and up
// the right side, one point where a row's inset from the left edge changes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/drawing/ShortPoint.h"
#include "imagecore/base/ShortRect.h"

inline constexpr size_t kMaxEllipsePoints = 8192;

// The rectangle's right and bottom are the ellipse's last column and row.
std::vector<ShortPoint> EllipsePolygon(const ShortRect& rect);
