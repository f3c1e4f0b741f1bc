// The slide show's full-screen window under the virtual X server: the first
// slide on the screen at the first tick, the next after the Right key, and
// Esc ending the show; the keys are typed through the X server.
#include <wx/display.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SheetTesting.h"
#include "browser/SlideShowFrame.h"
#include "browser/SlideShowWindow.h"
#include "browser/core/BrowserCoreTesting.h"
#include "browser/core/SlideShow.h"

// Last: the X headers define names the others use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using browser_test::PaintedFile;

// Runs the steps one after the other from the show's own event loop, each
// once its condition holds; a watchdog ends the show when a step waits too long.
class ScriptedUser : public wxTimer {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  ScriptedUser(browser::SlideShow& show, std::vector<Step> steps) : show_(show), steps_(std::move(steps)) {
    Start(20);
  }
  void Notify() override {
    waited_ += 20;
    if (waited_ > 10'000) {
      timedOut = true;
      Stop();
      if (auto* frame = Frame())
        frame->Close();
      return;
    }
    if (next_ < steps_.size() && steps_[next_].ready()) {
      steps_[next_].act();
      ++next_;
      waited_ = 0;
    }
    if (next_ == steps_.size())
      Stop();
  }
  static browser::SlideShowFrame* Frame() {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* frame = dynamic_cast<browser::SlideShowFrame*>(window); frame && frame->IsShown())
        return frame;
    return nullptr;
  }

  bool timedOut = false;

 private:
  browser::SlideShow& show_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int waited_ = 0;
};

// A key typed on the X server's keyboard, through its test extension.
void Type(const char* key) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XCloseDisplay(display);
}

// The grey value at the point of the screen, or -1 when it is not grey.
int GreyAt(const std::vector<uint8_t>& rows, int width, int x, int y) {
  const uint8_t* pixel = &rows[(static_cast<size_t>(y) * width + x) * 3];
  return pixel[0] == pixel[1] && pixel[1] == pixel[2] ? pixel[0] : -1;
}

TEST(SlideShowWindow, ShowsTheSlidesFullScreenAndEndsOnEsc) {
  browser::SlideShow show;
  PaintedFile wide(600, 200, 200);
  PaintedFile tall(100, 500, 90);
  ASSERT_EQ(show.AddSlide(&wide), kStatusOk);
  ASSERT_EQ(show.AddSlide(&tall), kStatusOk);
  ASSERT_EQ(show.SetOptions(false, 0, kTransitionWipeDown), kStatusOk);

  const wxRect screen = wxDisplay(0u).GetGeometry();
  const int cx = screen.width / 2;
  const int cy = screen.height / 2;
  std::vector<uint8_t> first, second;
  auto shot = [&] { return screentest::Screenshot(ScriptedUser::Frame(), screen.width, screen.height); };
  ScriptedUser user(show, {
      {[&] { return show.Current() == 0 && ScriptedUser::Frame(); },
       [&] {
         screentest::Pump(100);
         first = shot();
         Type("Right");
       }},
      {[&] { return show.Current() == 1; },
       [&] {
         screentest::Pump(100);
         second = shot();
         Type("Escape");
       }},
  });
  EXPECT_EQ(browser::RunSlideShow(show), kStatusOk);
  EXPECT_FALSE(user.timedOut);
  EXPECT_FALSE(show.Running());
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);

  ASSERT_EQ(first.size(), static_cast<size_t>(screen.width) * screen.height * 3);
  // The wide picture centred on black.
  EXPECT_EQ(GreyAt(first, screen.width, cx, cy), 200);
  EXPECT_EQ(GreyAt(first, screen.width, cx - 299, cy - 99), 200);
  EXPECT_EQ(GreyAt(first, screen.width, cx - 301, cy), 0);
  EXPECT_EQ(GreyAt(first, screen.width, cx, cy - 102), 0);
  EXPECT_EQ(GreyAt(first, screen.width, 0, 0), 0);
  // The tall one, the rest of the wide one's area filled with black.
  ASSERT_EQ(second.size(), first.size());
  EXPECT_EQ(GreyAt(second, screen.width, cx, cy), 90);
  EXPECT_EQ(GreyAt(second, screen.width, cx, cy - 249), 90);
  EXPECT_EQ(GreyAt(second, screen.width, cx - 100, cy), 0);
  EXPECT_EQ(GreyAt(second, screen.width, cx + 280, cy + 90), 0);
  screentest::Pump(50);
  EXPECT_EQ(ScriptedUser::Frame(), nullptr);
}

}  // namespace
