#include "browser/core/TemporaryFiles.h"

#include <unistd.h>

#include "platform/FileTimes.h"

namespace browser {

TemporaryFiles::~TemporaryFiles() { DeleteAll(); }

void TemporaryFiles::SweepFirst(int64_t now) {
  if (paths_.empty())
    return;
  platform::FileTimes times;
  if (!platform::GetFileTimes(paths_.front(), times)) {
    paths_.erase(paths_.begin());
    return;
  }
  if (times.created.seconds + kLifetimeSeconds < now) {
    unlink(paths_.front().c_str());
    paths_.erase(paths_.begin());
  }
}

void TemporaryFiles::DeleteAll() {
  for (const std::string& path : paths_)
    unlink(path.c_str());
  paths_.clear();
}

}  // namespace browser
