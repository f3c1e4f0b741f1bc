#include "browser/core/AutoName.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "browser/core/BrowserStrings.h"
#include "browser/core/TextSearch.h"
#include "platform/FolderListing.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/module/ModuleStrings.h"

namespace browser {
namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number an automatic name found in the folder stands for, or 0.
int NumberOf(const std::string& found, size_t prefixLength, const std::string& extension) {
  if (found.size() != prefixLength + 8)
    return 0;
  std::string rest = found.substr(prefixLength);
  if (!extension.empty()) {
    if (const size_t at = FindIgnoringCase(rest, extension); at != std::string::npos)
      rest.erase(at, extension.size());
  }
  return AllDigits(rest) ? std::stoi(rest) : 0;
}

}  // namespace

unsigned FindFreeAutoName(const std::string& folder, int offset, std::string& name, const std::string& extension) {
  const platform::StringTable& strings = platform::ModuleStrings();
  const char* prefix = strings.Find(kStringAutoNamePrefix);
  const char* format = strings.Find(kStringAutoNameNumber);
  const char* pattern = strings.Find(kStringAutoNamePattern);
  if (!prefix || !format || !pattern)
    return kAutoNameNoStrings;
  const size_t prefixLength = std::char_traits<char>::length(prefix);
  int highest = 0;
  std::vector<platform::FolderEntry> entries;
  platform::ListFolder(folder, entries);  // a folder that cannot be read holds no names
  for (const platform::FolderEntry& entry : entries)
    if (fnmatch(pattern, entry.name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
      highest = std::max(highest, NumberOf(entry.name, prefixLength, extension));
  const int64_t number = int64_t{highest} + offset + 1;
  if (number < 1 || number > kAutoNameLast)
    return kAutoNameFolderFull;
  char digits[16];
  std::snprintf(digits, sizeof digits, format, static_cast<int>(number));
  const std::string made = prefix + std::string(digits) + extension;
  if (!platform::IsSafeLeafName(made))
    return kAutoNameBadExtension;
  name = made;
  return kAutoNameMade;
}

std::string AutoNameExtension(const std::string& path) {
  const std::string leaf = path.substr(path.rfind('/') + 1);
  const size_t dot = leaf.rfind('.');
  return dot == std::string::npos ? std::string() : leaf.substr(dot);
}

std::optional<std::vector<std::string>> AutoNamedTargets(const std::string& folder,
                                                         const std::vector<std::string>& sources,
                                                         bool* chooseOther) {
  std::vector<std::string> targets;
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string name;
    const unsigned made = FindFreeAutoName(folder, static_cast<int>(i), name, AutoNameExtension(sources[i]));
    if (made == kAutoNameFolderFull) {
      const bool other = AskForAnotherFolder(folder);
      if (chooseOther)
        *chooseOther = other;
      return std::nullopt;
    }
    if (made != kAutoNameMade)
      return std::nullopt;
    targets.push_back(PathInFolder(folder, name));
  }
  return targets;
}

bool AskForAnotherFolder(const std::string& folder) {
  const std::string text = TextWithValue(kStringFolderFull, folder);
  return platform::ShowMessageBox(text.c_str(), kProductTitle, platform::kMbOkCancel | platform::kMbIconQuestion) ==
         platform::kIdOk;
}

std::string FolderWithoutSlash(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == '/')
    return folder.substr(0, folder.size() - 1);
  return folder;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

std::string LeafName(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/')
    trimmed.pop_back();
  return trimmed == "/" ? trimmed : trimmed.substr(trimmed.rfind('/') + 1);
}

std::optional<std::string> SafePathInFolder(const std::string& folder, const std::string& name) {
  const std::optional<std::string> leaf = platform::SafeLeafName(name);
  if (!leaf)
    return std::nullopt;
  return PathInFolder(folder, *leaf);
}

}  // namespace browser
