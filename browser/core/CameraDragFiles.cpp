#include "browser/core/CameraDragFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "browser/core/AutoName.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/PictureCatalog.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/TextString.h"
#include "platform/Paths.h"
#include "platform/ProcessTempFolder.h"
#include "platform/module/ModuleStrings.h"

namespace browser {
namespace {

// The camera's name for the key as a plain file name; empty when there is none.
std::string CameraLeafName(PictureCatalog& catalog, bool fileNamesFailed, ImageKey key) {
  TextString text;
  if (catalog.ImageFileName(key, &text) != CatalogOk)
    return {};
  std::string name = text.Text();
  if (fileNamesFailed)
    if (const char* prefix = platform::ModuleStrings().Find(kStringAutoNamePrefix))
      name = prefix + name + ".JPG";
  return platform::SafeLeafName(name).value_or(std::string());
}

// `name`, or its stem with a number added, not yet in `taken`.
std::string DistinctName(const std::string& name, const std::set<std::string>& taken) {
  if (!taken.count(name))
    return name;
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string extension = stem.size() == name.size() ? "" : name.substr(stem.size());
  for (int n = 2;; ++n) {
    std::string candidate = stem + "_" + std::to_string(n) + extension;
    if (!taken.count(candidate))
      return candidate;
  }
}

// Creates `path` anew and writes the bytes; a file that cannot be written whole is removed.
bool WriteNewFile(const std::string& path, MemoryFile& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  const bool written = WithMemoryBytes(bytes, [fd](const void* data, size_t size) {
    for (auto* at = static_cast<const char*>(data); size > 0;) {
      const ssize_t done = write(fd, at, size);
      if (done <= 0)
        return false;
      at += done;
      size -= static_cast<size_t>(done);
    }
    return true;
  });
  if (close(fd) != 0 || !written) {
    unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

namespace {

constexpr char kTransferPrefix[] = "drag-";

}  // namespace

std::string MakeTransferFolder() {
  const std::string& base = platform::ProcessTempFolder();
  if (base.empty())
    return {};
  std::string pattern = base + "/" + kTransferPrefix + "XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

bool IsCameraDragFile(const std::string& path) {
  const std::string& base = platform::ProcessTempFolder();
  if (base.empty())
    return false;
  const std::filesystem::path name(path);
  // Compared as written: no "." or ".." may lead out of the folder.
  const std::filesystem::path folder = name.parent_path();
  if (name.lexically_normal() != name || folder.parent_path() != std::filesystem::path(base) ||
      !folder.filename().string().starts_with(kTransferPrefix))
    return false;
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> PlanDragPaths(PictureCatalog& catalog, bool fileNamesFailed,
                                       const std::vector<ImageKey>& keys, const std::string& folder) {
  std::vector<std::string> paths;
  std::set<std::string> taken;
  int automatic = 0;
  for (const ImageKey key : keys) {
    std::string name = CameraLeafName(catalog, fileNamesFailed, key);
    if (name.empty() && FindFreeAutoName(folder, automatic++, name, ".JPG") != kAutoNameMade)
      name = "PIC.JPG";
    name = DistinctName(name, taken);
    taken.insert(name);
    paths.push_back(PathInFolder(folder, name));
  }
  return paths;
}

DragWriteResult WriteDragPictures(PictureCatalog& catalog, const std::vector<ImageKey>& keys,
                                  const std::vector<std::string>& paths, const std::string& targetFolder,
                                  const DragWriteHooks& hooks) {
  DragWriteResult result;
  bool naming = !targetFolder.empty();
  for (size_t i = 0; i < keys.size() && i < paths.size(); ++i) {
    std::string shown = std::filesystem::path(paths[i]).filename().string();
    if (naming) {
      TextString extension, noFormat;
      if (catalog.ImageProperty(keys[i], kPropertyExtension, &extension, &noFormat) != CatalogOk)
        extension.Assign(".JPG");
      naming = FindFreeAutoName(targetFolder, static_cast<int>(i), shown, extension.Text()) == kAutoNameMade;
    }
    if (hooks.progressText)
      hooks.progressText(TextWithValue(kStringDownloadingImage, shown));

    std::unique_ptr<MemoryFile> bytes;
    result.status = hooks.read(keys[i], bytes);
    bool made = false;
    if (result.status == 0 && bytes) {
      made = WriteNewFile(paths[i], *bytes);
      result.status = made ? 0 : kDragWriteFailed;
    } else if (result.status == 0) {
      result.status = kDragWriteFailed;
    }
    if (hooks.cancelled && hooks.cancelled()) {
      if (made)
        unlink(paths[i].c_str());
      if (result.status == 0)
        result.status = kDragCancelled;
      break;
    }
    if (made)
      result.written.push_back(paths[i]);
  }
  return result;
}

}  // namespace browser
