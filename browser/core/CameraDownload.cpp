#include "browser/core/CameraDownload.h"

#include <filesystem>

#include "browser/core/AutoName.h"
#include "imagecore/base/MemoryFile.h"
#include "platform/GlobalMemory.h"
#include "platform/SafeReplace.h"

namespace browser {

CameraDownload::CameraDownload(PictureCatalog& catalog, DownloadNamingHost naming, DownloadNaming rule,
                               CameraDownloadHooks hooks)
    : catalog_(catalog),
      naming_(std::move(naming)),
      rule_(rule),
      hooks_(std::move(hooks)),
      decision_(hooks_.ask) {}

DownloadOutcome CameraDownload::DownloadOne(ImageKey key, std::string& folder, std::string* target) {
  std::string name;
  if (!MakeDownloadFileName(catalog_, naming_, key, rule_, name, folder))
    return DownloadOutcome::NoName;
  std::string path = PathInFolder(folder, name);
  switch (decision_.Settle(path)) {
    case FileExistsDecision::Action::Skip: return DownloadOutcome::Skipped;
    case FileExistsDecision::Action::CancelAll: return DownloadOutcome::CancelAll;
    case FileExistsDecision::Action::Write: break;
  }
  if (hooks_.downloading)
    hooks_.downloading(std::filesystem::path(path).filename().string());
  std::unique_ptr<MemoryFile> bytes;
  if (hooks_.read(key, bytes) != 0 || !bytes)
    return DownloadOutcome::ReadFailed;
  if (target)
    *target = path;
  if (!WriteMemoryFile(*bytes, path)) {
    if (hooks_.writeFailed)
      hooks_.writeFailed(path);
    return DownloadOutcome::WriteFailed;
  }
  return DownloadOutcome::Written;
}

int CameraDownload::DownloadAll(const std::vector<ImageKey>& keys, std::string folder) {
  int result = 1;
  for (const ImageKey key : keys) {
    const DownloadOutcome outcome = DownloadOne(key, folder);
    result = outcome == DownloadOutcome::WriteFailed ? 0 : 1;
    if (outcome == DownloadOutcome::CancelAll)
      break;
  }
  return result;
}

bool WithMemoryBytes(MemoryFile& bytes, const std::function<bool(const void* data, size_t size)>& use) {
  const size_t size = static_cast<size_t>(bytes.GetSize());
  const platform::GlobalHandle block = bytes.GetBlock();
  const void* data = size > 0 ? platform::GlobalLock(block) : nullptr;
  if (size > 0 && !data)
    return false;
  const bool used = use(data, size);
  if (data)
    platform::GlobalUnlock(block);
  return used;
}

bool WriteMemoryFile(MemoryFile& bytes, const std::string& target) {
  return WithMemoryBytes(bytes, [&target](const void* data, size_t size) {
    return platform::WriteFileAtomic(target, data, size) == 0;
  });
}

}  // namespace browser
