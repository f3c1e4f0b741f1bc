#pragma once
// The texts of the program's commands and option pages, added to the
// module's string table.

#include <string>

namespace shell {

inline constexpr unsigned kStringCameraServer = 610;          // the camera plug-in's name
inline constexpr unsigned kStringDownloadingImage = 631;      // "Downloading image %s"
inline constexpr unsigned kStringNoImagesToDownload = 61487;
inline constexpr unsigned kStringOverwriteFile = 61448;       // %1: the path
inline constexpr unsigned kStringConnecting = 34023;
inline constexpr unsigned kStringReconnecting = 34024;
inline constexpr unsigned kStringDownloadRefused = 61494;
inline constexpr unsigned kStringOptions = 902;
inline constexpr unsigned kStringPortPermission = 34030;      // %s: device, %s: group

// Adds the texts; safe to repeat.
bool InstallCommandStrings();

// The id's text, empty when the table has none.
const char* CommandString(unsigned id);

// Shows the id's text in a box with an OK button and the warning icon.
void ShowCommandMessage(unsigned id);

}  // namespace shell
