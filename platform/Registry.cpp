#include "platform/Registry.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Debug.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/ProgramDir.h"
#include "platform/SafeReplace.h"
#include "platform/Ticks.h"

namespace platform {
namespace {

using Key = RegistryHive::Key;

// A change that finds nothing to do; nothing is written.
constexpr int kNoChange = -1;

// How long a change waits for another process's hive lock, and how often it
// looks, in milliseconds.
constexpr int32_t kLockWait = 3000;
constexpr uint32_t kLockPoll = 20;

// What identifies one version of a hive file: every write makes a new file.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};

  explicit FileStamp(const struct stat& st = {})
      : dev(st.st_dev), ino(st.st_ino), size(st.st_size), mtime(st.st_mtim), ctime(st.st_ctim) {}
  bool operator==(const FileStamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

struct Hive {
  explicit Hive(bool isMachine) : machine(isMachine) {}

  bool machine;
  bool located = false;
  std::string path;
  bool loaded = false;  // `tree` or `errorCode` stands for the file as `exists`/`stamp` say
  bool exists = false;
  FileStamp stamp;
  RegistryHive tree;
  int errorCode = 0;
  std::string error;
  std::string writeError;  // why the last change was not written
};

struct OpenKey {
  Hive* hive;
  std::vector<std::string> path;
};

struct State {
  std::mutex mutex;
  Hive user{false};
  Hive machine{true};
  std::map<uint32_t, OpenKey> handles;
  uint32_t nextHandle = 1;
};

State& Registry() {
  static State state;
  return state;
}

std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = EnvText("HOME");
  if (!home.empty())
    return home;
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    home = found->pw_dir;
  return home;
}

void Locate(Hive& hive) {
  if (hive.located)
    return;
  hive.located = true;
  if (hive.machine) {
    hive.path = EnvText("SNAPDECK_MACHINE_HIVE");
    const std::string dir = ProgramDir();
    if (hive.path.empty() && !dir.empty()) {
      const std::string installed = dir + "/../etc/snapdeck/machine.reg";
      hive.path = access(installed.c_str(), F_OK) == 0 ? installed : dir + "/machine.reg";
    }
    return;
  }
  hive.path = EnvText("SNAPDECK_USER_HIVE");
  if (!hive.path.empty())
    return;
  std::string config = EnvText("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') {
    const std::string home = HomeFolder();
    config = home.empty() ? "" : home + "/.config";
  }
  if (!config.empty())
    hive.path = config + "/snapdeck/user.reg";
}

int Fail(Hive& hive, int code, const std::string& message) {
  if (hive.error != message)
    DebugOut("registry: %s", message.c_str());
  hive.errorCode = code;
  hive.error = message;
  hive.tree = RegistryHive();
  return code;
}

std::string NotAFileMessage(const std::string& path, const struct stat& st) {
  return "hive " + path + (S_ISDIR(st.st_mode) ? " is a folder" : " is not a regular file") +
         ", not a hive file; it is left as it is";
}

void SetSound(Hive& hive, RegistryHive tree, bool exists, const FileStamp& stamp) {
  hive.tree = std::move(tree);
  hive.loaded = true;
  hive.exists = exists;
  hive.stamp = stamp;
  hive.errorCode = 0;
  hive.error.clear();
}

int ReadAndParse(Hive& hive) {
  hive.loaded = false;
  const int fd = open(hive.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return Fail(hive, static_cast<int>(ErrorCodeFromErrno(errno)),
                "cannot read " + hive.path + ": " + std::strerror(errno));
  struct stat st {};
  std::string text;
  std::string fault;
  int code = kRegCorrupt;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Fail(hive, kErrorAccessDenied, NotAFileMessage(hive.path, st));
  }
  if (static_cast<uint64_t>(st.st_size) > kRegMaxHiveFile) {
    fault = "it is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(kRegMaxHiveFile) +
            " a hive may hold";
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        fault = n < 0 ? std::strerror(errno) : "the file shrank while it was read";
        code = n < 0 ? static_cast<int>(ErrorCodeFromErrno(errno)) : kRegCorrupt;
        break;
      }
      got += static_cast<size_t>(n);
    }
  }
  close(fd);
  RegistryHive tree;
  if (fault.empty() && !tree.Parse(text, &fault))
    code = kRegCorrupt;
  hive.loaded = true;
  hive.exists = true;
  hive.stamp = FileStamp(st);
  if (!fault.empty())
    return Fail(hive, code, "hive " + hive.path + " is damaged and is left as it is: " + fault);
  SetSound(hive, std::move(tree), true, hive.stamp);
  return kRegOk;
}

// Brings the hive in step with its file; answers the hive's error code.
// Only a regular file is opened: a FIFO would block the reader.
int Refresh(Hive& hive) {
  Locate(hive);
  if (hive.path.empty()) {
    if (hive.machine) {
      SetSound(hive, RegistryHive(), false, FileStamp());
      return kRegOk;
    }
    return Fail(hive, kErrorPathNotFound, "no folder for the user hive: neither HOME nor XDG_CONFIG_HOME is set");
  }
  struct stat st {};
  if (stat(hive.path.c_str(), &st) != 0) {
    if (errno != ENOENT)
      return Fail(hive, static_cast<int>(ErrorCodeFromErrno(errno)),
                  "cannot read " + hive.path + ": " + std::strerror(errno));
    if (!hive.loaded || hive.exists || hive.errorCode != kRegOk) {
      RegistryHive fresh;
      if (!hive.machine)
        fresh.Root().AddSubkey("Software");
      SetSound(hive, std::move(fresh), false, FileStamp());
    }
    return kRegOk;
  }
  if (!S_ISREG(st.st_mode))
    return Fail(hive, kErrorAccessDenied, NotAFileMessage(hive.path, st));
  if (hive.loaded && hive.exists && hive.stamp == FileStamp(st))
    return hive.errorCode;
  return ReadAndParse(hive);
}

// Makes `dir` and the folders above it that are missing.
int MakeFolders(const std::string& dir) {
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return static_cast<int>(ErrorCodeFromErrno(errno));
    if (slash == std::string::npos)
      return kRegOk;
  }
}

// The lock file of a hive: beside the file that writes reach, named after
// its real path, so every name of one hive shares one lock.
std::string LockPath(const std::string& hivePath) {
  const std::string target = SaveTarget(hivePath);
  const std::string folder = ParentFolder(target);
  const size_t slash = target.rfind('/');
  const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
  char real[PATH_MAX];
  return (realpath(folder.c_str(), real) ? std::string(real) : folder) + '/' + leaf + ".lock";
}

// Holds flock on the hive's lock file; the hive itself is replaced by rename,
// so it cannot carry the lock. While it waits for another process the
// registry's mutex is let go, so reads go on from the tree as last loaded.
class HiveLock {
 public:
  HiveLock(const std::string& hivePath, std::mutex& registry) : path_(LockPath(hivePath)) {
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      Failed(errno);
      return;
    }
    const uint32_t start = TickCount();
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR)
        continue;
      if (errno != EWOULDBLOCK) {
        Failed(errno);
        return;
      }
      if (TickDiff(TickCount(), start) >= kLockWait) {
        code_ = kErrorSharingViolation;
        message_ = "another process holds the lock " + path_ + " for more than " + std::to_string(kLockWait) +
                   " ms; the change is not written";
        return;
      }
      registry.unlock();
      Delay(kLockPoll);
      registry.lock();
    }
  }
  ~HiveLock() {
    if (fd_ >= 0)
      close(fd_);
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

  int Code() const { return code_; }
  const std::string& Message() const { return message_; }

 private:
  void Failed(int err) {
    code_ = static_cast<int>(ErrorCodeFromErrno(err));
    message_ = "cannot lock " + path_ + ": " + std::strerror(err);
  }

  std::string path_;
  int fd_ = -1;
  int code_ = kRegOk;
  std::string message_;
};

// Re-reads the hive under its lock, applies `apply` and writes the result
// back. `apply` answers 0, kNoChange, or an error code with the tree untouched.
// `registry` is the held registry mutex, let go while the lock is awaited.
int Change(Hive& hive, std::mutex& registry, const std::function<int(RegistryHive&)>& apply) {
  if (hive.machine)
    return kRegAccessDenied;
  Locate(hive);
  if (hive.path.empty())
    return Refresh(hive);
  const auto failed = [&hive](int code, const std::string& message) {
    if (hive.writeError != message)
      DebugOut("registry: %s", message.c_str());
    hive.writeError = message;
    return code;
  };
  const size_t slash = hive.path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    if (const int code = MakeFolders(hive.path.substr(0, slash)))
      return failed(code, "cannot make the folder of " + hive.path + ": " + ErrorText(static_cast<uint32_t>(code)));
  }
  HiveLock lock(hive.path, registry);
  if (lock.Code())
    return failed(lock.Code(), lock.Message());
  hive.loaded = false;  // a write never trusts the stamp: it reads the file under the lock
  if (const int code = Refresh(hive))
    return code;
  const int code = apply(hive.tree);
  if (code == kNoChange) {
    hive.writeError.clear();
    return kRegOk;
  }
  if (code != kRegOk)
    return code;
  // From here the tree may hold a change the file lacks: read it again next time.
  hive.loaded = false;
  const std::string text = hive.tree.Serialize();
  if (text.size() > kRegMaxHiveFile)
    return failed(kRegHiveTooLarge, "the change would make " + hive.path + " " + std::to_string(text.size()) +
                                         " bytes, more than the " + std::to_string(kRegMaxHiveFile) +
                                         " a hive may hold; it is not written");
  if (const int written = WriteFileAtomic(hive.path, text.data(), text.size()))
    return failed(written, "cannot write " + hive.path + ": " + ErrorText(static_cast<uint32_t>(written)));
  hive.writeError.clear();
  struct stat st {};
  if (stat(hive.path.c_str(), &st) == 0) {
    hive.loaded = true;
    hive.exists = true;
    hive.stamp = FileStamp(st);
  }
  return kRegOk;
}

Hive* RootHive(State& state, RegKey key) {
  if (key == HKEY_CURRENT_USER)
    return &state.user;
  if (key == HKEY_LOCAL_MACHINE)
    return &state.machine;
  return nullptr;
}

// The hive and path of a root or an open handle.
int Resolve(State& state, RegKey key, OpenKey* target) {
  if (Hive* hive = RootHive(state, key)) {
    *target = OpenKey{hive, {}};
    return kRegOk;
  }
  const auto it = state.handles.find(static_cast<uint32_t>(key));
  if (it == state.handles.end())
    return kRegInvalidHandle;
  *target = it->second;
  return kRegOk;
}

RegKey NewHandle(State& state, OpenKey target) {
  uint32_t id = state.nextHandle;
  while (id == 0 || id >= static_cast<uint32_t>(HKEY_CURRENT_USER) || state.handles.count(id))
    id = id >= static_cast<uint32_t>(HKEY_CURRENT_USER) ? 1 : id + 1;
  state.nextHandle = id + 1;
  state.handles.emplace(id, std::move(target));
  return static_cast<RegKey>(id);
}

// Bytes a value takes in a caller's buffer: a text with its terminator.
uint32_t DataSize(const RegValue& value) {
  return static_cast<uint32_t>(value.data.size() + (value.type == kRegSz ? 1 : 0));
}

int CopyData(const RegValue& value, uint32_t* type, void* data, uint32_t* size) {
  if (type)
    *type = value.type;
  const uint32_t needed = DataSize(value);
  if (!data) {
    if (size)
      *size = needed;
    return kRegOk;
  }
  if (!size)
    return kRegInvalidParameter;
  if (*size < needed) {
    *size = needed;
    return kRegMoreData;
  }
  std::memcpy(data, value.data.data(), value.data.size());
  if (value.type == kRegSz)
    static_cast<char*>(data)[value.data.size()] = '\0';
  *size = needed;
  return kRegOk;
}

int CopyName(const std::string& name, char* buffer, uint32_t* size) {
  if (!buffer || !size)
    return kRegInvalidParameter;
  if (*size < name.size() + 1) {
    *size = static_cast<uint32_t>(name.size() + 1);
    return kRegMoreData;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<uint32_t>(name.size());
  return kRegOk;
}

// Runs body(state, target) with the registry locked and the handle resolved.
template <typename Body>
int WithHandle(RegKey handle, Body body) {
  State& state = Registry();
  std::lock_guard<std::mutex> guard(state.mutex);
  OpenKey target{};
  if (const int code = Resolve(state, handle, &target))
    return code;
  return body(state, target);
}

// As WithHandle, with the handle's key read in step with its file:
// body(state, target, key).
template <typename Body>
int WithKey(RegKey handle, Body body) {
  return WithHandle(handle, [&](State& state, OpenKey& target) {
    if (const int code = Refresh(*target.hive))
      return code;
    Key* key = target.hive->tree.Root().Find(target.path);
    return key ? body(state, target, *key) : kRegKeyDeleted;
  });
}

// Applies `apply` to the target's key as the file holds it and writes the hive back.
int ChangeAt(State& state, const OpenKey& target, const std::function<int(Key&)>& apply) {
  return Change(*target.hive, state.mutex, [&](RegistryHive& tree) {
    Key* key = tree.Root().Find(target.path);
    return key ? apply(*key) : kRegKeyDeleted;
  });
}

// The components of `subkey` below the target.
int SplitSubkey(const OpenKey& target, const char* subkey, std::vector<std::string>* parts) {
  if (!RegistryHive::SplitPath(subkey ? subkey : "", parts) || target.path.size() + parts->size() > kRegMaxDepth)
    return kRegInvalidParameter;
  return kRegOk;
}

}  // namespace

int RegOpenKey(RegKey parent, const char* subkey, RegKey* result) {
  if (!result)
    return kRegInvalidParameter;
  *result = RegKey{};
  return WithKey(parent, [&](State& state, OpenKey& target, Key& key) {
    std::vector<std::string> parts;
    if (const int code = SplitSubkey(target, subkey, &parts))
      return code;
    if (!key.Find(parts))
      return kRegNotFound;
    target.path.insert(target.path.end(), parts.begin(), parts.end());
    *result = NewHandle(state, std::move(target));
    return kRegOk;
  });
}

int RegCreateKey(RegKey parent, const char* subkey, RegKey* result, bool* created) {
  if (!result)
    return kRegInvalidParameter;
  *result = RegKey{};
  if (created)
    *created = false;
  return WithKey(parent, [&](State& state, OpenKey& target, Key& key) {
    std::vector<std::string> parts;
    if (const int code = SplitSubkey(target, subkey, &parts))
      return code;
    bool made = false;
    if (!key.Find(parts)) {
      const int code = ChangeAt(state, target, [&](Key& at) {
        Key* step = &at;
        for (const std::string& part : parts)
          step = &step->AddSubkey(part, &made);
        return made ? kRegOk : kNoChange;
      });
      if (code)
        return code;
    }
    if (created)
      *created = made;
    target.path.insert(target.path.end(), parts.begin(), parts.end());
    *result = NewHandle(state, std::move(target));
    return kRegOk;
  });
}

int RegCloseKey(RegKey key) {
  State& state = Registry();
  std::lock_guard<std::mutex> guard(state.mutex);
  if (RootHive(state, key))
    return kRegOk;
  return state.handles.erase(static_cast<uint32_t>(key)) ? kRegOk : kRegInvalidHandle;
}

int RegQueryValue(RegKey key, const char* name, uint32_t* type, void* data, uint32_t* size) {
  return WithKey(key, [&](State&, OpenKey&, Key& found) {
    const RegValue* value = found.Value(name ? name : "");
    return value ? CopyData(*value, type, data, size) : kRegNotFound;
  });
}

int RegSetValue(RegKey key, const char* name, uint32_t type, const void* data, uint32_t size) {
  RegValue value{name ? name : "", type, {}};
  if (size && !data)
    return kRegInvalidParameter;
  const char* bytes = static_cast<const char*>(data);
  if (type == kRegSz)
    value.data.assign(bytes, size ? strnlen(bytes, size) : 0);
  else if ((type == kRegDword && size == 4) || type == kRegBinary)
    value.data.assign(bytes, size);
  else
    return kRegInvalidParameter;
  if (value.name.size() > kRegMaxValueName || value.data.size() > kRegMaxValueData)
    return kRegInvalidParameter;
  return WithHandle(key, [&](State& state, OpenKey& target) {
    if (target.path.empty())
      return kRegAccessDenied;  // values live in keys, not in a root
    return ChangeAt(state, target, [&](Key& at) { return at.SetValue(std::move(value)) ? kRegOk : kNoChange; });
  });
}

int RegSetString(RegKey key, const char* name, const char* text) {
  text = text ? text : "";
  return RegSetValue(key, name, kRegSz, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

int RegSetDword(RegKey key, const char* name, uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return RegSetValue(key, name, kRegDword, bytes, sizeof bytes);
}

int RegSetBinary(RegKey key, const char* name, const void* data, uint32_t size) {
  return RegSetValue(key, name, kRegBinary, data, size);
}

int RegDeleteValue(RegKey key, const char* name) {
  return WithHandle(key, [&](State& state, OpenKey& target) {
    return ChangeAt(state, target, [&](Key& at) { return at.DeleteValue(name ? name : "") ? kRegOk : kRegNotFound; });
  });
}

int RegDeleteKey(RegKey parent, const char* subkey) {
  return WithHandle(parent, [&](State& state, OpenKey& target) {
    std::vector<std::string> parts;
    if (const int code = SplitSubkey(target, subkey, &parts))
      return code;
    if (parts.empty())
      return kRegInvalidParameter;
    const std::string last = parts.back();
    parts.pop_back();
    return ChangeAt(state, target, [&](Key& at) {
      Key* above = at.Find(parts);
      return above && above->DeleteSubkey(last) ? kRegOk : kRegNotFound;
    });
  });
}

int RegEnumKey(RegKey key, uint32_t index, char* name, uint32_t* nameSize) {
  return WithKey(key, [&](State&, OpenKey&, Key& found) {
    if (index >= found.subkeys.size())
      return kRegNoMoreItems;
    return CopyName(std::next(found.subkeys.begin(), index)->first, name, nameSize);
  });
}

int RegEnumValue(RegKey key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* type, void* data,
                 uint32_t* dataSize) {
  return WithKey(key, [&](State&, OpenKey&, Key& found) {
    if (index >= found.values.size())
      return kRegNoMoreItems;
    const RegValue& value = found.values[index];
    if (const int code = CopyName(value.name, name, nameSize))
      return code;
    return CopyData(value, type, data, dataSize);
  });
}

int RegQueryInfoKey(RegKey key, RegKeyInfo* info) {
  if (!info)
    return kRegInvalidParameter;
  return WithKey(key, [&](State&, OpenKey&, Key& found) {
    *info = RegKeyInfo{};
    info->subkeys = static_cast<uint32_t>(found.subkeys.size());
    for (const auto& sub : found.subkeys)
      info->maxSubkeyName = std::max(info->maxSubkeyName, static_cast<uint32_t>(sub.first.size()));
    info->values = static_cast<uint32_t>(found.values.size());
    for (const RegValue& value : found.values) {
      info->maxValueName = std::max(info->maxValueName, static_cast<uint32_t>(value.name.size()));
      info->maxValueData = std::max(info->maxValueData, DataSize(value));
    }
    return kRegOk;
  });
}

std::string GetProfileString(const char* section, const char* name, const char* fallback) {
  std::string result = fallback ? fallback : "";
  std::vector<std::string> path;
  if (!section || !RegistryHive::SplitPath(section, &path) || path.size() != 1)
    return result;
  path.insert(path.begin(), "WIN.INI");
  WithKey(HKEY_CURRENT_USER, [&](State&, OpenKey&, Key& root) {
    const Key* key = root.Find(path);
    const RegValue* value = key ? key->Value(name ? name : "") : nullptr;
    if (value && value->type == kRegSz)
      result = value->data;
    return kRegOk;
  });
  return result;
}

std::string RegistryHiveError(RegKey root) {
  State& state = Registry();
  std::lock_guard<std::mutex> guard(state.mutex);
  Hive* hive = RootHive(state, root);
  if (!hive)
    return "not a root key";
  Refresh(*hive);
  return hive->error;
}

std::string RegistryWriteError(RegKey root) {
  State& state = Registry();
  std::lock_guard<std::mutex> guard(state.mutex);
  Hive* hive = RootHive(state, root);
  return hive ? hive->writeError : "not a root key";
}

std::string RegistryHivePath(RegKey root) {
  State& state = Registry();
  std::lock_guard<std::mutex> guard(state.mutex);
  Hive* hive = RootHive(state, root);
  if (!hive)
    return {};
  Locate(*hive);
  return hive->path;
}

void RegistryResetForTests() {
  State& state = Registry();
  std::lock_guard<std::mutex> guard(state.mutex);
  state.handles.clear();
  state.nextHandle = 1;
  state.user = Hive(false);
  state.machine = Hive(true);
}

}  // namespace platform
