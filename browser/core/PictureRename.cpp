#include "browser/core/PictureRename.h"

#include <strings.h>
#include <sys/stat.h>

#include "browser/core/AutoName.h"
#include "platform/File.h"
#include "platform/Paths.h"

namespace browser {
namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

}  // namespace

NewName CheckNewName(const std::string& currentPath, const std::string& typed, bool keepExtension) {
  NewName answer;
  if (typed.find_first_of("/\\") != std::string::npos) {
    answer.check = NewNameCheck::kHasFolder;
    return answer;
  }
  std::string name = typed;
  const std::string extension = AutoNameExtension(currentPath);
  if (keepExtension && !EndsWithIgnoringCase(name, extension))
    name += extension;
  if (!platform::IsSafeLeafName(typed) || !platform::IsSafeLeafName(name))
    return answer;
  answer.newPath = PathInFolder(platform::ParentFolder(currentPath), name);
  struct stat target;
  if (answer.newPath == currentPath)
    answer.check = NewNameCheck::kUnchanged;
  else if (lstat(answer.newPath.c_str(), &target) == 0)
    answer.check = NewNameCheck::kTargetExists;
  else
    answer.check = NewNameCheck::kNewPath;
  return answer;
}

bool RenamePictureFile(const std::string& currentPath, const std::string& newPath) {
  return platform::RenameFile(currentPath, newPath, false);
}

}  // namespace browser
