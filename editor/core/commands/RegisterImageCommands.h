#pragma once
// Makes every image command once and registers it under its command id and
// the string id of its name, in the application's order.

#include "editor/core/commands/ImageCommandRegistry.h"

// False when memory ran short; the commands made so far stay registered.
bool RegisterImageCommands(ImageCommandRegistry& registry);
