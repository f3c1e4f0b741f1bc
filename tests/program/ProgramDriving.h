#pragma once
// Driving the program as a person does: the pointer and the keys through
// the X server's test extension, pictures found on the screen, and each
// step's screenshot kept as a PNG file.

#include <optional>
#include <string>
#include <vector>

#include "../shell/ShellTesting.h"

namespace drive {

// A small picture to find on the screen; pixels with alpha below 255 do not count.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The picture of `width` x `height` at (x, y) of a PNG file.
Picture PictureFromPng(const std::string& png, int x, int y, int width, int height);
// Where the picture shows whole in the shot (its top-left corner, in the
// shot); nullopt when it does not.
std::optional<std::pair<int, int>> Find(const shelltest::WindowImage& shot, const Picture& picture);

void MoveTo(Display* display, int x, int y);
// Gives the keyboard to the window at (x, y), as a window manager does when
// the user picks a window (the virtual X server runs none).
void FocusWindowAt(Display* display, int x, int y);
// Gives the keyboard to the window titled `title` once it shows; false
// when none came within `ms`.
bool FocusWindowTitled(Display* display, const char* title, int ms);
void Click(Display* display, int x, int y);
void DoubleClick(Display* display, int x, int y);
// One key with modifiers, as "ctrl+s", "Return", "alt+f".
void Press(Display* display, const std::string& keys);
void Type(Display* display, const std::string& text);

// Writes the shot as `name`.png into the test's screenshot folder.
void KeepShot(const shelltest::WindowImage& shot, const std::string& name);

}  // namespace drive
