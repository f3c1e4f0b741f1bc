#pragma once
// A module's compiled-in string table: id to text. Texts are a module's own,
// so every module (program, manager, plug-in) holds its own table and every
// lookup names the table it asks: the module's own is ModuleStrings()
// (platform/module/ModuleStrings.h).

#include <cstddef>
#include <mutex>

namespace platform {

struct StringTableEntry {
  unsigned id;
  const char* text;
};

// Thread-safe: plug-in threads look texts up while the interface thread may
// install the table.
class StringTable {
 public:
  static constexpr size_t kMaxAddedTables = 8;

  // Installs the module's own entries (kept by pointer, not copied). The
  // entries must outlive every lookup; a null table or a zero count leaves the
  // module without texts of its own.
  void Set(const StringTableEntry* entries, size_t count);

  // Adds further entries, searched after the module's own and those added
  // before, so that a library linked into the module brings its texts along.
  // Kept by pointer. Adding entries that are there already changes nothing;
  // answers false for null or empty entries or when there is no room for more.
  bool Add(const StringTableEntry* entries, size_t count);
  // Takes added entries out again; the others are not affected.
  void Remove(const StringTableEntry* entries);

  // The text for `id`, or null when none is there (the module's own entries
  // first, then the added ones; among equal ids the first entry wins).
  const char* Find(unsigned id) const;

  // Copies the text for `id` into `buffer` of `size` bytes, cut to fit and
  // always terminated. Answers the number of characters copied; 0 when the id
  // has no text or the buffer cannot hold a character.
  int Load(unsigned id, char* buffer, int size) const;

 private:
  struct Entries {
    const StringTableEntry* entries = nullptr;
    size_t count = 0;
  };

  mutable std::mutex mutex_;
  Entries own_;
  Entries added_[kMaxAddedTables];
  size_t addedCount_ = 0;
};

}  // namespace platform
