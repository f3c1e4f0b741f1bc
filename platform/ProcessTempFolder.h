#pragma once
// The process's private folder for the temporary files it hands out (drag and
// drop, downloads in progress).

#include <string>

namespace platform {

// A folder "snapdeck-XXXXXX" under $TMPDIR (when absolute) or /tmp, made with
// mode 0700 on the first call and removed with everything in it when the
// process that made it exits normally (a forked child's exit leaves it).
// Every call answers the same folder; empty with LastFileError when it could
// not be made. Thread-safe.
const std::string& ProcessTempFolder();

// Removes `path` and everything below it without following symbolic links.
// False with LastFileError at the first entry that could not be removed.
bool RemoveTree(const std::string& path);

}  // namespace platform
