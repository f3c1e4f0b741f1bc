#include "framework/hooks/PicturePropertiesHook.h"

#include <utility>

namespace {

PicturePropertiesWindow& Installed() {
  static PicturePropertiesWindow window;
  return window;
}

}  // namespace

void SetPicturePropertiesWindow(PicturePropertiesWindow window) { Installed() = std::move(window); }

bool HasPicturePropertiesWindow() { return static_cast<bool>(Installed()); }

bool ShowPicturePropertiesWindow(PictureProperties& values, bool commentReadOnly) {
  return Installed() && Installed()(values, commentReadOnly);
}
