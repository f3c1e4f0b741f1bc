// The manager's application object: servers found by name without regard
// to case, handles given only for catalogs a plug-in made, the chooser asked
// only when there are servers, and every catalog the host left open closed
// before the plug-ins go.

#include <gtest/gtest.h>

#include "catalogmanager/CatalogManagerApp.h"
#include "catalogmanager/CatalogManagerTesting.h"
#include "catalogmanager/CatalogServerRegistry.h"
#include "imagecore/base/TextString.h"

namespace {

using namespace catalog_test;

// Runs the manager's application object against test plug-ins, one of which logs its calls, so a
// test can compare the handle it gets with what reached the plug-in. CreateNamed goes from a name
// through FindServer to CreateOn, while the chooser test enters through CreateCatalog. The fixture
// builds a fresh hive and manager for each test, so handles start at 0 again.
class CatalogManagerAppTest : public ::testing::Test {
 protected:
  CTypedCatalogHelper* Server(TestServer which) { return manager_->Servers()[which].get(); }

  // Asks the server named `name` for a catalog with `flags`.
  CatalogHandle CreateNamed(const char* name, int32_t flags = 0) {
    TextString text(name);
    // FindServer's answer goes on unchecked: an unknown name reaches CreateOn as null and comes
    // back as kNoCatalog. The plug-in's status decides whether the offered handle is taken.
    return manager_->CreateOn(manager_->FindServer(&text), [flags](CTypedCatalogHelper& server, CatalogHandle h) {
      return server.CreateCatalog(flags, h);
    });
  }

  // The order of these members matters: the hive must be in place before LoadCatalogServers reads
  // the registry, and LoadedPlugin finds only a library that the manager has already loaded.
  TestHive hive_;
  std::unique_ptr<CatalogManagerApp> manager_ = std::make_unique<CatalogManagerApp>(LoadCatalogServers());
  LoadedPlugin recorder_{CATALOG_TEST_RECORDER};
};

TEST_F(CatalogManagerAppTest, FindsTheFirstServerWhoseNameMatchesIgnoringCase) {
  struct Case {
    const char* name;
    CTypedCatalogHelper* found;
  };
  const Case cases[] = {
      {"Test Recorder", Server(kRecorder)},
      {"test recorder", Server(kRecorder)},
      {"SECOND RECORDER", Server(kSecondRecorder)},
      {"required only", Server(kRequiredOnly)},
      {"Test Recorder ", nullptr},
      {"Test", nullptr},
      {"", nullptr},  // the missing plug-in's name is empty and never found
  };
  for (const Case& c : cases) {
    TextString name(c.name);
    EXPECT_EQ(manager_->FindServer(&name), c.found) << '"' << c.name << '"';
  }
  EXPECT_EQ(manager_->FindServer(nullptr), nullptr);
  // Built from a name that would match, so only the error can make the lookup fail.
  TextString broken("Test Recorder");
  broken.SetError(1);
  EXPECT_EQ(manager_->FindServer(&broken), nullptr) << "a text whose allocation failed";
}

TEST_F(CatalogManagerAppTest, HandlesCountFromZeroAndARefusalTakesNone) {
  EXPECT_EQ(CreateNamed(kRecorderName), 0);
  EXPECT_EQ(CreateNamed(kRequiredOnlyName), 1);
  EXPECT_EQ(CreateNamed(kRecorderName, CatalogNotAvailable), kNoCatalog);
  EXPECT_EQ(CreateNamed("nobody"), kNoCatalog);
  manager_->DoneWithCatalog(0);
  EXPECT_EQ(CreateNamed(kRecorderName), 2) << "a done catalog's handle is not given again";
  // Handle 2 is offered to the refused create and again to the last one, hence its two lines.
  // Handle 1 went to a plug-in that does not write this log.
  EXPECT_EQ(recorder_.Log(),
            "CreateCatalog(0, 0)\nCreateCatalog(11, 2)\nDoneWithCatalog(0)\nCreateCatalog(0, 2)\n");
  EXPECT_EQ(manager_->ServerOf(0), Server(kRecorder)) << "a done catalog still routes to its plug-in";
  EXPECT_EQ(manager_->ServerOf(1), Server(kRequiredOnly));
  // The upper 16 bits of a key are its catalog, so 0x00010007 belongs to catalog 1.
  EXPECT_EQ(manager_->ServerOfKey(0x00010007), Server(kRequiredOnly));
  EXPECT_EQ(manager_->ServerOf(3), nullptr);
  EXPECT_EQ(manager_->ServerOfKey(0x00030000), nullptr);
}

TEST_F(CatalogManagerAppTest, TheChooserSeesEveryServerInOrderAndItsAnswerPicksTheServer) {
  struct Case {
    int choice;
    int32_t flags;  // the recorder answers its flags: non-zero is a refusal
    CatalogHandle handle;
    const char* log;
  };
  // The cases share one manager: the refused first case leaves handle 0 for kRequiredOnly, and the
  // recorder then gets 1.
  const Case cases[] = {
      {kRecorder, 5, kNoCatalog, "CreateCatalog(5, 0)\n"},
      {-1, 0, kNoCatalog, ""},
      {kMissing, 0, kNoCatalog, ""},
      {kServerCount, 0, kNoCatalog, ""},
      {kRequiredOnly, 0, 0, ""},
      {kRecorder, 0, 1, "CreateCatalog(0, 1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    recorder_.ClearLog();
    std::vector<CTypedCatalogHelper*> seen;
    EXPECT_EQ(manager_->CreateCatalog(c.flags,
                                      [&](const auto& servers) {
                                        seen = servers;
                                        return c.choice;
                                      }),
              c.handle);
    EXPECT_EQ(recorder_.Log(), c.log);
    ASSERT_EQ(seen.size(), size_t{kServerCount});
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_EQ(seen[i], Server(static_cast<TestServer>(i)));
  }
}

TEST(CatalogManagerAppWithoutServers, CreateCatalogAsksNobody) {
  const TestHive hive(false);
  CatalogManagerApp manager(LoadCatalogServers());
  bool asked = false;
  // The comma expression sets asked and then answers 0, the first server's index.
  EXPECT_EQ(manager.CreateCatalog(0, [&](const auto&) { return asked = true, 0; }), kNoCatalog);
  EXPECT_FALSE(asked);
}

TEST_F(CatalogManagerAppTest, GoingTellsThePluginsOfEveryCatalogTheHostLeftOpen) {
  ASSERT_EQ(CreateNamed(kRecorderName), 0);
  ASSERT_EQ(CreateNamed(kRecorderName), 1);
  ASSERT_EQ(CreateNamed(kRecorderName), 2);
  manager_->DoneWithCatalog(1);
  recorder_.ClearLog();
  manager_.reset();
  // Catalog 1 was already done and is not closed twice. recorder_ keeps the library loaded, so the
  // log can be read after the manager is gone.
  EXPECT_EQ(recorder_.Log(), "DoneWithCatalog(0)\nDoneWithCatalog(2)\n");
}

}  // namespace
