#pragma once
// The module's compiled-in string table: id to text. Each module links its own
// copy of this layer, so the installed table belongs to that module alone.

#include <cstddef>

namespace platform {

struct StringTableEntry {
  unsigned id;
  const char* text;
};

// Installs the module's table (kept by pointer, not copied). The entries must
// outlive every lookup; a null table or a zero count leaves the module without texts.
void SetStringTable(const StringTableEntry* entries, size_t count);

// Adds a further table, searched after the module's own table and the tables
// added before it, so that a library linked into the module brings its texts
// along. Kept by pointer. Adding a table that is there already changes
// nothing; answers false for a null or empty table or when the module has no
// room for another.
bool AddStringTable(const StringTableEntry* entries, size_t count);
// Takes an added table out again; other tables are not affected.
void RemoveStringTable(const StringTableEntry* entries);

// The text for `id`, or null when no table has one (the module's own table
// first, then the added ones; in a table the first entry wins).
const char* FindString(unsigned id);

// Copies the text for `id` into `buffer` of `size` bytes, cut to fit and always
// terminated. Answers the number of characters copied; 0 when the id has no
// text or the buffer cannot hold a character.
int LoadString(unsigned id, char* buffer, int size);

}  // namespace platform
