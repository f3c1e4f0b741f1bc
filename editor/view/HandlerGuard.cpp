#include "editor/view/HandlerGuard.h"

#include <exception>
#include <new>

#include "platform/MessageBox.h"

bool RunGuarded(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
    platform::ShowMessageBox("There is not enough memory to finish the work.", nullptr,
                             platform::kMbOk | platform::kMbIconError);
  } catch (const std::exception& error) {
    platform::ShowMessageBox(error.what(), nullptr, platform::kMbOk | platform::kMbIconError);
  }
  return false;
}
