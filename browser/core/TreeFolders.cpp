#include "browser/core/TreeFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "browser/core/AutoName.h"
#include "platform/FileError.h"
#include "platform/Paths.h"

namespace browser {
namespace {

struct FolderCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using FolderHandle = std::unique_ptr<DIR, FolderCloser>;

FolderHandle OpenFolder(const std::string& folder) {
  FolderHandle dir(opendir(folder.c_str()));
  if (!dir)
    platform::SetLastFileError({platform::ErrorCodeFromErrno(errno), errno});
  return dir;
}

// The next entry the tree shows as a folder, or null at the end.
const dirent* NextSubfolder(DIR* dir) {
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    if (entry->d_type == DT_DIR)
      return entry;
    if (entry->d_type != DT_UNKNOWN)
      continue;
    struct stat info;
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
      return entry;
  }
  return nullptr;
}

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool TreeNameLess(const std::string& a, const std::string& b) {
  const auto foldedLess = [](const std::string& x, const std::string& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return Folded(p) < Folded(q); });
  };
  if (foldedLess(a, b) || foldedLess(b, a))
    return foldedLess(a, b);
  return a < b;
}

std::optional<std::vector<std::string>> ReadSubfolders(const std::string& folder) {
  const FolderHandle dir = OpenFolder(folder);
  if (!dir)
    return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = NextSubfolder(dir.get()))
    names.emplace_back(entry->d_name);
  std::sort(names.begin(), names.end(), TreeNameLess);
  return names;
}

bool HasSubfolders(const std::string& folder) {
  const FolderHandle dir = OpenFolder(folder);
  return dir && NextSubfolder(dir.get());
}

bool IsAtOrBelow(const std::string& path, const std::string& folder) {
  if (folder.empty())
    return false;
  const std::string base = FolderWithoutSlash(folder);
  if (path == base)
    return true;
  return path.compare(0, base.size(), base) == 0 && (base == "/" || path[base.size()] == '/');
}

std::optional<std::string> MakeNewFolder(const std::string& folder, const std::string& base) {
  constexpr int kMaxNumber = 99999;
  for (int n = 0; n <= kMaxNumber; ++n) {
    const std::string path = PathInFolder(folder, n == 0 ? base : base + " (" + std::to_string(n) + ")");
    if (path.size() >= platform::kMaxPath) {
      platform::SetLastFileError({platform::ErrorCodeFromErrno(ENAMETOOLONG), ENAMETOOLONG});
      return std::nullopt;
    }
    if (mkdir(path.c_str(), 0777) == 0)
      return path;
    if (errno != EEXIST) {
      platform::SetLastFileError({platform::ErrorCodeFromErrno(errno), errno});
      return std::nullopt;
    }
  }
  platform::SetLastFileError({platform::ErrorCodeFromErrno(EEXIST), EEXIST});
  return std::nullopt;
}

bool IsFolderName(const std::string& name) {
  return platform::IsSafeLeafName(name) && name.find_first_of("\\:*?\"<>|") == std::string::npos;
}

}  // namespace browser
