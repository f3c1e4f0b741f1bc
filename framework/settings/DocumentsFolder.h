#pragma once
// The user's documents folder.

#include <string>

namespace settings {

// The folder's path, or empty when the user has none configured.
std::string UserDocumentsFolder();

}  // namespace settings
