#include "platform/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/Gio.h"

namespace platform {
namespace {

std::string_view SkipBlanks(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The folder a user-dirs.dirs line gives `key`: `KEY="$HOME/..."` or
// `KEY="/..."`, one trailing '/' dropped; empty when the line is not such.
std::string FolderOnLine(std::string_view line, std::string_view key, const std::string& home) {
  line = SkipBlanks(line);
  if (line.substr(0, key.size()) != key)
    return {};
  line = SkipBlanks(line.substr(key.size()));
  if (line.empty() || line[0] != '=')
    return {};
  line = SkipBlanks(line.substr(1));
  const size_t close = line.rfind('"');
  if (line.empty() || line[0] != '"' || close == 0)
    return {};
  std::string_view value = line.substr(1, close - 1);
  std::string folder;
  if (value.substr(0, 5) == "$HOME" && (value.size() == 5 || value[5] == '/') && !home.empty())
    folder = home + std::string(value.substr(5));
  else if (!value.empty() && value[0] == '/')
    folder = value;
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// The desktop's rule without GLib: the last `key` line of user-dirs.dirs in
// $XDG_CONFIG_HOME (~/.config when unset).
std::string FolderFromUserDirs(std::string_view key) {
  const std::string home = HomeFolder();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::ifstream file((config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs");
  std::string line, folder;
  while (std::getline(file, line))
    if (std::string found = FolderOnLine(line, key, home); !found.empty())
      folder = found;
  return folder;
}

// The folder the desktop names for `directory`: GLib's answer, or the
// platform's own reading of `key` without GIO; empty when none is named.
std::string NamedFolder(GUserDirectory directory, std::string_view key) {
  const GioFunctions* gio = Gio();
  if (!gio)
    return FolderFromUserDirs(key);
  const char* folder = gio->getUserSpecialDir(directory);
  return folder ? folder : std::string();
}

// The named folder, else `fallback` below the home folder.
std::string NamedFolderElseHome(GUserDirectory directory, std::string_view key, const char* fallback) {
  std::string folder = NamedFolder(directory, key);
  const std::string home = HomeFolder();
  if (folder.empty() && !home.empty())
    folder = home + fallback;
  return folder;
}

}  // namespace

std::string DocumentsFolder() { return NamedFolder(G_USER_DIRECTORY_DOCUMENTS, "XDG_DOCUMENTS_DIR"); }

std::string DesktopFolder() { return NamedFolderElseHome(G_USER_DIRECTORY_DESKTOP, "XDG_DESKTOP_DIR", "/Desktop"); }

std::string PicturesFolder() { return NamedFolderElseHome(G_USER_DIRECTORY_PICTURES, "XDG_PICTURES_DIR", ""); }

std::string DataHomeFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data)
    return data;
  const std::string home = HomeFolder();
  return home.empty() ? home : home + "/.local/share";
}

}  // namespace platform
