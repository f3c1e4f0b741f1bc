#pragma once
// The desktop's background picture, set through the desktop's own settings
// (GIO loaded on first use). Covered: through GSettings, GNOME and the
// desktops that read its schema (Budgie, Unity, Pantheon), Cinnamon and MATE;
// through their services on the session bus, a running Xfce (xfconf) and a
// running KDE Plasma shell. A desktop whose schema is not installed or whose
// service is not running is left alone. LXQt's desktop (pcmanfm-qt) offers
// no such interface and is not covered.

#include <string>
#include <vector>

#include "platform/BackgroundPlacement.h"

namespace platform {

// Sets the picture at `path` (an absolute path) with the placement on every
// desktop that takes it; the schemas and bus services that took it, none when
// GIO cannot be loaded or no desktop is there.
std::vector<std::string> SetDesktopBackground(const std::string& path, BackgroundPlacement placement);

// "file://" and the path with the bytes a URI cannot hold percent-encoded.
std::string FileUri(const std::string& path);

}  // namespace platform
