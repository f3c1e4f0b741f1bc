// A module that links the platform as a plug-in does. The one-platform test
// loads two copies and drives each through these entry points.

#include <cstdint>

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Ticks.h"
#include "platform/module/ModuleStrings.h"

#define PLATFORM_USER_API extern "C" __attribute__((visibility("default")))

// A presenter that answers every box with `answer`; 0 removes it.
PLATFORM_USER_API void SetAnsweringPresenter(int answer) {
  if (answer == 0)
    platform::SetMessageBoxPresenter({});
  else
    platform::SetMessageBoxPresenter([answer](const char*, const char*, unsigned, void*) { return answer; });
}

PLATFORM_USER_API int AskYesNo(const char* text) {
  return platform::ShowMessageBox(text, "Platform user", platform::kMbYesNo | platform::kMbIconQuestion);
}

PLATFORM_USER_API int CreateUserKey(const char* path, uint32_t* key) {
  platform::RegKey opened{};
  const int result = platform::RegCreateKey(platform::HKEY_CURRENT_USER, path, &opened);
  *key = static_cast<uint32_t>(opened);
  return result;
}

PLATFORM_USER_API int SetNumber(uint32_t key, const char* name, uint32_t value) {
  return platform::RegSetDword(platform::RegKey{key}, name, value);
}

PLATFORM_USER_API uint32_t Ticks() { return platform::TickCount(); }

// The module's own table holds one text, `text` under `id`.
PLATFORM_USER_API void InstallString(unsigned id, const char* text) {
  static platform::StringTableEntry entry;
  entry = {id, text};
  platform::ModuleStrings().Set(&entry, 1);
}

PLATFORM_USER_API const char* FindString(unsigned id) { return platform::ModuleStrings().Find(id); }
