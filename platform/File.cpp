/*
 * Wraps Linux file calls so that a failure is recorded as the last file error, a translated code
 * together with its errno. Functions that answer a descriptor, a count or a position give -1 on
 * failure, the yes-or-no ones mostly false, and Record, Fail and FailFd do the recording. Writes,
 * syncs, mode changes, reservations and renames first consult the fault hooks when one is armed.
 * The caller owns each descriptor handed out and gives it back through CloseFile.
 */
#include "platform/File.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/FaultInjection.h"
#include "platform/FileError.h"

namespace platform {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Records `err`; with a path, ENOENT under a missing folder reads as 3.
void Record(int err, const std::string* path = nullptr,
            ExistsAs exists = ExistsAs::FileExists) {
  uint32_t code = ErrorCodeFromErrno(err, exists);
  // For a missing "/a/b/c.txt" the code becomes path not found when "/a/b" is no folder, and
  // otherwise stays as translated. The stat in IsFolder may overwrite errno, which is why the
  // error travels as a parameter.
  if (err == ENOENT && path && !IsFolder(ParentFolder(*path)))
    code = kErrorPathNotFound;
  SetLastFileError({code, err});
}

bool Fail(int err, const std::string* path = nullptr) {
  Record(err, path);
  return false;
}

int FailFd(int err, const std::string* path = nullptr) {
  Record(err, path);
  return -1;
}

int64_t ToSeconds(const statx_timestamp& t) { return t.tv_sec; }

// Serves both forms of GetFileInfo: AT_FDCWD with a path, or a descriptor with an empty path and
// AT_EMPTY_PATH. On failure errno is left for the caller to record, and info is untouched.
bool StatX(int dirfd, const char* path, int flags, FileInfo& info) {
  struct statx sx;
  if (statx(dirfd, path, flags | AT_STATX_SYNC_AS_STAT,
            STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return false;
  info.size = static_cast<int64_t>(sx.stx_size);
  info.modified = ToSeconds(sx.stx_mtime);
  info.accessed = ToSeconds(sx.stx_atime);
  // Not every file system keeps a birth time, and the returned mask tells whether this one did.
  // Otherwise the time of the last inode change stands in.
  info.created = ToSeconds((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
  info.mode = sx.stx_mode & 07777;
  info.isFolder = S_ISDIR(sx.stx_mode);
  return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

}  // namespace

int OpenFile(const std::string& path, FileAccess access, FileCreate create) {
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
  }
  switch (create) {
    case FileCreate::OpenExisting: break;
    case FileCreate::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case FileCreate::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileCreate::OpenAlways: flags |= O_CREAT; break;
  }
  // Only regular files are opened: a device is never touched, and a FIFO or
  // a socket would block the caller. The kernel lets root write anything; the
  // read-only bit holds for everyone, and is tested before O_TRUNC could
  // empty the file.
  struct stat st {};
  // CreateNew needs no look beforehand, since O_EXCL refuses a name that exists. When stat fails,
  // the open below decides and reports.
  if (create != FileCreate::CreateNew && stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode))
      return FailFd(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
    if (access != FileAccess::Read && !(st.st_mode & S_IWUSR))
      return FailFd(EACCES);
  }
  // O_NONBLOCK keeps a FIFO put in the file's place meanwhile from blocking the open.
  int fd = open(path.c_str(), flags | O_NONBLOCK, 0666);
  // A non-blocking open for writing answers ENXIO for a FIFO without a reader, and opening a
  // socket does so too.
  if (fd < 0)
    return FailFd(errno == ENXIO ? kNotRegularFile : errno, &path);
  // The name may have come to mean something else since the stat above, so the type is tested
  // again on what was really opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    close(fd);
    return FailFd(err);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenMemoryFile(const char* label) {
  const int fd = memfd_create(label, MFD_CLOEXEC);
  return fd >= 0 ? fd : FailFd(errno);
}

bool CloseFile(int fd) {
  // Linux frees the descriptor even when close reports an error: never retry.
  if (close(fd) != 0 && errno != EINTR)
    return Fail(errno);
  return true;
}

int64_t ReadFile(int fd, void* buffer, size_t bytes) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  // One read may deliver less than asked, so the loop goes on until the buffer is full or the file
  // ends. Asking for 10 bytes with 4 left reads 4, then 0, and answers 4; a short count is
  // therefore the end of the file, not an error. A failure after some data still answers -1, with
  // the file position already moved.
  while (done < bytes) {
    ssize_t n = read(fd, p + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return FailFd(errno);
    }
    if (n == 0)
      break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t WriteFile(int fd, const void* buffer, size_t bytes) {
  auto* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < bytes) {
    size_t chunk = bytes - done;
    if (fault::Armed()) {
      fault::Step();
      // The claim may shrink the chunk: of 100 bytes with 60 left, 60 are written, and the next
      // turn claims 0 and fails with ENOSPC. Each turn of the loop counts as a file step.
      if ((chunk = fault::ClaimWrite(chunk)) == 0)
        return FailFd(ENOSPC);
    }
    ssize_t n = write(fd, p + done, chunk);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return FailFd(errno);
    }
    // A write that takes nothing and reports no error would keep the loop turning forever, so it
    // counts as an I/O error.
    if (n == 0)
      return FailFd(EIO);
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t SeekFile(int fd, int64_t offset, int origin) {
  // 1 is the current position and 2 the end; any other value counts from the start.
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  off_t position = lseek(fd, static_cast<off_t>(offset), whence);
  if (position < 0)
    return FailFd(errno);
  return position;
}

bool SyncFile(int fd) {
  if (fault::Armed()) {
    fault::Step();
    if (int err = fault::SyncFault())
      return Fail(err);
  }
  if (fsync(fd) != 0)
    return Fail(errno);
  return true;
}

bool SetFileMode(int fd, uint32_t mode) {
  if (fault::Armed())
    fault::Step();
  if (fchmod(fd, static_cast<mode_t>(mode)) != 0)
    return Fail(errno);
  return true;
}

bool ReserveFile(int fd, int64_t offset, int64_t bytes) {
  if (fault::Armed())
    if (int err = fault::ReserveFault(static_cast<uint64_t>(bytes)))
      return Fail(err);
  // posix_fallocate returns the error number itself and does not set errno.
  if (int err = posix_fallocate(fd, offset, bytes))
    return Fail(err);
  return true;
}

bool GetFileInfo(const std::string& path, FileInfo& info) {
  if (!StatX(AT_FDCWD, path.c_str(), 0, info))
    return Fail(errno, &path);
  return true;
}

bool GetFileInfo(int fd, FileInfo& info) {
  if (!StatX(fd, "", AT_EMPTY_PATH, info))
    return Fail(errno);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool DeleteFile(const std::string& path) {
  if (unlink(path.c_str()) != 0)
    return Fail(errno, &path);
  return true;
}

namespace {

// For file systems without RENAME_NOREPLACE (NFS, some FUSE file systems
// answer EINVAL): a file takes its new name as a hard link, which never
// replaces anything, then loses the old one; a folder is renamed when
// nothing has its new name. False with `err` set.
bool RenameWithoutReplacing(const std::string& from, const std::string& to, int& err) {
  struct stat st;
  // lstat looks at a symbolic link itself, so a link to a folder takes the file branch and is
  // moved as a link.
  if (lstat(from.c_str(), &st) != 0) {
    err = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (link(from.c_str(), to.c_str()) != 0) {
      err = errno;
      return false;
    }
    if (unlink(from.c_str()) == 0)
      return true;
    // The old name could not be removed, so the new one is taken back and the file does not keep
    // both. The errno is saved first because this unlink may overwrite it.
    err = errno;
    unlink(to.c_str());
    return false;
  }
  // A plain rename would silently replace an empty folder, so the target is looked up first.
  if (lstat(to.c_str(), &st) == 0) {
    err = EEXIST;
    return false;
  }
  if (rename(from.c_str(), to.c_str()) == 0)
    return true;
  err = errno;
  return false;
}

}  // namespace

bool RenameFile(const std::string& from, const std::string& to, bool replace) {
  if (fault::Armed())
    fault::Step();
  // An injected error skips the rename call and is then reported in the same way as a real one.
  int err = fault::Armed() ? fault::TakeRenameFault() : 0;
  if (!err) {
    int result = replace ? rename(from.c_str(), to.c_str())
                         : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                                     RENAME_NOREPLACE);
    if (result == 0)
      return true;
    err = errno;
  }
  // err goes in by reference, so when the fallback fails too, its own error is recorded in place
  // of EINVAL.
  if (!replace && err == EINVAL && RenameWithoutReplacing(from, to, err))
    return true;
  // A missing source says file not found; otherwise ENOENT is about the target's folder.
  const std::string& blamed = FileExists(from) ? to : from;
  Record(err, &blamed, ExistsAs::AlreadyExists);
  return false;
}

// Looks at the owner's write bit alone, the same test OpenFile applies. A path that cannot be
// examined counts as read-only, with the error recorded.
bool IsReadOnly(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    Record(errno, &path);
    return true;
  }
  return !(st.st_mode & S_IWUSR);
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return Fail(errno, &path);
  mode_t mode = st.st_mode & 07777;
  // Read-only takes away all three write bits, but lifting it gives back only the owner's: 0664
  // becomes 0444 and then 0644.
  mode = readOnly ? mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  if (chmod(path.c_str(), mode) != 0)
    return Fail(errno, &path);
  return true;
}

int CreateTempFile(const std::string& folder, const std::string& prefix, std::string& path) {
  std::string name = JoinPath(folder, prefix + "XXXXXX");
  // mkostemp replaces the six X's in place, so it needs a writable buffer, and name then holds the
  // real path. The caller's path is set only on success.
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    return FailFd(errno, &name);
  path = name;
  return fd;
}

bool FreeDiskSpace(const std::string& path, uint64_t& bytes) {
  struct statvfs vfs;
  if (statvfs(path.c_str(), &vfs) != 0)
    return Fail(errno, &path);
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 give 4096000 bytes. The cast keeps the product in 64 bits.
  bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return true;
}

bool SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return Fail(errno, &folder);
  // The errno is kept before close can change it. EINVAL means the file system cannot sync a
  // folder, and is accepted as success.
  int err = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  if (err && err != EINVAL)
    return Fail(err);
  return true;
}

// Works on the text alone: "a/b" gives "a", "/a" gives "/" and "a" gives ".". A trailing slash
// counts, so "a/b/" gives "a/b".
std::string ParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace platform
