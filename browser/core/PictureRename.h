#pragma once
// The new name typed for one picture file: checked, given the old extension
// where it has none, and carried out without replacing another file.

#include <string>

namespace browser {

enum class NewNameCheck {
  kNewPath,      // `newPath` is free
  kHasFolder,    // the name holds '/' or '\'
  kNotFileName,  // empty, "." or "..", control characters, too long
  kUnchanged,    // the picture already has the name
  kTargetExists, // another file has the name
};

struct NewName {
  NewNameCheck check = NewNameCheck::kNotFileName;
  std::string newPath;  // the picture's folder + the name (with the extension appended)
};

// Checks `typed` as the new leaf name of the file at `currentPath`. With
// `keepExtension`, a name that does not end in the current extension (case
// ignored) gets it appended before the name is checked.
NewName CheckNewName(const std::string& currentPath, const std::string& typed, bool keepExtension);

// Moves the picture to `newPath`; fails (platform error 183) rather than
// replace a file that is there.
bool RenamePictureFile(const std::string& currentPath, const std::string& newPath);

}  // namespace browser
