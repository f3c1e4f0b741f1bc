#pragma once
// The string table of the module this code is linked into. The platform is
// one shared library for the whole process, but texts stay per module: this
// folder is a static library that every module links privately, so each
// module (the program, the manager, every plug-in) gets a table of its own.

#include "platform/StringTable.h"

namespace platform {

StringTable& ModuleStrings();

}  // namespace platform
