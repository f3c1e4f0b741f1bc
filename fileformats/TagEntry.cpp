/*
 * Keeps one typed value together with its place in a doubly linked list. Define picks the storage
 * kind from type and count, and the setters and getters check against that kind, so Define has to
 * come before a value is set. Inline values use one of three slots; the others go through
 * CopyTerminated into a heap buffer that FreeValue releases. Linking also updates the neighbouring
 * entries and the ends held by the TagList.
 */
#include "fileformats/TagEntry.h"

#include <cstdlib>
#include <cstring>

#include "fileformats/TagList.h"

uint32_t TagTypeSize(uint16_t type) {
  switch (type) {
    case kTagByte:
    case kTagAscii:
    case kTagSByte:
    case kTagUndefined:
      return 1;
    case kTagShort:
    case kTagSShort:
      return 2;
    case kTagLong:
    case kTagSLong:
    case kTagFloat:
      return 4;
    case kTagRational:
    case kTagSRational:
    case kTagDouble:
      return 8;
    default:
      return 0;
  }
}

uint64_t TagByteSize(uint16_t type, uint32_t count) {
  // Widening before the multiplication keeps the product exact: 4294967295 DOUBLEs give
  // 34359738360, which 32 bits could not hold.
  return static_cast<uint64_t>(TagTypeSize(type)) * count;
}

namespace {

// A buffer of `bytes` copied from `source` plus a terminating zero; null when
// it cannot be had.
uint8_t* CopyTerminated(const void* source, uint64_t bytes) {
  // Refuses a size that would wrap when the terminator is added, or that a 32-bit size_t could not
  // hold.
  if (bytes >= SIZE_MAX)
    return nullptr;
  auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes) + 1));
  if (!buffer)
    return nullptr;
  std::memcpy(buffer, source, static_cast<size_t>(bytes));
  buffer[bytes] = 0;
  return buffer;
}

}  // namespace

TagEntry::TagEntry() = default;

TagEntry::TagEntry(const TagEntry& other)
    : key_(other.key_),
      type_(other.type_),
      count_(other.count_),
      byteValue_(other.byteValue_),
      shortValue_(other.shortValue_),
      longValue_(other.longValue_),
      kind_(other.kind_),
      valueSet_(other.valueSet_),
      dataOwned_(other.dataOwned_),
      rawPosition_(other.rawPosition_),
      rawLength_(other.rawLength_) {
  // An inline value is complete once its slot is copied. A buffer needs its own copy, because two
  // entries sharing one pointer would both free it.
  if (!valueSet_ || !other.data_)
    return;
  data_ = CopyTerminated(other.data_, other.ByteSize());
  dataOwned_ = data_ != nullptr;
  valueSet_ = data_ != nullptr;
}

// Frees the value but leaves the neighbours' links alone, so a linked entry must be unlinked
// before it is deleted.
TagEntry::~TagEntry() { FreeValue(); }

void TagEntry::Define(PropertyKey key, uint16_t type, uint32_t count) {
  FreeValue();
  key_ = key;
  type_ = type;
  count_ = count;
  // A count of 0 or an unknown type gives zero bytes and is caught first. One SHORT then becomes
  // kValueShort and two become kValueData; a single ASCII, RATIONAL or DOUBLE reaches the last
  // branch and also gets a buffer.
  if (ByteSize() == 0)
    kind_ = kValueNone;
  else if (count != 1)
    kind_ = kValueData;
  else if (type == kTagByte || type == kTagSByte || type == kTagUndefined)
    kind_ = kValueByte;
  else if (type == kTagShort || type == kTagSShort)
    kind_ = kValueShort;
  else if (type == kTagLong || type == kTagSLong || type == kTagFloat)
    kind_ = kValueLong;
  else
    kind_ = kValueData;
}

PropertyKey TagEntry::Key() const { return key_; }
uint16_t TagEntry::Type() const { return type_; }
uint32_t TagEntry::Count() const { return count_; }
uint32_t TagEntry::TypeSize() const { return TagTypeSize(type_); }
uint64_t TagEntry::ByteSize() const { return TagByteSize(type_, count_); }
uint16_t TagEntry::ValueKind() const { return kind_; }

template <typename T>
int32_t TagEntry::StoreInline(uint16_t kind, T& slot, T value) {
  FreeValue();
  if (kind_ != kind)
    return kTagWrongKind;
  slot = value;
  valueSet_ = 1;
  return kTagOk;
}

template <typename T, typename Out>
int32_t TagEntry::Fetch(uint16_t kind, const T& slot, Out& value) const {
  if (!valueSet_ || kind_ != kind)
    return kTagWrongKind;
  value = slot;
  return kTagOk;
}

int32_t TagEntry::SetByte(uint8_t value) { return StoreInline(kValueByte, byteValue_, value); }
int32_t TagEntry::SetShort(uint16_t value) { return StoreInline(kValueShort, shortValue_, value); }
int32_t TagEntry::SetLong(uint32_t value) { return StoreInline(kValueLong, longValue_, value); }

int32_t TagEntry::SetData(const void* value) {
  // The old buffer goes before the copy is made, so `value` must not point into it.
  FreeValue();
  if (kind_ != kValueData || !value)
    return kTagWrongKind;
  data_ = CopyTerminated(value, ByteSize());
  if (!data_)
    return kTagNoMemory;
  dataOwned_ = 1;
  valueSet_ = 1;
  return kTagOk;
}

int32_t TagEntry::GetByte(uint8_t& value) const { return Fetch(kValueByte, byteValue_, value); }
int32_t TagEntry::GetShort(uint16_t& value) const { return Fetch(kValueShort, shortValue_, value); }
int32_t TagEntry::GetLong(uint32_t& value) const { return Fetch(kValueLong, longValue_, value); }
int32_t TagEntry::GetData(const uint8_t*& data) const { return Fetch(kValueData, data_, data); }

int32_t TagEntry::GetInteger(uint32_t& value) const {
  // FLOAT shares kValueLong with the integers, so the type is tested as well as the kind. The
  // slots are unsigned: an SBYTE of -1 comes back as 255.
  if (!valueSet_ || count_ != 1 || type_ == kTagFloat)
    return kTagWrongKind;
  switch (kind_) {
    case kValueByte:
      value = byteValue_;
      return kTagOk;
    case kValueShort:
      value = shortValue_;
      return kTagOk;
    case kValueLong:
      value = longValue_;
      return kTagOk;
    default:
      return kTagWrongKind;
  }
}

void TagEntry::LinkInto(TagList* list) {
  // Needed even when `list` is the current one: an entry already at its end would be returned by
  // Last and linked to itself.
  Unlink();
  if (!list)
    return;
  TagEntry* last = list->Last();
  if (last)
    last->next_ = this;
  else
    list->SetFirst(this);
  previous_ = last;
  next_ = nullptr;
  list->SetLast(this);
  list_ = list;
}

void TagEntry::Unlink() {
  if (!list_)
    return;
  // Without a neighbour on one side the entry was at that end, so the list's own pointer moves
  // instead; removing a sole entry sets both ends to null.
  if (previous_)
    previous_->next_ = next_;
  else
    list_->SetFirst(next_);
  if (next_)
    next_->previous_ = previous_;
  else
    list_->SetLast(previous_);
  previous_ = nullptr;
  next_ = nullptr;
  list_ = nullptr;
}

TagEntry* TagEntry::Next() const { return next_; }

void TagEntry::FreeValue() {
  if (valueSet_ && dataOwned_)
    std::free(data_);
  data_ = nullptr;
  dataOwned_ = 0;
  valueSet_ = 0;
}

void TagEntry::GetRawSpan(uint32_t& position, uint32_t& length) const {
  position = rawPosition_;
  length = rawLength_;
}

void TagEntry::SetRawSpan(uint32_t position, uint32_t length) {
  rawPosition_ = position;
  rawLength_ = length;
}

const char* TagEntry::AsciiText() const {
  if (type_ != kTagAscii || !valueSet_ || kind_ != kValueData)
    return nullptr;
  return reinterpret_cast<const char*>(data_);
}
