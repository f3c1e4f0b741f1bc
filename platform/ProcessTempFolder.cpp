#include "platform/ProcessTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

#include "platform/FileError.h"

namespace platform {
namespace {

int RemoveOne(const char* path, const struct stat*, int type, struct FTW*) {
  return (type == FTW_DP ? rmdir(path) : unlink(path)) == 0 ? 0 : errno;
}

class TempFolderOwner {
 public:
  TempFolderOwner() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/snapdeck-XXXXXX";
    if (mkdtemp(pattern.data())) {
      path_ = pattern;
      owner_ = getpid();
    } else {
      error_ = {ErrorCodeFromErrno(errno), errno};
    }
  }
  ~TempFolderOwner() {
    if (!path_.empty() && getpid() == owner_)
      RemoveTree(path_);
  }

  const std::string& Path() const {
    if (path_.empty())
      SetLastFileError(error_);
    return path_;
  }

 private:
  std::string path_;
  pid_t owner_ = 0;
  FileError error_;
};

}  // namespace

const std::string& ProcessTempFolder() {
  static const TempFolderOwner folder;
  return folder.Path();
}

bool RemoveTree(const std::string& path) {
  const int err = nftw(path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
  if (err == 0)
    return true;
  const int sysErr = err > 0 ? err : errno;
  SetLastFileError({ErrorCodeFromErrno(sysErr), sysErr});
  return false;
}

}  // namespace platform
