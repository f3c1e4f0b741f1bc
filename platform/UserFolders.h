#pragma once
// Folders the desktop keeps for the user.

#include <string>

namespace platform {

// The user's documents folder as the desktop names it (XDG_DOCUMENTS_DIR in
// user-dirs.dirs); empty when none is set, and the caller takes its own default.
std::string DocumentsFolder();

// The user's desktop folder (XDG_DESKTOP_DIR), "$HOME/Desktop" when none is
// set, as GLib answers; empty only without a home folder.
std::string DesktopFolder();

// The user's pictures folder (XDG_PICTURES_DIR), the home folder when none is
// set; empty only without a home folder.
std::string PicturesFolder();

// Where the user's application data lives: $XDG_DATA_HOME, else
// "$HOME/.local/share"; empty only without either.
std::string DataHomeFolder();

}  // namespace platform
