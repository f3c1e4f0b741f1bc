#include "imagecore/base/DiskFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/File.h"

namespace {

constexpr platform::FileError kBadHandle{platform::kErrorInvalidHandle, EBADF};
constexpr platform::FileError kPathTooLong{platform::kErrorFilenameTooLong, ENAMETOOLONG};

std::atomic<uint64_t> readOpens{0};

// Information on the file at `path`; zeros when it is missing.
platform::FileInfo InfoOf(const PathName& path) {
  platform::FileInfo info;
  if (!platform::GetFileInfo(path.Text(), info))
    info = {};
  return info;
}

}  // namespace

DiskFile::DiskFile(const PathName& path) : path_(path) {}

DiskFile::DiskFile(const DiskFile& other) : FileStream(other), path_(other.path_) {}

DiskFile::~DiskFile() { Abandon(); }

FileStream* DiskFile::Clone() const { return new (std::nothrow) DiskFile(*this); }

uint32_t DiskFile::KeepError(platform::FileError error) {
  SetError(error.code);
  sysErrno_ = error.sysErrno;
  return error.code;
}

uint32_t DiskFile::KeepLastError() { return KeepError(platform::LastFileError()); }

void DiskFile::GetExtension(char* buffer, size_t size) const {
  if (!buffer || size == 0)
    return;
  const char* text = path_.Text();
  const char* dot = std::strrchr(text, '.');
  size_t bytes = 0;
  if (dot && dot != text) {
    bytes = std::min({std::strlen(dot), kExtensionBufferSize - 1, size - 1});
    std::memcpy(buffer, dot, bytes);
  }
  buffer[bytes] = '\0';
}

int64_t DiskFile::GetSize() {
  platform::FileInfo info;
  if (handle_ >= 0 && platform::GetFileInfo(handle_, info))
    return info.size;
  return InfoOf(path_).size;
}

int64_t DiskFile::GetModifiedTime() { return InfoOf(path_).modified; }

int64_t DiskFile::GetCreatedTime() { return InfoOf(path_).created; }

int64_t DiskFile::GetAccessedTime() { return InfoOf(path_).accessed; }

bool DiskFile::IsReadOnly() { return platform::IsReadOnly(path_.Text()); }

bool DiskFile::ClearReadOnly() {
  if (platform::SetReadOnly(path_.Text(), false))
    return true;
  KeepLastError();
  return false;
}

bool DiskFile::SetReadOnly() {
  if (platform::SetReadOnly(path_.Text(), true))
    return true;
  KeepLastError();
  return false;
}

void DiskFile::Abandon() {
  if (save_.Active())
    save_.Discard();
  else if (handle_ >= 0)
    platform::CloseFile(handle_);
  handle_ = -1;
  writeFailure_ = {};
  written_ = false;
}

bool DiskFile::Open(uint32_t mode) {
  Abandon();
  if (path_.HasError()) {
    KeepError(kPathTooLong);
    return false;
  }
  if ((mode & kOpenCreate) || ((mode & kOpenSafeSave) && Exists())) {
    if (!save_.Begin(path_.Text())) {
      KeepLastError();
      return false;
    }
    handle_ = save_.Fd();
    return true;
  }
  uint32_t accessBits = mode & kOpenAccessMask;
  auto access = accessBits == kOpenRead    ? platform::FileAccess::Read
                : accessBits == kOpenWrite ? platform::FileAccess::Write
                                           : platform::FileAccess::ReadWrite;
  auto create = (mode & kOpenCreate) ? platform::FileCreate::CreateAlways
                                     : platform::FileCreate::OpenExisting;
  handle_ = platform::OpenFile(path_.Text(), access, create);
  if (handle_ < 0) {
    KeepLastError();
    return false;
  }
  if (accessBits == kOpenRead)
    readOpens.fetch_add(1, std::memory_order_relaxed);
  return true;
}

uint64_t DiskFile::ReadOpenCount() { return readOpens.load(std::memory_order_relaxed); }

uint32_t DiskFile::Close(bool discard) {
  if (save_.Active()) {
    handle_ = -1;
    platform::FileError failure = writeFailure_;
    writeFailure_ = {};
    if (discard || failure.code) {
      save_.Discard();
      return failure.code ? KeepError(failure) : 0;
    }
    return save_.Commit() ? 0 : KeepLastError();
  }
  uint32_t result = 0;
  if (handle_ >= 0) {
    bool synced = discard || !written_ || platform::SyncFile(handle_);
    if (!platform::CloseFile(handle_) || !synced)
      result = KeepLastError();
    handle_ = -1;
    written_ = false;
  }
  if (discard)
    return Delete();
  return result;
}

int64_t DiskFile::Seek(int origin, int64_t offset) {
  if (handle_ < 0) {
    KeepError(kBadHandle);
    return -1;
  }
  int64_t position = platform::SeekFile(handle_, offset, origin);
  if (position < 0)
    KeepLastError();
  return position;
}

int32_t DiskFile::Read(void* buffer, int32_t bytes) {
  if (bytes <= 0)
    return 0;
  if (handle_ < 0) {
    KeepError(kBadHandle);
    return 0;
  }
  int64_t done = platform::ReadFile(handle_, buffer, static_cast<size_t>(bytes));
  if (done < 0) {
    KeepLastError();
    return 0;
  }
  return static_cast<int32_t>(done);
}

int32_t DiskFile::Write(const void* buffer, int32_t bytes) {
  if (bytes <= 0)
    return 0;
  if (handle_ < 0) {
    KeepError(kBadHandle);
    return 0;
  }
  if (platform::WriteFile(handle_, buffer, static_cast<size_t>(bytes)) < 0) {
    KeepLastError();
    writeFailure_ = platform::LastFileError();
    return 0;
  }
  written_ = true;
  return bytes;
}

uint32_t DiskFile::Delete() {
  return platform::DeleteFile(path_.Text()) ? 0 : KeepLastError();
}

uint32_t DiskFile::Rename(const PathName& newPath) {
  if (newPath.HasError())
    return KeepError(kPathTooLong);
  if (!platform::RenameFile(path_.Text(), newPath.Text()))
    return KeepLastError();
  path_ = newPath;
  return 0;
}

bool DiskFile::Exists() { return platform::FileExists(path_.Text()); }

bool DiskFile::GetErrorText(TextString& text) {
  uint32_t error = GetError();
  if (error == 0)
    return false;
  text.Assign(platform::ErrorText(error, sysErrno_).c_str());
  SetError(0);
  sysErrno_ = 0;
  return true;
}
