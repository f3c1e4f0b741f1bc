#include "diskserver/FolderServices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace diskserver {

namespace {

FileStamp StampOf(const struct stat& info) {
  return {static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
          static_cast<int64_t>(info.st_size)};
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir)
    return false;
  const int fd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    FolderEntry row;
    row.name = name;
    struct stat info {};
    if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
      row.isLink = true;
      if (fstatat(fd, entry->d_name, &info, 0) != 0)
        info = {};  // a dangling link
    }
    row.kind = S_ISREG(info.st_mode)   ? FolderEntry::Kind::File
               : S_ISDIR(info.st_mode) ? FolderEntry::Kind::Folder
                                       : FolderEntry::Kind::Other;
    row.stamp = StampOf(info);
    entries.push_back(std::move(row));
  }
  return true;
}

bool GetFileStamp(const std::string& path, FileStamp& stamp) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  stamp = StampOf(info);
  return true;
}

// Until the platform moves files to the trash, no trash takes them.
TrashResult MoveToTrash(const std::string&) { return TrashResult::NoTrash; }

}  // namespace diskserver
