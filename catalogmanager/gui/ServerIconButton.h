#pragma once
// A chooser button: a 92 x 92 square drawn raised, or sunk while pushed, over
// which the server's plug-in draws its icon. A click sends a button command
// with the button's id.

#include <wx/window.h>

class CTypedCatalogHelper;

class ServerIconButton : public wxWindow {
 public:
  static constexpr int kSize = 92;
  static constexpr int kNormal = 0;
  static constexpr int kPushed = 1;

  // `server` is borrowed; null draws an empty face.
  ServerIconButton(wxWindow* parent, wxWindowID id, const wxPoint& position, CTypedCatalogHelper* server);

  int State() const { return state_; }
  void SetState(int state);

  // What the paint handler draws: the edges, the face, then the server's icon
  // through its DrawServerIcon on `dc`.
  void Draw(wxDC& dc);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  CTypedCatalogHelper* server_;
  int state_ = kNormal;
};
