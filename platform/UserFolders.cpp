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

// The desktop's rule without GLib: the last XDG_DOCUMENTS_DIR line of
// user-dirs.dirs in $XDG_CONFIG_HOME (~/.config when unset).
std::string DocumentsFolderFromUserDirs() {
  const char* homeVariable = std::getenv("HOME");
  const std::string home = homeVariable ? homeVariable : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::ifstream file((config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs");
  std::string line, folder;
  while (std::getline(file, line))
    if (std::string found = FolderOnLine(line, "XDG_DOCUMENTS_DIR", home); !found.empty())
      folder = found;
  return folder;
}

}  // namespace

std::string DocumentsFolder() {
  const GioFunctions* gio = Gio();
  if (!gio)
    return DocumentsFolderFromUserDirs();
  const char* folder = gio->getUserSpecialDir(G_USER_DIRECTORY_DOCUMENTS);
  return folder ? folder : std::string();
}

}  // namespace platform
