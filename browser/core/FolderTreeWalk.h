#pragma once
// Visits the regular files below a folder, its subfolders included: each
// folder's files in name order before its subfolders'. Hidden names are
// left out, a symbolic link to a folder is not followed and a folder met
// twice (by device and inode) is read once, so a link loop or a bind mount
// ends.

#include <functional>
#include <string>

namespace browser {

// Calls `visit` with each file's path until it answers false; false then,
// true when every file was visited (also when `folder` is not a folder).
bool VisitFilesBelow(const std::string& folder, const std::function<bool(const std::string&)>& visit);

}  // namespace browser
