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

// Adds the texts; safe to repeat.
bool InstallShellStrings();

// The text for the id, empty when there is none.
const char* ShellString(unsigned id);

// The id's text as a printf format with the arguments.
std::string ShellFormat(unsigned id, ...);

}  // namespace shell
