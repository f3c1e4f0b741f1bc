#include "platform/Trash.h"

#include <cerrno>
#include <gio/gio.h>

#include "platform/FileError.h"

namespace platform {
namespace {

int ErrnoFor(const GError* error) {
  if (error->domain != G_IO_ERROR)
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
  // The local file system straight away: no session bus, no remote mounts.
  GFile* file = g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str());
  GError* error = nullptr;
  const bool moved = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (moved)
    return TrashResult::Moved;
  if (message)
    *message = error ? error->message : path + ": cannot be moved to the trash";
  const bool noTrash = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED);
  const int err = error ? ErrnoFor(error) : EIO;
  if (error)
    g_error_free(error);
  if (noTrash)
    return TrashResult::NoTrash;
  SetLastFileError({ErrorCodeFromErrno(err), err});
  return TrashResult::Failed;
}

}  // namespace platform
