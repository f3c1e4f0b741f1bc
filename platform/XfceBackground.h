#pragma once
// The Xfce desktop's background, set through its settings service (xfconf)
// on the session bus.

#include <string>

#include "platform/BackgroundPlacement.h"

namespace platform {

class SessionBus;

constexpr char kXfconfService[] = "org.xfce.Xfconf";

// Sets the picture at `path` with the placement on every backdrop (each
// monitor's workspaces) the desktop keeps; true when one took it at least.
// Nothing happens when xfconf is not on the bus.
bool SetXfceBackground(const SessionBus& bus, const std::string& path, BackgroundPlacement placement);

}  // namespace platform
