// A plug-in that lets an exception out of an entry point: the manager takes
// the entry point's unknown answer, as for a plug-in without it, goes on
// serving, and unloading it ends no process.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "catalogmanager/CatalogManagerTesting.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "imagecore/base/TextString.h"

namespace {

using namespace catalog_test;

class ThrowingPluginTest : public ::testing::Test {
 protected:
  ThrowingPluginTest() {
    WriteWholeFile(folder_ / "machine.reg",
                   "SNAPDECK REGISTRY 1\n[Software\\Vistrel\\Catalog Servers\\Thrower]\n\"Type\"=dword:00000010\n"
                   "\"ServerPath\"=\"" CATALOG_TEST_THROWER "\"\n");
    UseMachineHive(folder_ / "machine.reg");
  }
  ~ThrowingPluginTest() override {
    unsetenv("SNAPDECK_MACHINE_HIVE");
    platform::RegistryResetForTests();
  }

  // The calls that reached the plug-in so far.
  static int Calls() {
    void* thrower = dlopen(CATALOG_TEST_THROWER, RTLD_NOW | RTLD_NOLOAD);
    const auto calls = thrower ? reinterpret_cast<int (*)()>(dlsym(thrower, "ThrowerCalls")) : nullptr;
    const int count = calls ? calls() : -1;
    if (thrower)
      dlclose(thrower);
    return count;
  }

  TempFolder folder_;
  ManagerLibrary manager_;
  TextString name_{"Thrower"};
};

TEST_F(ThrowingPluginTest, AnExceptionGivesTheUnknownAnswerAndTheManagerGoesOn) {
  ASSERT_EQ(SDCS(manager_, CreateSpecificCatalog)(0, &name_), 0);
  int32_t bytes = -5;
  TextString location("/pictures");
  struct Case {
    const char* call;
    std::function<intptr_t()> run;
    intptr_t answer;
  };
  const Case cases[] = {
      {"NumberOfImages", [&] { return SDCS(manager_, NumberOfImages)(0); }, 0},
      {"ImageKeys", [&] { return intptr_t{SDCS(manager_, ImageKeys)(0) != nullptr}; }, 0},
      {"ImageFileSize", [&] { return SDCS(manager_, ImageFileSize)(0x00000000, &bytes); }, CatalogNotAvailable},
      {"ImageKeyToImageIndex", [&] { return SDCS(manager_, ImageKeyToImageIndex)(0x00000000); }, kNoImageIndex},
      {"ImageChanged", [&] { SDCS(manager_, ImageChanged)(0x00000000, nullptr); return intptr_t{0}; }, 0},
      {"CreateSpecificCatalogOnLocation",
       [&] { return SDCS(manager_, CreateSpecificCatalogOnLocation)(&location, &name_, 0); }, kNoCatalog},
      // The plug-in was told.
      {"ConnectionToDataLost", [&] { return SDCS(manager_, ConnectionToDataLost)(&name_); }, CatalogOk},
      // A plug-in that cannot say counts as cut off: 0, the connection is lost.
      {"IsConnectionToDataLost", [&] { return SDCS(manager_, IsConnectionToDataLost)(&name_); }, 0},
      {"SetModifiedCallback", [&] { SDCS(manager_, SetModifiedCallback)(nullptr); return intptr_t{0}; }, 0},
      {"SetPhotoDevice", [&] { SDCS(manager_, SetPhotoDevice)(nullptr, &name_); return intptr_t{0}; }, 0},
      {"DoneWithCatalog", [&] { SDCS(manager_, DoneWithCatalog)(0); return intptr_t{0}; }, 0},
  };
  for (const Case& c : cases) {
    const int before = Calls();
    EXPECT_EQ(c.run(), c.answer) << c.call;
    EXPECT_EQ(Calls(), before + 1) << c.call << " reached the plug-in";
  }
  EXPECT_EQ(bytes, -5) << "nothing written";
  // Catalog 1 stays open: unloading the manager tells the plug-in, which
  // throws once more.
  EXPECT_EQ(SDCS(manager_, CreateSpecificCatalog)(0, &name_), 1);
}

}  // namespace
