#include "platform/StringTable.h"

#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Plug-in threads look texts up while the interface thread may install the table.
std::mutex tableMutex;
const StringTableEntry* tableEntries = nullptr;
size_t tableCount = 0;

struct AddedTable {
  const StringTableEntry* entries;
  size_t count;
};
constexpr size_t kMaxAddedTables = 8;
AddedTable addedTables[kMaxAddedTables];
size_t addedCount = 0;

const char* Lookup(const StringTableEntry* entries, size_t count, unsigned id) {
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].id == id)
      return entries[i].text;
  }
  return nullptr;
}

}  // namespace

void SetStringTable(const StringTableEntry* entries, size_t count) {
  std::lock_guard lock(tableMutex);
  tableEntries = entries;
  tableCount = entries ? count : 0;
}

bool AddStringTable(const StringTableEntry* entries, size_t count) {
  if (!entries || count == 0)
    return false;
  std::lock_guard lock(tableMutex);
  for (size_t i = 0; i < addedCount; ++i) {
    if (addedTables[i].entries == entries)
      return true;
  }
  if (addedCount == kMaxAddedTables)
    return false;
  addedTables[addedCount++] = {entries, count};
  return true;
}

void RemoveStringTable(const StringTableEntry* entries) {
  std::lock_guard lock(tableMutex);
  for (size_t i = 0; i < addedCount; ++i) {
    if (addedTables[i].entries == entries) {
      for (size_t j = i + 1; j < addedCount; ++j)
        addedTables[j - 1] = addedTables[j];
      --addedCount;
      return;
    }
  }
}

const char* FindString(unsigned id) {
  std::lock_guard lock(tableMutex);
  if (const char* text = Lookup(tableEntries, tableCount, id))
    return text;
  for (size_t i = 0; i < addedCount; ++i) {
    if (const char* text = Lookup(addedTables[i].entries, addedTables[i].count, id))
      return text;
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
