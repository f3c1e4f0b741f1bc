#pragma once
// What the manager's tests share: the machine hive that lists the test
// plug-ins, a look at a plug-in the manager has loaded, and the manager
// library opened afresh for one test.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "platform/DynamicLibrary.h"
#include "platform/Registry.h"

namespace catalog_test {

inline constexpr char kRequiredOnlyName[] = "Required Only";
inline constexpr char kRecorderName[] = "Test Recorder";
inline constexpr char kSecondRecorderName[] = "Second Recorder";

// The servers of TestHive in the registry's order.
enum TestServer { kRequiredOnly, kRecorder, kMissing, kSecondRecorder, kServerCount };

// Makes `path` the machine hive from the next registry call on.
inline void UseMachineHive(const std::string& path) {
  setenv("SNAPDECK_MACHINE_HIVE", path.c_str(), 1);
  platform::RegistryResetForTests();
}

// A machine hive in a temporary folder, used while the object lives. Its
// catalog servers, in the registry's (case-blind sorted) order:
//   "a Required"  type 1   the required-only plug-in, by its absolute path
//   "B Recorder"  type 16  the recorder, by a path relative to the hive
//   "c Missing"   type 16  a file that does not exist
//   "D Second"    type 1   the second recorder
// and subkeys the manager leaves out: no "Type", no "ServerPath", a "Type"
// that is text, a path longer than a path may be. The file lists them in
// another order, so what a test sees is the registry's order.
class TestHive {
 public:
  explicit TestHive(bool withServers = true) {
    const std::string key = "[Software\\Vistrel\\Catalog Servers";
    std::string text = "SNAPDECK REGISTRY 1\n";
    if (withServers) {
      const std::string recorder =
          std::filesystem::relative(CATALOG_TEST_RECORDER, folder_.Path()).string();
      text += key + "\\D Second]\n\"Type\"=dword:00000001\n\"ServerPath\"=\"" CATALOG_TEST_SECOND_RECORDER "\"\n";
      text += key + "\\h Path too long]\n\"Type\"=dword:00000001\n\"ServerPath\"=\"/" + std::string(5000, 'x') + "\"\n";
      text += key + "\\c Missing]\n\"Type\"=dword:00000010\n\"ServerPath\"=\"no-such-plugin.so\"\n";
      text += key + "\\e No type]\n\"ServerPath\"=\"" CATALOG_TEST_RECORDER "\"\n";
      text += key + "\\B Recorder]\n\"Type\"=dword:00000010\n\"ServerPath\"=\"" + recorder + "\"\n";
      text += key + "\\f No path]\n\"Type\"=dword:00000001\n";
      text += key + "\\g Type as text]\n\"Type\"=\"16\"\n\"ServerPath\"=\"" CATALOG_TEST_RECORDER "\"\n";
      text += key + "\\a Required]\n\"Type\"=dword:00000001\n\"ServerPath\"=\"" CATALOG_TEST_REQUIRED "\"\n";
    }
    WriteWholeFile(Path(), text);
    UseMachineHive(Path());
  }
  ~TestHive() {
    unsetenv("SNAPDECK_MACHINE_HIVE");
    platform::RegistryResetForTests();
  }
  TestHive(const TestHive&) = delete;
  TestHive& operator=(const TestHive&) = delete;

  std::string Path() const { return folder_ / "machine.reg"; }
  const std::string& Folder() const { return folder_.Path(); }

 private:
  TempFolder folder_;
};

// A plug-in library as the process has it: held while the object lives when
// it is loaded, never loaded by the object itself. The recorder's log.
class LoadedPlugin {
 public:
  explicit LoadedPlugin(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_NOLOAD)) {}
  ~LoadedPlugin() {
    if (handle_)
      dlclose(handle_);
  }
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }

  // The recorder's calls, one line each.
  std::string Log() const {
    const auto log = handle_ ? reinterpret_cast<const char* (*)()>(dlsym(handle_, "RecorderLog")) : nullptr;
    return log ? log() : "(not loaded)";
  }
  void ClearLog() const {
    if (const auto clear = handle_ ? reinterpret_cast<void (*)()>(dlsym(handle_, "RecorderClearLog")) : nullptr)
      clear();
  }

 private:
  void* handle_;
};

// libSDXCatalogServer.so opened for one test and closed after it, so every
// test starts with a manager that has not scanned the registry yet.
class ManagerLibrary {
 public:
  ManagerLibrary() { EXPECT_TRUE(library_.Open(SDX_CATALOG_SERVER)) << library_.Error(); }

  // The exported function `name`, typed as its declaration says.
  template <typename Fn>
  Fn Function(const char* name) {
    void* address = library_.OwnSymbol(name);
    EXPECT_NE(address, nullptr) << library_.Error();
    return reinterpret_cast<Fn>(address);
  }

 private:
  platform::DynamicLibrary library_;
};

// The manager's function SDCS_<name> from a ManagerLibrary.
#define SDCS(library, name) (library).Function<decltype(&SDCS_##name)>("SDCS_" #name)

}  // namespace catalog_test
