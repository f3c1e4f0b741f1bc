#pragma once
// Plain helpers between the image library and the desktop: error and note
// boxes, application strings, the caption, the application's windows, the
// system version answers and the cursor for each tool or view state.
// Module state used from the interface thread only.

#include <cstdint>
#include <functional>

// Shows the string-table text of entry -messageCode (at most 255 characters;
// empty when missing) followed by " (errorCode)" in an OK box titled with the
// caption and owned by the main window; the application's windows are
// disabled while it shows. Both codes are negative, usually the same value.
void ShowErrorBox(int16_t messageCode, int16_t errorCode);

// An OK box titled with the caption, owned by whatever window the box layer
// finds focused. Answers the box's result.
int ShowMessage(const char* text);

// The string-table text for the id, cut to the buffer; its length, 0 when missing.
int LoadAppString(unsigned id, char* buffer, int size);

// The caption text; empty until the application sets one.
const char* GetAppCaption();

// The main window as the windowing layer's opaque handle, or null.
void* GetMainWindowHandle();

// Enable or disable the main window and every window of the table through
// the window hook; null windows are skipped, and without a hook nothing happens.
void EnableAppWindows();
void DisableAppWindows();

// The system family: 2, as the NT family answers.
int GetWin32Platform();
// 1: the file dialogs take the newer explorer style.
int HasExplorerDialogs();

// Shows the cursor for a tool or view state through the cursor hook and
// answers the id set before. The hook is told to show it at once only when
// the id differs from the last one.
int16_t SetAppCursor(int16_t id);

namespace imagecore {

void SetAppCaption(const char* caption);
void SetMainWindowHandle(void* window);

// The table of further application windows.
inline constexpr int kAppWindowSlots = 30;
// Puts a window (or null) in a slot; slots outside the table are ignored.
void SetAppWindow(int slot, void* window);

// Installed by the framework: enables or disables one window.
using WindowEnableHook = std::function<void(void* window, bool enable)>;
void SetWindowEnableHook(WindowEnableHook hook);

enum class CursorShape {
  Arrow,
  Wait,
  Cross,
  IBeam,
  SizeNeSw,
  SizeNS,
  SizeNwSe,
  SizeWE,
  SizeAll,
  Program,  // one of the program's own cursors, by number
};

struct CursorDescription {
  CursorShape shape = CursorShape::Arrow;
  int16_t programCursor = 0;  // with CursorShape::Program
  bool operator==(const CursorDescription&) const = default;
};

// The cursor for a tool or view state. Ids that name no cursor, or a program
// cursor the program does not hold, give the arrow.
CursorDescription CursorForId(int16_t id);

// Installed by the framework: shows the cursor; showNow asks that the system
// show it at once rather than at the next pointer move.
using CursorHook = std::function<void(const CursorDescription& cursor, bool showNow)>;
void SetCursorHook(CursorHook hook);

}  // namespace imagecore
