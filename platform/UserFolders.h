#pragma once
// Folders the desktop keeps for the user.

#include <string>

namespace platform {

// The user's documents folder as the desktop names it (XDG_DOCUMENTS_DIR in
// user-dirs.dirs); empty when none is set, and the caller takes its own default.
std::string DocumentsFolder();

}  // namespace platform
