/*
 * Builds tag entries from literal values and compares the text that FormatTagValue and
 * FormatTagDisplayText write for them. Each value passes through a TagList to become an entry, and
 * the text goes into a TextString that already holds something, so output that is appended or
 * never written shows up. The tables cover the plain form first, then the worded display form with
 * its fallbacks. The last test changes string tables shared by the whole program and has to put
 * them back, because the display tests depend on them.
 */
#include "fileformats/PropertyText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fileformats/PropertyStrings.h"
#include "fileformats/TagList.h"
#include "platform/module/ModuleStrings.h"

namespace {

// Element bytes in host order.
template <typename T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
  // A rational takes two elements for each counted value, so {72, 1} gives 8 bytes while the count
  // beside it is 1.
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

// The length is explicit because the texts may hold nulls. "Corvane" with 8 takes the seven
// letters and the closing null, while "abc" with 3 leaves the null out.
std::vector<uint8_t> Text(const char* text, size_t length) {
  return std::vector<uint8_t>(text, text + length);
}

// The count is in values of the type, not in bytes. SetValue gets a bare pointer without a length,
// so the bytes have to cover the count: two rationals need 16 bytes.
struct Value {
  PropertyKey key;
  uint16_t type;
  uint32_t count;
  std::vector<uint8_t> bytes;
};

// An entry holding the value, stored the way the readers store values.
TagEntry MakeEntry(const Value& value) {
  // The entry is copied out before the list goes out of scope. First() is dereferenced unchecked,
  // so SetValue has to add an entry even for a count of 0.
  TagList list;
  list.SetValue(value.key, value.type, value.count, value.bytes.data());
  return TagEntry(*list.First());
}

std::string Plain(const Value& value) {
  // The old content has to be replaced even when the result is empty, as for the value with count
  // 0.
  TextString out("left over");
  FormatTagValue(MakeEntry(value), out);
  return out.Text();
}

std::string Display(const Value& value) {
  TextString out("left over");
  FormatTagDisplayText(MakeEntry(value), out);
  return out.Text();
}

// Values are joined with a comma and a blank. Unsigned bytes are hexadecimal, padded with a blank
// to two places (5 gives " 5"), but signed bytes are decimal, so 0xFB gives -5. Floating values
// keep six significant digits, so 123456789 becomes 1.23457e+08. Text ends at the first null or at
// the count, whichever comes first.
TEST(PropertyText, FormatTagValueWritesEachTypeAsPrintfWould) {
  struct Case {
    Value value;
    const char* text;
  };
  const Case cases[] = {
      {{1, kTagShort, 3, Bytes<uint16_t>({1, 2, 3})}, "1, 2, 3"},
      {{1, kTagShort, 1, Bytes<uint16_t>({65535})}, "65535"},
      {{1, kTagLong, 2, Bytes<uint32_t>({4000000000u, 0})}, "4000000000, 0"},
      {{1, kTagRational, 1, Bytes<uint32_t>({72, 1})}, "72/1"},
      {{1, kTagRational, 2, Bytes<uint32_t>({1, 60, 28, 10})}, "1/60, 28/10"},
      {{1, kTagSRational, 1, Bytes<int32_t>({-1, 3})}, "-1/3"},
      {{1, kTagByte, 1, {5}}, " 5"},
      {{1, kTagByte, 1, {0xAB}}, "ab"},
      {{1, kTagByte, 4, {0, 2, 0x10, 0xFF}}, " 0,  2, 10, ff"},
      {{1, kTagSByte, 2, {0xFB, 7}}, "-5, 7"},
      {{1, kTagSShort, 1, Bytes<int16_t>({-2})}, "-2"},
      {{1, kTagSLong, 1, Bytes<int32_t>({-100000})}, "-100000"},
      {{1, kTagFloat, 1, Bytes<float>({1.5f})}, "1.5"},
      {{1, kTagFloat, 2, Bytes<float>({0.25f, -3.0f})}, "0.25, -3"},
      {{1, kTagDouble, 1, Bytes<double>({0.1})}, "0.1"},
      {{1, kTagDouble, 1, Bytes<double>({123456789.0})}, "1.23457e+08"},
      {{1, kTagDouble, 1, Bytes<double>({1e-5})}, "1e-05"},
      {{1, kTagAscii, 8, Text("Corvane", 8)}, "Corvane"},
      {{1, kTagAscii, 3, Text("abc", 3)}, "abc"},
      {{1, kTagUndefined, 4, Text("0210", 4)}, "0210"},
      {{1, kTagUndefined, 4, Text("ab\0c", 4)}, "ab"},
      {{1, kTagUndefined, 1, {'A'}}, "A"},
      {{1, kTagShort, 0, {}}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Plain(c.value), c.text) << "type " << c.value.type << " count " << c.value.count;
}

TEST(PropertyText, AnEntryWithoutAValueFormatsAsEmptyText) {
  TagEntry entry;
  // The entry now has a type and a count of 1 but no bytes, so a formatter that trusts the count
  // alone would read a value that is not there.
  entry.Define(kPropOrientation, kTagShort, 1);
  TextString plain("x"), display("x");
  FormatTagValue(entry, plain);
  FormatTagDisplayText(entry, display);
  EXPECT_STREQ(plain.Text(), "");
  EXPECT_STREQ(display.Text(), "");
}

// A name needs the right type and count as well as the right value: orientation 1 is "Top left" as
// one short, but "Other" as a long or as two shorts. In the picture mode the first long picks the
// name and the second is the picture number, added for 2 and 3 but not for 0.
TEST(PropertyText, DisplayTextNamesKnownValuesAndTheOthers) {
  struct Case {
    Value value;
    const char* text;
  };
  // Eight bytes of character code, "ASCII" and three nulls, come before the five letters, which
  // makes 13. Only the part after the code is displayed.
  const std::vector<uint8_t> asciiComment = Text("ASCII\0\0\0Hello", 13);
  const Case cases[] = {
      {{kPropCompression, kTagShort, 1, Bytes<uint16_t>({1})}, "Uncompressed"},
      {{kPropCompression, kTagShort, 1, Bytes<uint16_t>({32773})}, "PackBits"},
      {{kPropCompression, kTagShort, 1, Bytes<uint16_t>({7})}, "Other"},
      {{kPropOrientation, kTagShort, 1, Bytes<uint16_t>({1})}, "Top left"},
      {{kPropOrientation, kTagShort, 1, Bytes<uint16_t>({8})}, "Left bottom"},
      {{kPropOrientation, kTagShort, 1, Bytes<uint16_t>({9})}, "Other"},
      {{kPropOrientation, kTagLong, 1, Bytes<uint32_t>({1})}, "Other"},  // not the type named
      {{kPropOrientation, kTagShort, 2, Bytes<uint16_t>({1, 1})}, "Other"},
      {{kPropResolutionUnit, kTagShort, 1, Bytes<uint16_t>({2})}, "Inches"},
      {{kPropMeteringMode, kTagShort, 1, Bytes<uint16_t>({2})}, "Center-weighted average"},
      {{kPropMeteringMode, kTagShort, 1, Bytes<uint16_t>({255})}, "Other"},
      {{kPropLightSource, kTagShort, 1, Bytes<uint16_t>({17})}, "Standard light A"},
      {{kPropLightSource, kTagShort, 1, Bytes<uint16_t>({4})}, "Other"},
      {{kPropFlash, kTagShort, 1, Bytes<uint16_t>({1})}, "Fired"},
      {{kPropColorSpace, kTagShort, 1, Bytes<uint16_t>({0xFFFF})}, "Uncalibrated"},
      {{kPropFileSource, kTagUndefined, 1, {3}}, "Digital still camera"},
      {{kPropFileSource, kTagUndefined, 1, {2}}, "Other"},
      {{kPropMakerQuality, kTagShort, 1, Bytes<uint16_t>({3})}, "Super high"},
      {{kPropMakerMacro, kTagShort, 1, Bytes<uint16_t>({1})}, "Macro"},
      {{kPropMakerSetting, kTagShort, 1, Bytes<uint16_t>({0})}, "Off"},
      {{kPropMakerPictureMode, kTagLong, 3, Bytes<uint32_t>({0, 5, 0})}, "Normal"},
      {{kPropMakerPictureMode, kTagLong, 3, Bytes<uint32_t>({2, 5, 0})}, "Panorama, Picture# 5"},
      {{kPropMakerPictureMode, kTagLong, 3, Bytes<uint32_t>({3, 4000000000u, 0})}, "Sequence, Picture# 4000000000"},
      {{kPropMakerPictureMode, kTagLong, 3, Bytes<uint32_t>({4, 1, 0})}, "Other"},
      {{kPropMakerPictureMode, kTagLong, 2, Bytes<uint32_t>({0, 1})}, "Other"},
      {{kPropMake, kTagAscii, 8, Text("Corvane", 8)}, "Corvane"},
      {{kPropDateTimeOriginal, kTagAscii, 20, Text("2001:03:05 10:00:00", 20)}, "2001:03:05 10:00:00"},
      {{kPropModel, kTagShort, 1, Bytes<uint16_t>({1})}, "Other"},
      {{kPropMake, kTagAscii, 1, {0}}, ""},  // empty text: the plain text, empty too
      {{kPropUserComment, kTagUndefined, 13, asciiComment}, "Hello"},
      {{kPropUserComment, kTagUndefined, 8, Text("ASCII\0\0\0", 8)}, "ASCII"},  // too short: plain text
      {{kPropUserComment, kTagUndefined, 12, Text("UNICODE\0ab\0\0", 12)}, "UNICODE"},
      {{kPropUserComment, kTagAscii, 14, Text("Holiday snaps", 14)}, "Holiday snaps"},
      {{kPropUserComment, kTagAscii, 3, Text("Hi", 3)}, "Hi"},
      {{kPropExposureTime, kTagRational, 1, Bytes<uint32_t>({1, 60})}, "1/60"},  // not named
      // Texts padded with blanks are shown without them.
      {{kPropModel, kTagAscii, 16, Text("FinePix Z1     ", 16)}, "FinePix Z1"},
      {{kPropMake, kTagAscii, 24, Text("                       ", 24)}, ""},
      {{kPropSoftware, kTagAscii, 8, Text("v1.0   ", 8)}, "v1.0"},
      {{kPropUserComment, kTagUndefined, 16, Text("ASCII\0\0\0Hi there", 16)}, "Hi there"},
      {{kPropUserComment, kTagUndefined, 16, Text("ASCII\0\0\0Hi      ", 16)}, "Hi"},
      {{kPropImageDescription, kTagAscii, 6, Text("Tree ", 6)}, "Tree"},
      {{kPropModel, kTagAscii, 6, Text(" Mid ", 6)}, " Mid"},  // leading blanks stay
  };
  // std::hex stays in force for the rest of the message, so the type is printed in hexadecimal
  // too.
  for (const Case& c : cases)
    EXPECT_EQ(Display(c.value), c.text) << std::hex << "key " << c.value.key << " type " << c.value.type;
}

TEST(PropertyText, PlainTextKeepsTheStoredBlanks) {
  EXPECT_EQ(Plain({kPropModel, kTagAscii, 16, Text("FinePix Z1     ", 16)}), "FinePix Z1     ");
}

// Without the library's texts a known value, and the other-value text, fall
// back to the plain value; a module's own table words the texts first.
TEST(PropertyText, DisplayTextFallsBackToThePlainTextWhenATextIsMissing) {
  const Value orientation{kPropOrientation, kTagShort, 1, Bytes<uint16_t>({6})};
  const Value odd{kPropOrientation, kTagShort, 1, Bytes<uint16_t>({12})};
  const Value mode{kPropMakerPictureMode, kTagLong, 3, Bytes<uint32_t>({2, 9, 0})};
  // Shows that the library's texts are installed beforehand, so the changes below come from
  // removing them.
  ASSERT_EQ(Display(orientation), "Right top");

  fileformats::RemovePropertyStrings();
  EXPECT_EQ(Display(orientation), "6");
  EXPECT_EQ(Display(odd), "12");
  // The picture mode does not fall back to "2, 9, 0": the missing name leaves an empty start and
  // the number still follows.
  EXPECT_EQ(Display(mode), ", Picture# 9");

  // 7117 is the number under which the text for orientation 6 is looked up.
  static constexpr platform::StringTableEntry own[] = {{7117, "Rotated right"}};
  platform::ModuleStrings().Set(own, 1);
  fileformats::InstallPropertyStrings();
  EXPECT_EQ(Display(orientation), "Rotated right");
  // The module's table has no entry for this text, so the search goes on to the library's: the
  // choice is made for each text, not for a whole table.
  EXPECT_EQ(Display(odd), "Other");
  // Later tests expect the library's wording, so the module's table is taken away while the
  // library's stays installed.
  platform::ModuleStrings().Set(nullptr, 0);
}

}  // namespace
