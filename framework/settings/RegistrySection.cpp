#include "framework/settings/RegistrySection.h"

#include <string>

#include "platform/Paths.h"
#include "platform/Registry.h"

static_assert(RegistrySection::kMaxStringBytes == platform::kMaxPath);

// The section's key, open for the life of one call; none when part 1 is
// missing or parts 2 and 3 cannot be made.
class RegistrySection::OpenKey {
 public:
  explicit OpenKey(const RegistrySection& section) {
    platform::RegKey root{};
    if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, section.parts_[0].Text(), &root) != platform::kRegOk)
      return;
    std::string middle = std::string(section.parts_[1].Text()) + "\\" + section.parts_[2].Text();
    platform::RegKey third{};
    int code = platform::RegCreateKey(root, middle.c_str(), &third);
    platform::RegCloseKey(root);
    if (code != platform::kRegOk)
      return;
    key_ = third;
    if (section.parts_[3].IsEmpty())
      return;
    std::string deeper = section.parts_[3].Text();
    if (!section.parts_[4].IsEmpty())
      deeper += std::string("\\") + section.parts_[4].Text();
    platform::RegKey longer{};
    if (platform::RegCreateKey(third, deeper.c_str(), &longer) == platform::kRegOk) {
      platform::RegCloseKey(third);
      key_ = longer;
    }
  }
  ~OpenKey() {
    if (key_ != platform::RegKey{})
      platform::RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  explicit operator bool() const { return key_ != platform::RegKey{}; }
  platform::RegKey Get() const { return key_; }

 private:
  platform::RegKey key_{};
};

RegistrySection::RegistrySection(const char* part1, const char* part2, const char* part3, const char* part4,
                                 const char* part5) {
  const char* parts[] = {part1, part2, part3, part4, part5};
  for (int i = 0; i < 5; ++i)
    parts_[i].Assign(parts[i]);
}

int RegistrySection::DeleteSection() {
  if (parts_[3].IsEmpty())
    return 0;
  std::string path = std::string(parts_[0].Text()) + "\\" + parts_[1].Text() + "\\" + parts_[2].Text() + "\\" +
                     parts_[3].Text();
  platform::RegKey parent{};
  if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, path.c_str(), &parent) != platform::kRegOk)
    return 0;
  int code = parts_[4].IsEmpty() ? platform::kRegInvalidParameter : platform::RegDeleteKey(parent, parts_[4].Text());
  platform::RegCloseKey(parent);
  return code == platform::kRegOk ? 1 : 0;
}

uint32_t RegistrySection::ReadDWord(const char* name, uint32_t fallback) const {
  OpenKey key(*this);
  if (!key)
    return fallback;
  uint32_t type = 0;
  uint32_t value = 0;
  uint32_t size = sizeof value;
  if (platform::RegQueryValue(key.Get(), name, &type, &value, &size) != platform::kRegOk ||
      type != platform::kRegDword || size != sizeof value)
    return fallback;
  return value;
}

int RegistrySection::WriteDWord(const char* name, uint32_t value) {
  OpenKey key(*this);
  return key && platform::RegSetDword(key.Get(), name, value) == platform::kRegOk ? 1 : 0;
}

int RegistrySection::WriteString(const char* name, const char* text) {
  OpenKey key(*this);
  return key && platform::RegSetString(key.Get(), name, text ? text : "") == platform::kRegOk ? 1 : 0;
}

int RegistrySection::DeleteValue(const char* name) {
  OpenKey key(*this);
  if (!key)
    return 0;
  const int code = platform::RegDeleteValue(key.Get(), name);
  return code == platform::kRegOk || code == platform::kRegNotFound ? 1 : 0;
}

TextString RegistrySection::ReadString(const char* name, const char* fallback) const {
  OpenKey key(*this);
  if (!key)
    return TextString(fallback);
  uint32_t type = 0;
  uint32_t size = 0;
  if (platform::RegQueryValue(key.Get(), name, &type, nullptr, &size) != platform::kRegOk ||
      type != platform::kRegSz || size > kMaxStringBytes)
    return TextString(fallback);
  std::string buffer(kMaxStringBytes, '\0');
  size = kMaxStringBytes;
  if (platform::RegQueryValue(key.Get(), name, nullptr, buffer.data(), &size) != platform::kRegOk)
    return TextString(fallback);
  return TextString(buffer.c_str());
}
