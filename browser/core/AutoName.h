#pragma once
// Automatic names for pictures put in a folder: "PIC0nnnn" plus the picture's
// extension, the number one above the highest automatic name in the folder.

#include <optional>
#include <string>
#include <vector>

namespace browser {

inline constexpr unsigned kStringAutoNamePrefix = 61465;
inline constexpr unsigned kStringAutoNamePattern = 61466;
inline constexpr unsigned kStringAutoNameNumber = 61467;
inline constexpr unsigned kStringFolderFull = 33558;

inline constexpr int kAutoNameLast = 9999;

// Answers of FindFreeAutoName.
inline constexpr unsigned kAutoNameMade = 0;
inline constexpr unsigned kAutoNameFolderFull = 2;
inline constexpr unsigned kAutoNameNoStrings = 3;
// The extension would not make a plain file name ('/', a control character).
inline constexpr unsigned kAutoNameBadExtension = 4;

// The next automatic name in `folder` for a file with `extension` (".JPG"),
// `offset` numbers further on for names already handed out that are not on
// disk yet. Only names matching the search pattern whose remainder after the
// prefix is four digits and the extension count; gaps are never filled.
// `name` is left alone unless the answer is kAutoNameMade.
unsigned FindFreeAutoName(const std::string& folder, int offset, std::string& name, const std::string& extension);

// A file's extension for its automatic name: its leaf name's text from the
// last '.', empty when it has none.
std::string AutoNameExtension(const std::string& path);

// Automatic target paths in `folder` for `sources`, in their order, each
// with its own extension. When the folder runs out of numbers no name is
// made: the folder-full message is shown (OK / Cancel) and the answer is
// nullopt, with `chooseOther` set when the user asked for another folder.
std::optional<std::vector<std::string>> AutoNamedTargets(const std::string& folder,
                                                         const std::vector<std::string>& sources,
                                                         bool* chooseOther = nullptr);

// Shows the folder-full message for `folder` (OK / Cancel); true when the
// user asked for another folder.
bool AskForAnotherFolder(const std::string& folder);

// `folder` without its trailing '/', the root "/" as it is.
std::string FolderWithoutSlash(const std::string& folder);

// `folder` and `name` joined by one '/'.
std::string PathInFolder(const std::string& folder, const std::string& name);

// The last component of `path`, trailing '/'s ignored; the root "/" as it is.
std::string LeafName(const std::string& path);

// The path in `folder` for a name from outside (a camera's file name, a name
// the user typed): its last component when that is a plain file name, so the
// file never lands outside the folder; nullopt for names such as "..", "" or
// one with a line break.
std::optional<std::string> SafePathInFolder(const std::string& folder, const std::string& name);

}  // namespace browser
