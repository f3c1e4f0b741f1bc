#pragma once
// The framework's texts, added to the module's string table at start-up.

namespace framework {

inline constexpr unsigned kStringOpenFailed = 1184;        // "Cannot open file %s"
inline constexpr unsigned kStringTemplateSize = 1185;
inline constexpr unsigned kStringTooLittleDisk = 6001;
inline constexpr unsigned kStringFileDialogTitle = 9101;
inline constexpr unsigned kStringUnknownFileType = 9102;
inline constexpr unsigned kStringAllApplicationFiles = 9103;
inline constexpr unsigned kStringSelectDownloadFolder = 33557;
inline constexpr unsigned kStringAppTitle = 57344;
inline constexpr unsigned kStringSaveFailed = 61493;       // "Cannot save file.  "
inline constexpr unsigned kStringAskToSave = 61699;        // "Save changes to %s?"

// Adds the texts; safe to repeat.
bool InstallFrameworkStrings();

// The text for the id, empty when there is none.
const char* FrameworkString(unsigned id);

}  // namespace framework
