#pragma once
// One folder's entries with their kind, size and last-write time, read in a
// single pass (the disk catalog's scans and the watcher's poll fallback).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileTimes.h"

namespace platform {

enum class EntryKind { File, Folder, Other };  // Other: device, FIFO, socket, dangling link

struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::Other;
  bool isLink = false;  // a symbolic link: kind, size and time are its target's
  uint64_t size = 0;
  FileTime modified;
  uint64_t device = 0;  // device and inode name the file itself, whatever it is called
  uint64_t inode = 0;
};

// The entries of `folder` except "." and "..", in the order the file system
// gives them. An entry that vanishes while the folder is read is left out.
// False with LastFileError when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

}  // namespace platform
