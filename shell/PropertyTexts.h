#pragma once
// Texts an opened picture's properties and a camera folder's path give the
// program.

#include <string>

namespace shell {

// The camera folder's number: the decimal digits from the first digit of the
// path ("\DCIM\100CORVA" gives 100); 0 for a path shorter than 2 characters
// or without digits.
int CameraFolderNumber(const std::string& path);

// The picture's user comment as shown, or empty when none of its first 20
// characters is anything but a blank (cameras fill the field with blanks).
std::string CommentText(const std::string& comment);

}  // namespace shell
