// The batch rename choices read back from the user's registry.

#include "browser/core/RenameSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Registry.h"
#include "platform/RegistryHive.h"
#include "tests/TempFolder.h"

namespace {

class RenameSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SNAPDECK_USER_HIVE", (folder_ / "user.reg").c_str(), 1);
    platform::RegistryResetForTests();
  }
  void TearDown() override {
    unsetenv("SNAPDECK_USER_HIVE");
    platform::RegistryResetForTests();
  }
  TempFolder folder_;
};

TEST_F(RenameSettingsTest, AMissingKeyGivesTypedInNamesFromZero) {
  const browser::RenameSettings settings = browser::LoadRenameSettings();
  EXPECT_EQ(settings.typedName, "");
  EXPECT_TRUE(settings.typedIn);
  EXPECT_EQ(settings.dateFormat, 0u);
  EXPECT_EQ(settings.startFrom, 0u);
  EXPECT_EQ(settings.digits, 0u);
}

TEST_F(RenameSettingsTest, SavedChoicesReadBackUnderTheProgramsKey) {
  ASSERT_TRUE(browser::SaveRenameSettings(
      {.typedName = "Trip", .dateFormat = 9, .typedIn = false, .startFrom = 42, .digits = 2}));
  const browser::RenameSettings settings = browser::LoadRenameSettings();
  EXPECT_EQ(settings.typedName, "Trip");
  EXPECT_EQ(settings.dateFormat, 9u);
  EXPECT_FALSE(settings.typedIn);
  EXPECT_EQ(settings.startFrom, 42u);
  EXPECT_EQ(settings.digits, 2u);

  platform::RegKey key{};
  ASSERT_EQ(platform::RegOpenKey(platform::HKEY_CURRENT_USER, "Software\\Corvane Japan\\CORVANE LUMETRA Master\\Rename Settings", &key),
            0);
  uint32_t type = 0, value = 0, size = sizeof value;
  EXPECT_EQ(platform::RegQueryValue(key, "radiotypein", &type, &value, &size), 0);
  EXPECT_EQ(type, platform::kRegDword);
  EXPECT_EQ(value, 0u);
  platform::RegCloseKey(key);
}

}  // namespace
