#include "framework/app/SettingsChangedEvent.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_SETTINGS_CHANGED, wxCommandEvent);

namespace framework {

void SendSettingsChanged(wxWindow& top, int notice, long argument) {
  // A handler may close a window; the list is copied first.
  const wxWindowList children = top.GetChildren();
  for (wxWindow* child : children) {
    wxCommandEvent event(EVT_SETTINGS_CHANGED, child->GetId());
    event.SetEventObject(child);
    event.SetInt(notice);
    event.SetExtraLong(argument);
    event.StopPropagation();
    child->GetEventHandler()->ProcessEvent(event);
    SendSettingsChanged(*child, notice, argument);
  }
}

}  // namespace framework
