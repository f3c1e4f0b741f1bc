#pragma once
// Folders the file operations never move, rename or delete, and where a path
// really is.

#include <string>

namespace browser {

// The absolute path of `path` with its folder part resolved (symbolic links,
// "." and ".."), its last component as it stands: a link is itself, not its
// target. `path` itself when its folder cannot be resolved.
std::string ResolvedLocation(const std::string& path);

// True for "/", "/usr", "/etc", "/bin", "/sbin", "/boot", "/lib*", "/var" and
// the home folder itself, wherever `path` reaches them from.
bool IsSystemFolder(const std::string& path);

// True when `path` (resolved wholly: a link to a folder counts where it
// leads) is `folder` or lies below it.
bool IsInsideFolder(const std::string& path, const std::string& folder);

}  // namespace browser
