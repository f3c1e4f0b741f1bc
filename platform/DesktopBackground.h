#pragma once
// The desktop's background picture, set through the desktop's own settings
// (GSettings, GIO loaded on first use). Covered: GNOME and the desktops that
// read its schema (Budgie, Unity, Pantheon), Cinnamon and MATE; a desktop
// whose schema is not installed is left alone.

#include <string>
#include <vector>

namespace platform {

enum class BackgroundPlacement { Tile, Centre, Stretch };

// Sets the picture at `path` (an absolute path) with the placement on every
// desktop whose background schema is installed; the schemas set, none when
// GIO cannot be loaded or no such schema exists.
std::vector<std::string> SetDesktopBackground(const std::string& path, BackgroundPlacement placement);

// "file://" and the path with the bytes a URI cannot hold percent-encoded.
std::string FileUri(const std::string& path);

}  // namespace platform
