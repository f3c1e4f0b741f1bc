#pragma once
// The system colours the sheets draw with, as device colours.

#include <wx/settings.h>

#include "framework/drawing/DeviceContext.h"

namespace browser {

inline framework::DeviceColour SystemColour(wxSystemColour which) {
  const wxColour colour = wxSystemSettings::GetColour(which);
  return {colour.Red(), colour.Green(), colour.Blue()};
}

// Fills the rectangle with the colour, no outline.
inline void FillRect(framework::DeviceContext& surface, const framework::DeviceRect& rect,
                     framework::DeviceColour colour) {
  surface.DrawRectangle(rect, {0, colour}, {framework::BrushKind::kSolid, colour}, framework::RasterMode::kCopy);
}

inline framework::DeviceRect DeviceRectOf(const ShortRect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace browser
