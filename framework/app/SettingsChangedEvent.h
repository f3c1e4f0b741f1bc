#pragma once
// The one notice that options changed: sent to every window inside the
// main window (sheets, tables, trees, image views), never passed up to a
// parent. GetInt() is the notice (1274 display, 1275 details, 1276 download,
// 1277 wallpaper, 1278 slideshow, 1279 JPEG), GetExtraLong() its argument.

#include <wx/event.h>

class wxWindow;

wxDECLARE_EVENT(EVT_SETTINGS_CHANGED, wxCommandEvent);

namespace framework {

// Sends the notice to every descendant of `top`, depth first; not to `top`.
void SendSettingsChanged(wxWindow& top, int notice, long argument);

}  // namespace framework
