/*
 * Keeps entries in order through links stored in the entries themselves. Add and Remove hand over
 * to LinkInto and Unlink, which call back SetFirst and SetLast to move the ends; those two change
 * one pointer and leave the entries' links as they are. SetValue joins lookup, definition and
 * storage in one call.
 */
#include "fileformats/TagList.h"

#include <cstring>
#include <new>

TagList::TagList() = default;

TagList::TagList(const TagList& other) : origin_(other.origin_) {
  for (TagEntry* entry = other.first_; entry; entry = entry->Next())
    Add(new (std::nothrow) TagEntry(*entry));
}

TagList::~TagList() {
  while (TagEntry* entry = first_) {
    // Unlinking moves first_ on to the next entry, which lets the loop advance and end. It must
    // precede the delete because it reads the entry's links.
    entry->Unlink();
    delete entry;
  }
}

uint32_t TagList::GetOrigin() const { return origin_; }
void TagList::SetOrigin(uint32_t origin) { origin_ = origin; }
TagEntry* TagList::First() const { return first_; }
TagEntry* TagList::NextOf(const TagEntry* entry) const { return entry ? entry->Next() : nullptr; }
TagEntry* TagList::Last() const { return last_; }

TagEntry* TagList::Find(PropertyKey key) const {
  for (TagEntry* entry = first_; entry; entry = entry->Next()) {
    if (entry->Key() == key)
      return entry;
  }
  return nullptr;
}

void TagList::SetFirst(TagEntry* entry) { first_ = entry; }

void TagList::Add(TagEntry* entry) {
  if (entry)
    entry->LinkInto(this);
}

void TagList::Remove(TagEntry* entry) {
  if (entry && entry->List() == this)
    entry->Unlink();
}

void TagList::SetLast(TagEntry* entry) { last_ = entry; }

int32_t TagList::SetValue(PropertyKey key, uint16_t type, uint32_t count, const void* value) {
  TagEntry* entry = Find(key);
  if (!entry) {
    entry = new (std::nothrow) TagEntry;
    if (!entry)
      return kTagNoMemory;
    Add(entry);
  }
  // Define releases the old value, so a failure after this leaves the entry listed under its key
  // without one.
  entry->Define(key, type, count);
  uint16_t kind = entry->ValueKind();
  if (kind == kValueNone)
    return kTagNoStorage;
  if (!value)
    return kTagWrongKind;
  switch (kind) {
    case kValueByte:
      return entry->SetByte(*static_cast<const uint8_t*>(value));
    case kValueShort: {
      uint16_t element;
      // Copying the bytes lets `value` be unaligned.
      std::memcpy(&element, value, sizeof element);
      return entry->SetShort(element);
    }
    case kValueLong: {
      uint32_t element;
      std::memcpy(&element, value, sizeof element);
      return entry->SetLong(element);
    }
    default:
      return entry->SetData(value);
  }
}
