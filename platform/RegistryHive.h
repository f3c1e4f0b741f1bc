#pragma once
// One registry hive in memory: a tree of keys with typed values, and its text
// file form.
//
// File form (UTF-8, one item a line, "\n" or "\r\n" line ends):
//   SNAPDECK REGISTRY 2                      first line, always
//   ; comment                                blank lines and ";" lines are skipped
//   [Software\Corvane Japan\Snapdeck Suite]  a key, by its path from the root
//   "Last Folder"="/home/me/SAMPLES"         a string value
//   "Com Port"=dword:00000002                a 32-bit number, 8 hex digits
//   "Data"=hex:01,00,ff                      binary bytes ("hex:" alone: none)
//   END                                      last line, always
// Quoted names and strings escape \\ \" \n \r \t and other control bytes as
// \xHH; other bytes stand as they are. A key named in a section holds every
// key on its path; a key gets a section of its own when it holds values or
// has no subkeys. A key given twice in sections, or a value given twice in a
// key, makes the file damaged; so does a missing end line (a file cut short)
// and anything else the form does not allow. Files whose first line is
// "SNAPDECK REGISTRY 1" have no end line and are read as they stand.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Value types.
inline constexpr uint32_t kRegSz = 1;      // text, stored without its terminator
inline constexpr uint32_t kRegBinary = 3;  // bytes
inline constexpr uint32_t kRegDword = 4;   // 32-bit number, 4 bytes little-endian

// Limits; what passes them always fits the file form's line and size limits.
inline constexpr size_t kRegMaxKeyName = 255;          // bytes in one path component
inline constexpr size_t kRegMaxDepth = 512;            // components in a key path
inline constexpr size_t kRegMaxValueName = 16383;      // bytes
inline constexpr size_t kRegMaxValueData = 1u << 20;   // bytes
inline constexpr size_t kRegMaxHiveFile = 64u << 20;   // bytes of a hive file

// ASCII letters folded to upper case; the order keys enumerate in.
int CompareNamesNoCase(std::string_view a, std::string_view b);

struct RegValue {
  std::string name;
  uint32_t type = kRegSz;
  std::string data;  // kRegSz: the text; kRegDword: 4 bytes; kRegBinary: the bytes
};

class RegistryHive {
 public:
  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareNamesNoCase(a, b) < 0; }
  };

  struct Key {
    std::map<std::string, std::unique_ptr<Key>, NameLess> subkeys;  // names keep their case
    std::vector<RegValue> values;                                    // in the order they were set

    Key* Subkey(std::string_view name) const;
    // The subkey, made when missing; `created` tells which.
    Key& AddSubkey(std::string_view name, bool* created = nullptr);
    bool DeleteSubkey(std::string_view name);

    const RegValue* Value(std::string_view name) const;
    // An existing value keeps the case of its name. Answers false when the
    // value already held this type and data.
    bool SetValue(RegValue value);
    bool DeleteValue(std::string_view name);

    // The key at `path` (components below this key), or null.
    Key* Find(const std::vector<std::string>& path);
  };

  Key& Root() { return root_; }
  const Key& Root() const { return root_; }

  // Replaces the tree with the file text's. On a fault the tree is left as it
  // was and `error` names the line and the fault.
  bool Parse(std::string_view text, std::string* error);
  std::string Serialize() const;

  // Splits a backslash-separated key path. False when a component is empty,
  // longer than kRegMaxKeyName, holds a control byte, or there are more than
  // kRegMaxDepth, with `fault` (optional) saying which; an empty path gives
  // no components.
  static bool SplitPath(std::string_view path, std::vector<std::string>* parts, std::string* fault = nullptr);

 private:
  Key root_;
};

}  // namespace platform
