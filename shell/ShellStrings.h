#pragma once
// The program's own texts, added to the module's string table at start-up.

#include <string>

namespace shell {

inline constexpr unsigned kStringProductTitle = 2;         // "Snapdeck Suite"
inline constexpr unsigned kStringIdleMessage = 57345;      // "Ready"
inline constexpr unsigned kStringHelpFile = 61498;         // the help page's file name
inline constexpr unsigned kStringFolderImageCount = 61499;  // "Folder contains %d images"
inline constexpr unsigned kStringOpenManyFiles = 34101;     // folder, count
inline constexpr unsigned kStringAboutCaption = 34040;     // "About Snapdeck Suite"
inline constexpr unsigned kStringVersion = 34041;          // the word Version and the edition
// An opened picture's format and colour texts.
inline constexpr unsigned kStringColors16M = 8001, kStringExifJpeg = 8008, kStringExifTiff = 8009,
                          kStringWindowsBitmap = 8033, kStringGrey256 = 8056, kStringColors16 = 8057,
                          kStringIndex256 = 8058, kStringBlackWhite = 8059;

// Adds the texts; safe to repeat.
bool InstallShellStrings();

// The text for the id, empty when there is none.
const char* ShellString(unsigned id);

// The id's text as a printf format with the arguments.
std::string ShellFormat(unsigned id, ...);

}  // namespace shell
