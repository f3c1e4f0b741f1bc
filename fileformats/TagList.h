#pragma once
// An ordered list of TagEntry values: the metadata of a picture. The list owns
// its entries and deletes them with itself; an entry taken out with Remove
// belongs to the caller. The member layout and the order of the virtual
// operations are fixed, as for TagEntry.

#include <cstdint>

#include "fileformats/PropertyKey.h"
#include "fileformats/TagEntry.h"

// Where the entries of a list came from (the origin value).
enum TagListOrigin : uint32_t {
  kOriginNone = 0,
  kOriginExif = 2,        // read from an Exif block
  kOriginMakerNote = 3,   // an Exif block with a known maker note
  kOriginExifTiff = 4,    // the Exif directory of an Exif TIFF file
};

class TagList final {
 public:
  // An empty list, origin 0.
  TagList();
  // The same origin and a copy of every entry in the same order; an entry that
  // cannot be allocated is left out.
  TagList(const TagList& other);
  TagList& operator=(const TagList&) = delete;
  // Unlinks and deletes every entry from the first.
  ~TagList();

  virtual uint32_t GetOrigin() const;
  virtual void SetOrigin(uint32_t origin);
  virtual TagEntry* First() const;
  // The entry's next; null for null.
  virtual TagEntry* NextOf(const TagEntry* entry) const;
  virtual TagEntry* Last() const;
  // The first entry from the front with `key`, or null.
  virtual TagEntry* Find(PropertyKey key) const;
  virtual void SetFirst(TagEntry* entry);
  // Appends the entry at the end (taking it out of any other list); null is ignored.
  virtual void Add(TagEntry* entry);
  // Unlinks an entry of this list without deleting it; null or an entry of
  // another list is ignored.
  virtual void Remove(TagEntry* entry);
  virtual void SetLast(TagEntry* entry);
  // Stores a value under `key`: the first entry with the key is redefined in
  // place, else a new entry is appended. `value` points at one element for
  // the inline kinds and at ByteSize() bytes otherwise. Answers the setter's
  // status, kTagNoMemory when no entry can be allocated, kTagNoStorage when
  // the value has no bytes.
  virtual int32_t SetValue(PropertyKey key, uint16_t type, uint32_t count, const void* value);

 private:
  TagEntry* first_ = nullptr;
  TagEntry* last_ = nullptr;
  uint32_t origin_ = kOriginNone;
};

static_assert(sizeof(void*) != 8 || sizeof(TagList) == 32);
