#pragma once
// The cursors of the image window's tools, by their numbers: our own
// drawings, but for the system's arrow and cross.

#include <wx/cursor.h>

enum ToolCursorId : int {
  kCursorArrow = 0,
  kCursorZoomIn = 2,
  kCursorMove = 7,  // pan and a selection's move
  kCursorLasso = 8,
  kCursorCross = 10,
  kCursorWand = 11,
  kCursorRotate = 17,
  kCursorZoomOut = 27,
  kCursorHandle = 46,
  kCursorSelect = 73,
  kCursorCopy = 83,  // a selection's move with Ctrl
};

// Made once each; an unknown number gives the arrow.
const wxCursor& ToolCursor(int cursorId);
