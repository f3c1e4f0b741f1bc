// Modules that link the shared platform see one platform: what one module
// sets (a presenter, the clock, a registry handle) serves the others, while
// each module's string table stays its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>
#include <string>

#include "TempFolder.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Ticks.h"
#include "platform/module/ModuleStrings.h"

namespace {

// One loaded copy of tests/platform/modules/PlatformUser.cpp, opened as the
// manager opens plug-ins.
class PlatformUser {
 public:
  explicit PlatformUser(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_)
      ADD_FAILURE() << dlerror();
  }
  ~PlatformUser() {
    if (handle_)
      dlclose(handle_);
  }
  PlatformUser(const PlatformUser&) = delete;
  PlatformUser& operator=(const PlatformUser&) = delete;

  template <typename Function>
  Function* Bind(const char* name) const {
    void* symbol = handle_ ? dlsym(handle_, name) : nullptr;
    if (!symbol)
      throw std::runtime_error(std::string("missing entry point ") + name);
    return reinterpret_cast<Function*>(symbol);
  }

  void SetAnsweringPresenter(int answer) const { Bind<void(int)>("SetAnsweringPresenter")(answer); }
  int AskYesNo(const char* text) const { return Bind<int(const char*)>("AskYesNo")(text); }
  int CreateUserKey(const char* path, uint32_t* key) const {
    return Bind<int(const char*, uint32_t*)>("CreateUserKey")(path, key);
  }
  int SetNumber(uint32_t key, const char* name, uint32_t value) const {
    return Bind<int(uint32_t, const char*, uint32_t)>("SetNumber")(key, name, value);
  }
  uint32_t Ticks() const { return Bind<uint32_t()>("Ticks")(); }
  void InstallString(unsigned id, const char* text) const {
    Bind<void(unsigned, const char*)>("InstallString")(id, text);
  }
  const char* FindString(unsigned id) const { return Bind<const char*(unsigned)>("FindString")(id); }

 private:
  void* handle_;
};

class OnePlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SNAPDECK_USER_HIVE", (folder_ / "user.reg").c_str(), 1);
    platform::RegistryResetForTests();
    platform::ClearMessageBoxScript();
  }
  void TearDown() override {
    a_.SetAnsweringPresenter(0);
    platform::SetTickSource({});
    platform::RegistryResetForTests();
    unsetenv("SNAPDECK_USER_HIVE");
  }

  TempFolder folder_;
  PlatformUser a_{PLATFORM_USER_A};
  PlatformUser b_{PLATFORM_USER_B};
};

TEST_F(OnePlatform, APresenterSetInOneModuleAnswersEveryModulesBoxes) {
  a_.SetAnsweringPresenter(platform::kIdYes);
  EXPECT_EQ(b_.AskYesNo("Delete the read-only file?"), platform::kIdYes);
  EXPECT_EQ(platform::ShowMessageBox("From the program", "", platform::kMbYesNo), platform::kIdYes);
  a_.SetAnsweringPresenter(0);
  EXPECT_EQ(b_.AskYesNo("Nobody to ask"), platform::kIdNo);

  const auto log = platform::MessageBoxLog();
  ASSERT_EQ(log.size(), 3u) << "one log for every module";
  EXPECT_EQ(log[0].text, "Delete the read-only file?");
  EXPECT_EQ(log[0].caption, "Platform user");
}

TEST_F(OnePlatform, AnAnswerQueuedByTheProgramAnswersAPluginsBox) {
  platform::QueueMessageBoxAnswer(platform::kIdNo);
  a_.SetAnsweringPresenter(platform::kIdYes);
  EXPECT_EQ(b_.AskYesNo("Overwrite?"), platform::kIdNo);
  EXPECT_EQ(a_.AskYesNo("Overwrite?"), platform::kIdYes);
}

TEST_F(OnePlatform, OneRegistryServesAKeyHandleToEveryModule) {
  uint32_t key = 0;
  ASSERT_EQ(a_.CreateUserKey("Software\\Shared", &key), platform::kRegOk);
  EXPECT_EQ(b_.SetNumber(key, "Count", 7), platform::kRegOk) << "b knows a's handle";
  uint32_t value = 0, size = sizeof value;
  EXPECT_EQ(platform::RegQueryValue(platform::RegKey{key}, "Count", nullptr, &value, &size), platform::kRegOk);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(platform::RegCloseKey(platform::RegKey{key}), platform::kRegOk);
  EXPECT_EQ(b_.SetNumber(key, "Count", 8), platform::kRegInvalidHandle) << "closed for every module";
}

TEST_F(OnePlatform, OneClockForEveryModule) {
  platform::SetTickSource([] { return 0xFFFFFFF0u; });
  EXPECT_EQ(a_.Ticks(), 0xFFFFFFF0u);
  EXPECT_EQ(b_.Ticks(), 0xFFFFFFF0u);
}

TEST_F(OnePlatform, EachModuleKeepsItsOwnStringTable) {
  a_.InstallString(101, "from a");
  b_.InstallString(101, "from b");
  EXPECT_STREQ(a_.FindString(101), "from a");
  EXPECT_STREQ(b_.FindString(101), "from b");
  EXPECT_EQ(platform::ModuleStrings().Find(101), nullptr) << "the program's own table is untouched";
}

}  // namespace
