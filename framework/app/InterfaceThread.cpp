#include "framework/app/InterfaceThread.h"

#include <wx/app.h>

namespace framework {

void ScheduleOnInterfaceThread(std::function<void()> work) {
  if (wxTheApp)
    wxTheApp->CallAfter(std::move(work));
}

void WakeInterfaceThread() { wxWakeUpIdle(); }

}  // namespace framework
