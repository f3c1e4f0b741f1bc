#include "browser/core/TreeDrop.h"

#include <algorithm>

#include "browser/core/AutoName.h"
#include "browser/core/CameraDragFiles.h"
#include "browser/core/TreeFolders.h"
#include "platform/File.h"

namespace browser {
namespace {

// True when every file lies directly in the process's temporary folder.
bool FromCamera(const std::vector<std::string>& files) {
  return !files.empty() && std::all_of(files.begin(), files.end(), IsCameraDragFile);
}

}  // namespace

bool TreeDragRefused(const std::string& source, const std::string& target) {
  return IsAtOrBelow(target, source) || FolderWithoutSlash(target) == platform::ParentFolder(FolderWithoutSlash(source));
}

DropEffect TreeDropEffect(const TreeDrop& drop) {
  if (drop.files.empty())
    return DropEffect::None;
  if (drop.copyKey)
    return DropEffect::Copy;
  if (drop.moveKey)
    return DropEffect::Move;
  DropFacts facts = GatherDropFacts(drop.files, drop.target, drop.desktopFolder);
  facts.cameraDrag = FromCamera(drop.files);
  return DecideDrop(facts);
}

FileOperationResult CarryOutDrop(FileOperations& operations, const TreeDrop& drop) {
  const DropEffect effect = TreeDropEffect(drop);
  if (effect == DropEffect::None)
    return FileOperationResult::Refused;
  if (drop.autoNames && FromCamera(drop.files)) {
    const auto targets = AutoNamedTargets(drop.target, drop.files);
    return targets ? operations.Move(drop.files, *targets) : FileOperationResult::Refused;
  }
  return effect == DropEffect::Move ? operations.MoveInto(drop.files, drop.target)
                                    : operations.CopyInto(drop.files, drop.target);
}

}  // namespace browser
