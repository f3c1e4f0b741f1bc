#pragma once
// The program's registration of its image file formats with the format
// registry, made once at the late start-up before any file is opened. The
// descriptions for the file dialogs (string ids 35000 to 35004) come with it;
// a text of the module's own table with the same id takes precedence.

#include <cstdint>

// Registers the formats in the order the file dialogs offer them; the order
// also decides between formats that share an extension. 1 when every format
// was registered, 0 when memory ran short.
int32_t RegisterFileFormats();
