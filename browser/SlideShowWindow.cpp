#include "browser/SlideShowWindow.h"

#include <wx/display.h>
#include <wx/evtloop.h>

#include "browser/SlideShowFrame.h"
#include "browser/core/SlideShow.h"

namespace browser {

ImageStatus RunSlideShow(SlideShow& show) {
  if (show.SlideCount() == 0)
    return kStatusBadArgument;
  const wxRect screen = wxDisplay(0u).GetGeometry();
  wxGUIEventLoop loop;
  auto* frame = new SlideShowFrame(show, screen, loop);
  frame->Show();
  if (frame->Start())
    loop.Run();
  show.Stop();
  frame->Destroy();
  return kStatusOk;
}

}  // namespace browser
