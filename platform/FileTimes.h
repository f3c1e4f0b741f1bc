#pragma once
// File times to the nanosecond. The catalog watcher compares last-write
// times, and two writes within one second must still tell apart.

#include <compare>
#include <cstdint>
#include <string>

struct statx_timestamp;

namespace platform {

// A moment as seconds and nanoseconds since 1970, ordered by time.
struct FileTime {
  int64_t seconds = 0;
  uint32_t nanoseconds = 0;  // 0 .. 999999999
  auto operator<=>(const FileTime&) const = default;
};

FileTime FileTimeFrom(const statx_timestamp& t);

struct FileTimes {
  FileTime modified;
  FileTime accessed;
  FileTime created;  // birth time when the file system keeps one, else the status-change time
};

// The times of the file or folder at `path` (symbolic links followed). False
// with LastFileError when it cannot be read.
bool GetFileTimes(const std::string& path, FileTimes& times);

}  // namespace platform
