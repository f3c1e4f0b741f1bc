/*
 * Draws a button by hand and reports clicks on it as ordinary button commands. The owner sets the
 * state through SetState, which repaints, and Draw picks the edge colours and the icon variant
 * from it. A click does not change the state here: the parent that receives the command decides
 * which button is pushed.
 */
#include "catalogmanager/gui/ServerIconButton.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "catalogmanager/CTypedCatalogHelper.h"

ServerIconButton::ServerIconButton(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                   CTypedCatalogHelper* server)
    : wxWindow(parent, id, position, wxSize(kSize, kSize), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      server_(server) {
  // The system then leaves the background alone, so Draw has to cover the whole client area
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &ServerIconButton::OnPaint, this);
  Bind(wxEVT_LEFT_UP, &ServerIconButton::OnLeftUp, this);
}

void ServerIconButton::SetState(int state) {
  // Repaints only on a real change, so the owner can set all its buttons after each click.
  if (state != state_) {
    state_ = state;
    Refresh();
  }
}

void ServerIconButton::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  const int right = size.x - 1;
  const int bottom = size.y - 1;
  const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  const wxColour& topLeft = state_ == kNormal ? light : dark;
  const wxColour& bottomRight = state_ == kNormal ? dark : light;
  // Without a pen, a rectangle fills exactly its width and height. At 92 x 92 the light edges stop
  // at 90, the dark ones take column and row 91, and the face fills the 90 x 90 pixels between.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(topLeft));
  dc.DrawRectangle(0, 0, right, 1);
  dc.DrawRectangle(0, 0, 1, bottom);
  dc.SetBrush(wxBrush(bottomRight));
  dc.DrawRectangle(right, 0, 1, bottom + 1);
  dc.DrawRectangle(0, bottom, right + 1, 1);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(1, 1, right - 1, bottom - 1);
  if (server_)
    server_->DrawServerIcon(static_cast<wxDC*>(&dc), state_ == kPushed ? 1 : 0);
}

void ServerIconButton::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  Draw(dc);
}

void ServerIconButton::OnLeftUp(wxMouseEvent& event) {
  event.Skip();
  // Letting go of the mouse outside the button is not a click.
  if (!GetClientRect().Contains(event.GetPosition()))
    return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  // The command travels up to the parent, which tells the buttons apart by id.
  ProcessWindowEvent(click);
}
