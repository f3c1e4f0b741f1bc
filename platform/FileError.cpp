#include "platform/FileError.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

thread_local FileError t_lastError;

const char* CodeText(uint32_t code) {
  switch (code) {
    case kErrorNone: return "No error";
    case kErrorFileNotFound: return "File not found";
    case kErrorPathNotFound: return "Path not found";
    case kErrorTooManyOpenFiles: return "Too many open files";
    case kErrorAccessDenied: return "Access denied";
    case kErrorInvalidHandle: return "Invalid file handle";
    case kErrorNotEnoughMemory: return "Not enough memory";
    case kErrorNotSameDevice: return "Cannot move the file to a different disk";
    case kErrorGeneralFailure: return "The operation failed";
    case kErrorSharingViolation: return "The file is in use";
    case kErrorFileExists:
    case kErrorAlreadyExists: return "The file exists";
    case kErrorInvalidParameter: return "Invalid parameter";
    case kErrorDiskFull: return "The disk is full";
    case kErrorDirNotEmpty: return "The folder is not empty";
    case kErrorFilenameTooLong: return "The file name is too long";
    case kErrorFileTooLarge: return "The file is too large";
    case kErrorCannotResolveName: return "The file name cannot be resolved";
    default: return nullptr;
  }
}

}  // namespace

uint32_t ErrorCodeFromErrno(int err, ExistsAs exists) {
  switch (err) {
    case 0: return kErrorNone;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case kNotRegularFile: return kErrorAccessDenied;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return kErrorSharingViolation;
    case EEXIST:
      return exists == ExistsAs::AlreadyExists ? kErrorAlreadyExists : kErrorFileExists;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EBADF: return kErrorInvalidHandle;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EXDEV: return kErrorNotSameDevice;
    case EINVAL: return kErrorInvalidParameter;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case EFBIG: return kErrorFileTooLarge;
    case ELOOP: return kErrorCannotResolveName;
    default: return kErrorGeneralFailure;
  }
}

FileError LastFileError() { return t_lastError; }

void SetLastFileError(FileError error) { t_lastError = error; }

std::string ErrorText(uint32_t code, int sysErrno) {
  if (sysErrno == 0 && t_lastError.code == code)
    sysErrno = t_lastError.sysErrno;
  if (sysErrno == kNotRegularFile)
    return "Not a regular file";
  // strerrordesc_np gives the English text whatever the locale.
  if (const char* text = sysErrno ? strerrordesc_np(sysErrno) : nullptr)
    return text;
  if (const char* text = CodeText(code))
    return text;
  return "Error " + std::to_string(code);
}

}  // namespace platform
