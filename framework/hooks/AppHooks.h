#pragma once
// What the image application calls in the editor and the shell, filled in
// by them: the command registry, the tool manager and the undo trimming the
// tiled memory manager asks for memory.

#include <cstdint>

class ImageCommand;

// Maps command ids to the editor's image command objects.
class CommandRegistry {
 public:
  virtual ~CommandRegistry() = default;
  // Deletes every registered command object once.
  virtual void DeleteCommands() = 0;
  // Frees every node of the registry.
  virtual void FreeNodes() = 0;
  // The command registered under the id or its alternate id; null and name
  // id -1 when none.
  virtual ImageCommand* Find(uint32_t commandId, int32_t* alternate, int32_t* nameId) = 0;
};

// The editor's tool manager as the application owns it once created.
class ToolManagerHook {
 public:
  virtual ~ToolManagerHook() = default;
};

// The purge callback handed to the tiled memory manager: the editor's undo
// trimming when it has installed it, else 0 (nothing freed).
int32_t UndoTrimCallback(int32_t reason);
using UndoTrimHandler = int32_t (*)(int32_t reason);
void SetUndoTrimHandler(UndoTrimHandler handler);
