#pragma once
// The program's command numbers as wx ids: wx's stock id where one exists,
// the number itself otherwise (the numbers lie outside wx's own range).

#include <cstdint>

namespace framework {

int WxIdOf(int32_t command);
// The command number of a wx id.
int32_t CommandOf(int wxId);

}  // namespace framework
