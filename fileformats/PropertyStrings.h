#pragma once
// The texts of named property values, in a string table this library adds to
// the module's own (which is searched first, so a module may word them its
// own way).

namespace fileformats {

// Text id of a value outside the known values of a property.
inline constexpr unsigned kOtherValueTextId = 7256;

// Adds the property texts to the module's string tables; safe to repeat.
bool InstallPropertyStrings();
// Takes them out again.
void RemovePropertyStrings();

}  // namespace fileformats
