#pragma once
// Whether files dropped on a folder are moved or copied.

#include <string>
#include <vector>

namespace browser {

enum class DropEffect { None, Copy, Move };

// What the decision looks at, gathered from the drop and the disks.
struct DropFacts {
  bool hasFiles = false;        // the drop offers files that can be read
  bool targetIsFindList = false;
  bool targetIsDesktop = false;
  bool fromDesktop = false;     // the first file lies in the desktop folder
  bool sameFileSystem = false;  // the first file and the target share a device
  bool cameraDrag = false;      // temporary files a camera view wrote
};

// No files or a find list: none; a camera drag, the desktop as target or
// source, or one file system: move; otherwise copy.
DropEffect DecideDrop(const DropFacts& facts);

// The facts of dropping `files` on the folder `target`.
DropFacts GatherDropFacts(const std::vector<std::string>& files, const std::string& target,
                          const std::string& desktopFolder);

}  // namespace browser
