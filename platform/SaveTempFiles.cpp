#include "platform/SaveTempFiles.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomLetters = 6;
constexpr char kSuffix[] = ".tmp";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string NewSaveTempPath(const std::string& folder, const std::string& prefix) {
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = prefix + std::to_string(getpid()) + '-';
  for (size_t i = 0; i < kRandomLetters; ++i)
    name += kLetters[pick(random)];
  name += kSuffix;
  return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

bool IsSaveTempName(const std::string& name, const std::string& prefix) {
  const size_t suffix = sizeof kSuffix - 1;
  if (name.size() < prefix.size() + 1 + 1 + kRandomLetters + suffix ||
      name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kSuffix) != 0)
    return false;
  const size_t dash = name.size() - suffix - kRandomLetters - 1;
  if (name[dash] != '-' || dash == prefix.size())
    return false;
  const auto pidEnd = name.begin() + static_cast<std::ptrdiff_t>(dash);
  const auto lettersEnd = name.end() - static_cast<std::ptrdiff_t>(suffix);
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), pidEnd, IsDigit) &&
         std::all_of(pidEnd + 1, lettersEnd, IsLetterOrDigit);
}

void RemoveAbandonedSaveTemps(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (IsSaveTempName(entry->d_name, prefix))
        names.emplace_back(entry->d_name);
    closedir(dir);
  }
  for (const std::string& name : names) {
    const std::string path = folder + '/' + name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat opened {}, named {};
    // Unlinked under the lock only while the name still holds the locked file.
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      unlink(path.c_str());
    close(fd);
  }
}

}  // namespace platform
