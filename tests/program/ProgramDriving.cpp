#include "ProgramDriving.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "RunTool.h"

namespace drive {

namespace {

void Settle(Display* display) {
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void Button(Display* display, bool down) {
  XTestFakeButtonEvent(display, 1, down, CurrentTime);
  XFlush(display);
}

KeyCode CodeOf(Display* display, const std::string& name) {
  const KeySym symbol = XStringToKeysym(name.c_str());
  return symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
}

}  // namespace

Picture PictureFromPng(const std::string& png, int x, int y, int width, int height) {
  std::string bytes;
  std::ostringstream command;
  command << "/usr/bin/convert '" << png << "' -crop " << width << "x" << height << "+" << x << "+" << y
          << " +repage -depth 8 rgba:-";
  Picture picture{width, height, {}};
  if (RunTool(command.str(), &bytes, Streams::kOutputOnly) && bytes.size() == size_t(width) * height * 4)
    picture.rgba.assign(bytes.begin(), bytes.end());
  return picture;
}

std::optional<std::pair<int, int>> Find(const shelltest::WindowImage& shot, const Picture& picture) {
  if (picture.rgba.empty())
    return std::nullopt;
  for (int top = 0; top + picture.height <= shot.height; ++top)
    for (int left = 0; left + picture.width <= shot.width; ++left) {
      bool same = true;
      for (int y = 0; y < picture.height && same; ++y)
        for (int x = 0; x < picture.width && same; ++x) {
          const uint8_t* want = &picture.rgba[(size_t(y) * picture.width + x) * 4];
          const uint8_t* shown = shot.At(left + x, top + y);
          same = want[3] < 255 || (want[0] == shown[0] && want[1] == shown[1] && want[2] == shown[2]);
        }
      if (same)
        return std::pair{left, top};
    }
  return std::nullopt;
}

void MoveTo(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  Settle(display);
}

void FocusWindowAt(Display* display, int x, int y) {
  MoveTo(display, x, y);
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
  if (child) {
    XSetInputFocus(display, child, RevertToParent, CurrentTime);
    Settle(display);
  }
}

bool FocusWindowTitled(Display* display, const char* title, int ms) {
  const Window window = shelltest::WaitForWindow(display, title, ms);
  if (!window)
    return false;
  // The toolkit takes the keyboard once the window is drawn.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  Settle(display);
  return true;
}

void Click(Display* display, int x, int y) {
  MoveTo(display, x, y);
  Button(display, true);
  Button(display, false);
  Settle(display);
}

void DoubleClick(Display* display, int x, int y) {
  MoveTo(display, x, y);
  for (int i = 0; i < 2; ++i) {
    Button(display, true);
    Button(display, false);
  }
  Settle(display);
}

void Press(Display* display, const std::string& keys) {
  std::vector<KeyCode> held;
  std::stringstream words(keys);
  for (std::string word; std::getline(words, word, '+');) {
    if (word == "ctrl")
      word = "Control_L";
    else if (word == "alt")
      word = "Alt_L";
    else if (word == "shift")
      word = "Shift_L";
    if (const KeyCode code = CodeOf(display, word))
      held.push_back(code);
  }
  for (const KeyCode code : held)
    XTestFakeKeyEvent(display, code, True, CurrentTime);
  for (auto code = held.rbegin(); code != held.rend(); ++code)
    XTestFakeKeyEvent(display, *code, False, CurrentTime);
  Settle(display);
}

void Type(Display* display, const std::string& text) {
  for (const char c : text) {
    const KeySym symbol = c == '/' ? XK_slash : c == '.' ? XK_period : c == '-' ? XK_minus : c == '_' ? XK_underscore
                          : c == ' ' ? XK_space : static_cast<KeySym>(c);
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (!code)
      continue;
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted)
      XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted)
      XTestFakeKeyEvent(display, shift, False, CurrentTime);
    // The toolkit completes names as they are typed; it keeps up at this pace.
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Settle(display);
}

void KeepShot(const shelltest::WindowImage& shot, const std::string& name) {
  std::filesystem::create_directories(SCREENSHOT_FOLDER);
  const std::string raw = std::string(SCREENSHOT_FOLDER) + "/" + name + ".rgb";
  std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(shot.rgb.data()),
                                              static_cast<std::streamsize>(shot.rgb.size()));
  std::ostringstream command;
  command << "/usr/bin/convert -size " << shot.width << "x" << shot.height << " -depth 8 rgb:'" << raw << "' '"
          << SCREENSHOT_FOLDER << "/" << name << ".png'";
  RunTool(command.str());
  std::filesystem::remove(raw);
}

}  // namespace drive
