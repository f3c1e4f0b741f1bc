#include "framework/docview/ClassicScrollBars.h"

#include <dlfcn.h>

#include <wx/window.h>

namespace framework {

namespace {

// A routine of the toolkit already loaded into the process, or null.
template <typename Routine>
Routine Loaded(const char* name) {
  return reinterpret_cast<Routine>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

bool UseClassicScrollBars(wxWindow& window) {
  using TypeOf = unsigned long (*)();
  using InstanceIs = int (*)(void*, unsigned long);
  using SetOverlay = void (*)(void*, int);
  const auto scrolledWindowType = Loaded<TypeOf>("gtk_scrolled_window_get_type");
  const auto instanceIs = Loaded<InstanceIs>("g_type_check_instance_is_a");
  const auto setOverlay = Loaded<SetOverlay>("gtk_scrolled_window_set_overlay_scrolling");
  // A window made with scroll bars is a GtkScrolledWindow around its client area.
  void* widget = window.GetHandle();
  if (!scrolledWindowType || !instanceIs || !setOverlay || !widget || !instanceIs(widget, scrolledWindowType()))
    return false;
  setOverlay(widget, 0);
  return true;
}

}  // namespace framework
