#pragma once
// One picture property: a value of `count` elements of a TIFF field type under
// a PropertyKey, kept in host byte order. A value of one small element is kept
// inline; every other value in a buffer the entry owns, followed by one zero
// byte so that an ASCII value is always terminated.
//
// Entries travel inside image-file objects between modules, so the member
// layout and the order of the virtual operations are fixed. Nothing derives
// from this class; entries are deleted as TagEntry.

#include <cstdint>

#include "fileformats/PropertyKey.h"

class TagList;

// TIFF 6.0 field types.
enum TagType : uint16_t {
  kTagByte = 1,
  kTagAscii = 2,
  kTagShort = 3,
  kTagLong = 4,
  kTagRational = 5,  // two LONGs: numerator, denominator
  kTagSByte = 6,
  kTagUndefined = 7,
  kTagSShort = 8,
  kTagSLong = 9,
  kTagSRational = 10,  // two SLONGs
  kTagFloat = 11,
  kTagDouble = 12,
};

// Where an entry keeps its value.
enum TagValueKind : uint16_t {
  kValueNone = 0,   // the value has no bytes
  kValueByte = 1,   // one BYTE, SBYTE or UNDEFINED
  kValueShort = 2,  // one SHORT or SSHORT
  kValueLong = 4,   // one LONG, SLONG or FLOAT (its bits)
  kValueData = 5,   // owned buffer: any ASCII, any count above 1, RATIONAL, SRATIONAL, DOUBLE
};

// Results of the entry and list operations.
enum TagStatus : int32_t {
  kTagOk = 0,
  kTagNoMemory = 2,
  kTagWrongKind = 11,  // the kind does not fit the operation, or no value is set
  kTagNoStorage = -1,  // TagList::SetValue of a value without bytes
};

// Bytes of one element of `type`; 0 for type 0 and types above 12.
uint32_t TagTypeSize(uint16_t type);
// Bytes of `count` elements, computed without overflow. Readers compare this
// with the bytes really present before they read or store a value.
uint64_t TagByteSize(uint16_t type, uint32_t count);

class TagEntry final {
 public:
  // An unlinked entry without key or value.
  TagEntry();
  // Key, type, count, kind, value and raw span of `other`, not linked. When the
  // buffer copy cannot be allocated the copy has no value.
  TagEntry(const TagEntry& other);
  TagEntry& operator=(const TagEntry&) = delete;
  ~TagEntry();

  // Releases the value, stores key, type and count and chooses the kind.
  virtual void Define(PropertyKey key, uint16_t type, uint32_t count);
  virtual PropertyKey Key() const;
  virtual uint16_t Type() const;
  virtual uint32_t Count() const;
  virtual uint32_t TypeSize() const;
  virtual uint64_t ByteSize() const;
  virtual uint16_t ValueKind() const;

  // Each setter first releases the value; a kind other than the setter's
  // gives kTagWrongKind and leaves the entry without a value.
  virtual int32_t SetByte(uint8_t value);
  virtual int32_t SetShort(uint16_t value);
  virtual int32_t SetLong(uint32_t value);
  // Copies ByteSize() bytes from `value` (which must hold that many) into a
  // new buffer with a zero byte after them; a null pointer gives kTagWrongKind.
  virtual int32_t SetData(const void* value);

  // kTagOk and the value when one is set and the kind fits; otherwise
  // kTagWrongKind and the out argument untouched.
  virtual int32_t GetByte(uint8_t& value) const;
  virtual int32_t GetShort(uint16_t& value) const;
  virtual int32_t GetLong(uint32_t& value) const;
  // The buffer, still owned by the entry.
  virtual int32_t GetData(const uint8_t*& data) const;
  // A single integer element (BYTE, SBYTE, UNDEFINED, SHORT, SSHORT, LONG,
  // SLONG), widened without sign. A FLOAT is not an integer and is refused.
  virtual int32_t GetInteger(uint32_t& value) const;

  // Appends the entry at the end of `list` (leaving any list it was in).
  virtual void LinkInto(TagList* list);
  virtual void Unlink();
  virtual TagEntry* Next() const;
  virtual void FreeValue();

  // Where the value's raw bytes lay in the source file, for rewriting in place.
  void GetRawSpan(uint32_t& position, uint32_t& length) const;
  void SetRawSpan(uint32_t position, uint32_t length);

  TagEntry* Previous() const { return previous_; }
  TagList* List() const { return list_; }
  bool HasValue() const { return valueSet_ != 0; }
  // The value's text when the entry holds an ASCII value; null otherwise.
  const char* AsciiText() const;

 private:
  // Inline setters and all getters: release or check, then copy one slot.
  // FreeValue has already cleared the data-owned flag for the inline kinds.
  template <typename T>
  int32_t StoreInline(uint16_t kind, T& slot, T value);
  template <typename T, typename Out>
  int32_t Fetch(uint16_t kind, const T& slot, Out& value) const;

  TagEntry* previous_ = nullptr;
  TagEntry* next_ = nullptr;
  TagList* list_ = nullptr;
  PropertyKey key_ = 0;
  uint16_t type_ = 0;
  uint32_t count_ = 0;
  uint8_t byteValue_ = 0;
  uint16_t shortValue_ = 0;
  uint32_t longValue_ = 0;
  uint8_t* data_ = nullptr;
  uint16_t kind_ = kValueNone;
  int32_t valueSet_ = 0;
  int32_t dataOwned_ = 0;
  uint32_t rawPosition_ = 0;
  uint32_t rawLength_ = 0;
};

// Every module that exchanges entries must agree on this.
static_assert(sizeof(void*) != 8 || sizeof(TagEntry) == 88);
