#include "imagecore/base/AppHelpers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "platform/MessageBox.h"
#include "platform/module/ModuleStrings.h"

using imagecore::CursorDescription;
using imagecore::CursorShape;

namespace {

// Module state.
std::string caption;
void* mainWindow = nullptr;
std::array<void*, imagecore::kAppWindowSlots> appWindows{};
imagecore::WindowEnableHook windowEnableHook;
imagecore::CursorHook cursorHook;
int16_t lastCursorId = 0;

void SetAppWindowsEnabled(bool enable) {
  if (!windowEnableHook)
    return;
  if (mainWindow)
    windowEnableHook(mainWindow, enable);
  for (void* window : appWindows)
    if (window)
      windowEnableHook(window, enable);
}

// Ids that name one of the program's cursors: first..last map to cursor,
// cursor + step, ...
struct ProgramCursorRun {
  int16_t first;
  int16_t last;
  int16_t cursor;
  int16_t step;
};

constexpr ProgramCursorRun kProgramCursorRuns[] = {
    {2, 2, 102, 1},    {3, 9, 104, 1},    {11, 11, 101, 1},  {12, 20, 111, 1},
    {21, 22, 121, -1}, {24, 24, 122, 1},  {27, 27, 103, 1},  {34, 34, 135, 1},
    {36, 36, 136, 1},  {40, 43, 126, 1},  {44, 45, 131, -1}, {46, 48, 132, 1},
    {49, 49, 144, 1},  {66, 72, 137, 1},  {73, 82, 146, 1},  {83, 83, 880, 1},
};

// The program cursors among the program's resources.
constexpr int16_t kHeldCursors[] = {101, 102, 103, 108, 109, 116, 121,
                                    129, 131, 132, 133, 146, 880};

bool IsHeld(int16_t cursor) {
  return std::find(std::begin(kHeldCursors), std::end(kHeldCursors), cursor) !=
         std::end(kHeldCursors);
}

// The program cursor an id names, or 0.
int16_t ProgramCursorFor(int16_t id) {
  for (const ProgramCursorRun& run : kProgramCursorRuns)
    if (run.first <= id && id <= run.last)
      return static_cast<int16_t>(run.cursor + (id - run.first) * run.step);
  return 0;
}

struct SystemCursorId {
  int16_t id;
  CursorShape shape;
};

// Size-all (35) is the system's: GetWin32Platform answers 2.
constexpr SystemCursorId kSystemCursors[] = {
    {1, CursorShape::Wait},      {10, CursorShape::Cross},   {23, CursorShape::IBeam},
    {30, CursorShape::SizeNeSw}, {31, CursorShape::SizeNS},  {32, CursorShape::SizeNwSe},
    {33, CursorShape::SizeWE},   {35, CursorShape::SizeAll},
};

// The system cursor an id names; the arrow for every id without one.
CursorDescription SystemCursorFor(int16_t id) {
  for (const SystemCursorId& entry : kSystemCursors)
    if (entry.id == id)
      return {entry.shape};
  return {CursorShape::Arrow};
}

}  // namespace

void ShowErrorBox(int16_t messageCode, int16_t errorCode) {
  char text[514];
  const int length = LoadAppString(static_cast<unsigned>(-messageCode), text, 256);
  std::snprintf(text + length, sizeof text - length, " (%d)", errorCode);
  DisableAppWindows();
  platform::ShowMessageBox(text, caption.c_str(), platform::kMbOk, mainWindow);
  EnableAppWindows();
}

int ShowMessage(const char* text) {
  return platform::ShowMessageBox(text, caption.c_str(), platform::kMbOk);
}

int LoadAppString(unsigned id, char* buffer, int size) {
  return platform::ModuleStrings().Load(id, buffer, size);
}

const char* GetAppCaption() { return caption.c_str(); }

void* GetMainWindowHandle() { return mainWindow; }

void EnableAppWindows() { SetAppWindowsEnabled(true); }

void DisableAppWindows() { SetAppWindowsEnabled(false); }

int GetWin32Platform() { return 2; }

int HasExplorerDialogs() { return 1; }

int16_t SetAppCursor(int16_t id) {
  const bool changed = id != lastCursorId;
  if (cursorHook)
    cursorHook(imagecore::CursorForId(id), changed);
  const int16_t previous = lastCursorId;
  lastCursorId = id;
  return previous;
}

namespace imagecore {

void SetAppCaption(const char* text) { caption = text ? text : ""; }

void SetMainWindowHandle(void* window) { mainWindow = window; }

void SetAppWindow(int slot, void* window) {
  if (slot >= 0 && slot < kAppWindowSlots)
    appWindows[static_cast<size_t>(slot)] = window;
}

void SetWindowEnableHook(WindowEnableHook hook) { windowEnableHook = std::move(hook); }

void SetCursorHook(CursorHook hook) { cursorHook = std::move(hook); }

CursorDescription CursorForId(int16_t id) {
  const int16_t cursor = ProgramCursorFor(id);
  if (cursor == 0)
    return SystemCursorFor(id);
  if (IsHeld(cursor))
    return {CursorShape::Program, cursor};
  if (id == 49)
    return {CursorShape::Program, 108};
  return {CursorShape::Arrow};
}

}  // namespace imagecore
