// The registry's list of plug-ins: read in the registry's order, every
// listed plug-in keeps its place even when its library does not load, and
// subkeys without a readable "Type" and "ServerPath" are left out.

#include <gtest/gtest.h>

#include "catalogmanager/CatalogManagerTesting.h"
#include "catalogmanager/CatalogServerRegistry.h"

namespace {

using namespace catalog_test;

TEST(CatalogServerRegistry, ListsThePluginsInTheRegistrysOrder) {
  const TestHive hive;
  const auto servers = LoadCatalogServers();
  struct Expected {
    int32_t type;
    std::string path;
    bool loaded;
  };
  const Expected expected[] = {
      {1, CATALOG_TEST_REQUIRED, true},
      {16, CATALOG_TEST_RECORDER, true},
      {16, hive.Folder() + "/no-such-plugin.so", false},
      {1, CATALOG_TEST_SECOND_RECORDER, true},
  };
  ASSERT_EQ(servers.size(), std::size(expected));
  for (size_t i = 0; i < servers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(servers[i]->Type(), expected[i].type);
    EXPECT_EQ(std::filesystem::weakly_canonical(servers[i]->Path()),
              std::filesystem::weakly_canonical(expected[i].path));
    EXPECT_EQ(servers[i]->IsLoaded(), expected[i].loaded);
  }
}

TEST(CatalogServerRegistry, WithoutTheKeyOrTheHiveThereAreNoServers) {
  struct Case {
    const char* name;
    std::string text;  // empty: no hive file
  };
  const Case cases[] = {
      {"no hive file", ""},
      {"no key", "SNAPDECK REGISTRY 1\n[Software\\Vistrel]\n"},
      {"empty key", "SNAPDECK REGISTRY 1\n[Software\\Vistrel\\Catalog Servers]\n"},
      {"damaged hive", "SNAPDECK REGISTRY 1\n[Software\\Vistrel\\Catalog Servers\\A]\n\"Type\"=dword:1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (!c.text.empty())
      WriteWholeFile(folder / "machine.reg", c.text);
    UseMachineHive(folder / "machine.reg");
    EXPECT_TRUE(LoadCatalogServers().empty());
  }
  unsetenv("SNAPDECK_MACHINE_HIVE");
  platform::RegistryResetForTests();
}

}  // namespace
