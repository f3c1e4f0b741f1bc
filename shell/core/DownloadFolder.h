#pragma once
// The folder downloads go to: chosen by the user and refused with a message
// when nothing can be written there.

#include <functional>
#include <string>

class TextString;

namespace shell {

// True when a file can be made in `folder`: a file is created there and
// removed again, so a read-only medium refuses even a privileged user.
bool IsWritableFolder(const std::string& folder);

// Asks for a folder starting at the given one; true with the choice.
using BrowseFolder = std::function<bool(std::string& folder)>;

// The user's choice of a folder to download into: true with `folder` set to
// it when it is writable; a folder that cannot be written shows its message
// and answers false. Choosing `shownDiskFolder` empties it, so the next show
// of that folder reads it again with the new files.
bool ChooseDownloadFolder(TextString& folder, const BrowseFolder& browse, std::string& shownDiskFolder);

}  // namespace shell
