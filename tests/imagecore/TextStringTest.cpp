/*
 * Checks a string class that keeps short text inside the object and longer text in a heap block,
 * by looking at text, capacity and storage place after edits. The expected numbers rest on one
 * relation: the internal length field is the character count plus two, so 14 characters fill the
 * 16 inline bytes. The string table tests share a module-wide table that their fixture installs
 * and removes. The out-of-memory test makes an overridden allocator refuse blocks, then runs one
 * shared list of checks on the broken string.
 */
#include "imagecore/base/TextString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "platform/module/ModuleStrings.h"

namespace {

// Inline text has an address within the bytes of the object itself, so an address before or past
// them means a separate block.
bool UsesHeap(const TextString& s) {
  auto* object = reinterpret_cast<const char*>(&s);
  return s.Text() < object || s.Text() >= object + sizeof s;
}

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(TextString, CapacityIsMultipleOf16AndInlineUpTo14Characters) {
  struct Case {
    size_t characters;
    int capacity;
    bool heap;
  };
  // Characters + 2 is rounded up to a multiple of 16: 14 gives 16, 15 gives 17 and so 32, 30 gives
  // exactly 32, 31 gives 33 and so 48.
  for (Case c : {Case{0, 16, false}, Case{1, 16, false}, Case{14, 16, false}, Case{15, 32, true},
                 Case{30, 32, true}, Case{31, 48, true}}) {
    std::string text(c.characters, 'x');
    TextString s(text.c_str());
    EXPECT_EQ(s.Capacity(), c.capacity) << c.characters;
    EXPECT_EQ(UsesHeap(s), c.heap) << c.characters;
    EXPECT_EQ(s.Length(), static_cast<int>(c.characters));
    EXPECT_STREQ(s.Text(), text.c_str());
  }
}

TEST(TextString, FifteenthCharacterMovesTextToA32ByteHeapBlock) {
  TextString s("abcdefghijklmn");
  ASSERT_EQ(s.Capacity(), 16);
  ASSERT_FALSE(UsesHeap(s));
  // Index 14 equals the length, which is allowed and appends. The answer is the new length field,
  // 15 + 2, not the number of characters.
  EXPECT_EQ(s.InsertChar(14, 'o'), 17);
  EXPECT_EQ(s.Capacity(), 32);
  EXPECT_TRUE(UsesHeap(s));
  EXPECT_STREQ(s.Text(), "abcdefghijklmno");
  EXPECT_TRUE(s.IsValid());
}

TEST(TextString, InsertCharDoublesOnlyWhenFull) {
  TextString s(std::string(30, 'a').c_str());  // length field 32, capacity 32
  // Growth by insertion doubles 32 to 64, although a string constructed with 31 characters would
  // get 48.
  EXPECT_EQ(s.InsertChar(0, 'b'), 33);
  EXPECT_EQ(s.Capacity(), 64);
  EXPECT_EQ(s.InsertChar(31, 'c'), 34);
  EXPECT_EQ(s.Capacity(), 64);
  EXPECT_EQ(std::string(s.Text()), "b" + std::string(30, 'a') + "c");
}

TEST(TextString, DeleteHalvesCapacityOnceWhenAtLeastTwiceTheLength) {
  TextString s(std::string(40, 'x').replace(0, 5, "start").c_str());
  ASSERT_EQ(s.Capacity(), 48);
  // Leaves 20 characters and a length field of 22. As 48 is at least 44, the capacity is halved to
  // 24, so shrinking does not keep to multiples of 16.
  s.Delete(5, 20);
  EXPECT_EQ(s.Length(), 20);
  EXPECT_EQ(s.Capacity(), 24);
  EXPECT_EQ(std::string(s.Text()), "start" + std::string(15, 'x'));
  s.Delete(0, 1);
  EXPECT_EQ(s.Capacity(), 24) << "24 is below twice the length field 21";
  EXPECT_EQ(std::string(s.Text()), "tart" + std::string(15, 'x'));
}

TEST(TextString, CompactingBackIntoTheInlineBufferKeepsTheText) {
  TextString s("0123456789abcdefghijklmnopqrst");  // 30 characters, capacity 32
  // The field drops to 16 and the capacity 32 is exactly twice that, which is just enough to
  // shrink. The text must be copied out of the heap block before the block is given up.
  s.Delete(14, 16);
  EXPECT_EQ(s.Capacity(), 16);
  EXPECT_FALSE(UsesHeap(s));
  EXPECT_STREQ(s.Text(), "0123456789abcd");
}

TEST(TextString, EditsOutOfRangeChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(TextString&)> edit;
  };
  // A refused InsertChar answers the unchanged length field, 5 + 2. Inserting at index 5 would
  // append, so 6 is the first bad index, while deleting at 5 already finds nothing to remove.
  const Case cases[] = {
      {"insert at -1", [](TextString& s) { EXPECT_EQ(s.InsertChar(-1, 'x'), 7); }},
      {"insert past end", [](TextString& s) { EXPECT_EQ(s.InsertChar(6, 'x'), 7); }},
      {"insert text at -1", [](TextString& s) { s.InsertText(-1, "xy"); }},
      {"insert text past end", [](TextString& s) { s.InsertText(6, "xy"); }},
      {"delete at -1", [](TextString& s) { s.Delete(-1, 2); }},
      {"delete at end", [](TextString& s) { s.Delete(5, 1); }},
      {"delete negative count", [](TextString& s) { s.Delete(1, -3); }},
  };
  for (const Case& c : cases) {
    TextString s("hello");
    c.edit(s);
    EXPECT_STREQ(s.Text(), "hello") << c.name;
    EXPECT_EQ(s.Length(), 5) << c.name;
  }
}

TEST(TextString, InsertAndDeleteMoveTheRestOfTheText) {
  TextString s("held");
  EXPECT_EQ(s.InsertChar(2, 'l'), 7);
  EXPECT_EQ(s.InsertChar(5, '!'), 8);
  EXPECT_STREQ(s.Text(), "helld!");
  s.InsertText(0, "oh ");
  EXPECT_STREQ(s.Text(), "oh helld!");
  // A count past the end is cut: of the 9 characters, the 3 from index 6 on go and the first 6
  // stay.
  s.Delete(6, 100);
  EXPECT_STREQ(s.Text(), "oh hel");
}

TEST(TextString, InsertingAStringIntoItselfUsesItsTextBeforeTheInsert) {
  TextString s("abc");
  // Making room moves the tail of the very text being inserted, so reading the source after the
  // move would pick up shifted bytes. Expected is a + abc + bc.
  s.InsertText(1, s);
  EXPECT_STREQ(s.Text(), "aabcbc");
}

TEST(TextString, LengthByteIsClampedTo255WhileTheTextIsKept) {
  for (size_t n : {0u, 14u, 255u, 256u, 300u}) {
    std::string text(n, 'q');
    TextString s;
    s.Assign(text.c_str());
    EXPECT_EQ(s.LengthByte(), std::min<size_t>(n, 255)) << n;
    EXPECT_EQ(s.Length(), static_cast<int>(n));
    EXPECT_EQ(std::string(s.Text()), text);
  }
}

TEST(TextString, CopyAndAssignmentCarryTextLengthByteAndCapacity) {
  TextString source;
  source.Assign(std::string(40, 'k').c_str());
  TextString copy(source);
  EXPECT_STREQ(copy.Text(), source.Text());
  EXPECT_EQ(copy.LengthByte(), 40);
  EXPECT_EQ(copy.Capacity(), 48);
  EXPECT_NE(copy.Text(), source.Text());

  TextString assigned("short");
  assigned = source;
  EXPECT_STREQ(assigned.Text(), source.Text());
  assigned = assigned;
  EXPECT_STREQ(assigned.Text(), source.Text());
}

TEST(TextString, AssignFromItsOwnTextKeepsTheCharacters) {
  for (const char* text : {"0123456789", "0123456789abcdefghijklmnopqrstuvwxyz"}) {
    TextString s(text);
    // The source lies inside the target. The 10 characters are read from the inline buffer and the
    // 36 from a heap block, so both kinds of storage must survive the overlap.
    s.Assign(s.Text() + 2);
    EXPECT_STREQ(s.Text(), text + 2);
  }
}

TEST(TextString, FormatCutsAt1023Characters) {
  std::string digits;
  for (int i = 0; i < 1500; ++i)
    digits += static_cast<char>('0' + i % 10);
  TextString s;
  s.Format("%s", digits.c_str());
  EXPECT_EQ(s.Length(), 1023);
  EXPECT_EQ(std::string(s.Text()), digits.substr(0, 1023));
  EXPECT_EQ(s.LengthByte(), 255);

  s.Format("%d-%s", 42, "x");
  EXPECT_STREQ(s.Text(), "42-x");
  TextString format("%s=%03d");
  s.Format(format, "n", 7);
  EXPECT_STREQ(s.Text(), "n=007");
}

// The table belongs to the module and not to a string, so it is set before each test and emptied
// afterwards; otherwise later tests would still find these entries.
class StringTableText : public ::testing::Test {
 protected:
  void SetUp() override { platform::ModuleStrings().Set(kTable, std::size(kTable)); }
  void TearDown() override { platform::ModuleStrings().Set(nullptr, 0); }
  static constexpr platform::StringTableEntry kTable[] = {{100, "Cannot open %s (%d)"}, {101, "Snapdeck"}};
};

TEST_F(StringTableText, LoadStringAndFormatIdUseTheModuleTable) {
  TextString s("before");
  EXPECT_EQ(s.LoadString(101), 1);
  EXPECT_STREQ(s.Text(), "Snapdeck");
  EXPECT_EQ(s.LengthByte(), 8);
  s.FormatId(100, "a.jpg", 5);
  EXPECT_STREQ(s.Text(), "Cannot open a.jpg (5)");
}

TEST_F(StringTableText, MissingIdsLeaveTheStringUnchanged) {
  TextString s("before");
  // The 0 is the sign of a missing id. The old text stays, so a caller that ignores the result
  // goes on with it.
  EXPECT_EQ(s.LoadString(999), 0);
  EXPECT_STREQ(s.Text(), "before");
  s.FormatId(999, 1);
  EXPECT_STREQ(s.Text(), "before");
}

TEST(TextString, MidTakesAtMostCountCharactersFromIndex) {
  struct Case {
    int index, count;
    const char* expected;
  };
  const TextString digits("0123456789");
  for (Case c : {Case{5, 100, "56789"}, Case{0, 3, "012"}, Case{9, 1, "9"}, Case{10, 1, ""}, Case{-1, 3, ""},
                 Case{2, 0, ""}, Case{2, -1, ""}}) {
    TextString part = digits.Mid(c.index, c.count);
    EXPECT_STREQ(part.Text(), c.expected) << c.index << "," << c.count;
    EXPECT_TRUE(part.IsValid());
  }
}

TEST(TextString, CharAtOutOfRangePointsAtAZeroByteClearedOnEveryCall) {
  TextString s("abc");
  EXPECT_EQ(*s.CharAt(1), 'b');
  EXPECT_EQ(s.CharAt(1), s.Text() + 1);
  for (int index : {-1, 3, 1000}) {
    // Index 3 is where the terminator stands and counts as out of range. The answer is a byte
    // apart from the text, which is why the write below leaves abc intact.
    char* zero = s.CharAt(index);
    EXPECT_EQ(*zero, '\0') << index;
    *zero = 'x';  // a caller that writes through it must not poison the next call
  }
  EXPECT_EQ(*s.CharAt(3), '\0');
  EXPECT_STREQ(s.Text(), "abc");
}

TEST(TextString, CopyToCopiesTerminatorOnlyWhenItFits) {
  TextString s("abcdef");
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  s.CopyTo(buffer, 8);
  EXPECT_STREQ(buffer, "abcdef");
  std::memset(buffer, '#', sizeof buffer);
  // The three bytes abc fill the given size, so no terminator is written and the fourth byte keeps
  // its mark.
  s.CopyTo(buffer, 3);
  EXPECT_EQ(std::string(buffer, 4), "abc#");
  s.CopyTo(nullptr, 8);
}

TEST(TextString, CompareIsBytewiseOrFoldsAsciiLetters) {
  struct Case {
    const char* left;
    const char* right;
    bool ignoreCase;
    int sign;
  };
  // Bytes compare as unsigned values: 0xA9 is above 0x89, and z is below 0xC3, which signed chars
  // would turn around.
  for (Case c : {Case{"abc", "abc", false, 0}, Case{"abc", "ABC", false, 1}, Case{"abc", "ABC", true, 0},
                 Case{"abc", "abd", true, -1}, Case{"ab", "abc", false, -1}, Case{"abc", "ab", true, 1},
                 Case{"\xc3\xa9", "\xc3\x89", true, 1},  // é and É: only ASCII letters fold
                 Case{"z", "\xc3\xa9", false, -1}}) {    // bytes above 0x7F sort after ASCII
    EXPECT_EQ(Sign(TextString(c.left).Compare(c.right, c.ignoreCase)), c.sign) << c.left << " " << c.right;
    EXPECT_EQ(Sign(TextString(c.left).Compare(TextString(c.right), c.ignoreCase)), c.sign);
  }
}

TEST(TextString, CompareRangeComparesTheBytesFromStartToEnd) {
  struct Case {
    const char* text;
    const char* with;
    int start, end;
    bool ignoreCase;
    int sign;
  };
  // The end is exclusive, and -1 means the end of the text. At most end - start bytes are
  // compared: 3 to 8 takes 00012, 1 to 1 takes none and so equals zz, and 5 to 6 lies past the
  // text and sorts before x.
  for (Case c : {Case{"Snapdeck", "snap", 0, 4, true, 0}, Case{"Snapdeck", "snap", 0, 4, false, -1},
                 Case{"PIC00012.JPG", "00012", 3, 8, false, 0}, Case{"PIC00012.JPG", ".jpg", 8, -1, true, 0},
                 Case{"PIC", "PICT", 0, 4, false, -1}, Case{"PIC", "PICT", 0, 4, true, -1},
                 Case{"ab", "x", 5, 6, false, -1}, Case{"ab", "x", -3, 1, true, -1}, Case{"ab", "zz", 1, 1, false, 0}}) {
    EXPECT_EQ(Sign(TextString(c.text).CompareRange(c.with, c.start, c.end, c.ignoreCase)), c.sign)
        << c.text << " " << c.with << " " << c.start << ".." << c.end;
  }
}

TEST(TextString, FindAnswersTheCharacterPositionOfTheFirstMatch) {
  struct Case {
    const char* text;
    const char* pattern;
    bool ignoreCase;
    int found, position;
  };
  // Positions count UTF-8 characters: in the last case x is at byte 9 but at position 4. In
  // abababac the search has matched ababa when it meets b instead of c; it falls back to the aba
  // already seen and finds the match at 2. Some literals are split because a following hex digit
  // would be read as part of the escape.
  for (Case c : {
           Case{"abc", "", false, 1, 0},
           Case{"", "", false, 1, 0},
           Case{"abc", "abcd", false, 0, -1},
           Case{"hello world", "wor", false, 1, 6},
           Case{"abababac", "ababac", false, 1, 2},  // the failure table must fall back
           Case{"aaaab", "aab", false, 1, 2},
           Case{"Hello", "LLO", true, 1, 2},
           Case{"Hello", "LLO", false, 0, -1},
           Case{"h\xc3\xa9llo w\xc3\xb6rld", "w\xc3\xb6", false, 1, 6},  // é counts as one character
           Case{"\xc3\xa9\xc3\xa9\xc3\xa9" "a", "\xc3\xa9\xc3\xa9" "a", false, 1, 1},
           Case{"\xc3\xa8", "\xc3\xa9", false, 0, -1},  // è is not é though both start with C3
           Case{"\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\xa9", true, 0, -1},
           Case{"\xe2\x82\xac" "5 \xf0\x9f\x93\xb7" "x", "x", false, 1, 4},
       }) {
    TextString text(c.text);
    int position = -1;
    EXPECT_EQ(text.Find(c.pattern, &position, c.ignoreCase), c.found) << c.text << " / " << c.pattern;
    EXPECT_EQ(position, c.position) << c.text << " / " << c.pattern;
    // A search needs memory and can put the string into its error state, so a 0 from Find alone
    // does not prove a miss.
    EXPECT_FALSE(text.HasError());
  }
}

TEST(TextString, ConcatenationJoinsBothTexts) {
  TextString left("abcdefghij");
  TextString joined = left + TextString("klmnopqrst");
  EXPECT_STREQ(joined.Text(), "abcdefghijklmnopqrst");
  EXPECT_EQ(joined.Capacity(), 32);
  left += "-tail";
  left += TextString();
  EXPECT_STREQ(left.Text(), "abcdefghij-tail");
}

// Allocation fails once `allowed` further heap blocks have been handed out.
class FailingString : public TextString {
 public:
  using TextString::TextString;
  // A virtual call made while the base constructor runs does not reach this override, so the
  // initial text is allocated normally even though allowed starts at 0. The counter keeps falling
  // after a refusal, so later calls fail too until a test raises it.
  void* Allocate(size_t bytes) override { return allowed-- > 0 ? TextString::Allocate(bytes) : nullptr; }
  int allowed = 0;
};

void ExpectHarmless(FailingString& s, const char* how) {
  SCOPED_TRACE(how);
  EXPECT_TRUE(s.HasError());
  EXPECT_FALSE(s.IsValid());
  s.allowed = 1000;  // edits must stay refused even when memory is back

  EXPECT_STREQ(s.Text(), "");
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.LengthByte(), 0);
  EXPECT_EQ(*s.CharAt(0), '\0');
  char buffer[4] = "##";
  s.CopyTo(buffer, 4);
  EXPECT_STREQ(buffer, "##");
  EXPECT_TRUE(s.Mid(0, 3).IsEmpty());
  // Here 0 does not mean equal: a failed string on either side makes the comparison answer 0, so
  // HasError has to be asked first.
  EXPECT_EQ(s.Compare("zzz", false), 0);
  EXPECT_EQ(TextString("zzz").Compare(s, true), 0);
  EXPECT_EQ(s.CompareRange("zzz", 0, 3, false), 0);
  int position = -1;
  // In a working string the empty pattern is found at 0; a failed one reports no match and leaves
  // the position alone.
  EXPECT_EQ(s.Find("", &position, false), 0);
  EXPECT_EQ(position, -1);

  // The insert that ran out of memory answered 0; one on an already failed string answers 1 and
  // still changes nothing.
  EXPECT_EQ(s.InsertChar(0, 'x'), 1);
  s.InsertText(0, "more");
  s.Delete(0, 1);
  s.Assign("assigned");
  s.Format("%s", "formatted");
  // The cast selects the base class assignment, which the implicit one of the derived class hides.
  static_cast<TextString&>(s) = TextString("copied");
  s += "appended";
  s.Compact();
  s.SetError(0);
  EXPECT_STREQ(s.Text(), "");
  EXPECT_TRUE(s.HasError());

  TextString copy(s);
  EXPECT_TRUE(copy.HasError());
  EXPECT_TRUE((TextString("a") + s).HasError());
  EXPECT_TRUE((s + TextString("a")).HasError());
  TextString target("target");
  target += s;
  EXPECT_TRUE(target.HasError()) << "a failed append must show on the result";
}

TEST(TextString, AFailedAllocationLeavesAStickyErrorAndEveryOperationHarmless) {
  struct Case {
    const char* how;
    const char* initial;
    std::function<void(FailingString&)> fail;
  };
  const std::string forty(40, 'x');
  // Deleting 30 of 40 characters leaves a field of 12 and halves 48 to 24, still more than the
  // inline 16, so even shrinking needs a new block. Inserting 10 characters into 10 needs 22
  // bytes.
  const Case cases[] = {
      {"growing", "abcdefghijklmn", [](FailingString& s) { EXPECT_EQ(s.InsertChar(0, 'x'), 0); }},
      {"compacting", forty.c_str(), [](FailingString& s) { s.Delete(0, 30); }},
      {"assigning", "abc", [](FailingString& s) { s.Assign("a text longer than the inline buffer"); }},
      {"searching", "abc", [](FailingString& s) { EXPECT_EQ(s.Find("b", nullptr, false), 0); }},
      {"inserting text", "abcdefghij", [](FailingString& s) { s.InsertText(3, "0123456789"); }},
      {"growing after one good block", "abcdefghijklmn",
       [](FailingString& s) {
         // The first insert uses the one block to grow to 32 bytes. The sixteenth fills it with 30
         // characters, the seventeenth needs 64 bytes and fails, and the last three meet the
         // failed string.
         s.allowed = 1;
         for (int i = 0; i < 20; ++i)
           s.InsertChar(0, 'x');
       }},
  };
  for (const Case& c : cases) {
    FailingString s(c.initial);
    c.fail(s);
    ExpectHarmless(s, c.how);
  }
}

TEST(TextString, NextCharStepsOverWholeSequencesAndMalformedBytesOneAtATime) {
  struct Case {
    const char* text;
    int step;
  };
  // A sequence that breaks off steps over its first byte alone. At the terminator the step is 0,
  // so a loop over NextChar has to test for the end itself.
  for (Case c : {Case{"a", 1}, Case{"\xc3\xa9", 2}, Case{"\xe2\x82\xac", 3}, Case{"\xf0\x9f\x93\xb7", 4},
                 Case{"\xc3", 1}, Case{"\xe2\x82" "a", 1}, Case{"\x80", 1}, Case{"\xff", 1}, Case{"", 0}}) {
    EXPECT_EQ(TextString::NextChar(c.text) - c.text, c.step) << std::hex << (0xFF & c.text[0]);
  }
}

}  // namespace
