#include "framework/drawing/CenterWindowHandle.h"

#include <wx/window.h>

void CenterWindowHandle(wxWindow* window) {
  if (window)
    window->CentreOnParent(wxBOTH);
}
