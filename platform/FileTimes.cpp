#include "platform/FileTimes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileError.h"

namespace platform {

FileTime FileTimeFrom(const statx_timestamp& t) {
  return {t.tv_sec, t.tv_nsec};
}

bool GetFileTimes(const std::string& path, FileTimes& times) {
  struct statx sx;
  if (statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT,
            STATX_MTIME | STATX_ATIME | STATX_CTIME | STATX_BTIME, &sx) != 0) {
    SetLastFileError({ErrorCodeFromErrno(errno), errno});
    return false;
  }
  times.modified = FileTimeFrom(sx.stx_mtime);
  times.accessed = FileTimeFrom(sx.stx_atime);
  times.created = FileTimeFrom((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
  return true;
}

}  // namespace platform
