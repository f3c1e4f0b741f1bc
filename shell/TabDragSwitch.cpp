#include "shell/TabDragSwitch.h"

#include <wx/bookctrl.h>

TabDragSwitch::TabDragSwitch(wxBookCtrlBase& pages) : pages_(pages), tab_(wxNOT_FOUND) {
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (tab_ != wxNOT_FOUND && static_cast<size_t>(tab_) < pages_.GetPageCount())
      pages_.SetSelection(static_cast<size_t>(tab_));
  });
}

void TabDragSwitch::Over(wxPoint point) {
  const int tab = pages_.HitTest(point);
  if (tab == tab_)
    return;
  tab_ = tab;
  timer_.Stop();
  if (tab != wxNOT_FOUND && tab != pages_.GetSelection())
    timer_.StartOnce(kRestMs);
}

void TabDragSwitch::Stop() {
  tab_ = wxNOT_FOUND;
  timer_.Stop();
}
