// The manager library as the program uses it: loaded, then asked through its
// exported SDCS_ functions, with the test hive's plug-ins behind it.

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "catalogmanager/CatalogManagerTesting.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/base/TextString.h"

namespace {

using namespace catalog_test;

// Drives the manager library through SDCS, which looks up an exported function by name, and checks
// both the value it answers and the text the recorder plug-ins logged. The two together show
// whether the manager answered by itself or passed the call on, and to which plug-in. Each test
// gets a fresh hive and a freshly loaded manager, so the first catalog it creates has handle 0.
// Plug-ins are loaded only by the first SDCS_ call, so a test that looks at a recorder's log makes
// such a call first. The two RoutedCase tables feed one test that runs each call against several
// handles or keys.
class SDXCatalogServerTest : public ::testing::Test {
 protected:
  // The first call, which loads the plug-ins.
  void ReadRegistry() { SDCS(manager_, NumberOfImages)(kNoCatalog); }

  // A catalog of the server named `name`.
  CatalogHandle Create(const char* name, int32_t flags = 0) {
    TextString server(name);
    return SDCS(manager_, CreateSpecificCatalog)(flags, &server);
  }

  // Declared before manager_, so it is built first and destroyed last: the hive is in place for
  // the manager's whole life, its unloading included.
  TestHive hive_;
  ManagerLibrary manager_;
};

TEST_F(SDXCatalogServerTest, TheRegistryIsReadOnceOnTheFirstCall) {
  EXPECT_FALSE(LoadedPlugin(CATALOG_TEST_RECORDER).IsLoaded()) << "loading the manager loads no plug-in";
  // No catalog exists, so the answer is 0, yet the call still makes the manager load its plug-ins.
  EXPECT_EQ(SDCS(manager_, NumberOfImages)(0), 0);
  EXPECT_TRUE(LoadedPlugin(CATALOG_TEST_RECORDER).IsLoaded());
  // The hive now names no server and the cached registry is dropped. A manager that read the
  // registry again would no longer find the recorder, and Create would give kNoCatalog instead of
  // 0.
  WriteWholeFile(hive_.Path(), "SNAPDECK REGISTRY 1\n");
  platform::RegistryResetForTests();
  EXPECT_EQ(Create(kRecorderName), 0) << "the list stays as the first call found it";
}

TEST_F(SDXCatalogServerTest, HandlesCountFromZeroAndADoneHandleWaitsUntilTheCountIsUsedUp) {
  EXPECT_EQ(Create(kRequiredOnlyName), 0);
  EXPECT_EQ(Create(kRecorderName), 1);
  // The recorder answers CreateCatalog with the flags it is given, so these flags make it refuse.
  // The refusal uses up no handle: the next successful Create gets 2.
  EXPECT_EQ(Create(kRecorderName, CatalogNotAvailable), kNoCatalog);
  // Handle 0 is free from here on, but Create still answers 2 next, because unused numbers go
  // before done ones.
  SDCS(manager_, DoneWithCatalog)(0);
  EXPECT_EQ(Create(kRequiredOnlyName), 2);
  // Uses up the numbers 3 to 0xFFFF. ASSERT stops at the first wrong handle, where EXPECT could
  // report tens of thousands of failures.
  for (CatalogHandle expected = 3; expected <= 0xFFFF; ++expected)
    ASSERT_EQ(Create(kRequiredOnlyName), expected);
  const LoadedPlugin recorder(CATALOG_TEST_RECORDER);
  // Drops the lines of the two earlier recorder creations, so that the log compared below begins
  // with DoneWithCatalog(1).
  recorder.ClearLog();
  // Handles 0 and 1 are now both done. The next Create takes 0, the lower one, although 1 was
  // released last.
  SDCS(manager_, DoneWithCatalog)(1);
  EXPECT_EQ(Create(kRecorderName), 0) << "past 0xFFFF the lowest done handle";
  EXPECT_EQ(Create(kRecorderName), 1);
  EXPECT_EQ(Create(kRecorderName), kNoCatalog) << "no done handle left";
  EXPECT_EQ(recorder.Log(), "DoneWithCatalog(1)\nCreateCatalog(0, 0)\nCreateCatalog(0, 1)\n")
      << "with no handle free, no plug-in is asked";
  // The key's high sixteen bits are 0, the handle that has passed from the required-only plug-in
  // to the recorder, and its low sixteen bits are the index 4.
  EXPECT_EQ(SDCS(manager_, ImageKeyToImageIndex)(0x00000004), 4) << "keys of 0 go to the recorder now";
}

TEST_F(SDXCatalogServerTest, AnUnknownServerNameGivesNoCatalogAndAsksNoPlugin) {
  ReadRegistry();
  const LoadedPlugin recorder(CATALOG_TEST_RECORDER);
  // The cast gives the null entry the same type as the strings; a bare nullptr would keep the
  // list's element type from being deduced.
  for (const char* name : {"Nobody", "", "Test Recorder2", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name ? name : "null");
    TextString text(name ? name : "");
    // The null case passes no TextString at all, unlike the "" case, which passes an empty one.
    TextString* server = name ? &text : nullptr;
    TextString location("/pictures");
    PtrArray paths;
    EXPECT_EQ(SDCS(manager_, CreateSpecificCatalog)(0, server), kNoCatalog);
    EXPECT_EQ(SDCS(manager_, CreateSpecificCatalogOnLocation)(&location, server, 1), kNoCatalog);
    EXPECT_EQ(SDCS(manager_, CreateSpecificCatalogFromList)(&paths, server), kNoCatalog);
    EXPECT_EQ(SDCS(manager_, ConnectionToDataLost)(server), CatalogNotAvailable);
    // For an unknown server the answer is 1, the same as for an intact connection, although
    // ConnectionToDataLost above answers CatalogNotAvailable.
    EXPECT_EQ(SDCS(manager_, IsConnectionToDataLost)(server), 1);
    SDCS(manager_, SetPhotoDevice)(nullptr, server);
  }
  EXPECT_EQ(LoadedPlugin(CATALOG_TEST_SECOND_RECORDER).Log(), "");
  EXPECT_EQ(recorder.Log(), "");
}

TEST_F(SDXCatalogServerTest, TheCreateCallsReachTheNamedServerWithTheNextHandle) {
  TextString location("/pictures");
  TextString refuse("refuse");
  TextString name("second RECORDER");
  PtrArray paths;
  paths.Add(&location);
  // The plug-in is offered handle 0 and refuses it, so the next call is offered 0 again, as the
  // first two log lines show.
  EXPECT_EQ(SDCS(manager_, CreateSpecificCatalogOnLocation)(&refuse, &name, 0), kNoCatalog);
  EXPECT_EQ(SDCS(manager_, CreateSpecificCatalogOnLocation)(&location, &name, 1), 0);
  EXPECT_EQ(SDCS(manager_, CreateSpecificCatalogFromList)(&paths, &name), 1);
  // The recorder hands the flags back as its result, so 7 is a refusal. The log still shows the
  // call, with 2 as the handle it would have had.
  EXPECT_EQ(SDCS(manager_, CreateSpecificCatalog)(7, &name), kNoCatalog);
  EXPECT_EQ(LoadedPlugin(CATALOG_TEST_SECOND_RECORDER).Log(),
            "CreateCatalogOnLocation(refuse, 0, 0)\nCreateCatalogOnLocation(/pictures, 0, 1)\n"
            "CreateCatalogFromList(1, 1)\nCreateCatalog(7, 2)\n");
}

// Every call about a catalog or a picture, with what it answers when its
// catalog is unknown, the recorder's answer and the line the recorder logs.
struct RoutedCase {
  const char* call;
  // Results, counts and pointers all come back as intptr_t so that one comparison serves every
  // row. Pointer answers are reduced to 1 for non-null and 0 for null.
  std::function<intptr_t(ManagerLibrary&, uint32_t handleOrKey)> run;
  // Also expected from the required-only plug-in, whether it lacks the call or answers it itself.
  intptr_t unknown;
  intptr_t answer;
  // Must hold exactly one conversion, since Line passes one value. A literal percent sign is
  // doubled, as in the ImageProperty row.
  const char* log;  // %X: the handle or key as the recorder prints it
};

// Outputs and arguments shared by the rows, whose lambdas capture nothing. The test never checks
// what is written here, only the answer and the log.
TextString g_out;
// Its text shows up in the log: the recorder prints the format it is handed, so the ImageProperty
// row ends in %d.
TextString g_format("%d");
int32_t g_number;
bool g_flag;
int16_t g_short;

// These rows take a catalog handle. DoneWithCatalog runs last for each target, so handles 1 and 2
// are already done when the key rows use them.
const RoutedCase kByHandle[] = {
    {"NumberOfImages", [](ManagerLibrary& m, uint32_t h) { return SDCS(m, NumberOfImages)(h); }, 0, 3, "NumberOfImages(%d)"},
    {"ImageKeys", [](ManagerLibrary& m, uint32_t h) { return intptr_t{SDCS(m, ImageKeys)(h) != nullptr}; }, 0, 1,
     "ImageKeys(%d)"},
    {"CatalogIdentificationString", [](ManagerLibrary& m, uint32_t h) { return SDCS(m, CatalogIdentificationString)(h, &g_out); },
     CatalogNotAvailable, CatalogOk, "CatalogIdentificationString(%d)"},
    {"RefreshCatalog", [](ManagerLibrary& m, uint32_t h) { return SDCS(m, RefreshCatalog)(h); }, CatalogNotAvailable, CatalogOk, "RefreshCatalog(%d)"},
    {"GenerateThumbnails", [](ManagerLibrary& m, uint32_t h) { return SDCS(m, GenerateThumbnails)(h, 1); }, CatalogNotAvailable, CatalogOk,
     "GenerateThumbnails(%d, 1)"},
    {"DoneWithCatalog", [](ManagerLibrary& m, uint32_t h) { SDCS(m, DoneWithCatalog)(h); return intptr_t{0}; }, 0, 0,
     "DoneWithCatalog(%d)"},
};

// These rows take a picture key. Both keys that reach a recorder end in 0005, which is why
// ImageKeyToImageIndex is expected to answer 5.
const RoutedCase kByKey[] = {
    {"ImageDocFile", [](ManagerLibrary& m, uint32_t k) { return intptr_t{SDCS(m, ImageDocFile)(k) != nullptr}; }, 0, 1,
     "ImageDocFile(0x%08X)"},
    {"ImageFileName", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageFileName)(k, &g_out); }, CatalogNotAvailable, CatalogOk,
     "ImageFileName(0x%08X)"},
    {"ThumbnailImage", [](ManagerLibrary& m, uint32_t k) { return intptr_t{SDCS(m, ThumbnailImage)(k, 1) != nullptr}; }, 0, 1,
     "ThumbnailImage(0x%08X, 1)"},
    {"ImageCreationTime", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageCreationTime)(k, &g_number); }, CatalogNotAvailable, CatalogOk,
     "ImageCreationTime(0x%08X)"},
    {"ImageDelete", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageDelete)(k); }, CatalogNotAvailable, CatalogOk, "ImageDelete(0x%08X)"},
    {"ImageDeleteMultiple",
     [](ManagerLibrary& m, uint32_t k) {
       // The second key belongs to catalog 0, another plug-in's. The whole call still goes to the
       // plug-in of the first key, with both keys counted.
       ImageKey keys[] = {k, 0x00000000};
       return SDCS(m, ImageDeleteMultiple)(keys, 2);
     },
     CatalogNotAvailable, CatalogOk, "ImageDeleteMultiple(0x%08X, 2)"},
    {"ImageIsProtected", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageIsProtected)(k, &g_flag); }, CatalogNotAvailable, CatalogOk,
     "ImageIsProtected(0x%08X)"},
    {"ImageProtect", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageProtect)(k, 1); }, CatalogNotAvailable, CatalogOk,
     "ImageProtect(0x%08X, 1)"},
    {"ImageProperty",
     [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageProperty)(k, kPropertySizeKb, &g_out, &g_format); }, CatalogNotAvailable, CatalogOk,
     "ImageProperty(0x%08X, 3, %%d)"},
    {"ImageChanged", [](ManagerLibrary& m, uint32_t k) { SDCS(m, ImageChanged)(k, &g_out); return intptr_t{0}; }, 0, 0,
     "ImageChanged(0x%08X, argument)"},
    {"ImagePanoramaInfo", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImagePanoramaInfo)(k, &g_number, &g_number); },
     CatalogNotAvailable, CatalogOk, "ImagePanoramaInfo(0x%08X)"},
    {"ImageModeInfo", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageModeInfo)(k, &g_flag, &g_flag, &g_short); }, CatalogNotAvailable,
     CatalogOk, "ImageModeInfo(0x%08X)"},
    {"ImageSequenceInfo", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageSequenceInfo)(k, &g_number); }, CatalogNotAvailable, CatalogOk,
     "ImageSequenceInfo(0x%08X)"},
    {"ImageFileSize", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageFileSize)(k, &g_number); }, CatalogNotAvailable, CatalogOk,
     "ImageFileSize(0x%08X)"},
    {"ImageKeyToImageIndex", [](ManagerLibrary& m, uint32_t k) { return SDCS(m, ImageKeyToImageIndex)(k); }, kNoImageIndex, 5,
     "ImageKeyToImageIndex(0x%08X)"},
};

// Builds the line a recorder is expected to log, newline included: "ImageProtect(0x%08X, 1)" with
// 0x00010005 becomes "ImageProtect(0x00010005, 1)".
std::string Line(const char* format, uint32_t value) {
  char line[128];
  snprintf(line, sizeof line, format, value);
  return std::string(line) + "\n";
}

// Catalog 0 belongs to the required-only plug-in, 1 to the recorder, 2 to
// the second recorder; no other catalog was made.
TEST_F(SDXCatalogServerTest, CallsGoToThePluginOfTheHandleOrOfTheKeysHighSixteenBits) {
  // The targets below rely on these exact handles, so a wrong one ends the test here.
  ASSERT_EQ(Create(kRequiredOnlyName), 0);
  ASSERT_EQ(Create(kRecorderName), 1);
  ASSERT_EQ(Create(kSecondRecorderName), 2);
  const LoadedPlugin recorder(CATALOG_TEST_RECORDER);
  const LoadedPlugin second(CATALOG_TEST_SECOND_RECORDER);
  struct Target {
    std::span<const RoutedCase> calls;
    uint32_t value;              // handle or key
    const LoadedPlugin* logged;  // null: no recorder is asked
  };
  // 0x10001 has 1 in its low sixteen bits, so a manager that cut handles to sixteen bits would
  // wrongly reach the recorder. The keys of catalogs 1 and 2 come after those catalogs were done,
  // which shows that a done handle still leads to its plug-in until it is given out again.
  const Target targets[] = {
      {kByHandle, 1, &recorder},
      {kByHandle, 2, &second},
      {kByHandle, 0, nullptr},  // the required-only plug-in lacks the optional calls
      {kByHandle, 3, nullptr},
      {kByHandle, 0x10001, nullptr},
      {kByHandle, static_cast<uint32_t>(kNoCatalog), nullptr},
      {kByKey, 0x00010005, &recorder},
      {kByKey, 0x00020005, &second},
      {kByKey, 0x00000005, nullptr},
      {kByKey, 0x00030005, nullptr},
      {kByKey, 0xFFFF0001, nullptr},
  };
  for (const Target& target : targets) {
    for (const RoutedCase& c : target.calls) {
      SCOPED_TRACE(Line(c.log, target.value));
      // Both logs are emptied before each call, so the call must leave exactly one line in the
      // right log and nothing in the other.
      recorder.ClearLog();
      second.ClearLog();
      // The required-only plug-in answers its required calls as an unknown
      // catalog would.
      EXPECT_EQ(c.run(manager_, target.value), target.logged ? c.answer : c.unknown);
      const std::string expected = Line(c.log, target.value);
      EXPECT_EQ(recorder.Log(), target.logged == &recorder ? expected : "");
      EXPECT_EQ(second.Log(), target.logged == &second ? expected : "");
    }
  }
}

TEST_F(SDXCatalogServerTest, DeletingSeveralPicturesReadsNoKeyWhenThereIsNone) {
  ASSERT_EQ(Create(kRecorderName), 0);
  const LoadedPlugin recorder(CATALOG_TEST_RECORDER);
  recorder.ClearLog();
  // A key of catalog 0, the recorder's, so a call that was passed on would show in its log.
  ImageKey keys[] = {0x00000001};
  // Nothing to delete counts as success, while a negative count or a null array is refused. The
  // manager decides all three itself.
  EXPECT_EQ(SDCS(manager_, ImageDeleteMultiple)(keys, 0), CatalogOk);
  EXPECT_EQ(SDCS(manager_, ImageDeleteMultiple)(keys, -1), CatalogNotAvailable);
  EXPECT_EQ(SDCS(manager_, ImageDeleteMultiple)(nullptr, 1), CatalogNotAvailable);
  EXPECT_EQ(recorder.Log(), "");
}

TEST_F(SDXCatalogServerTest, OnlyATypeSixteenServerIsHandedThePhotoDevice) {
  ReadRegistry();
  const LoadedPlugin recorder(CATALOG_TEST_RECORDER);  // type 16
  const LoadedPlugin second(CATALOG_TEST_SECOND_RECORDER);  // type 1, exports SetPhotoDevice too
  // Only the address matters: the recorder logs whether the pointer is null and does not read
  // through it.
  int device = 0;
  for (const char* name : {kRecorderName, kSecondRecorderName, kRequiredOnlyName}) {
    TextString server(name);
    SDCS(manager_, SetPhotoDevice)(reinterpret_cast<PhotoDevice*>(&device), &server);
    SDCS(manager_, SetPhotoDevice)(nullptr, &server);
  }
  EXPECT_EQ(recorder.Log(), "SetPhotoDevice(device)\nSetPhotoDevice(null)\n");
  EXPECT_EQ(second.Log(), "");
}

// The answer is non-zero while the connection is intact.
TEST_F(SDXCatalogServerTest, TheConnectionAnswersAreTheServersInverted) {
  TextString recorder(kRecorderName);
  TextString requiredOnly(kRequiredOnlyName);
  // The recorder starts with its connection intact and answers 0, which the manager turns into 1.
  EXPECT_EQ(SDCS(manager_, IsConnectionToDataLost)(&recorder), 1);
  EXPECT_EQ(SDCS(manager_, ConnectionToDataLost)(&recorder), CatalogOk);
  EXPECT_EQ(SDCS(manager_, IsConnectionToDataLost)(&recorder), 0);
  // RefreshCatalog takes a handle rather than a server name, so a catalog is needed before the
  // recorder can be told to clear its lost state.
  ASSERT_EQ(Create(kRecorderName), 0);
  EXPECT_EQ(SDCS(manager_, RefreshCatalog)(0), CatalogOk);
  EXPECT_EQ(SDCS(manager_, IsConnectionToDataLost)(&recorder), 1);
  // Without the entry points (its library's lender has one, not bound): told
  // nothing, and lost by the binding's default.
  EXPECT_EQ(SDCS(manager_, ConnectionToDataLost)(&requiredOnly), CatalogNotAvailable);
  EXPECT_EQ(SDCS(manager_, IsConnectionToDataLost)(&requiredOnly), 0);
}

TEST_F(SDXCatalogServerTest, TheCallbacksReachEveryServerThatTakesThem) {
  ReadRegistry();
  // The plus sign turns the lambda into a plain function pointer.
  SDCS(manager_, SetModifiedCallback)(+[](ImageKey) {});
  SDCS(manager_, SetDeletedCallback)(+[](ImageKey) {});
  // A null callback is passed on like a set one, so the log shows it as null rather than missing.
  SDCS(manager_, SetAddedCallback)(nullptr);
  const std::string expected = "SetModifiedCallback(set)\nSetDeletedCallback(set)\nSetAddedCallback(null)\n";
  EXPECT_EQ(LoadedPlugin(CATALOG_TEST_RECORDER).Log(), expected);
  EXPECT_EQ(LoadedPlugin(CATALOG_TEST_SECOND_RECORDER).Log(), expected);
}

// Uses no fixture, because the manager has to be unloaded in the middle of the test, with the hive
// still there.
TEST(SDXCatalogServerUnload, TheCatalogsLeftOpenAreDoneBeforeThePluginsGo) {
  const TestHive hive;
  // Declared outside the block so that it outlives the manager and its log can still be read after
  // the unload. It is filled inside, once the first call has loaded the plug-in.
  std::unique_ptr<LoadedPlugin> recorder;
  {
    ManagerLibrary manager;
    TextString name(kRecorderName);
    ASSERT_EQ(SDCS(manager, CreateSpecificCatalog)(0, &name), 0);
    ASSERT_EQ(SDCS(manager, CreateSpecificCatalog)(0, &name), 1);
    SDCS(manager, DoneWithCatalog)(0);
    recorder = std::make_unique<LoadedPlugin>(CATALOG_TEST_RECORDER);
    // Removes the line for handle 0, which the test itself ended. What is logged from here on
    // comes from unloading the manager.
    recorder->ClearLog();
  }
  EXPECT_FALSE(LoadedPlugin(SDX_CATALOG_SERVER).IsLoaded());
  // One line only: catalog 1 is ended by the unload, and catalog 0 is not ended a second time.
  EXPECT_EQ(recorder->Log(), "DoneWithCatalog(1)\n");
}

}  // namespace
