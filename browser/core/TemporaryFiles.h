#pragma once
// Files a sheet handed out (a camera picture downloaded for a drag) that it
// deletes later: a minute after they were made, or all at once when the
// sheet goes.

#include <cstdint>
#include <string>
#include <vector>

namespace browser {

class TemporaryFiles {
 public:
  // The files older than this are deleted by a sweep.
  static constexpr int64_t kLifetimeSeconds = 60;

  // Deletes every listed file.
  ~TemporaryFiles();

  void Add(std::string path) { paths_.push_back(std::move(path)); }
  bool Empty() const { return paths_.empty(); }
  size_t Count() const { return paths_.size(); }

  // Looks at the first file only: it is deleted and leaves the list when it
  // was made more than a minute before `now` (seconds since 1970); a file
  // that is gone leaves the list too, so it never holds the others up.
  void SweepFirst(int64_t now);
  // Deletes every listed file and empties the list.
  void DeleteAll();

 private:
  std::vector<std::string> paths_;
};

}  // namespace browser
