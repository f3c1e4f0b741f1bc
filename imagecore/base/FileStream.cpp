#include "imagecore/base/FileStream.h"

FileStream::~FileStream() = default;

const PathName* FileStream::GetPath() const { return nullptr; }

bool FileStream::IsInMemory() const { return false; }

int32_t FileStream::Lend(const uint8_t**, int32_t) { return -1; }

bool FileStream::IsReadOnly() { return false; }

bool FileStream::ClearReadOnly() { return false; }

bool FileStream::SetReadOnly() { return false; }

int FileStream::GetHandle() const { return -1; }

uint32_t FileStream::Delete() { return 0; }

uint32_t FileStream::Rename(const PathName&) { return 0; }

bool FileStream::Exists() { return false; }

bool FileStream::GetErrorText(TextString&) {
  if (error_ == 0)
    return false;
  error_ = 0;
  return true;
}
