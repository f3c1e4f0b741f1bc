#pragma once
// The batch rename dialog's choices, kept in the user's registry between runs.

#include <cstdint>
#include <string>

namespace browser {

struct RenameSettings {
  std::string typedName;    // the base name of typed-in names
  uint32_t dateFormat = 0;  // index into the date-name formats
  bool typedIn = true;      // typed-in names, else date names
  uint32_t startFrom = 0;   // the first number
  uint32_t digits = 0;      // 0-3: one to four digits
};

// The stored choices; a missing key or value gives the defaults above.
RenameSettings LoadRenameSettings();

// Stores the choices (the key is made where missing). False when the
// registry refused a value; the choices are then not all kept.
bool SaveRenameSettings(const RenameSettings& settings);

}  // namespace browser
