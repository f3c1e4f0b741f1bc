#include "framework/settings/RecentFileList.h"

#include <algorithm>

#include "framework/settings/RegistrySection.h"
#include "platform/Paths.h"

namespace framework {

namespace {

std::string ValueName(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

std::vector<std::string> ReadRecentFiles(const RegistrySection& key, int count) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    // A value too long for a path reads as the empty fallback.
    std::string path = key.ReadString(ValueName(i).c_str(), "").Text();
    if (!path.empty() && path.size() < platform::kMaxPath)
      files.push_back(std::move(path));
  }
  return files;
}

int WriteRecentFiles(RegistrySection& key, const std::vector<std::string>& files, int count) {
  int ok = 1;
  const int used = std::min(static_cast<int>(files.size()), std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    const std::string name = ValueName(i);
    const int done = i < used ? key.WriteString(name.c_str(), files[i].c_str()) : key.DeleteValue(name.c_str());
    ok &= done;
  }
  return ok;
}

}  // namespace framework
