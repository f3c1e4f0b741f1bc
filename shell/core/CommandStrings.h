#pragma once
// The texts of the program's commands and option pages, added to the
// module's string table. The camera texts the browser shows too are the
// browser's.

#include <string>

#include "browser/core/BrowserStrings.h"
#include "browser/core/CameraDragFiles.h"

namespace shell {

inline constexpr unsigned kStringCameraServer = browser::kStringCameraServer;  // the camera plug-in's name
inline constexpr unsigned kStringDownloadingImage = browser::kStringDownloadingImage;  // "Downloading image %s"
inline constexpr unsigned kStringNoImagesToDownload = browser::kStringNoImagesToDownload;
inline constexpr unsigned kStringOverwriteFile = 61448;       // %1: the path
inline constexpr unsigned kStringConnecting = browser::kStringConnectingToCamera;
inline constexpr unsigned kStringReconnecting = 34024;
inline constexpr unsigned kStringDownloadRefused = browser::kStringCannotDownloadHere;
inline constexpr unsigned kStringOptions = 902;
inline constexpr unsigned kStringPortPermission = 34030;      // %s: device, %s: group

// Adds the texts and the browser's; safe to repeat.
bool InstallCommandStrings();

// The id's text, empty when the table has none.
const char* CommandString(unsigned id);

// Shows the id's text in a box with an OK button and the warning icon.
void ShowCommandMessage(unsigned id);

}  // namespace shell
