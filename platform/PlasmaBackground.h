#pragma once
// The KDE Plasma desktop's background, set by a script that the running
// Plasma shell evaluates (its interface on the session bus).

#include <string>
#include <string_view>

#include "platform/BackgroundPlacement.h"

namespace platform {

class SessionBus;

constexpr char kPlasmaService[] = "org.kde.plasmashell";

// Sets the picture at `path` with the placement on every desktop of the
// shell; true when the shell ran the script. Nothing happens when Plasma is
// not on the bus.
bool SetPlasmaBackground(const SessionBus& bus, const std::string& path, BackgroundPlacement placement);

// `text` as a script's string literal, quotes included, escaped as JSON
// escapes it: quotes, backslashes, control characters and the line and
// paragraph separators (U+2028, U+2029).
std::string ScriptStringLiteral(std::string_view text);

}  // namespace platform
