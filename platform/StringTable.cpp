#include "platform/StringTable.h"

#include <cstring>

namespace platform {

namespace {

const char* Lookup(const StringTableEntry* entries, size_t count, unsigned id) {
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].id == id)
      return entries[i].text;
  }
  return nullptr;
}

}  // namespace

void StringTable::Set(const StringTableEntry* entries, size_t count) {
  std::lock_guard lock(mutex_);
  own_ = {entries, entries ? count : 0};
}

bool StringTable::Add(const StringTableEntry* entries, size_t count) {
  if (!entries || count == 0)
    return false;
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < addedCount_; ++i) {
    if (added_[i].entries == entries)
      return true;
  }
  if (addedCount_ == kMaxAddedTables)
    return false;
  added_[addedCount_++] = {entries, count};
  return true;
}

void StringTable::Remove(const StringTableEntry* entries) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < addedCount_; ++i) {
    if (added_[i].entries == entries) {
      for (size_t j = i + 1; j < addedCount_; ++j)
        added_[j - 1] = added_[j];
      --addedCount_;
      return;
    }
  }
}

const char* StringTable::Find(unsigned id) const {
  std::lock_guard lock(mutex_);
  if (const char* text = Lookup(own_.entries, own_.count, id))
    return text;
  for (size_t i = 0; i < addedCount_; ++i) {
    if (const char* text = Lookup(added_[i].entries, added_[i].count, id))
      return text;
  }
  return nullptr;
}

int StringTable::Load(unsigned id, char* buffer, int size) const {
  if (!buffer || size <= 0)
    return 0;
  buffer[0] = '\0';
  const char* text = Find(id);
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
