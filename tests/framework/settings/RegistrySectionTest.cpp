/*
 * Checks how a registry section turns up to five name parts into a key, and how it reads, writes
 * and deletes there. Values go in through the section and are looked up directly in the hive, or
 * are planted directly and read through the section, so a mistake in the path or the type cannot
 * cancel itself out. The fixture gives each test its own hive. Reads answer the caller's default
 * when a value is unusable; writes and deletes answer 1 or 0.
 */
#include "framework/settings/RegistrySection.h"

#include <string>

#include <gtest/gtest.h>

#include "SettingsTesting.h"

namespace {

using RegistrySectionTest = UserHiveTest;

TEST_F(RegistrySectionTest, ValuesLiveUnderTheKeyThePartsName) {
  struct Case {
    const char* parts[5];
    const char* key;
  };
  // A null or empty part ends the path: in the second case the empty fourth part keeps "Ignored"
  // out of the key.
  const Case cases[] = {
      {{"Software", "Maker", "Product", nullptr, nullptr}, "Software\\Maker\\Product"},
      {{"Software", "Maker", "Product", "", "Ignored"}, "Software\\Maker\\Product"},
      {{"Software", "Maker", "Product", "Section", nullptr}, "Software\\Maker\\Product\\Section"},
      {{"Software", "Maker", "Product", "Section", "Sub"}, "Software\\Maker\\Product\\Section\\Sub"},
  };
  for (const Case& c : cases) {
    RegistrySection section(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]);
    EXPECT_EQ(section.WriteDWord("Number", 7), 1) << c.key;
    EXPECT_EQ(section.WriteString("Text", "words"), 1) << c.key;
    auto number = ReadValue(c.key, "Number");
    ASSERT_TRUE(number) << c.key;
    EXPECT_EQ(number->type, platform::kRegDword);
    EXPECT_EQ(section.ReadDWord("Number", 0), 7u) << c.key;
    EXPECT_STREQ(section.ReadString("Text", "").Text(), "words") << c.key;
    // The first two cases name the same key, so a Number left by one would satisfy the direct read
    // in the next. That is why Maker is deleted between cases, by name under its opened parent.
    platform::RegKey root{};
    ASSERT_EQ(platform::RegOpenKey(platform::HKEY_CURRENT_USER, "Software", &root), platform::kRegOk);
    platform::RegDeleteKey(root, "Maker");
    platform::RegCloseKey(root);
  }
}

TEST_F(RegistrySectionTest, AMissingFirstPartGivesDefaultsAndRefusesWrites) {
  // A section creates the keys below its first part but not the first part itself, so both writes
  // answer 0 and no new root appears.
  RegistrySection section("NoSuchRoot", "Maker", "Product", nullptr, nullptr);
  EXPECT_EQ(section.ReadDWord("Number", 42), 42u);
  EXPECT_STREQ(section.ReadString("Text", "fallback").Text(), "fallback");
  EXPECT_EQ(section.WriteDWord("Number", 1), 0);
  EXPECT_EQ(section.WriteString("Text", "x"), 0);
  EXPECT_FALSE(KeyExists("NoSuchRoot"));
}

TEST_F(RegistrySectionTest, ValuesOfTheWrongTypeOrSizeReadAsTheDefault) {
  const char* key = "Software\\Maker\\Product";
  RegistrySection section("Software", "Maker", "Product", nullptr, nullptr);
  SetString(key, "Text number", "7");
  // The explicit length keeps the zero bytes, at which a plain literal would end. These four bytes
  // have the size of a number, yet the default 99 comes back: the stored type decides, not the
  // size alone.
  SetValue(key, "Binary four", platform::kRegBinary, std::string("\x07\0\0\0", 4));
  SetValue(key, "Binary two", platform::kRegBinary, std::string("\x07\0", 2));
  SetDword(key, "Number", 7);
  for (const char* name : {"Text number", "Binary four", "Binary two", "Missing"})
    EXPECT_EQ(section.ReadDWord(name, 99), 99u) << name;
  EXPECT_STREQ(section.ReadString("Number", "fallback").Text(), "fallback");
  EXPECT_STREQ(section.ReadString("Binary four", "fallback").Text(), "fallback");
}

TEST_F(RegistrySectionTest, TextsUpToAPathLengthReadWholeLongerOnesAsTheDefault) {
  const char* key = "Software\\Maker\\Product";
  RegistrySection section("Software", "Maker", "Product", nullptr, nullptr);
  // With the terminator that SetString adds, this text fills kMaxStringBytes exactly. One more
  // letter passes the limit, and the whole text is then replaced by the default instead of being
  // cut.
  const std::string longest(RegistrySection::kMaxStringBytes - 1, 'a');
  SetString(key, "Longest", longest);
  SetString(key, "Too long", longest + "a");
  EXPECT_EQ(section.ReadString("Longest", "fallback").Text(), longest);
  EXPECT_STREQ(section.ReadString("Too long", "fallback").Text(), "fallback");
}

TEST_F(RegistrySectionTest, DeleteSectionRemovesOnlyTheLastPart) {
  RegistrySection deep("Software", "Maker", "Product", "Section", "Sub");
  ASSERT_EQ(deep.WriteDWord("Number", 1), 1);
  EXPECT_EQ(deep.DeleteSection(), 1);
  EXPECT_FALSE(KeyExists("Software\\Maker\\Product\\Section\\Sub"));
  EXPECT_TRUE(KeyExists("Software\\Maker\\Product\\Section"));
  // The key is already gone, so a second delete reports 0.
  EXPECT_EQ(deep.DeleteSection(), 0);

  // Without a fourth part there is no section to remove. The delete must refuse, or it would take
  // the product's whole key.
  RegistrySection shallow("Software", "Maker", "Product", nullptr, nullptr);
  ASSERT_EQ(shallow.WriteDWord("Number", 1), 1);
  EXPECT_EQ(shallow.DeleteSection(), 0);
  EXPECT_TRUE(KeyExists("Software\\Maker\\Product"));
}

}  // namespace
