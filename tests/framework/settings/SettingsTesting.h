/*
 * Points the registry at a file in a temporary folder through an environment variable, and resets
 * the registry around each test so that no values carry over. The static helpers open, use and
 * close a key on each call, straight through the platform layer. A test can thus plant a value of
 * a chosen type and size, or see the exact bytes that were stored.
 */
#pragma once
// A private user hive for each test, and reads of it that bypass the code
// under test.

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/Registry.h"

class UserHiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable is set before the reset, so the path is in place when the registry starts
    // afresh.
    setenv("SNAPDECK_USER_HIVE", (folder_ / "user.reg").c_str(), 1);
    platform::RegistryResetForTests();
  }
  // Resets while the variable still names this test's file, then removes the variable. The folder
  // outlives both steps, because it is destroyed with the fixture.
  void TearDown() override {
    platform::RegistryResetForTests();
    unsetenv("SNAPDECK_USER_HIVE");
  }

  // Whether the key exists under HKEY_CURRENT_USER.
  static bool KeyExists(const char* path) {
    platform::RegKey key{};
    if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, path, &key) != platform::kRegOk)
      return false;
    platform::RegCloseKey(key);
    return true;
  }

  // A value's type and bytes; nullopt when the key or value is missing.
  struct Value {
    uint32_t type = 0;
    std::string bytes;
  };
  static std::optional<Value> ReadValue(const char* path, const char* name) {
    platform::RegKey key{};
    if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, path, &key) != platform::kRegOk)
      return std::nullopt;
    Value value;
    uint32_t size = 0;
    // The first query has no buffer and fetches only type and size; the second fills the buffer
    // sized from it. A failure in either falls through to the close, so the key is not left open.
    int code = platform::RegQueryValue(key, name, &value.type, nullptr, &size);
    if (code == platform::kRegOk) {
      value.bytes.resize(size);
      code = platform::RegQueryValue(key, name, nullptr, value.bytes.data(), &size);
    }
    platform::RegCloseKey(key);
    if (code != platform::kRegOk)
      return std::nullopt;
    return value;
  }

  // The assertions end only this helper: after a failure here the calling test is marked as failed
  // but keeps running.
  static void SetValue(const char* path, const char* name, uint32_t type, const std::string& bytes) {
    platform::RegKey key{};
    ASSERT_EQ(platform::RegCreateKey(platform::HKEY_CURRENT_USER, path, &key), platform::kRegOk);
    ASSERT_EQ(platform::RegSetValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size())),
              platform::kRegOk);
    platform::RegCloseKey(key);
  }
  static void SetString(const char* path, const char* name, const std::string& text) {
    // The terminator counts in the stored size, so "7" takes two bytes.
    SetValue(path, name, platform::kRegSz, text + '\0');
  }
  static void SetDword(const char* path, const char* name, uint32_t number) {
    SetValue(path, name, platform::kRegDword, std::string(reinterpret_cast<const char*>(&number), 4));
  }

 private:
  TempFolder folder_;
};
