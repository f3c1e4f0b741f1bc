#pragma once
// The files a dropped folder opens: every regular file below it, its
// subfolders included. Hidden names are left out, a symbolic link to a
// folder is not followed and a folder met twice (by device and inode) is
// read once, so a link loop or a bind mount ends; more than kAskAbove files
// are opened only when the user agrees.

#include <cstddef>
#include <string>
#include <vector>

namespace shell {

inline constexpr size_t kAskAbove = 50;

// The regular files below `folder` in name order, each folder's files before
// its subfolders'; empty when `folder` is not a folder.
std::vector<std::string> FilesBelow(const std::string& folder);

// FilesBelow, or nothing when there are more than kAskAbove and the user
// answered No to the question.
std::vector<std::string> ChooseFilesToOpen(const std::string& folder);

}  // namespace shell
