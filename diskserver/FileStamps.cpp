#include "diskserver/FileStamps.h"

#include "platform/File.h"
#include "platform/FileTimes.h"

namespace diskserver {

bool GetFileStamp(const std::string& path, FileStamp& stamp) {
  platform::FileInfo info;
  platform::FileTimes times;
  if (!platform::GetFileInfo(path, info) || info.isFolder || !platform::GetFileTimes(path, times))
    return false;
  stamp = {times.modified, info.size};
  return true;
}

}  // namespace diskserver
