#pragma once
// The folder browser used for download and conversion targets.

#include <string>

namespace framework {

// Modes of BrowseForFolder.
inline constexpr int kBrowseStatusLine = 4;        // 4 and 5: a new folder must differ from the given one
inline constexpr int kBrowseStatusLineOther = 5;
inline constexpr int kBrowseBareFolder = 6;        // owned by the active window; the bare path

// What the browser writes for a chosen folder: in mode 6 the folder as it is,
// otherwise without a trailing '/' and followed by "/*.*".
std::string FolderChoiceText(const std::string& folder, int mode);

}  // namespace framework

// Asks for a folder, starting in `path`, titled "Select download folder".
// True with `path` set to FolderChoiceText of the choice; false when
// cancelled, or in modes 4 and 5 when the given folder itself was chosen.
bool BrowseForFolder(std::string& path, int mode);
