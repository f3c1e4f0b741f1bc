#pragma once
// Error codes of the file functions. Callers test the Windows codes the
// program was written against; the errno that produced a code is kept beside
// it so the message can be the system's own text.

#include <cstdint>
#include <string>

namespace platform {

enum FileErrorCode : uint32_t {
  kErrorNone = 0,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorNotEnoughMemory = 8,
  kErrorNotSameDevice = 17,
  kErrorGeneralFailure = 31,  // every errno without a closer code
  kErrorSharingViolation = 32,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorDiskFull = 112,
  kErrorDirNotEmpty = 145,
  kErrorAlreadyExists = 183,
  kErrorFilenameTooLong = 206,
  kErrorFileTooLarge = 223,
  kErrorCannotResolveName = 1921,
};

// EEXIST reads as 80 for a plain create; as 183 where a rename or create was
// asked not to replace an existing target.
enum class ExistsAs { FileExists, AlreadyExists };

// The code for an errno: ENOENT 2, ENOTDIR 3, EACCES/EPERM/EROFS/EISDIR 5
// (and kNotRegularFile),
// EBUSY/ETXTBSY/EWOULDBLOCK 32, EEXIST 80 or 183, ENOSPC/EDQUOT 112,
// ENAMETOOLONG 206, and 31 for anything without a closer code. 0 gives 0.
uint32_t ErrorCodeFromErrno(int err, ExistsAs exists = ExistsAs::FileExists);

// Stands in the errno field where no errno says what went wrong: the path
// names a device, FIFO or socket, which is neither read nor replaced (code 5).
inline constexpr int kNotRegularFile = -1;

struct FileError {
  uint32_t code = kErrorNone;
  int sysErrno = 0;  // the errno behind the code (or kNotRegularFile); 0 when it came from elsewhere
};

// The last failure of a file function on this thread. Successful calls leave
// it as it was.
FileError LastFileError();
void SetLastFileError(FileError error);

// A short English text for the code: the system's description of `sysErrno`
// when given ("Not a regular file" for kNotRegularFile); with 0, of the errno of this thread's last failure when that
// failure had this code; else a text of the code's own.
std::string ErrorText(uint32_t code, int sysErrno = 0);

}  // namespace platform
