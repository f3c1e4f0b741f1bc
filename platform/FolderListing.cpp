#include "platform/FolderListing.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/FileError.h"

namespace platform {
namespace {

constexpr unsigned kWanted = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_INO;

EntryKind KindOf(uint16_t mode) {
  if (S_ISREG(mode))
    return EntryKind::File;
  return S_ISDIR(mode) ? EntryKind::Folder : EntryKind::Other;
}

void Fill(const struct statx& sx, FolderEntry& entry) {
  entry.kind = KindOf(sx.stx_mode);
  entry.size = sx.stx_size;
  entry.modified = FileTimeFrom(sx.stx_mtime);
  entry.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  entry.inode = sx.stx_ino;
}

// False when the entry is gone.
bool Describe(int dirFd, const char* name, FolderEntry& entry) {
  struct statx sx;
  if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kWanted, &sx) != 0)
    return false;
  if (!S_ISLNK(sx.stx_mode)) {
    Fill(sx, entry);
    return true;
  }
  entry.isLink = true;
  struct statx target;
  if (statx(dirFd, name, AT_STATX_SYNC_AS_STAT, kWanted, &target) != 0) {
    Fill(sx, entry);
    entry.kind = EntryKind::Other;
    return true;
  }
  Fill(target, entry);
  return true;
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    SetLastFileError({ErrorCodeFromErrno(errno), errno});
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* d = readdir(dir);
    if (!d)
      break;
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
      continue;
    FolderEntry entry;
    entry.name = d->d_name;
    if (Describe(dirfd(dir), d->d_name, entry))
      entries.push_back(std::move(entry));
  }
  const int err = errno;
  closedir(dir);
  if (err != 0) {
    SetLastFileError({ErrorCodeFromErrno(err), err});
    return false;
  }
  return true;
}

}  // namespace platform
