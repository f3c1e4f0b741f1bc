#pragma once
// Files and folders dropped on the page area. A file that the program's own
// drag-out wrote is deleted once it has been opened, and only such a file:
// a regular file (not a link) directly inside the process's private
// temporary folder. Any other file, wherever it lies, is left alone.

#include <functional>
#include <string>
#include <vector>

namespace shell {

struct DropActions {
  std::function<void(const std::string&)> openFile;
  std::function<void(const std::string&)> openFolder;
};

// Opens every dropped path that exists, a folder through openFolder and a
// file through openFile; then deletes the file when our camera drag wrote it.
void OpenDroppedPaths(const std::vector<std::string>& paths, const DropActions& actions);

}  // namespace shell
