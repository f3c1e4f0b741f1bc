#pragma once
// The browser's texts in the program's string table.

#include <string>

namespace browser {

// The caption of the browser's message boxes.
inline constexpr char kProductTitle[] = "Snapdeck Suite";

inline constexpr unsigned kStringJpeg = 8040;
inline constexpr unsigned kStringTiff = 8042;
inline constexpr unsigned kStringSizeKbFormat = 628;
inline constexpr unsigned kStringPixelSizeFormat = 629;
inline constexpr unsigned kStringNumberFormat = 61460;
inline constexpr unsigned kStringOff = 61480;
inline constexpr unsigned kStringOn = 61481;
inline constexpr unsigned kStringFolderContains = 61499;
// What the disk sheet says over a folder without pictures.
inline constexpr unsigned kStringEmptyFolderHint = 61504;
inline constexpr unsigned kStringDeleteSelected = 61463;
inline constexpr unsigned kStringDeletingImage = 61488;
inline constexpr unsigned kStringOpeningImage = 33553;
inline constexpr unsigned kStringPageNumber = 33555;
inline constexpr unsigned kStringPrintingImage = 34021;
inline constexpr unsigned kStringDeterminingSize = 34026;
inline constexpr unsigned kStringRenameReadOnly = 909;
inline constexpr unsigned kStringRenameInvalidName = 33559;
inline constexpr unsigned kStringRenameNameTaken = 61449;
inline constexpr unsigned kStringRenameNameHasFolder = 61500;
inline constexpr unsigned kStringConnectingToCamera = 34023;
inline constexpr unsigned kStringNoUpload = 61479;
// The title of a catalog of found files; no folder path equals it.
inline constexpr unsigned kStringFoundFilesTitle = 61446;
// The camera's messages.
inline constexpr unsigned kStringCannotConnect = 16011;
inline constexpr unsigned kStringCardProtected = 61477;
inline constexpr unsigned kStringCannotDownloadHere = 61494;
inline constexpr unsigned kStringNoImagesToDownload = 61487;
inline constexpr unsigned kStringMyCamera = 689;
inline constexpr unsigned kStringCameraServer = 610;

// The text of `id` with its "%s" (else its "%1") replaced by `value` (the
// value alone when the table lacks the text).
std::string TextWithValue(unsigned id, const std::string& value);

// The text of `id`, empty when the table lacks it.
const char* BrowserString(unsigned id);

// Shows the text of `id` in a warning box with an OK button.
void ShowBrowserMessage(unsigned id);

// Adds the browser's texts to the module's table; true once they are there.
bool InstallBrowserStrings();

}  // namespace browser
