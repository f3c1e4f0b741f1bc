#pragma once
// A drag that rests on a page's tab brings that page up after a moment, so
// that files can be carried from one page to another. The toolkit's own tabs
// do this only where no drop target of ours covers them.

#include <wx/gdicmn.h>
#include <wx/timer.h>

class wxBookCtrlBase;

class TabDragSwitch {
 public:
  // How long a drag rests on a tab before its page comes up.
  static constexpr int kRestMs = 500;

  explicit TabDragSwitch(wxBookCtrlBase& pages);

  // The drag is at the point (the pages' client coordinates).
  void Over(wxPoint point);
  // The drag left the pages or dropped.
  void Stop();

 private:
  wxBookCtrlBase& pages_;
  wxTimer timer_;
  int tab_;  // the tab the drag rests on, or wxNOT_FOUND
};
