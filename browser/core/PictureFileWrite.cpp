#include "browser/core/PictureFileWrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "platform/File.h"
#include "platform/FileError.h"

namespace browser {
namespace {

constexpr int32_t kWriteFailed = 7;

// What a file created now gets: 0666 less the process's umask.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
  }
  return 0644;
}

int32_t WriteBound(SDXImageDocFile& file, Image& image, const std::string& path) {
  DiskFile disk{PathName(path.c_str())};
  if (!file.SetFile(&disk))
    return kWriteFailed;
  return file.WriteImage(image, nullptr);
}

}  // namespace

int32_t WritePictureFile(SDXImageDocFile& file, Image& image, const std::string& path, bool replace) {
  if (replace)
    return WriteBound(file, image, path);
  if (platform::FileExists(path)) {
    platform::SetLastFileError({platform::kErrorAlreadyExists, EEXIST});
    return kWriteFailed;
  }
  std::string temp;
  const int fd = platform::CreateTempFile(platform::ParentFolder(path), ".sdx-new-", temp);
  if (fd < 0)
    return kWriteFailed;
  platform::CloseFile(fd);
  int32_t status = WriteBound(file, image, temp);
  if (status == 0 && (chmod(temp.c_str(), NewFileMode()) != 0 || !platform::RenameFile(temp, path, false)))
    status = kWriteFailed;
  if (status != 0)
    unlink(temp.c_str());
  file.SetFile(nullptr);
  if (status == 0) {
    DiskFile disk{PathName(path.c_str())};
    file.SetFile(&disk);
  }
  return status;
}

std::unique_ptr<SDXImageDocFile> OpenPictureFile(const std::string& path) {
  DiskFile file{PathName(path.c_str())};
  return std::unique_ptr<SDXImageDocFile>(
      static_cast<SDXImageDocFile*>(CreateImageDocFileForFile(file, kFileFormatMaskImages, true, true)));
}

std::string PicturePath(const SDXImageDocFile& file) {
  const FileStream* stream = file.GetFile();
  const PathName* path = stream ? stream->GetPath() : nullptr;
  return path && path->Text() ? path->Text() : "";
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace browser
