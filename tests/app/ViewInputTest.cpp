#include <gtest/gtest.h>

#include "AppTesting.h"
#include "framework/docview/SDXDocFrameWindow.h"

using namespace apptest;

namespace {

class ViewInput : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = folder_ / "large.bmp";
    picture_ = MakePicture(1500, 1300, 4);
    ASSERT_TRUE(picture_ && WritePictureFile(path, *picture_, kFileFormatBmp));
    doc_ = App().OpenImagePath(PathName(path.c_str()));
    ASSERT_NE(doc_, nullptr);
    view_ = ViewOf(doc_);
    canvas_ = view_->Canvas();
    ASSERT_TRUE(PumpUntil([&] { return canvas_->GetClientSize().x > 100 && view_->Client().right > 100; }));
  }
  void TearDown() override {
    if (canvas_ && canvas_->HasCapture())
      canvas_->ReleaseMouse();
    App().CloseAllDocuments();
    Pump(20);
  }

  void Send(wxEventType type, int x, int y, bool shift, bool control) {
    wxMouseEvent event(type);
    event.SetEventObject(canvas_);
    event.m_x = x;
    event.m_y = y;
    event.m_shiftDown = shift;
    event.m_controlDown = control;
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    canvas_->GetEventHandler()->ProcessEvent(event);
  }

  void Scroll(wxEventType type, int orientation, int position = 0) {
    wxScrollWinEvent event(type, position, orientation);
    event.SetEventObject(canvas_);
    canvas_->GetEventHandler()->ProcessEvent(event);
  }

  TempFolder folder_;
  std::unique_ptr<GlobalMemoryImage> picture_;
  wxDocument* doc_ = nullptr;
  PictureView* view_ = nullptr;
  ViewCanvas* canvas_ = nullptr;
};

}  // namespace

TEST_F(ViewInput, KeyFlagsFromMouseEvents) {
  struct Case {
    bool shift, control;
    int flags;
  };
  const Case cases[] = {{false, false, 0}, {true, false, 0x400}, {false, true, 0x1000}, {true, true, 0x1400}};
  for (const Case& c : cases) {
    view_->downs.clear();
    view_->upFlags.clear();
    Send(wxEVT_LEFT_DOWN, 12, 34, c.shift, c.control);
    Send(wxEVT_LEFT_UP, 12, 34, c.shift, c.control);
    ASSERT_EQ(view_->downs.size(), 1u);
    EXPECT_EQ(view_->downs[0].keyFlags, c.flags);
    EXPECT_EQ(view_->downs[0].message, kMessageLeftDown);
    EXPECT_EQ(view_->downs[0].point, (ShortPoint{12, 34}));
    ASSERT_EQ(view_->upFlags.size(), 1u);
    EXPECT_EQ(view_->upFlags[0], c.flags);
  }
  // 16-bit points: the low 16 bits of each coordinate.
  view_->downs.clear();
  Send(wxEVT_LEFT_DOWN, 70000, -2, false, false);
  Send(wxEVT_LEFT_UP, 70000, -2, false, false);
  ASSERT_EQ(view_->downs.size(), 1u);
  EXPECT_EQ(view_->downs[0].point, (ShortPoint{static_cast<int16_t>(70000 - 65536), -2}));
}

TEST_F(ViewInput, CaptureOnlyWhenTheViewAsksAndReleasedOnButtonUp) {
  view_->wantsCapture = false;
  Send(wxEVT_LEFT_DOWN, 5, 5, false, false);
  EXPECT_FALSE(canvas_->HasCapture());
  Send(wxEVT_LEFT_UP, 5, 5, false, false);
  view_->wantsCapture = true;
  Send(wxEVT_LEFT_DOWN, 5, 5, false, false);
  EXPECT_TRUE(canvas_->HasCapture());
  Send(wxEVT_LEFT_UP, 5, 5, false, false);
  EXPECT_FALSE(canvas_->HasCapture());
}

TEST_F(ViewInput, LeaveWatchFiresOnceAndNotWhileCaptured) {
  EXPECT_FALSE(view_->IsWatchingPointer());
  Send(wxEVT_MOTION, 20, 20, false, false);
  EXPECT_TRUE(view_->IsWatchingPointer());
  struct Tick {
    bool inside, captured;
    int lefts;  // OnPointerLeft calls so far
    bool watching;
  };
  const Tick ticks[] = {
      {true, false, 0, true},    // inside: keep watching
      {false, true, 0, true},    // outside while captured: keep watching
      {false, false, 1, false},  // outside: left once
      {false, false, 1, false},  // and only once
  };
  for (const Tick& t : ticks) {
    view_->HandleWatchTick(t.inside, t.captured);
    EXPECT_EQ(view_->pointerLefts, t.lefts);
    EXPECT_EQ(view_->IsWatchingPointer(), t.watching);
  }
  // The next move inside starts the watch again.
  Send(wxEVT_MOTION, 21, 20, false, false);
  EXPECT_TRUE(view_->IsWatchingPointer());
}

// A drag can start only inside a mouse event: with the button held, the move
// that leaves the view tells the leave, not the timer.
TEST_F(ViewInput, AMoveOutWithTheButtonHeldTellsTheLeaveAtOnce) {
  const int right = view_->Client().right;
  struct Move {
    int x;
    bool buttonHeld;
    int lefts;  // OnPointerLeft calls so far
  };
  const Move moves[] = {
      {20, true, 0},          // inside
      {right + 5, false, 0},  // out without the button: the timer's turn
      {right + 5, true, 1},   // out with it: at once
      {-3, true, 2},
  };
  for (const Move& m : moves) {
    wxMouseEvent event(wxEVT_MOTION);
    event.SetEventObject(canvas_);
    event.m_x = m.x;
    event.m_y = 20;
    event.m_leftDown = m.buttonHeld;
    canvas_->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(view_->pointerLefts, m.lefts) << m.x << " " << m.buttonHeld;
  }
}

TEST_F(ViewInput, TwoViewsNeverShareATimerId) {
  const std::string path = folder_ / "second.bmp";
  ASSERT_TRUE(WritePictureFile(path, *MakePicture(20, 20, 1), kFileFormatBmp));
  wxDocument* other = App().OpenImagePath(PathName(path.c_str()));
  ASSERT_NE(other, nullptr);
  EXPECT_NE(ViewOf(other)->TimerId(), view_->TimerId());
  EXPECT_GE(view_->TimerId(), 20000);
}

TEST_F(ViewInput, ScrollRequestsMoveTheVisibleArea) {
  const int page = view_->Client().bottom;
  const int pageWidth = view_->Client().right;
  const int lastTop = 1300 - page;
  const int lastLeft = 1500 - pageWidth;
  ASSERT_GT(lastTop, 200);
  ASSERT_GT(lastLeft, 8);
  struct Step {
    wxEventType type;
    int orientation, position;
    int wantLeft, wantTop;
  };
  const Step steps[] = {
      {wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL, 0, 0, 8},
      {wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL, 0, 0, 16},
      {wxEVT_SCROLLWIN_LINEUP, wxVERTICAL, 0, 0, 8},
      {wxEVT_SCROLLWIN_PAGEDOWN, wxVERTICAL, 0, 0, std::min(8 + page, lastTop)},
      {wxEVT_SCROLLWIN_THUMBRELEASE, wxVERTICAL, 100, 0, 100},
      {wxEVT_SCROLLWIN_THUMBTRACK, wxVERTICAL, 140, 0, 140},
      {wxEVT_SCROLLWIN_BOTTOM, wxVERTICAL, 0, 0, lastTop},
      {wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL, 0, 8, lastTop},
      {wxEVT_SCROLLWIN_PAGEDOWN, wxHORIZONTAL, 0, std::min(8 + pageWidth, lastLeft), lastTop},
      {wxEVT_SCROLLWIN_BOTTOM, wxHORIZONTAL, 0, lastLeft, lastTop},
      {wxEVT_SCROLLWIN_TOP, wxVERTICAL, 0, lastLeft, 0},
  };
  for (const Step& s : steps) {
    Scroll(s.type, s.orientation, s.position);
    EXPECT_EQ(view_->Visible().left, s.wantLeft) << &s - steps;
    EXPECT_EQ(view_->Visible().top, s.wantTop) << &s - steps;
    EXPECT_EQ(view_->Visible().bottom - view_->Visible().top, page);
  }
  // The window shows the scrolled part of the picture.
  const ShortRect shown(view_->Visible().left, view_->Visible().top, static_cast<int16_t>(view_->Visible().left + 40),
                        static_cast<int16_t>(view_->Visible().top + 30));
  const std::vector<uint8_t> want = PixelsOf(*picture_, shown);
  EXPECT_TRUE(PumpUntil([&] { return Screenshot(canvas_, 40, 30) == want; }));
}
