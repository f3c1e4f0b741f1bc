/*
 * Checks a single tag entry from definition to copy. Define sets key, type and count, and type and
 * count together decide which one kind of value the entry may hold: a byte, a short, a long, a
 * buffer or nothing. So Define has to come first, then the setter of that kind, then a getter; a
 * call that does not fit is answered with kTagWrongKind. The later tests cover who owns the value:
 * buffers are copied in, released by FreeValue or another Define, and duplicated when the entry is
 * copied.
 */
#include "fileformats/TagEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Both numbers start at 0xFFFF, so a GetRawSpan that wrote nothing could not pass for the 0, 0 of
// a new entry.
std::pair<uint32_t, uint32_t> RawSpan(const TagEntry& entry) {
  uint32_t position = 0xFFFF, length = 0xFFFF;
  entry.GetRawSpan(position, length);
  return {position, length};
}

TEST(TagEntry, ANewEntryHasNoKeyValueOrList) {
  TagEntry entry;
  EXPECT_EQ(entry.Key(), 0u);
  EXPECT_EQ(entry.Type(), 0);
  EXPECT_EQ(entry.Count(), 0u);
  EXPECT_EQ(entry.ValueKind(), kValueNone);
  EXPECT_FALSE(entry.HasValue());
  EXPECT_EQ(entry.List(), nullptr);
  EXPECT_EQ(entry.Next(), nullptr);
  EXPECT_EQ(RawSpan(entry), std::make_pair(0u, 0u));
}

// One element of 1, 2 or 4 bytes is held inline, and other non-empty values of a known type go to
// a buffer. ASCII is a buffer even at count 1, and two SHORTs are one too, although their 4 bytes
// are no more than a LONG takes. A zero count or an unknown type leaves no value at all.
TEST(TagEntry, DefineChoosesTheKindFromTypeAndCount) {
  struct Case {
    uint16_t type;
    uint32_t count;
    uint16_t kind;
    uint32_t typeSize;
    uint64_t byteSize;
  };
  // The last row needs 64-bit arithmetic: 8 * 0xFFFFFFFF is 34359738360, which 32 bits would cut
  // to 4294967288.
  const Case cases[] = {
      {kTagByte, 1, kValueByte, 1, 1},
      {kTagSByte, 1, kValueByte, 1, 1},
      {kTagUndefined, 1, kValueByte, 1, 1},
      {kTagAscii, 1, kValueData, 1, 1},  // just the terminator, still a buffer
      {kTagShort, 1, kValueShort, 2, 2},
      {kTagSShort, 1, kValueShort, 2, 2},
      {kTagShort, 2, kValueData, 2, 4},
      {kTagLong, 1, kValueLong, 4, 4},
      {kTagSLong, 1, kValueLong, 4, 4},
      {kTagFloat, 1, kValueLong, 4, 4},
      {kTagRational, 1, kValueData, 8, 8},
      {kTagSRational, 1, kValueData, 8, 8},
      {kTagDouble, 1, kValueData, 8, 8},
      {kTagByte, 3, kValueData, 1, 3},
      {kTagByte, 0, kValueNone, 1, 0},
      {0, 5, kValueNone, 0, 0},
      {13, 1, kValueNone, 0, 0},
      {0xFFFF, 1, kValueNone, 0, 0},
      // A count from a file must not wrap the size around.
      {kTagDouble, 0xFFFFFFFFu, kValueData, 8, 8ull * 0xFFFFFFFFull},
  };
  for (const Case& c : cases) {
    TagEntry entry;
    entry.Define(0x10112, c.type, c.count);
    EXPECT_EQ(entry.Key(), 0x10112u);
    EXPECT_EQ(entry.Type(), c.type);
    // An unknown type and its count are still kept as given; only the kind and the sizes fall to
    // zero, as in the row with type 13.
    EXPECT_EQ(entry.Count(), c.count);
    EXPECT_EQ(entry.ValueKind(), c.kind) << "type " << c.type << " count " << c.count;
    EXPECT_EQ(entry.TypeSize(), c.typeSize) << "type " << c.type;
    EXPECT_EQ(entry.ByteSize(), c.byteSize) << "type " << c.type << " count " << c.count;
    // The free function has to agree with the entry's own ByteSize, including 0 for unknown types.
    EXPECT_EQ(TagByteSize(c.type, c.count), c.byteSize);
  }
}

// Defines an entry of `kind` and tries every setter on it: only the matching
// one stores, and a refused setter leaves the entry without its earlier value.
TEST(TagEntry, OnlyTheSetterOfTheEntrysKindStores) {
  struct Kind {
    uint16_t type;
    uint32_t count;
    uint16_t kind;
  };
  // The row with count 0 has kind kValueNone, which matches none of the four setters, so it must
  // refuse them all.
  const Kind kinds[] = {{kTagByte, 1, kValueByte},
                        {kTagShort, 1, kValueShort},
                        {kTagLong, 1, kValueLong},
                        {kTagShort, 2, kValueData},
                        {kTagByte, 0, kValueNone}};
  const uint8_t bytes[4] = {1, 2, 3, 4};
  for (const Kind& k : kinds) {
    // A new entry for every pair keeps one refused setter from hiding what the next one does.
    for (uint16_t setter : {kValueByte, kValueShort, kValueLong, kValueData}) {
      TagEntry entry;
      entry.Define(1, k.type, k.count);
      // Give the entry a value first where it can have one.
      if (k.kind == kValueByte) entry.SetByte(9);
      if (k.kind == kValueShort) entry.SetShort(9);
      if (k.kind == kValueLong) entry.SetLong(9);
      if (k.kind == kValueData) entry.SetData(bytes);
      int32_t status = setter == kValueByte    ? entry.SetByte(7)
                       : setter == kValueShort ? entry.SetShort(7)
                       : setter == kValueLong  ? entry.SetLong(7)
                                               : entry.SetData(bytes);
      // The trace names the pair in a failure message, since the same expectations run for all 20
      // combinations.
      SCOPED_TRACE("kind " + std::to_string(k.kind) + " setter " + std::to_string(setter));
      if (setter == k.kind) {
        EXPECT_EQ(status, kTagOk);
        EXPECT_TRUE(entry.HasValue());
      } else {
        EXPECT_EQ(status, kTagWrongKind);
        EXPECT_FALSE(entry.HasValue());
        // The marker shows that a refused GetInteger leaves the caller's variable alone.
        uint32_t integer = 0xDEAD;
        EXPECT_EQ(entry.GetInteger(integer), kTagWrongKind);
        EXPECT_EQ(integer, 0xDEADu);
      }
    }
  }
}

// An entry without a value gives the same kTagWrongKind as a getter of another kind, so callers
// can't tell the two apart by status; HasValue does that.
TEST(TagEntry, GettersAnswerOnlyASetValueOfTheirKind) {
  TagEntry entry;
  entry.Define(1, kTagShort, 1);
  uint16_t shortValue = 0x5555;
  uint8_t byteValue = 0x55;
  uint32_t longValue = 0x5555;
  // A real address serves as the marker, so a GetData that reset the pointer to null on refusal
  // would be noticed.
  const uint8_t sentinel[1] = {};
  const uint8_t* data = sentinel;
  EXPECT_EQ(entry.GetShort(shortValue), kTagWrongKind) << "no value set yet";
  EXPECT_EQ(shortValue, 0x5555);

  ASSERT_EQ(entry.SetShort(0xBEEF), kTagOk);
  EXPECT_EQ(entry.GetShort(shortValue), kTagOk);
  EXPECT_EQ(shortValue, 0xBEEF);
  // The getters don't convert: a stored SHORT is not readable as a byte or a LONG, even where the
  // number would fit. GetInteger is the widening way in.
  EXPECT_EQ(entry.GetByte(byteValue), kTagWrongKind);
  EXPECT_EQ(entry.GetLong(longValue), kTagWrongKind);
  EXPECT_EQ(entry.GetData(data), kTagWrongKind);
  EXPECT_EQ(byteValue, 0x55);
  EXPECT_EQ(longValue, 0x5555u);
  EXPECT_EQ(data, sentinel);

  // FreeValue brings the entry back to the state before SetShort, where the getter of the right
  // kind is refused again.
  entry.FreeValue();
  EXPECT_FALSE(entry.HasValue());
  EXPECT_EQ(entry.GetShort(shortValue), kTagWrongKind);
}

TEST(TagEntry, SetDataCopiesTheBytesAndAddsATerminator) {
  char text[3] = {'a', 'b', 'c'};  // count without the terminator
  TagEntry ascii;
  ascii.Define(0x1010F, kTagAscii, 3);
  ASSERT_EQ(ascii.SetData(text), kTagOk);
  // Changing the source after the call shows that the entry holds its own bytes and not the
  // caller's pointer.
  text[0] = 'x';
  const uint8_t* data = nullptr;
  ASSERT_EQ(ascii.GetData(data), kTagOk);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "abc");
  EXPECT_STREQ(ascii.AsciiText(), "abc");

  const uint32_t rational[2] = {72, 1};
  TagEntry entry;
  entry.Define(0x1011A, kTagRational, 1);
  ASSERT_EQ(entry.SetData(rational), kTagOk);
  ASSERT_EQ(entry.GetData(data), kTagOk);
  EXPECT_EQ(std::memcmp(data, rational, 8), 0);
  // Index 8 is one past the value but still inside the buffer, because the extra zero is added for
  // other types than ASCII too.
  EXPECT_EQ(data[8], 0) << "an 8-byte value is followed by a zero byte";
  EXPECT_EQ(entry.AsciiText(), nullptr) << "not an ASCII value";

  // A null source is refused and also costs the entry its earlier value, here the rational 72/1,
  // just like a setter of the wrong kind.
  EXPECT_EQ(entry.SetData(nullptr), kTagWrongKind);
  EXPECT_FALSE(entry.HasValue());
}

// Signed types are not sign-extended: an SBYTE stored as 0xFF comes out as 255, not as 0xFFFFFFFF.
// A caller that wants -1 has to convert by the entry's type.
TEST(TagEntry, GetIntegerWidensSingleIntegerElementsWithoutSign) {
  struct Case {
    uint16_t type;
    uint32_t count;
    uint32_t stored;
    int32_t status;
    uint32_t value;
  };
  const Case cases[] = {
      {kTagByte, 1, 0xFE, kTagOk, 254},
      {kTagSByte, 1, 0xFF, kTagOk, 255},
      {kTagUndefined, 1, 3, kTagOk, 3},
      {kTagShort, 1, 0xFFFF, kTagOk, 65535},
      {kTagSShort, 1, 0xFFFF, kTagOk, 65535},
      {kTagLong, 1, 0x12345678, kTagOk, 0x12345678},
      {kTagSLong, 1, 0xFFFFFFFF, kTagOk, 0xFFFFFFFF},
      {kTagFloat, 1, 0x3F800000, kTagWrongKind, 0},  // 1.0f is not the integer 0x3F800000
      {kTagShort, 2, 0, kTagWrongKind, 0},
      {kTagAscii, 1, 0, kTagWrongKind, 0},
      {kTagRational, 1, 0, kTagWrongKind, 0},
  };
  for (const Case& c : cases) {
    TagEntry entry;
    entry.Define(1, c.type, c.count);
    // SetData takes no length and relies on the defined size, so the source must be at least that
    // long. The largest buffer row here is the RATIONAL with 8 bytes.
    const uint8_t zeros[16] = {};
    // The setter is picked by the kind Define chose, which lets one 32-bit column feed all the
    // rows; the casts cut it to the width of the element.
    switch (entry.ValueKind()) {
      case kValueByte: entry.SetByte(static_cast<uint8_t>(c.stored)); break;
      case kValueShort: entry.SetShort(static_cast<uint16_t>(c.stored)); break;
      case kValueLong: entry.SetLong(c.stored); break;
      default: entry.SetData(zeros); break;
    }
    // Refused rows expect 0, the starting value, so they also check that nothing was written.
    uint32_t value = 0;
    EXPECT_EQ(entry.GetInteger(value), c.status) << "type " << c.type << " count " << c.count;
    EXPECT_EQ(value, c.value) << "type " << c.type;
  }
}

TEST(TagEntry, DefineReleasesTheValueButKeepsTheRawSpan) {
  TagEntry entry;
  entry.Define(0x169286, kTagAscii, 6);
  ASSERT_EQ(entry.SetData("hello"), kTagOk);
  entry.SetRawSpan(1234, 125);
  // Defining again with the same key and type still drops the value, since the new count of 3 no
  // longer describes the 6 bytes stored.
  entry.Define(0x169286, kTagAscii, 3);
  EXPECT_FALSE(entry.HasValue());
  EXPECT_EQ(entry.AsciiText(), nullptr);
  // The raw span is separate from the value: its length of 125 need not match the 6 bytes, and
  // Define leaves it alone.
  EXPECT_EQ(RawSpan(entry), std::make_pair(1234u, 125u));
}

TEST(TagEntry, ACopyOwnsItsOwnBufferAndIsNotLinked) {
  TagEntry original;
  original.Define(0x10110, kTagAscii, 6);
  ASSERT_EQ(original.SetData("Model"), kTagOk);
  original.SetRawSpan(40, 6);

  TagEntry copy(original);
  original.FreeValue();  // the copy must not share the freed buffer
  EXPECT_EQ(copy.Key(), 0x10110u);
  EXPECT_EQ(copy.Type(), kTagAscii);
  EXPECT_EQ(copy.Count(), 6u);
  EXPECT_EQ(copy.ValueKind(), kValueData);
  ASSERT_NE(copy.AsciiText(), nullptr);
  EXPECT_STREQ(copy.AsciiText(), "Model");
  EXPECT_EQ(RawSpan(copy), std::make_pair(40u, 6u));
  EXPECT_EQ(copy.List(), nullptr);

  // Inline values take another path than buffers, so they get their own copy check.
  TagEntry inlineOriginal;
  inlineOriginal.Define(0x10112, kTagShort, 1);
  inlineOriginal.SetShort(6);
  TagEntry inlineCopy(inlineOriginal);
  uint16_t value = 0;
  EXPECT_EQ(inlineCopy.GetShort(value), kTagOk);
  EXPECT_EQ(value, 6);

  // A defined entry without a value copies as just that: the kind is kept and no value appears.
  TagEntry empty;
  empty.Define(0x10112, kTagShort, 1);
  TagEntry emptyCopy(empty);
  EXPECT_FALSE(emptyCopy.HasValue());
  EXPECT_EQ(emptyCopy.ValueKind(), kValueShort);
}

}  // namespace
