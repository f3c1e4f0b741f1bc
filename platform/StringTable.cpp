#include "platform/StringTable.h"

#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Plug-in threads look texts up while the interface thread may install the table.
std::mutex tableMutex;
const StringTableEntry* tableEntries = nullptr;
size_t tableCount = 0;

}  // namespace

void SetStringTable(const StringTableEntry* entries, size_t count) {
  std::lock_guard lock(tableMutex);
  tableEntries = entries;
  tableCount = entries ? count : 0;
}

const char* FindString(unsigned id) {
  std::lock_guard lock(tableMutex);
  for (size_t i = 0; i < tableCount; ++i) {
    if (tableEntries[i].id == id)
      return tableEntries[i].text;
  }
  return nullptr;
}

int LoadString(unsigned id, char* buffer, int size) {
  if (!buffer || size <= 0)
    return 0;
  buffer[0] = '\0';
  const char* text = FindString(id);
  if (!text)
    return 0;
  size_t length = std::strlen(text);
  if (length > static_cast<size_t>(size - 1))
    length = static_cast<size_t>(size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace platform
