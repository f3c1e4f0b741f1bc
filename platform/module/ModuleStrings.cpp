#include "platform/module/ModuleStrings.h"

namespace platform {

StringTable& ModuleStrings() {
  static StringTable table;
  return table;
}

}  // namespace platform
