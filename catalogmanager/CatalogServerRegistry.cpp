/*
 * Builds the list of catalog plug-ins from the registry. LoadCatalogServers opens the list key,
 * walks its subkeys, and makes a CTypedCatalogHelper from each one's "Type" and "ServerPath". A
 * bad subkey is left out without stopping the walk, and an unreadable list gives an empty vector.
 */
#include "catalogmanager/CatalogServerRegistry.h"

#include <filesystem>
#include <string>

#include "platform/Debug.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace {

using platform::RegKey;

// An open key, closed when it goes.
class OpenKey {
 public:
  OpenKey(RegKey parent, const char* name) { status_ = platform::RegOpenKey(parent, name, &key_); }
  // Only a key that was opened is closed; a failed open leaves nothing to release.
  ~OpenKey() {
    if (status_ == platform::kRegOk)
      platform::RegCloseKey(key_);
  }
  // A copy would close the same key twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  bool IsOpen() const { return status_ == platform::kRegOk; }
  RegKey Get() const { return key_; }

 private:
  RegKey key_{};
  int status_;
};

bool ReadType(RegKey key, int32_t* type) {
  // The query reports kind and size back, so a value of another type or width is refused instead
  // of being read as a number.
  uint32_t kind = 0;
  uint32_t size = sizeof *type;
  return platform::RegQueryValue(key, "Type", &kind, type, &size) == platform::kRegOk &&
         kind == platform::kRegDword && size == sizeof *type;
}

// A path of at most platform::kMaxPath - 1 characters; longer ones are refused.
bool ReadServerPath(RegKey key, std::string* path) {
  // Starts zero-filled, and only the text up to the first null is taken, so unused buffer space
  // never becomes part of the path.
  std::string buffer(platform::kMaxPath, '\0');
  uint32_t kind = 0;
  uint32_t size = static_cast<uint32_t>(buffer.size());
  if (platform::RegQueryValue(key, "ServerPath", &kind, buffer.data(), &size) != platform::kRegOk ||
      kind != platform::kRegSz)
    return false;
  *path = buffer.c_str();
  return true;
}

}  // namespace

std::vector<std::unique_ptr<CTypedCatalogHelper>> LoadCatalogServers() {
  std::vector<std::unique_ptr<CTypedCatalogHelper>> servers;
  const OpenKey list(platform::HKEY_LOCAL_MACHINE, kCatalogServersKey);
  platform::RegKeyInfo info;
  if (!list.IsOpen() || platform::RegQueryInfoKey(list.Get(), &info) != platform::kRegOk) {
    // A missing list key alone is silent; a message appears only when the hive itself reports an
    // error.
    if (const std::string fault = platform::RegistryHiveError(platform::HKEY_LOCAL_MACHINE); !fault.empty())
      platform::DebugOut("catalog servers: %s", fault.c_str());
    return servers;
  }
  // Absolute, so that a relative "ServerPath" never reaches the loader's search.
  std::error_code ignored;
  // Relative paths start from the folder that holds the hive: for a hive at /data/hive, "x.so" is
  // taken from /data.
  const std::string hiveFolder =
      std::filesystem::absolute(platform::RegistryHivePath(platform::HKEY_LOCAL_MACHINE), ignored).parent_path().string();
  // One more than the longest subkey name, for the terminating null.
  std::string name(info.maxSubkeyName + 1, '\0');
  for (uint32_t index = 0; index < info.subkeys; ++index) {
    // Passed by pointer to RegEnumKey, so it is set back to the full buffer size on each pass.
    uint32_t nameSize = static_cast<uint32_t>(name.size());
    if (platform::RegEnumKey(list.Get(), index, name.data(), &nameSize) != platform::kRegOk)
      continue;
    const OpenKey server(list.Get(), name.c_str());
    int32_t type = 0;
    std::string path;
    if (!server.IsOpen() || !ReadType(server.Get(), &type) || !ReadServerPath(server.Get(), &path)) {
      platform::DebugOut("catalog server \"%s\" left out: no readable \"Type\" and \"ServerPath\"", name.c_str());
      continue;
    }
    // A server whose library fails to load is still listed; its helper then gives unknown answers.
    servers.push_back(std::make_unique<CTypedCatalogHelper>(type, path, hiveFolder));
  }
  return servers;
}
