#pragma once
// A private folder for one test (mkdtemp under $TMPDIR or /tmp), removed with
// everything in it when the object goes. Tests run in parallel processes, so
// none of them may use a fixed path.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// The folder temporary files go in: $TMPDIR, else /tmp.
inline std::string TempBase() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

// Names in the folder at `path`, sorted and joined by blanks; "" when it is empty.
inline std::string FolderListing(const std::string& path) {
  std::set<std::string> sorted;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    sorted.insert(entry.path().filename().string());
  std::string names;
  for (const auto& name : sorted)
    names += (names.empty() ? "" : " ") + name;
  return names;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = TempBase() + "/snapdeck-test-XXXXXX";
    if (mkdtemp(pattern.data()))
      path_ = pattern;
  }
  ~TempFolder() { Remove(); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Names in the folder, sorted and joined by blanks; "" when it is empty.
  std::string Listing() const { return FolderListing(path_); }

  // Removes the folder now: test environments live until the process ends
  // and are never destroyed.
  void Remove() {
    std::error_code ignored;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ignored);
    path_.clear();
  }

 private:
  std::string path_;
};

// Whole content of a file; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same as bytes.
inline std::vector<uint8_t> ReadWholeFileBytes(const std::string& path) {
  const std::string content = ReadWholeFile(path);
  return std::vector<uint8_t>(content.begin(), content.end());
}

// A new empty file without a name, open for reading and writing; -1 when
// none can be made. The caller closes it.
inline int UnnamedTempFile() {
  std::string pattern = TempBase() + "/snapdeck-test-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd >= 0)
    unlink(pattern.c_str());
  return fd;
}

inline void WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}
