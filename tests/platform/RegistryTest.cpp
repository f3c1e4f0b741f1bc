#include "platform/Registry.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "platform/ProgramDir.h"
#include "platform/Ticks.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <iostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace {

using namespace platform;


void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A value read the way callers do: size first, then the data.
struct Read {
  int code = -1;
  uint32_t type = 0;
  std::string bytes;
};

Read Query(RegKey key, const char* name) {
  Read r;
  uint32_t size = 0;
  r.code = RegQueryValue(key, name, &r.type, nullptr, &size);
  if (r.code != kRegOk)
    return r;
  r.bytes.resize(size);
  r.code = RegQueryValue(key, name, nullptr, r.bytes.data(), &size);
  r.bytes.resize(size);
  return r;
}

RegKey Create(RegKey parent, const char* path) {
  RegKey key{};
  EXPECT_EQ(RegCreateKey(parent, path, &key), kRegOk) << path;
  return key;
}

std::vector<std::string> SubkeyNames(RegKey key) {
  std::vector<std::string> names;
  char name[300];
  for (uint32_t i = 0;; ++i) {
    uint32_t size = sizeof name;
    const int code = RegEnumKey(key, i, name, &size);
    if (code != kRegOk) {
      EXPECT_EQ(code, kRegNoMoreItems);
      return names;
    }
    names.emplace_back(name, size);
  }
}

std::string Dword(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// Each test has its own folder and hive files, named through the environment.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    dir_ = folder_.Path();
    userHive_ = dir_ + "/user.reg";
    machineHive_ = dir_ + "/machine.reg";
    setenv("SNAPDECK_USER_HIVE", userHive_.c_str(), 1);
    setenv("SNAPDECK_MACHINE_HIVE", machineHive_.c_str(), 1);
    RegistryResetForTests();
  }

  void TearDown() override {
    RegistryResetForTests();
    unsetenv("SNAPDECK_USER_HIVE");
    unsetenv("SNAPDECK_MACHINE_HIVE");
  }

  TempFolder folder_;
  std::string dir_, userHive_, machineHive_;
};

TEST(RegistryHive, HandWrittenFileReadsAsDocumented) {
  const std::string text =
      "SNAPDECK REGISTRY 1\r\n"
      "; comment\n"
      "\n"
      "[Software\\Corvane Japan\\Snapdeck Suite]\n"
      "\"Last Folder\"=\"/home/me/\\\"x\\\"\\\\y\\n\\x01\xc3\xa9\"\n"
      "\"Com Port\"=dword:0000000A\n"
      "\"Blob\"=hex:01,00,ff\n"
      "\"Empty\"=hex:\n"
      "[Software]\n"  // made by the path above but not yet named in a section
      "\"\"=\"unnamed\"\n";
  RegistryHive hive;
  std::string error;
  ASSERT_TRUE(hive.Parse(text, &error)) << error;
  const auto* suite = hive.Root().Find({"software", "CORVANE JAPAN", "Snapdeck Suite"});
  ASSERT_NE(suite, nullptr);
  ASSERT_EQ(suite->values.size(), 4u);
  EXPECT_EQ(suite->Value("last folder")->data, "/home/me/\"x\"\\y\n\x01\xc3\xa9");
  EXPECT_EQ(suite->Value("Com Port")->type, kRegDword);
  EXPECT_EQ(suite->Value("Com Port")->data, Dword(10));
  EXPECT_EQ(suite->Value("Blob")->data, std::string("\x01\x00\xff", 3));
  EXPECT_EQ(suite->Value("Empty")->type, kRegBinary);
  EXPECT_EQ(suite->Value("Empty")->data, "");
  EXPECT_EQ(hive.Root().Find({"Software"})->Value("")->data, "unnamed");

  RegistryHive again;
  ASSERT_TRUE(again.Parse(hive.Serialize(), &error)) << error;
  EXPECT_EQ(again.Serialize(), hive.Serialize());
}

TEST(RegistryHive, DamagedTextIsRefusedWithItsLineAndTheTreeKept) {
  const std::string head = "SNAPDECK REGISTRY 1\n[A]\n";
  struct Case {
    std::string text;
    int line;
  };
  const std::vector<Case> cases = {
      {"", 1},
      {"SNAPDECK REGISTRY 2\n", 1},
      {"SNAPDECK REGISTRY 1\n\"a\"=dword:00000001\n", 2},  // value before any key
      {head + "\"a\"=dword:0000001\n", 3},
      {head + "\"a\"=dword:000000001\n", 3},
      {head + "\"a\"=dword:0000000g\n", 3},
      {head + "\"a\"=dword:+0000001\n", 3},
      {head + "\"a\"=hex:0\n", 3},
      {head + "\"a\"=hex:01,,02\n", 3},
      {head + "\"a\"=hex:01;02\n", 3},
      {head + "\"a\"=hex:0102\n", 3},
      {head + "\"a\"=hex:01,\n", 3},
      {head + "\"a\"=\"x\\q\"\n", 3},
      {head + "\"a\"=\"x\\x4\"\n", 3},
      {head + "\"a\"=\"x\\x00\"\n", 3},
      {head + "\"a\"=\"x\\", 3},
      {head + "\"a\"=\"unterminated\n", 3},
      {head + "\"a\"=\"x\"junk\n", 3},
      {head + "\"a\"=\"x\ty\"\n", 3},
      {head + "\"a\"=qword:00000001\n", 3},
      {head + "\"a\"\n", 3},
      {head + "a=\"x\"\n", 3},
      {head + "\"a\"=dword:00000001\n\"A\"=dword:00000002\n", 4},
      {head + "[B]\n[a]\n", 4},
      {head + "[B\\\\C]\n", 3},
      {head + "[]\n", 3},
      {head + "[B\n", 3},
      {head + " [B]\n", 3},
      {head + "[" + std::string(kRegMaxKeyName + 1, 'k') + "]\n", 3},
      {head + "[B\x01]\n", 3},
      {head + "\"" + std::string(kRegMaxValueName + 1, 'n') + "\"=dword:00000001\n", 3},
      {head + "\"a\"=\"" + std::string(kRegMaxValueData + 1, 't') + "\"\n", 3},
      {head + "\"a\"=hex:00" + [] {
         std::string more;
         for (size_t i = 0; i < kRegMaxValueData; ++i)
           more += ",00";
         return more;
       }() + "\n", 3},
      {head + "\"a\"=\"" + std::string(5u << 20, 'x') + "\"\n", 3},  // longer than any line written
  };
  for (const Case& c : cases) {
    RegistryHive hive;
    hive.Root().AddSubkey("Kept");
    std::string error;
    EXPECT_FALSE(hive.Parse(c.text, &error)) << c.text.substr(0, 80);
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << error << " for " << c.text.substr(0, 80);
    EXPECT_NE(hive.Root().Subkey("Kept"), nullptr) << "a failed parse must leave the tree alone";
  }
}

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFile) {
  struct Case {
    const char* name;
    uint32_t type;
    std::string data;  // as RegSetValue takes it
    std::string read;  // as RegQueryValue gives it back
  };
  const std::string awkward = "quote\" back\\slash\nline\r\ttab \x01\x7f caf\xc3\xa9 \xe5\x86\x99";
  const std::vector<Case> cases = {
      {"Text", kRegSz, awkward + '\0', awkward + '\0'},
      {"No Terminator", kRegSz, "abc", std::string("abc\0", 4)},
      {"Empty Text", kRegSz, std::string(1, '\0'), std::string(1, '\0')},
      {"", kRegSz, std::string("unnamed\0", 8), std::string("unnamed\0", 8)},
      {"Zero", kRegDword, Dword(0), Dword(0)},
      {"All Ones", kRegDword, Dword(0xFFFFFFFFu), Dword(0xFFFFFFFFu)},
      {"Binary", kRegBinary, std::string("\0\x01\0\xff\0", 5), std::string("\0\x01\0\xff\0", 5)},
      {"Empty Binary", kRegBinary, "", ""},
      {"name \"with\" \\ and \n", kRegDword, Dword(7), Dword(7)},
  };
  RegKey key = Create(HKEY_CURRENT_USER, "Software\\Round Trip");
  for (const Case& c : cases)
    ASSERT_EQ(RegSetValue(key, c.name, c.type, c.data.data(), static_cast<uint32_t>(c.data.size())), kRegOk)
        << c.name;
  RegCloseKey(key);

  RegistryResetForTests();  // everything below comes from the file
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Round Trip", &key), kRegOk);
  for (const Case& c : cases) {
    const Read r = Query(key, c.name);
    EXPECT_EQ(r.code, kRegOk) << c.name;
    EXPECT_EQ(r.type, c.type) << c.name;
    EXPECT_EQ(r.bytes, c.read) << c.name;
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, QueryAnswersSizesAndShortBuffersLikeWindows) {
  RegKey key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
  ASSERT_EQ(RegSetString(key, "Path", "/tmp/x"), kRegOk);

  uint32_t type = 0, size = 0;
  EXPECT_EQ(RegQueryValue(key, "Path", &type, nullptr, &size), kRegOk);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(size, 7u) << "a text counts its terminator";

  char small[4] = {'#', '#', '#', '#'};
  size = sizeof small;
  EXPECT_EQ(RegQueryValue(key, "Path", nullptr, small, &size), kRegMoreData);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::string(small, 4), "####") << "a short buffer is not written";

  EXPECT_EQ(RegQueryValue(key, "Missing", nullptr, nullptr, &size), kRegNotFound);
  EXPECT_EQ(RegQueryValue(key, "Path", nullptr, nullptr, nullptr), kRegOk) << "existence alone";
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheCaseTheyWereMadeWith) {
  RegKey made = Create(HKEY_CURRENT_USER, "Software\\MiXed Case");
  ASSERT_EQ(RegSetDword(made, "ValueName", 1), kRegOk);

  RegKey opened{};
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "SOFTWARE\\mixed case", &opened), kRegOk);
  EXPECT_EQ(Query(opened, "VALUENAME").bytes, Dword(1));
  ASSERT_EQ(RegSetDword(opened, "valuename", 2), kRegOk);
  bool created = true;
  RegKey again{};
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "software\\MIXED CASE", &again, &created), kRegOk);
  EXPECT_FALSE(created);

  RegistryResetForTests();
  RegKey software{};
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &software), kRegOk);
  EXPECT_EQ(SubkeyNames(software), std::vector<std::string>{"MiXed Case"});
  ASSERT_EQ(RegOpenKey(software, "mixed CASE", &opened), kRegOk);
  char name[32];
  uint32_t nameSize = sizeof name;
  ASSERT_EQ(RegEnumValue(opened, 0, name, &nameSize, nullptr, nullptr, nullptr), kRegOk);
  EXPECT_EQ(std::string(name, nameSize), "ValueName");
  EXPECT_EQ(Query(opened, "valueNAME").bytes, Dword(2));
}

TEST_F(RegistryTest, SubkeysEnumerateSortedWithoutRegardToCase) {
  RegKey parent = Create(HKEY_CURRENT_USER, "Software\\Sorted");
  for (const char* name : {"delta", "Alpha", "charlie", "Bravo", "echo10", "Echo2", "_under"})
    RegCloseKey(Create(parent, name));
  // Names compare folded to upper case, so '_' (0x5F) sorts after the letters.
  EXPECT_EQ(SubkeyNames(parent),
            (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta", "echo10", "Echo2", "_under"}));

  RegKeyInfo info;
  ASSERT_EQ(RegQueryInfoKey(parent, &info), kRegOk);
  EXPECT_EQ(info.subkeys, 7u);
  EXPECT_EQ(info.maxSubkeyName, 7u);

  char name[8];
  uint32_t size = 6;  // "charlie" wants 8 with its terminator
  EXPECT_EQ(RegEnumKey(parent, 2, name, &size), kRegMoreData);
  EXPECT_EQ(size, 8u);
  size = sizeof name;
  EXPECT_EQ(RegEnumKey(parent, 2, name, &size), kRegOk);
  EXPECT_EQ(size, 7u);
  EXPECT_STREQ(name, "charlie");
  EXPECT_EQ(RegEnumKey(parent, 7, name, &size), kRegNoMoreItems);
}

TEST_F(RegistryTest, ValuesEnumerateInTheOrderFirstSetWithTheirData) {
  RegKey key = Create(HKEY_CURRENT_USER, "Software\\Values");
  ASSERT_EQ(RegSetDword(key, "zeta", 1), kRegOk);
  ASSERT_EQ(RegSetString(key, "alpha", "text"), kRegOk);
  ASSERT_EQ(RegSetBinary(key, "mid", "\0\0", 2), kRegOk);
  ASSERT_EQ(RegSetDword(key, "ZETA", 5), kRegOk);  // changes, does not move
  RegistryResetForTests();
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Values", &key), kRegOk);

  RegKeyInfo info;
  ASSERT_EQ(RegQueryInfoKey(key, &info), kRegOk);
  EXPECT_EQ(info.values, 3u);
  EXPECT_EQ(info.maxValueName, 5u);
  EXPECT_EQ(info.maxValueData, 5u);  // "text" and its terminator

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"zeta", Dword(5)}, {"alpha", std::string("text\0", 5)}, {"mid", std::string(2, '\0')}};
  for (uint32_t i = 0; i < expected.size(); ++i) {
    char name[16];
    char data[16];
    uint32_t nameSize = sizeof name, dataSize = sizeof data;
    ASSERT_EQ(RegEnumValue(key, i, name, &nameSize, nullptr, data, &dataSize), kRegOk);
    EXPECT_EQ(std::string(name, nameSize), expected[i].first);
    EXPECT_EQ(std::string(data, dataSize), expected[i].second);
  }
  char name[16];
  uint32_t nameSize = sizeof name;
  EXPECT_EQ(RegEnumValue(key, 3, name, &nameSize, nullptr, nullptr, nullptr), kRegNoMoreItems);
}

TEST_F(RegistryTest, FreshUserHiveHoldsSoftwareAndIsWrittenOnlyByAChange) {
  RegKey key{};
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &key), kRegOk);
  EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), std::vector<std::string>{"Software"});
  EXPECT_FALSE(std::filesystem::exists(userHive_)) << "reading must not make the file";

  RegCloseKey(Create(key, "Corvane Japan\\Snapdeck Suite"));
  EXPECT_TRUE(std::filesystem::exists(userHive_));
  RegistryResetForTests();
  EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Corvane Japan\\Snapdeck Suite", &key), kRegOk);
  EXPECT_EQ(RegistryHiveError(HKEY_CURRENT_USER), "");
}

TEST_F(RegistryTest, MachineHiveIsReadOnly) {
  const std::string machine =
      "SNAPDECK REGISTRY 1\n"
      "[Software\\Vistrel\\Catalog Servers\\Disk]\n"
      "\"Type\"=dword:00000001\n"
      "\"ServerPath\"=\"libCorvaneDiskServer.so\"\n";
  WriteBytes(machineHive_, machine);

  RegKey servers{};
  ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Software\\Vistrel\\Catalog Servers", &servers), kRegOk);
  EXPECT_EQ(SubkeyNames(servers), std::vector<std::string>{"Disk"});
  RegKey disk{};
  ASSERT_EQ(RegOpenKey(servers, "disk", &disk), kRegOk);
  EXPECT_EQ(Query(disk, "ServerPath").bytes, std::string("libCorvaneDiskServer.so\0", 24));

  RegKey made{};
  EXPECT_EQ(RegSetDword(disk, "Type", 16), kRegAccessDenied);
  EXPECT_EQ(RegDeleteValue(disk, "Type"), kRegAccessDenied);
  EXPECT_EQ(RegCreateKey(servers, "New", &made), kRegAccessDenied);
  EXPECT_EQ(RegDeleteKey(servers, "Disk"), kRegAccessDenied);
  bool created = true;
  EXPECT_EQ(RegCreateKey(servers, "Disk", &made, &created), kRegOk) << "an existing key opens";
  EXPECT_FALSE(created);
  EXPECT_EQ(ReadWholeFile(machineHive_), machine);
  EXPECT_FALSE(std::filesystem::exists(machineHive_ + ".lock"));

  std::filesystem::remove(machineHive_);
  EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Software", &made), kRegNotFound) << "no file: an empty hive";
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubkeysAndLeavesOpenHandlesStale) {
  RegKey deep = Create(HKEY_CURRENT_USER, "Software\\Top\\Middle\\Deep");
  ASSERT_EQ(RegSetDword(deep, "v", 1), kRegOk);
  RegKey middle{};
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Top\\Middle", &middle), kRegOk);
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Topper"));

  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "software\\TOP"), kRegOk);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Top"), kRegNotFound);
  RegistryResetForTests();
  RegKey software{};
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &software), kRegOk);
  EXPECT_EQ(SubkeyNames(software), std::vector<std::string>{"Topper"});

  // Handles opened before the delete (made again after the reset).
  deep = Create(HKEY_CURRENT_USER, "Software\\Top\\Middle\\Deep");
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Top\\Middle", &middle), kRegOk);
  ASSERT_EQ(RegDeleteKey(software, "Top"), kRegOk);
  uint32_t size = 0;
  EXPECT_EQ(RegQueryValue(deep, "v", nullptr, nullptr, &size), kRegKeyDeleted);
  EXPECT_EQ(RegSetDword(middle, "v", 1), kRegKeyDeleted);
  RegKey sub{};
  EXPECT_EQ(RegCreateKey(middle, "Again", &sub), kRegKeyDeleted);
  EXPECT_EQ(RegCloseKey(deep), kRegOk);
  EXPECT_EQ(RegCloseKey(deep), kRegInvalidHandle);
}

TEST_F(RegistryTest, BadArgumentsAreRefused) {
  RegKey key = Create(HKEY_CURRENT_USER, "Software\\Args");
  RegKey out{};
  for (const std::string& path : {std::string("A\\\\B"), std::string("\\A"), std::string("A\\"),
                                  std::string(kRegMaxKeyName + 1, 'k'), std::string("bad\x01name")}) {
    EXPECT_EQ(RegCreateKey(key, path.c_str(), &out), kRegInvalidParameter) << path;
    EXPECT_EQ(RegOpenKey(key, path.c_str(), &out), kRegInvalidParameter) << path;
  }
  std::string deep;
  for (size_t i = 0; i < kRegMaxDepth; ++i)
    deep += "d\\";
  deep += "d";
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, deep.c_str(), &out), kRegInvalidParameter);

  const uint32_t three = 3;
  EXPECT_EQ(RegSetValue(key, "n", kRegDword, &three, 3), kRegInvalidParameter);
  EXPECT_EQ(RegSetValue(key, "n", 7, &three, 4), kRegInvalidParameter);
  EXPECT_EQ(RegSetValue(key, "n", kRegBinary, nullptr, 4), kRegInvalidParameter);
  const std::string huge(kRegMaxValueData + 1, 'x');
  EXPECT_EQ(RegSetBinary(key, "n", huge.data(), static_cast<uint32_t>(huge.size())), kRegInvalidParameter);
  EXPECT_EQ(RegSetDword(HKEY_CURRENT_USER, "OnRoot", 1), kRegAccessDenied);
  EXPECT_EQ(RegDeleteKey(key, ""), kRegInvalidParameter);
  EXPECT_EQ(RegSetDword(static_cast<RegKey>(12345), "n", 1), kRegInvalidHandle);
  EXPECT_EQ(RegOpenKey(static_cast<RegKey>(12345), nullptr, &out), kRegInvalidHandle);
  EXPECT_EQ(RegOpenKey(key, "Missing", &out), kRegNotFound);
  EXPECT_EQ(out, RegKey{});
}

TEST_F(RegistryTest, DamagedHiveIsReportedReadAsMissingAndNeverOverwritten) {
  const std::string damaged =
      "SNAPDECK REGISTRY 1\n"
      "[Software\\Corvane Japan\\Snapdeck Suite]\n"
      "\"Com Port\"=dword:2\n";
  WriteBytes(userHive_, damaged);

  RegKey key{};
  EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &key), kRegCorrupt);
  const std::string error = RegistryHiveError(HKEY_CURRENT_USER);
  EXPECT_NE(error.find(userHive_), std::string::npos) << error;
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_EQ(GetProfileString("windows", "device", "none"), "none");
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\New", &key), kRegCorrupt);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software"), kRegCorrupt);
  EXPECT_EQ(RegEnumKey(HKEY_CURRENT_USER, 0, nullptr, nullptr), kRegCorrupt);
  EXPECT_EQ(ReadWholeFile(userHive_), damaged);

  // Put right by hand, the file is used again without a restart.
  WriteBytes(userHive_, "SNAPDECK REGISTRY 1\n[Software\\Corvane Japan\\Snapdeck Suite]\n\"Com Port\"=dword:00000002\n");
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Corvane Japan\\Snapdeck Suite", &key), kRegOk);
  EXPECT_EQ(Query(key, "Com Port").bytes, Dword(2));
  EXPECT_EQ(RegistryHiveError(HKEY_CURRENT_USER), "");
}

TEST_F(RegistryTest, UnreadableHiveIsReportedAndNotReplaced) {
  std::filesystem::create_directory(userHive_);  // a folder where the file should be
  RegKey key{};
  EXPECT_NE(RegOpenKey(HKEY_CURRENT_USER, "Software", &key), kRegOk);
  EXPECT_NE(RegistryHiveError(HKEY_CURRENT_USER), "");
  EXPECT_NE(RegCreateKey(HKEY_CURRENT_USER, "Software\\X", &key), kRegOk);
  EXPECT_TRUE(std::filesystem::is_directory(userHive_));
}

TEST_F(RegistryTest, FailedWriteIsReportedAndLeavesFileAndReadsAsBefore) {
  RegKey key = Create(HKEY_CURRENT_USER, "Software\\Faults");
  ASSERT_EQ(RegSetDword(key, "v", 1), kRegOk);
  const std::string before = ReadWholeFile(userHive_);
  const std::vector<std::function<void()>> faults = {[] { InjectRenameFailure(EIO); }, [] { InjectDiskFull(0); }};
  for (const auto& inject : faults) {
    inject();
    EXPECT_NE(RegSetDword(key, "v", 2), kRegOk);
    inject();
    RegKey made{};
    EXPECT_NE(RegCreateKey(key, "Sub", &made), kRegOk);
    ClearInjectedFaults();
    EXPECT_EQ(Query(key, "v").bytes, Dword(1)) << "the unsaved change must not be read back";
    EXPECT_EQ(RegOpenKey(key, "Sub", &made), kRegNotFound);
    EXPECT_EQ(ReadWholeFile(userHive_), before);
  }
}

TEST_F(RegistryTest, ChangesOfOtherWritersAreSeenByLaterReads) {
  RegKey key = Create(HKEY_CURRENT_USER, "Software\\Seen");
  ASSERT_EQ(RegSetDword(key, "mine", 1), kRegOk);
  // Another process replaces the file with a version that holds one more value.
  std::string text = ReadWholeFile(userHive_);
  text.insert(text.rfind("END\n"), "\"theirs\"=dword:00000002\n");
  WriteBytes(userHive_ + ".new", text);
  std::filesystem::rename(userHive_ + ".new", userHive_);
  EXPECT_EQ(Query(key, "theirs").bytes, Dword(2));
  ASSERT_EQ(RegSetDword(key, "mine", 3), kRegOk);
  RegistryResetForTests();
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Seen", &key), kRegOk);
  EXPECT_EQ(Query(key, "theirs").bytes, Dword(2)) << "a write must start from the file as it is";
  EXPECT_EQ(Query(key, "mine").bytes, Dword(3));
}

constexpr int kWriters = 4;
constexpr int kValuesEach = 40;

// The change's code once it did not find the lock held past the registry's
// wait: on a loaded machine the other writers may hold it that long, which
// the change reports; what the tests pin is that no written value is lost.
int OnceNotLocked(const std::function<int()>& change) {
  constexpr int kTries = 20;
  int code = change();
  for (int tries = 1; tries < kTries && code == kErrorSharingViolation; ++tries)
    code = change();
  return code;
}

// Writes this writer's values, each through its own open, set and close.
int WriteOwnValues(int writer) {
  int failures = 0;
  for (int i = 0; i < kValuesEach; ++i) {
    RegKey key{};
    failures += OnceNotLocked([&] { return RegCreateKey(HKEY_CURRENT_USER, "Software\\Shared", &key); }) != kRegOk;
    const std::string name = "writer" + std::to_string(writer) + "-" + std::to_string(i);
    failures += OnceNotLocked([&] { return RegSetDword(key, name.c_str(), static_cast<uint32_t>(writer * 1000 + i)); }) !=
                kRegOk;
    RegCloseKey(key);
  }
  return failures;
}

void ExpectEveryWritersValues() {
  RegistryResetForTests();
  RegKey key{};
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Shared", &key), kRegOk);
  RegKeyInfo info;
  ASSERT_EQ(RegQueryInfoKey(key, &info), kRegOk);
  EXPECT_EQ(info.values, static_cast<uint32_t>(kWriters * kValuesEach));
  for (int writer = 0; writer < kWriters; ++writer)
    for (int i = 0; i < kValuesEach; ++i) {
      const std::string name = "writer" + std::to_string(writer) + "-" + std::to_string(i);
      EXPECT_EQ(Query(key, name.c_str()).bytes, Dword(static_cast<uint32_t>(writer * 1000 + i))) << name;
    }
}

// Runs each writer in a process of its own, on the hive file `hiveOf(writer)`.
void RunWriterProcesses(const std::function<std::string(int)>& hiveOf) {
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("SNAPDECK_USER_HIVE", hiveOf(writer).c_str(), 1);
      RegistryResetForTests();
      _exit(WriteOwnValues(writer) == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer process failed";
  }
}

TEST_F(RegistryTest, ProcessesWritingTheSameHiveKeepEachOthersValues) {
  RunWriterProcesses([this](int) { return userHive_; });
  ExpectEveryWritersValues();
}

TEST_F(RegistryTest, ThreadsWritingTheSameHiveKeepEachOthersValues) {
  std::vector<std::thread> threads;
  std::vector<int> failures(kWriters);
  for (int writer = 0; writer < kWriters; ++writer)
    threads.emplace_back([writer, &failures] { failures[writer] = WriteOwnValues(writer); });
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  ExpectEveryWritersValues();
}

TEST_F(RegistryTest, ProcessesWritingOneHiveThroughTwoNamesKeepEachOthersValues) {
  // Writers 0 and 2 use the real path, 1 and 3 a symbolic link to it.
  const std::string link = dir_ + "/link.reg";
  ASSERT_EQ(symlink("user.reg", link.c_str()), 0);
  RunWriterProcesses([&](int writer) { return writer % 2 ? link : userHive_; });
  ExpectEveryWritersValues();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::exists(link + ".lock")) << "one lock, named after the real file";
}

// A fake clock that only the delay hook moves, so a wait costs no time.
class FakeClock {
 public:
  explicit FakeClock(std::function<void()> onDelay = {}) {
    SetTickSource([this] { return now_.load(); });
    SetDelayHook([this, onDelay](uint32_t ms) {
      now_ += ms;
      ++delays_;
      if (onDelay)
        onDelay();
    });
  }
  ~FakeClock() {
    SetTickSource({});
    SetDelayHook({});
  }
  int Delays() const { return delays_; }

 private:
  std::atomic<uint32_t> now_{1000};
  std::atomic<int> delays_{0};
};

TEST_F(RegistryTest, AHeldLockFailsAChangeAfterABoundedWaitWhileReadsGoOn) {
  RegKey key = Create(HKEY_CURRENT_USER, "Software\\Locked");
  ASSERT_EQ(RegSetDword(key, "v", 1), kRegOk);
  const std::string before = ReadWholeFile(userHive_);
  // Another holder of the lock: flock conflicts between two opens, even in one process.
  const int held = open((userHive_ + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  std::atomic<int> readsWhileWaiting{0};
  {
    FakeClock clock([&] {
      if (readsWhileWaiting > 0)
        return;
      // Another thread reads while this one waits for the lock.
      auto read = std::async(std::launch::async, [key] { return Query(key, "v").bytes; });
      if (read.wait_for(std::chrono::seconds(5)) == std::future_status::ready && read.get() == Dword(1))
        ++readsWhileWaiting;
    });
    EXPECT_EQ(RegSetDword(key, "v", 2), (int)kErrorSharingViolation);
    EXPECT_GT(clock.Delays(), 10) << "the wait polls the lock";
  }
  EXPECT_EQ(readsWhileWaiting, 1) << "a read must not wait for another process's lock";
  EXPECT_NE(RegistryWriteError(HKEY_CURRENT_USER).find("another process holds the lock"), std::string::npos)
      << RegistryWriteError(HKEY_CURRENT_USER);
  EXPECT_EQ(Query(key, "v").bytes, Dword(1));
  EXPECT_EQ(ReadWholeFile(userHive_), before);

  close(held);
  ASSERT_EQ(RegSetDword(key, "v", 2), kRegOk);
  EXPECT_EQ(RegistryWriteError(HKEY_CURRENT_USER), "");
  EXPECT_EQ(Query(key, "v").bytes, Dword(2));
}

// What the registry makes of a user hive path in each state: the code of a
// read and of a write, the message, and what is then on disk.
TEST_F(RegistryTest, HiveFileStatesGiveTheirOutcomeAndMessage) {
  const std::string sound = "SNAPDECK REGISTRY 2\n[Software\\Old]\n\"Kept\"=dword:00000001\nEND\n";
  struct Case {
    const char* name;
    std::function<bool(const std::string& hive)> make;  // false: not permitted here
    int readCode;
    int writeCode;
    const char* message;  // part of RegistryHiveError, or of RegistryWriteError after the write
  };
  const auto text = [](std::string content) {
    return [content](const std::string& hive) { WriteBytes(hive, content); return true; };
  };
  std::string deep = "SNAPDECK REGISTRY 2\n[d";
  for (size_t i = 0; i < kRegMaxDepth; ++i)
    deep += "\\d";
  deep += "]\nEND\n";
  const Case cases[] = {
      {"sound file", text(sound), kRegOk, kRegOk, ""},
      {"file of the first version, without an end line",
       text("SNAPDECK REGISTRY 1\n[Software\\Old]\n\"Kept\"=dword:00000001\n"), kRegOk, kRegOk, ""},
      {"file cut at a line end", text(sound.substr(0, sound.find("END"))), kRegCorrupt, kRegCorrupt,
       "ends early"},
      {"file cut inside its end line", text(sound.substr(0, sound.size() - 2)), kRegCorrupt, kRegCorrupt,
       "line 4: unexpected text"},
      {"text after the end line", text(sound + "[Software\\More]\n"), kRegCorrupt, kRegCorrupt,
       "line 5: text after the end line"},
      {"key path too deep", text(deep), kRegCorrupt, kRegCorrupt, "deeper than 512 keys"},
      {"key name too long", text("SNAPDECK REGISTRY 2\n[" + std::string(256, 'k') + "]\nEND\n"), kRegCorrupt,
       kRegCorrupt, "longer than 255 bytes"},
      {"file larger than a hive may be",
       [](const std::string& hive) {
         WriteBytes(hive, "SNAPDECK REGISTRY 2\n");
         std::filesystem::resize_file(hive, kRegMaxHiveFile + 1);
         return true;
       },
       kRegCorrupt, kRegCorrupt, "67108865 bytes, more than the 67108864 a hive may hold"},
      {"folder", [](const std::string& hive) { return mkdir(hive.c_str(), 0700) == 0; }, kRegAccessDenied,
       kRegAccessDenied, "is a folder, not a hive file"},
      {"FIFO", [](const std::string& hive) { return mkfifo(hive.c_str(), 0600) == 0; }, kRegAccessDenied,
       kRegAccessDenied, "is not a regular file"},
      {"dangling symbolic link", [](const std::string& hive) { return symlink("real.reg", hive.c_str()) == 0; },
       kRegOk, kRegOk, ""},
      {"symbolic link to a sound file",
       [&](const std::string& hive) {
         WriteBytes(dir_ + "/real.reg", sound);
         return symlink("real.reg", hive.c_str()) == 0;
       },
       kRegOk, kRegOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(userHive_);
    std::filesystem::remove(dir_ + "/real.reg");
    RegistryResetForTests();
    if (!c.make(userHive_)) {
      std::cout << "[ skipped  ] " << c.name << ": not permitted here\n";
      continue;
    }
    const auto kind = std::filesystem::symlink_status(userHive_);
    const std::string content = std::filesystem::is_regular_file(kind) ? ReadWholeFile(userHive_) : "";
    RegKey key{};
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &key), c.readCode);
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\New", &key), c.writeCode);
    const std::string message = RegistryHiveError(HKEY_CURRENT_USER) + RegistryWriteError(HKEY_CURRENT_USER);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(message.find("damaged") != std::string::npos, c.readCode == kRegCorrupt) << message;
    EXPECT_EQ(std::filesystem::symlink_status(userHive_).type(), kind.type()) << "the hive path keeps its kind";
    if (c.writeCode != kRegOk) {
      if (std::filesystem::is_regular_file(kind)) {
        EXPECT_EQ(ReadWholeFile(userHive_), content) << "a hive that cannot be used is left as it is";
      }
      continue;
    }
    RegistryResetForTests();
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\New", &key), kRegOk) << "the change was written";
    if (std::filesystem::is_symlink(kind)) {
      EXPECT_NE(ReadWholeFile(dir_ + "/real.reg").find("[Software\\New]"), std::string::npos)
          << "the link's file holds the change";
    }
  }
}

TEST(RegistryHive, OnlyKeysWithValuesOrWithoutSubkeysGetSections) {
  RegistryHive hive;
  RegistryHive::Key* key = &hive.Root();
  for (size_t i = 0; i < kRegMaxDepth; ++i)
    key = &key->AddSubkey("level" + std::to_string(i));
  key->SetValue({"v", kRegDword, Dword(1)});
  hive.Root().AddSubkey("level0").SetValue({"top", kRegDword, Dword(2)});
  hive.Root().AddSubkey("Empty");
  const std::string text = hive.Serialize();
  EXPECT_LT(text.size(), 8000u) << "a deep path is written once, not once per level";
  size_t sections = 0;
  for (size_t at = text.find("\n["); at != std::string::npos; at = text.find("\n[", at + 1))
    ++sections;
  EXPECT_EQ(sections, 3u) << text.substr(0, 300);  // Empty, level0 and the deepest key

  RegistryHive again;
  std::string error;
  ASSERT_TRUE(again.Parse(text, &error)) << error;
  EXPECT_EQ(again.Serialize(), text);
  EXPECT_NE(again.Root().Find({"Empty"}), nullptr);
}

TEST_F(RegistryTest, WinIniValuesLiveUnderTheUserHive) {
  RegKey windows = Create(HKEY_CURRENT_USER, "WIN.INI\\windows");
  ASSERT_EQ(RegSetString(windows, "device", "Printer,driver,/dev/lp0"), kRegOk);
  ASSERT_EQ(RegSetDword(windows, "number", 1), kRegOk);
  EXPECT_EQ(GetProfileString("Windows", "DEVICE", ""), "Printer,driver,/dev/lp0");
  EXPECT_EQ(GetProfileString("windows", "missing", "fallback"), "fallback");
  EXPECT_EQ(GetProfileString("windows", "number", "fallback"), "fallback") << "only texts are profile values";
  EXPECT_EQ(GetProfileString("other", "device", "fallback"), "fallback");
  EXPECT_EQ(GetProfileString("windows\\..", "device", "fallback"), "fallback");
}

TEST_F(RegistryTest, HiveLocationsFollowTheEnvironment) {
  struct SavedEnv {
    const char* name;
    std::optional<std::string> value;
    ~SavedEnv() { value ? setenv(name, value->c_str(), 1) : unsetenv(name); }
  };
  const auto save = [](const char* name) {
    const char* v = std::getenv(name);
    return SavedEnv{name, v ? std::optional<std::string>(v) : std::nullopt};
  };
  const SavedEnv home = save("HOME"), config = save("XDG_CONFIG_HOME");
  unsetenv("SNAPDECK_USER_HIVE");
  unsetenv("SNAPDECK_MACHINE_HIVE");

  setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  RegistryResetForTests();
  EXPECT_EQ(RegistryHivePath(HKEY_CURRENT_USER), dir_ + "/config/snapdeck/user.reg");
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Made"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/config/snapdeck/user.reg")) << "the folders are made by a write";

  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", (dir_ + "/home").c_str(), 1);
  RegistryResetForTests();
  EXPECT_EQ(RegistryHivePath(HKEY_CURRENT_USER), dir_ + "/home/.config/snapdeck/user.reg");

  const std::string exeDir = ProgramDir();
  const std::string installed = exeDir + "/../etc/snapdeck/machine.reg";
  EXPECT_EQ(RegistryHivePath(HKEY_LOCAL_MACHINE),
            std::filesystem::exists(installed) ? installed : exeDir + "/machine.reg");
}

}  // namespace
