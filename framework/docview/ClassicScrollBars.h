#pragma once
// Scroll bars beside a window's client area in place of GTK's overlay
// indicators, which fade in and out by redrawing the whole window at every
// frame: a view that draws all of its area itself pays a full redraw each time.

class wxWindow;

namespace framework {

// Gives a window made with scroll bars the classic ones, which take their
// width from the client area. False where the toolkit has no such choice.
bool UseClassicScrollBars(wxWindow& window);

}  // namespace framework
