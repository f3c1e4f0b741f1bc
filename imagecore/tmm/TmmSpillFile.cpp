/*
 * Keeps 48 KB pages in numbered slots of one open file, and chooses the folder that file goes in.
 * Create opens the file and sets the slot limit; TakeSlot and GrowSlot then hand out numbers in
 * rising order, and ReadPage and WritePage turn a number into a file offset. A slot is not taken
 * back here, so reusing one is up to the caller. After a successful Create, only CloseAndDelete
 * removes the file from disk.
 */
#include "imagecore/tmm/TmmSpillFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

#include "imagecore/tmm/Tmm.h"
#include "platform/ProgramDir.h"

namespace tmm {
namespace {

std::function<int(SpillOp)>& FaultHook() {
  static std::function<int(SpillOp)> hook;
  return hook;
}

// True when the operation may go ahead; otherwise errno holds the injected error.
bool Allowed(SpillOp op) {
  if (!FaultHook())
    return true;
  const int error = FaultHook()(op);
  if (error == 0)
    return true;
  errno = error;
  return false;
}

// Slots count from 1, so slot 1 starts at byte 0 and slot 3 at 2 * 49152 = 98304.
off_t SlotOffset(uint16_t slot) { return static_cast<off_t>(slot - 1) * kPageBytes; }

// Moves one page with `call(bytes done)` (a pread or pwrite of the rest),
// resumed after partial transfers and interruptions. 0, `failed`, or `ended`
// when the file ends first.
template <typename Call>
int MovePage(SpillOp op, int failed, int ended, Call&& call) {
  size_t done = 0;
  while (done < kPageBytes) {
    // Asked before each attempt, not once per page, so a hook can let the first part of a page
    // through and fail the rest.
    if (!Allowed(op))
      return failed;
    const ssize_t n = call(done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return failed;
    if (n == 0)
      return ended;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Makes every missing folder of an absolute path with mode 0700.
bool MakeFolders(const std::string& path) {
  // The search starts at 1 to skip the leading slash: "/a/b" makes "/a", then the whole path once
  // find answers npos.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    // EEXIST counts as success, since the upper folders of the path normally exist already.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (at == std::string::npos)
      return true;
  }
}

bool IsWritableFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(path.c_str(), W_OK) == 0;
}

}  // namespace

std::string SpillFolderFor(const std::string& programDir) {
  if (IsWritableFolder(programDir))
    return programDir;
  std::string cache;
  // A relative value is passed over and HOME is tried instead, so the cache path does not depend
  // on the working directory.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
    cache = xdg;
  else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    cache = std::string(home) + "/.cache";
  else
    return {};
  const std::string folder = cache + "/snapdeck";
  return MakeFolders(folder) ? folder : std::string();
}

std::string DefaultSpillFolder() { return SpillFolderFor(platform::ProgramDir()); }

void SetSpillFaultHook(std::function<int(SpillOp)> hook) { FaultHook() = std::move(hook); }

// The default member values set fd_ to -1 first, so the assignment finds no old file to close.
SpillFile::SpillFile(SpillFile&& other) noexcept { *this = std::move(other); }

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0)
      close(fd_);
    // The source gives up its descriptor, so just one object closes it; with fd_ at -1 the source
    // also refuses to hand out slots.
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    limit_ = other.limit_;
    handedOut_ = other.handedOut_;
    reserveKB_ = other.reserveKB_;
    pagesWritten_ = other.pagesWritten_;
    pagesRead_ = other.pagesRead_;
  }
  return *this;
}

// Closes without deleting; a file that should disappear needs CloseAndDelete first.
SpillFile::~SpillFile() {
  if (fd_ >= 0)
    close(fd_);
}

int SpillFile::Create(const std::string& path, uint16_t slots, uint32_t reserveKB) {
  if (!Allowed(SpillOp::Create))
    return kCreateFailed;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return kCreateFailed;
  // An existing file keeps its mode through O_CREAT; the pages are private.
  if (fchmod(fd, 0600) != 0) {
    close(fd);
    unlink(path.c_str());
    return kCreateFailed;
  }
  // Set before the file is sized, so that after kExtendFailed the caller can still remove the file
  // with CloseAndDelete. limit_ stays unchanged until the space is there.
  fd_ = fd;
  path_ = path;
  reserveKB_ = reserveKB;
  if (slots > 0 && (!Allowed(SpillOp::Grow) || posix_fallocate(fd_, 0, SlotOffset(slots + 1)) != 0))
    return kExtendFailed;
  limit_ = slots;
  return 0;
}

bool SpillFile::TakeSlot(uint16_t* slot) {
  if (fd_ < 0 || handedOut_ >= limit_)
    return false;
  *slot = ++handedOut_;
  return true;
}

bool SpillFile::GrowSlot(uint16_t* slot) {
  if (fd_ < 0 || limit_ == kMaxSlots)
    return false;
  struct statvfs fs;
  if (fstatvfs(fd_, &fs) != 0)
    return false;
  const uint64_t freeKB = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize / 1024;
  // With a reserve of 1000 KB, growing needs at least 1048 KB free: the reserve and the new 48 KB
  // page.
  if (freeKB < static_cast<uint64_t>(reserveKB_) + kPageBytes / 1024)
    return false;
  // posix_fallocate returns its error instead of setting errno, hence the test against 0. The
  // limit rises only after the space is allocated.
  if (!Allowed(SpillOp::Grow) || posix_fallocate(fd_, SlotOffset(limit_ + 1), kPageBytes) != 0)
    return false;
  ++limit_;
  *slot = ++handedOut_;
  return true;
}

int SpillFile::ReadPage(uint16_t slot, void* bytes) {
  auto* at = static_cast<char*>(bytes);
  const int rc = MovePage(SpillOp::Read, kReadFailed, kShortRead, [&](size_t done) {
    return pread(fd_, at + done, kPageBytes - done, SlotOffset(slot) + static_cast<off_t>(done));
  });
  // Adds 1 for a whole page and 0 for a failed or short one.
  pagesRead_ += rc == 0;
  return rc;
}

int SpillFile::WritePage(uint16_t slot, const void* bytes) {
  const auto* at = static_cast<const char*>(bytes);
  const int rc = MovePage(SpillOp::Write, kWriteFailed, kWriteFailed, [&](size_t done) {
    return pwrite(fd_, at + done, kPageBytes - done, SlotOffset(slot) + static_cast<off_t>(done));
  });
  pagesWritten_ += rc == 0;
  return rc;
}

void SpillFile::CloseAndDelete() {
  if (fd_ < 0)
    return;
  const bool closed = close(fd_) == 0;
  // Cleared even when the close failed, so neither the destructor nor a second call closes the
  // same number again.
  fd_ = -1;
  if (closed)
    unlink(path_.c_str());
}

}  // namespace tmm
