#pragma once
// A key under HKEY_CURRENT_USER named by up to five parts, with single-value
// reads and writes. The key is opened (and made where missing) for each call
// and closed again; nothing stays open.

#include <cstdint>

#include "imagecore/base/TextString.h"

class RegistrySection {
 public:
  // Null parts are empty. The key is part1\part2\part3, extended by \part4 and
  // then \part5 when part 4 is not empty.
  RegistrySection(const char* part1, const char* part2, const char* part3, const char* part4,
                  const char* part5);
  RegistrySection(const RegistrySection&) = delete;
  RegistrySection& operator=(const RegistrySection&) = delete;

  // Deletes part 5 under part1\..\part4; only for a section with a part 4.
  // 1 on success, else 0.
  virtual int DeleteSection();
  virtual void Save() {}
  virtual void Load() {}
  virtual ~RegistrySection() = default;

  // The REG_DWORD value, or `fallback` when the key or value cannot be read or
  // the value is not a 4-byte number.
  uint32_t ReadDWord(const char* name, uint32_t fallback) const;
  // 1 on success, else 0.
  int WriteDWord(const char* name, uint32_t value);
  int WriteString(const char* name, const char* text);
  // Removes the value; 1 when it is gone (also when it was never there).
  int DeleteValue(const char* name);
  // The REG_SZ value, or `fallback` when it cannot be read, is not a text or
  // does not fit kMaxStringBytes (terminator included).
  TextString ReadString(const char* name, const char* fallback) const;

  static constexpr uint32_t kMaxStringBytes = 4096;  // platform::kMaxPath

 private:
  class OpenKey;

  TextString parts_[5];
};
