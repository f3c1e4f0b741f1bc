#include "browser/core/CopyStreamToFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "imagecore/base/Progress.h"
#include "platform/File.h"
#include "platform/SafeReplace.h"

namespace browser {

int CopyStreamToFile(int source, const std::string& target, ProgressScope* progress) {
  const int64_t size = platform::SeekFile(source, 0, 2);
  if (size < 0 || platform::SeekFile(source, 0, 0) != 0)
    return 0;
  platform::SafeReplace copy;
  if (!copy.Begin(target))
    return 0;
  // Progress counts bytes, or larger units where a size passes the scope's range.
  const int64_t unit = size / INT32_MAX + 1;
  if (progress)
    progress->SetRange(0, static_cast<int32_t>(size / unit));
  const auto buffer = std::make_unique<char[]>(kCopyBlockBytes);
  int64_t remaining = size;
  while (remaining > 0) {
    if (progress && progress->IsCancelled())
      return 0;
    const size_t count = static_cast<size_t>(std::min<int64_t>(remaining, kCopyBlockBytes));
    if (platform::ReadFile(source, buffer.get(), count) != static_cast<int64_t>(count) ||
        platform::WriteFile(copy.Fd(), buffer.get(), count) != static_cast<int64_t>(count))
      return 0;
    remaining -= count;
    if (progress)
      progress->SetPosition(static_cast<int32_t>((size - remaining) / unit));
  }
  return copy.Commit() ? 1 : 0;
}

}  // namespace browser
