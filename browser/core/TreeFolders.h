#pragma once
// The folders the drive tree shows: a folder's subfolders, read in one pass
// without looking at its files' sizes or times; whether it has any; new
// folders under a free name; and the names a folder may be given.

#include <optional>
#include <string>
#include <vector>

namespace browser {

// The subfolders of `folder`, sorted as the tree shows them (without case,
// then exactly). Hidden names (a leading '.') and links are left out.
// Nothing when the folder cannot be read.
std::optional<std::vector<std::string>> ReadSubfolders(const std::string& folder);

// True when `folder` has a subfolder the tree would show; stops at the first.
bool HasSubfolders(const std::string& folder);

// The tree's order of names: without case, then exactly.
bool TreeNameLess(const std::string& a, const std::string& b);

// True when `path` is `folder` or lies below it, by their texts.
bool IsAtOrBelow(const std::string& path, const std::string& folder);

// Makes the folder `base` in `folder`, else "base (1)", "base (2)", ...: the
// first name that is free when it is made. Its path, or nothing with
// LastFileError.
std::optional<std::string> MakeNewFolder(const std::string& folder, const std::string& base);

// True when `name` may name a folder: a safe leaf name without any of
// \ : * ? " < > |.
bool IsFolderName(const std::string& name);

}  // namespace browser
