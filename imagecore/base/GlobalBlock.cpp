#include "imagecore/base/GlobalBlock.h"

GlobalBlock::~GlobalBlock() {
  if (handle) {
    platform::GlobalUnlock(handle);
    platform::GlobalFree(handle);
  }
}
