#pragma once
// The application's image commands by command id, in registration order.
// One command object may serve several ids; the registry owns each once.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/core/commands/ImageCommand.h"
#include "framework/hooks/AppHooks.h"

class ImageCommandRegistry : public CommandRegistry {
 public:
  ImageCommandRegistry() = default;
  ~ImageCommandRegistry() override = default;

  // Registers the command under its id and alternate id (-1 for none) with
  // the string id of its name (-1 for none); false, and the command
  // deleted, when memory is short.
  bool Add(std::unique_ptr<ImageCommand> command, int32_t nameId, int32_t commandId, int32_t alternateId);
  // Registers a command already held under further ids.
  bool AddAlias(ImageCommand* registered, int32_t nameId, int32_t commandId, int32_t alternateId);

  // Deletes every command; the ids stay and find nothing.
  void DeleteCommands() override;
  void FreeNodes() override;
  // The first command whose id, or else whose alternate id, is the key.
  // *alternate tells which matched; *nameId is the node's name id, -1 when
  // nothing matched. Either may be null.
  ImageCommand* Find(uint32_t commandId, int32_t* alternate, int32_t* nameId) override;

 private:
  struct Node {
    int32_t commandId;
    int32_t alternateId;
    int32_t nameId;
    ImageCommand* command;  // one of owned_, null once deleted
  };

  std::vector<Node> nodes_;
  std::vector<std::unique_ptr<ImageCommand>> owned_;
};
