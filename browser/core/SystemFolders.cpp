#include "browser/core/SystemFolders.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/File.h"

namespace browser {
namespace {

std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

}  // namespace

std::string ResolvedLocation(const std::string& path) {
  const std::string trimmed = WithoutTrailingSlashes(path);
  const size_t slash = trimmed.rfind('/');
  const std::string leaf = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (leaf.empty() || leaf == "." || leaf == "..") {
    const std::string real = RealPath(trimmed);
    return real.empty() ? trimmed : real;
  }
  const std::string folder = RealPath(platform::ParentFolder(trimmed));
  if (folder.empty())
    return trimmed;
  return folder == "/" ? "/" + leaf : folder + "/" + leaf;
}

bool IsSystemFolder(const std::string& path) {
  const std::string location = ResolvedLocation(path);
  for (const char* folder : {"/", "/usr", "/etc", "/bin", "/sbin", "/boot", "/var"})
    if (location == folder)
      return true;
  if (location.rfind("/lib", 0) == 0 && location.find('/', 1) == std::string::npos)
    return true;
  const char* home = std::getenv("HOME");
  return home && *home && location == ResolvedLocation(home);
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  const std::string real = RealPath(path);
  const std::string inner = real.empty() ? ResolvedLocation(path) : real;
  const std::string outer = ResolvedLocation(folder);
  if (outer == "/")
    return true;
  return inner.compare(0, outer.size(), outer) == 0 && (inner.size() == outer.size() || inner[outer.size()] == '/');
}

}  // namespace browser
