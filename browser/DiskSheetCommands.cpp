#include "browser/DiskSheetCommands.h"

#include <map>

namespace browser {

namespace {

std::map<int32_t, DiskSheetCommand>& Handlers() {
  static std::map<int32_t, DiskSheetCommand> handlers;
  return handlers;
}

}  // namespace

void RegisterDiskSheetCommand(int32_t id, DiskSheetCommand command) {
  if (command.run)
    Handlers()[id] = std::move(command);
  else
    Handlers().erase(id);
}

const DiskSheetCommand* FindDiskSheetCommand(int32_t id) {
  const auto found = Handlers().find(id);
  return found == Handlers().end() ? nullptr : &found->second;
}

}  // namespace browser
