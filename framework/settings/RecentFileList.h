#pragma once
// The recent-file list as the application keeps it in its profile: the key
// "Recent File List" with the values "File1", "File2", ... in order, the
// most recent first.

#include <string>
#include <vector>

class RegistrySection;

namespace framework {

inline constexpr const char* kRecentFileSection = "Recent File List";

// "File1" to "File<count>" in order. Missing, empty and non-text values are
// skipped; a path that does not fit the path limit is dropped, never cut.
// Files that no longer exist stay: opening one reports it.
std::vector<std::string> ReadRecentFiles(const RegistrySection& key, int count);

// Writes the first `count` files as "File1", ...; the values past the last
// file are removed. 1 when every write succeeded, else 0.
int WriteRecentFiles(RegistrySection& key, const std::vector<std::string>& files, int count);

}  // namespace framework
