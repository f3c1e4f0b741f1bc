#include "browser/core/DropDecision.h"

#include "browser/core/SystemFolders.h"
#include "browser/core/VolumeList.h"

namespace browser {

DropEffect DecideDrop(const DropFacts& facts) {
  if (!facts.hasFiles || facts.targetIsFindList)
    return DropEffect::None;
  if (facts.cameraDrag || facts.targetIsDesktop || facts.fromDesktop || facts.sameFileSystem)
    return DropEffect::Move;
  return DropEffect::Copy;
}

DropFacts GatherDropFacts(const std::vector<std::string>& files, const std::string& target,
                          const std::string& desktopFolder) {
  DropFacts facts;
  facts.hasFiles = !files.empty();
  if (!desktopFolder.empty()) {
    facts.targetIsDesktop = ResolvedLocation(target) == ResolvedLocation(desktopFolder);
    facts.fromDesktop = facts.hasFiles && IsInsideFolder(files[0], desktopFolder);
  }
  facts.sameFileSystem = facts.hasFiles && SameDrive(files[0], target);
  return facts;
}

}  // namespace browser
