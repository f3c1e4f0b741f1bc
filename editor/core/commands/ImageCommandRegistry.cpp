/*
 * Two lists work together: owned_ holds each command object once, and nodes_ maps ids onto those
 * objects, so several nodes may point at one command. Find walks the nodes in the order they were
 * added and stops at the first match, so an earlier node hides a later one with the same id.
 * DeleteCommands nulls the nodes' pointers before it frees the objects they point at.
 */
#include "editor/core/commands/ImageCommandRegistry.h"

#include <new>

bool ImageCommandRegistry::Add(std::unique_ptr<ImageCommand> command, int32_t nameId, int32_t commandId,
                               int32_t alternateId) {
  try {
    // Room is made before the node goes in, so the push_back below cannot throw and leave a node
    // pointing at a deleted command.
    owned_.reserve(owned_.size() + 1);
    if (!AddAlias(command.get(), nameId, commandId, alternateId))
      return false;
    owned_.push_back(std::move(command));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ImageCommandRegistry::AddAlias(ImageCommand* registered, int32_t nameId, int32_t commandId,
                                    int32_t alternateId) {
  try {
    nodes_.push_back({commandId, alternateId, nameId, registered});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ImageCommandRegistry::DeleteCommands() {
  for (Node& node : nodes_)
    node.command = nullptr;
  owned_.clear();
}

void ImageCommandRegistry::FreeNodes() { nodes_.clear(); }

ImageCommand* ImageCommandRegistry::Find(uint32_t commandId, int32_t* alternate, int32_t* nameId) {
  if (alternate)
    *alternate = 0;
  if (nameId)
    *nameId = -1;
  const auto key = static_cast<int32_t>(commandId);
  for (const Node& node : nodes_) {
    const bool byAlternate = node.commandId != key && node.alternateId != -1 && node.alternateId == key;
    if (node.commandId != key && !byAlternate)
      continue;
    if (alternate)
      *alternate = byAlternate;
    if (nameId)
      *nameId = node.nameId;
    return node.command;
  }
  return nullptr;
}
