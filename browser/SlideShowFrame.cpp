#include "browser/SlideShowFrame.h"

#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/time.h>

#include <algorithm>

#include "browser/core/SlideShow.h"
#include "framework/drawing/WxDeviceContext.h"

namespace browser {

namespace {

// The drawn steps are shown at most this often (milliseconds), so a
// dissolve of thousands of cells is not slowed by as many screen updates.
constexpr int kShowEveryMilliseconds = 15;

enum class Move { kNone, kNext, kPrevious, kFirst, kLast, kEnd };

Move MoveOfKey(int key) {
  switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
    case WXK_PAGEDOWN:
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_NUMPAD2:
    case WXK_NUMPAD3:
    case WXK_NUMPAD6:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_RIGHT:
      return Move::kNext;
    case WXK_PAGEUP:
    case WXK_LEFT:
    case WXK_UP:
    case WXK_NUMPAD4:
    case WXK_NUMPAD8:
    case WXK_NUMPAD9:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_PAGEUP:
      return Move::kPrevious;
    case WXK_END:
    case WXK_NUMPAD1:
    case WXK_NUMPAD_END:
      return Move::kLast;
    case WXK_HOME:
    case WXK_NUMPAD7:
    case WXK_NUMPAD_HOME:
      return Move::kFirst;
    case WXK_ESCAPE:
      return Move::kEnd;
    default:
      return Move::kNone;
  }
}

framework::DeviceRect DeviceRectOf(const ShortRect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

SlideShowFrame::SlideShowFrame(SlideShow& show, const wxRect& screen, wxEventLoopBase& loop)
    : wxFrame(nullptr, wxID_ANY, wxString(), screen.GetPosition(), screen.GetSize(),
              wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR),
      show_(show),
      loop_(loop),
      timer_(this) {
  // The window covers the screen, so every click reaches it without
  // capturing the mouse; a capture under GTK would take the keys away.
  canvas_ = new wxWindow(this, wxID_ANY, wxPoint(0, 0), screen.GetSize(), wxWANTS_CHARS | wxBORDER_NONE);
  canvas_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  surface_.Resize(screen.width, screen.height);
  const uint32_t colour = show.BackgroundColour();
  const ShortRect all(0, 0, static_cast<int16_t>(screen.width), static_cast<int16_t>(screen.height));
  FillBackground(all, colour);
  canvas_->SetCursor(wxCursor(wxCURSOR_BLANK));
  canvas_->Bind(wxEVT_PAINT, &SlideShowFrame::OnPaint, this);
  Bind(wxEVT_TIMER, &SlideShowFrame::OnTimer, this);
  Bind(wxEVT_CHAR_HOOK, &SlideShowFrame::OnKey, this);
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN})
    canvas_->Bind(type, &SlideShowFrame::OnMouse, this);
  Bind(wxEVT_CLOSE_WINDOW, &SlideShowFrame::OnClose, this);
}

SlideShowFrame::~SlideShowFrame() { timer_.Stop(); }

bool SlideShowFrame::Start() {
  const wxSize size = canvas_->GetClientSize();
  if (!show_.Start(static_cast<int16_t>(size.x), static_cast<int16_t>(size.y), *this))
    return false;
  Raise();
  canvas_->SetFocus();
  timer_.Start(static_cast<int>(kSlideTickMilliseconds));
  return true;
}

void SlideShowFrame::FillBackground(const ShortRect& rect, uint32_t colour) {
  const framework::DeviceColour fill{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                     static_cast<uint8_t>(colour >> 16)};
  surface_.DrawRectangle(DeviceRectOf(rect), framework::DevicePen{},
                         framework::DeviceBrush{.kind = framework::BrushKind::kSolid, .colour = fill},
                         framework::RasterMode::kCopy);
  AddDrawn(rect);
}

void SlideShowFrame::DrawPicture(Image& picture, const ShortRect& source, const ShortRect& destination) {
  display_.Draw(&surface_, destination, picture, source, nullptr);
  AddDrawn(destination);
}

void SlideShowFrame::AddDrawn(const ShortRect& rect) {
  const framework::DeviceRect area = DeviceRectOf(rect);
  drawn_ = drawn_.IsEmpty() ? area
                            : framework::DeviceRect{std::min(drawn_.left, area.left), std::min(drawn_.top, area.top),
                                                    std::max(drawn_.right, area.right),
                                                    std::max(drawn_.bottom, area.bottom)};
}

void SlideShowFrame::StepDrawn() {
  const wxLongLong now = wxGetLocalTimeMillis();
  if (now - lastShown_ >= kShowEveryMilliseconds)
    ShowDrawn();
}

void SlideShowFrame::SlideDrawn() { ShowDrawn(); }

void SlideShowFrame::ShowDrawn() {
  lastShown_ = wxGetLocalTimeMillis();
  if (drawn_.IsEmpty() || !IsShown())
    return;
  canvas_->RefreshRect(wxRect(drawn_.left, drawn_.top, drawn_.Width(), drawn_.Height()), false);
  drawn_ = {};
  canvas_->Update();
}

void SlideShowFrame::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(canvas_);
  const wxRect box = canvas_->GetUpdateRegion().GetBox();
  framework::WxDeviceContext window(dc);
  surface_.CopyTo(window, {box.x, box.y, box.GetRight() + 1, box.GetBottom() + 1});
}

void SlideShowFrame::OnTimer(wxTimerEvent&) {
  show_.Tick();
  EndWhenStopped();
}

void SlideShowFrame::OnKey(wxKeyEvent& event) {
  if (!show_.Running())
    return;
  switch (MoveOfKey(event.GetKeyCode())) {
    case Move::kNext: show_.Next(); break;
    case Move::kPrevious: show_.Previous(); break;
    case Move::kFirst: show_.First(); break;
    case Move::kLast: show_.Last(); break;
    case Move::kEnd: show_.Stop(); break;
    case Move::kNone: return;
  }
  EndWhenStopped();
}

void SlideShowFrame::OnMouse(wxMouseEvent& event) {
  if (!show_.Running())
    return;
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN)
    show_.Next();
  else if (type == wxEVT_RIGHT_DOWN)
    show_.Previous();
  else
    show_.Stop();
  EndWhenStopped();
}

void SlideShowFrame::OnClose(wxCloseEvent&) {
  show_.Stop();
  EndWhenStopped();
}

void SlideShowFrame::EndWhenStopped() {
  if (show_.Running())
    return;
  timer_.Stop();
  loop_.ScheduleExit();
}

}  // namespace browser
