#pragma once
// A line of text shortened with an ellipsis until it fits a width.

#include <cstdint>
#include <string>

#include "framework/drawing/DeviceContext.h"

namespace framework {

// Cuts `text` a character at a time and ends it with an ellipsis until it is
// at most `width` wide in `font` (at worst the ellipsis alone); false when
// the font cannot be measured.
bool FitTextToWidth(DeviceContext& dc, const FontSpec& font, std::string& text, int32_t width);

}  // namespace framework
