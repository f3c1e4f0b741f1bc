#pragma once
// Deleting to the user's trash (the freedesktop trash, through GIO), so a
// deleted picture can be brought back.

#include <string>

namespace platform {

enum class TrashResult {
  Moved,    // the file is in the trash
  NoTrash,  // its file system keeps no trash: ask the user before deleting it for good
  Failed,   // LastFileError holds the reason
};

// Moves the file or folder at `path` to the trash. `message`, when given,
// receives the reason of a NoTrash or Failed answer.
TrashResult MoveToTrash(const std::string& path, std::string* message = nullptr);

}  // namespace platform
