#include "platform/Trash.h"

#include <cerrno>

#include "platform/FileError.h"
#include "platform/Gio.h"

namespace platform {
namespace {

int ErrnoFor(const GioFunctions& gio, const GError* error) {
  if (error->domain != gio.ioErrorQuark())
    return EIO;
  switch (error->code) {
    case G_IO_ERROR_NOT_FOUND: return ENOENT;
    case G_IO_ERROR_PERMISSION_DENIED: return EACCES;
    case G_IO_ERROR_NO_SPACE: return ENOSPC;
    case G_IO_ERROR_FILENAME_TOO_LONG: return ENAMETOOLONG;
    case G_IO_ERROR_READ_ONLY: return EROFS;
    case G_IO_ERROR_BUSY: return EBUSY;
    default: return EIO;
  }
}

}  // namespace

TrashResult MoveToTrash(const std::string& path, std::string* message) {
  std::string reason;
  const GioFunctions* gio = Gio(&reason);
  if (!gio) {
    if (message)
      *message = path + ": no trash to move it to, GIO cannot be loaded (" + reason + ")";
    return TrashResult::NoTrash;
  }
  // The local file system straight away: no session bus, no remote mounts.
  GFile* file = gio->vfsGetFileForPath(gio->vfsGetLocal(), path.c_str());
  GError* error = nullptr;
  const bool moved = gio->fileTrash(file, nullptr, &error);
  gio->objectUnref(file);
  if (moved)
    return TrashResult::Moved;
  if (message)
    *message = error ? error->message : path + ": cannot be moved to the trash";
  const bool noTrash =
      error && error->domain == gio->ioErrorQuark() && error->code == G_IO_ERROR_NOT_SUPPORTED;
  const int err = error ? ErrnoFor(*gio, error) : EIO;
  if (error)
    gio->errorFree(error);
  if (noTrash)
    return TrashResult::NoTrash;
  SetLastFileError({ErrorCodeFromErrno(err), err});
  return TrashResult::Failed;
}

}  // namespace platform
