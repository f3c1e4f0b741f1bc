#pragma once
// Centres a dialog over its owner (over the screen when it has none).

class wxWindow;

// Null does nothing.
void CenterWindowHandle(wxWindow* window);
