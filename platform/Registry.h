#pragma once
// The registry: two hives kept in text files (platform/RegistryHive.h).
//
// HKEY_CURRENT_USER: $SNAPDECK_USER_HIVE, else $XDG_CONFIG_HOME/snapdeck/user.reg
// (default ~/.config/snapdeck/user.reg). A missing file is a fresh hive that
// holds the key "Software"; the file and its folder are made by the first write.
// HKEY_LOCAL_MACHINE: $SNAPDECK_MACHINE_HIVE, else <exe dir>/../etc/snapdeck/machine.reg
// when that exists, else <exe dir>/machine.reg; read-only (writes answer 5).
// The locations are read from the environment when a hive is first used.
//
// Key and value names ignore ASCII case and keep the case they were made with;
// subkeys enumerate sorted without regard to case, values in the order they
// were first set. Every change re-reads the hive file under an advisory lock
// (flock on "<hive>.lock" beside the hive's real file, so a hive reached
// through a symbolic link shares the lock), applies the change and replaces
// the file in one rename (a symbolic link stays and its file is replaced), so
// processes sharing a hive never lose each other's values. A change waits at
// most 3 seconds for another process's lock, then fails with 32; reads never
// wait for another process, and other threads read on while a change waits.
// Reads pick up the file again whenever another process has replaced it. A
// hive path that is not a regular file is refused with 5, never opened.
//
// A hive file that cannot be read or parsed is left as it is on disk and
// reported (RegistryHiveError and the debug output); until the file is put
// right, every call on that hive answers kRegCorrupt (or the read error), so
// callers go on with their defaults and the file is never overwritten.
//
// All functions are thread-safe.

#include <cstdint>
#include <string>

#include "platform/RegistryHive.h"

namespace platform {

// A key handle; the value-initialised handle is none.
enum class RegKey : uint32_t {};

inline constexpr RegKey HKEY_CURRENT_USER{0x80000001u};
inline constexpr RegKey HKEY_LOCAL_MACHINE{0x80000002u};

// Result codes.
inline constexpr int kRegOk = 0;
inline constexpr int kRegNotFound = 2;            // no such key or value
inline constexpr int kRegAccessDenied = 5;        // a write to the machine hive, or a value on a root
inline constexpr int kRegInvalidHandle = 6;
inline constexpr int kRegInvalidParameter = 87;   // bad name, path, type or size
inline constexpr int kRegMoreData = 234;          // buffer too small; the size needed is given back
inline constexpr int kRegNoMoreItems = 259;       // enumeration index past the end
inline constexpr int kRegCorrupt = 1009;          // the hive file is damaged
inline constexpr int kRegKeyDeleted = 1018;       // the handle's key was deleted since it was opened
inline constexpr int kRegHiveTooLarge = 1816;     // the change would make the file exceed kRegMaxHiveFile
// Failures to read or write a hive file answer the file error codes
// (platform/FileError.h).

// Opens `subkey` (a backslash-separated path; null or empty opens `parent`
// again) under an open key or a root.
int RegOpenKey(RegKey parent, const char* subkey, RegKey* result);

// Opens `subkey`, making every missing key on its path. `created` (optional)
// tells whether the last key was made.
int RegCreateKey(RegKey parent, const char* subkey, RegKey* result, bool* created = nullptr);

// Roots close without effect.
int RegCloseKey(RegKey key);

// Reads a value (null or empty name: the key's unnamed value). `type` and
// `size` are optional. With null `data`, `size` receives the bytes needed;
// otherwise `size` gives the buffer's bytes and receives those written, or
// those needed with kRegMoreData. A text comes back with its terminating zero,
// which counts in the size.
int RegQueryValue(RegKey key, const char* name, uint32_t* type, void* data, uint32_t* size);

// Stores a value. kRegSz takes the text up to its first zero byte within
// `size` (the terminator may be counted or not); kRegDword wants `size` 4.
int RegSetValue(RegKey key, const char* name, uint32_t type, const void* data, uint32_t size);
int RegSetString(RegKey key, const char* name, const char* text);
int RegSetDword(RegKey key, const char* name, uint32_t value);
int RegSetBinary(RegKey key, const char* name, const void* data, uint32_t size);

int RegDeleteValue(RegKey key, const char* name);

// Deletes `subkey` (not empty) under `parent` with everything beneath it.
int RegDeleteKey(RegKey parent, const char* subkey);

// Name of the subkey at `index` in sorted order. `nameSize` gives the buffer's
// characters including the terminator and receives the name's length without
// it; with kRegMoreData it receives the characters needed, terminator included.
int RegEnumKey(RegKey key, uint32_t index, char* name, uint32_t* nameSize);

// Name, and optionally type and data (as RegQueryValue), of the value at `index`.
int RegEnumValue(RegKey key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* type, void* data,
                 uint32_t* dataSize);

struct RegKeyInfo {
  uint32_t subkeys = 0;
  uint32_t maxSubkeyName = 0;  // characters, terminator not counted
  uint32_t values = 0;
  uint32_t maxValueName = 0;   // characters, terminator not counted
  uint32_t maxValueData = 0;   // bytes as RegQueryValue gives them
};
int RegQueryInfoKey(RegKey key, RegKeyInfo* info);

// Why the root's hive cannot be used (which file, which line, what fault);
// empty while it is sound.
std::string RegistryHiveError(RegKey root);

// Why the last change to the root's hive was not written (which file, what
// went wrong); empty once a change was written.
std::string RegistryWriteError(RegKey root);

// The file behind a root.
std::string RegistryHivePath(RegKey root);

// A WIN.INI value: the string `name` under HKEY_CURRENT_USER\WIN.INI\<section>,
// or `fallback` when it is missing or not a string.
std::string GetProfileString(const char* section, const char* name, const char* fallback);

// Closes every handle and forgets the hives and their locations, so the next
// call reads the environment again.
void RegistryResetForTests();

}  // namespace platform
