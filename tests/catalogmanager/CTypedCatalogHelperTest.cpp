// A plug-in binding: which entry points it takes from the library's own
// file, what each call answers when the entry point is missing, and that a
// bound call reaches the plug-in with its arguments unchanged.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "catalogmanager/CTypedCatalogHelper.h"
#include "catalogmanager/CatalogManagerTesting.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/base/TextString.h"
#include "platform/DynamicLibrary.h"

namespace {

using namespace catalog_test;

// The ten names that the required-only plug-in must bind, and no others.
const std::set<std::string> kRequired = {
    "ServerIdentificationString", "DrawServerIcon", "CreateCatalog", "CreateCatalogOnLocation", "NumberOfImages",
    "ImageKeys",                  "ImageFileName",  "ImageDocFile",  "ThumbnailImage",          "DoneWithCatalog"};

// Collects the known names that the helper reports as bound. Comparing whole sets catches a name
// bound by mistake as well as one left out.
std::set<std::string> Bound(const CTypedCatalogHelper& helper) {
  std::set<std::string> names;
  for (const CatalogEntryPointName& entry : kCatalogEntryPointNames)
    if (helper.Binds(entry.name))
      names.insert(entry.name);
  return names;
}

// Gives the known names without those listed; an empty list gives them all.
std::set<std::string> AllBut(const std::set<std::string>& left_out) {
  std::set<std::string> names;
  for (const CatalogEntryPointName& entry : kCatalogEntryPointNames)
    if (!left_out.count(entry.name))
      names.insert(entry.name);
  return names;
}

// Each row loads one library under one type number. The recorder is tried as 16, 1 and 17 to show
// that its SetPhotoDevice is taken for type 16 alone, while its other entry points do not depend
// on the type.
TEST(CTypedCatalogHelper, BindsWhatTheLibraryItselfExportsAndSetPhotoDeviceOnlyForTypeSixteen) {
  struct Case {
    const char* name;
    const char* path;
    int32_t type;
    bool loads;
    std::set<std::string> bound;
  };
  const Case cases[] = {
      // The lender beneath it exports ImageDelete and IsConnectionToDataLost.
      {"required only", CATALOG_TEST_REQUIRED, 1, true, kRequired},
      {"recorder, type 16", CATALOG_TEST_RECORDER, 16, true, AllBut({})},
      {"recorder, type 1", CATALOG_TEST_RECORDER, 1, true, AllBut({"SetPhotoDevice"})},
      {"recorder, type 17", CATALOG_TEST_RECORDER, 17, true, AllBut({"SetPhotoDevice"})},
      {"missing file", "/nonexistent/libNoServer.so", 16, false, {}},
  };
  for (const Case& c : cases) {
    // Names the row in every failure below, as the checks themselves carry no message.
    SCOPED_TRACE(c.name);
    const CTypedCatalogHelper helper(c.type, c.path);
    EXPECT_EQ(helper.Type(), c.type);
    // A library that cannot be loaded still leaves a helper that can be asked: it keeps its type
    // and binds nothing.
    EXPECT_EQ(helper.IsLoaded(), c.loads);
    // Looking up a symbol through a library handle can also find it in the libraries beneath. The
    // first row fails if such a borrowed symbol is bound, as kRequired has neither of the lender's
    // two names.
    EXPECT_EQ(Bound(helper), c.bound);
  }
}

TEST(CTypedCatalogHelper, ARelativePathIsTakenFromTheBaseFolder) {
  // The full path is split into file name and folder, and the helper has to join them back to the
  // same path.
  const std::filesystem::path plugin(CATALOG_TEST_RECORDER);
  const CTypedCatalogHelper helper(1, plugin.filename().string(), plugin.parent_path().string());
  EXPECT_TRUE(helper.IsLoaded());
  EXPECT_EQ(helper.Path(), plugin.string());
}

// One call through a binding, its answer widened to compare.
struct DefaultCase {
  const char* call;
  // The helper is a parameter rather than a capture, so the same case can run against more than
  // one helper.
  std::function<intptr_t(const CTypedCatalogHelper&)> run;
  // The answer expected when the entry point is absent.
  intptr_t missing;
};

// Turns pointer answers into numbers so that they fit the same table; a null pointer is expected
// to compare equal to 0.
intptr_t Pointer(const void* p) { return reinterpret_cast<intptr_t>(p); }

// The catalog number is in the upper 16 bits and the image index in the lower, as the recorder's
// answers below show: 0x00050003 has index 3 in catalog 5. This key is therefore image 1 of
// catalog 2.
constexpr ImageKey kKey = 0x00020001;
// Outputs shared by the rows below, whose lambdas stand at namespace scope and cannot capture
// locals. They start at -7 and false so that the test can tell at its end whether any call wrote
// to them.
int32_t g_number = -7;
bool g_flag = false;
int16_t g_short = -7;

// Each lambda's answer, whether a code, an index or a flag, is widened to intptr_t by the
// std::function. Two defaults differ from the usual code: an image index becomes kNoImageIndex,
// and IsConnectionToDataLost answers 1. Calls without a result return 0 from the lambda itself, so
// their rows show only that the call comes back.
const DefaultCase kOptionalDefaults[] = {
    {"CatalogIdentificationString", [](auto& h) { TextString t; return h.CatalogIdentificationString(2, &t); }, CatalogNotAvailable},
    {"ImageCreationTime", [](auto& h) { return h.ImageCreationTime(kKey, &g_number); }, CatalogNotAvailable},
    {"ImageDelete", [](auto& h) { return h.ImageDelete(kKey); }, CatalogNotAvailable},
    {"ImageDeleteMultiple", [](auto& h) { ImageKey k = kKey; return h.ImageDeleteMultiple(&k, 1); }, CatalogNotAvailable},
    {"ImageIsProtected", [](auto& h) { return h.ImageIsProtected(kKey, &g_flag); }, CatalogNotAvailable},
    {"ImageProtect", [](auto& h) { return h.ImageProtect(kKey, 1); }, CatalogNotAvailable},
    {"CreateCatalogFromList", [](auto& h) { PtrArray paths; return h.CreateCatalogFromList(&paths, 2); }, CatalogNotAvailable},
    {"ImageProperty", [](auto& h) { TextString o, f("%d"); return h.ImageProperty(kKey, kPropertyPixelSize, &o, &f); }, CatalogNotAvailable},
    {"ImagePanoramaInfo", [](auto& h) { return h.ImagePanoramaInfo(kKey, &g_number, &g_number); }, CatalogNotAvailable},
    {"ImageModeInfo", [](auto& h) { return h.ImageModeInfo(kKey, &g_flag, &g_flag, &g_short); }, CatalogNotAvailable},
    {"ImageSequenceInfo", [](auto& h) { return h.ImageSequenceInfo(kKey, &g_number); }, CatalogNotAvailable},
    {"ImageFileSize", [](auto& h) { return h.ImageFileSize(kKey, &g_number); }, CatalogNotAvailable},
    {"RefreshCatalog", [](auto& h) { return h.RefreshCatalog(2); }, CatalogNotAvailable},
    {"GenerateThumbnails", [](auto& h) { return h.GenerateThumbnails(2, 1); }, CatalogNotAvailable},
    {"ImageKeyToImageIndex", [](auto& h) { return h.ImageKeyToImageIndex(kKey); }, kNoImageIndex},
    {"ConnectionToDataLost", [](auto& h) { h.ConnectionToDataLost(); return 0; }, 0},
    {"IsConnectionToDataLost", [](auto& h) { return h.IsConnectionToDataLost(); }, 1},
    {"ImageChanged", [](auto& h) { h.ImageChanged(kKey, nullptr); return 0; }, 0},
    {"SetModifiedCallback", [](auto& h) { h.SetModifiedCallback(nullptr); return 0; }, 0},
    {"SetDeletedCallback", [](auto& h) { h.SetDeletedCallback(nullptr); return 0; }, 0},
    {"SetAddedCallback", [](auto& h) { h.SetAddedCallback(nullptr); return 0; }, 0},
    {"SetPhotoDevice", [](auto& h) { h.SetPhotoDevice(nullptr); return 0; }, 0},
};

// These are run only against the library that did not load, since the required-only plug-in
// exports them all.
const DefaultCase kRequiredDefaults[] = {
    {"ServerIdentificationString", [](auto& h) {
       // The text starts with a known word, and Compare gives 0 when it is unchanged, so 0 here
       // means that the call left the name alone.
       TextString name("kept");
       h.ServerIdentificationString(&name);
       return name.Compare("kept", false);
     },
     0},
    {"DrawServerIcon", [](auto& h) { return h.DrawServerIcon(nullptr, 1); }, 0},
    {"CreateCatalog", [](auto& h) { return h.CreateCatalog(0, 0); }, CatalogNotAvailable},
    {"CreateCatalogOnLocation", [](auto& h) { TextString l("/tmp"); return h.CreateCatalogOnLocation(&l, 0, 1); }, CatalogNotAvailable},
    {"NumberOfImages", [](auto& h) { return h.NumberOfImages(0); }, 0},
    {"ImageKeys", [](auto& h) { return Pointer(h.ImageKeys(0)); }, 0},
    {"ImageDocFile", [](auto& h) { return Pointer(h.ImageDocFile(kKey)); }, 0},
    {"ImageFileName", [](auto& h) { TextString t; return h.ImageFileName(kKey, &t); }, CatalogNotAvailable},
    {"ThumbnailImage", [](auto& h) { return Pointer(h.ThumbnailImage(kKey, 1)); }, 0},
    {"DoneWithCatalog", [](auto& h) { h.DoneWithCatalog(0); return 0; }, 0},
};

// The required-only plug-in lacks every optional entry point (the lender's
// ImageDelete would answer 99, its IsConnectionToDataLost 0); a library that
// did not load lacks them all. Outputs stay unwritten.
TEST(CTypedCatalogHelper, AMissingEntryPointAnswersItsDefault) {
  // Type 16 is used so that SetPhotoDevice is missing because the plug-in does not export it, not
  // because of the type.
  const CTypedCatalogHelper required(16, CATALOG_TEST_REQUIRED);
  const CTypedCatalogHelper missing(16, "/nonexistent/libNoServer.so");
  for (const DefaultCase& c : kOptionalDefaults) {
    EXPECT_EQ(c.run(required), c.missing) << "required only: " << c.call;
    EXPECT_EQ(c.run(missing), c.missing) << "missing file: " << c.call;
  }
  for (const DefaultCase& c : kRequiredDefaults)
    EXPECT_EQ(c.run(missing), c.missing) << "missing file: " << c.call;
  // Looked at after all the rows, so a single write by any of the calls would show.
  EXPECT_EQ(g_number, -7);
  EXPECT_FALSE(g_flag);
  EXPECT_EQ(g_short, -7);
}

// The recorder logs each call with its arguments and answers CatalogOk, so
// every answer here is the plug-in's, not a default.
TEST(CTypedCatalogHelper, ABoundCallReachesThePluginWithItsArguments) {
  // Type 16 again, as SetPhotoDevice would stay unbound under another type and its row would log
  // nothing.
  const CTypedCatalogHelper helper(16, CATALOG_TEST_RECORDER);
  // A second handle on the same file. The system loader gives both the same loaded library, so
  // this one can read and clear the log that the helper's calls write to.
  const LoadedPlugin recorder(CATALOG_TEST_RECORDER);
  ASSERT_TRUE(recorder.IsLoaded());
  struct Case {
    // Unlike the table of defaults, these lambdas capture the helper and the locals below by
    // reference, so all of them have to outlive the table.
    std::function<intptr_t()> run;
    intptr_t answer;
    // The line the recorder is expected to log, without its newline. It also names the row when
    // the answer differs.
    const char* log;
  };
  int32_t number = 0, direction = 0;
  bool flash = false, macro = true;
  int16_t quality = 0;
  TextString out;
  TextString format("%d x %d");
  TextString location("/pictures");
  PtrArray paths;
  // One entry, which the recorder logs as the count 1 in CreateCatalogFromList(1, 6).
  paths.Add(&location);
  ImageKey keys[] = {0x00050003, 0x00050004};
  int callbackTarget = 0;
  // The unary plus turns the lambda into a plain function pointer, since a lambda object cannot be
  // reinterpret_cast to one. The recorder logs only whether a callback was set or null.
  const auto callback = reinterpret_cast<ImageModifiedCallback>(+[](ImageKey) {});
  // The rows run in order, and the recorder keeps state: IsConnectionToDataLost answers 0 at first
  // and 1 after the row that calls ConnectionToDataLost. CreateCatalog is called twice because the
  // recorder returns its first argument, so the 12 can only have come from the plug-in. Of the two
  // keys for ImageDeleteMultiple, the log shows the first and the count.
  const Case cases[] = {
      {[&] { return helper.DrawServerIcon(&callbackTarget, 1); }, 1, "DrawServerIcon(surface, 1)"},
      {[&] { return helper.CreateCatalog(0, 4); }, 0, "CreateCatalog(0, 4)"},
      {[&] { return helper.CreateCatalog(12, 4); }, 12, "CreateCatalog(12, 4)"},
      {[&] { return helper.CreateCatalogOnLocation(&location, 5, 1); }, 0, "CreateCatalogOnLocation(/pictures, 5, 1)"},
      {[&] { return helper.CreateCatalogFromList(&paths, 6); }, 0, "CreateCatalogFromList(1, 6)"},
      {[&] { helper.DoneWithCatalog(6); return 0; }, 0, "DoneWithCatalog(6)"},
      {[&] { return helper.NumberOfImages(5); }, 3, "NumberOfImages(5)"},
      {[&] { return static_cast<intptr_t>(helper.ImageKeys(5)[2]); }, 0x00050002, "ImageKeys(5)"},
      {[&] { return helper.ImageFileName(0x00050003, &out); }, 0, "ImageFileName(0x00050003)"},
      {[&] { return helper.ThumbnailImage(0x00050003, 1) != nullptr; }, 1, "ThumbnailImage(0x00050003, 1)"},
      {[&] { return helper.ImageDocFile(0x00050003) != nullptr; }, 1, "ImageDocFile(0x00050003)"},
      {[&] { return helper.CatalogIdentificationString(5, &out); }, 0, "CatalogIdentificationString(5)"},
      {[&] { return helper.ImageCreationTime(0x00050003, &number); }, 0, "ImageCreationTime(0x00050003)"},
      {[&] { return helper.ImageDelete(0x00050003); }, 0, "ImageDelete(0x00050003)"},
      {[&] { return helper.ImageDeleteMultiple(keys, 2); }, 0, "ImageDeleteMultiple(0x00050003, 2)"},
      {[&] { return helper.ImageIsProtected(0x00050003, &flash); }, 0, "ImageIsProtected(0x00050003)"},
      {[&] { return helper.ImageProtect(0x00050003, 1); }, 0, "ImageProtect(0x00050003, 1)"},
      {[&] { return helper.ImageProperty(0x00050003, kPropertyPixelSize, &out, &format); }, 0,
       "ImageProperty(0x00050003, 2, %d x %d)"},
      {[&] { return helper.ImagePanoramaInfo(0x00050003, &number, &direction); }, 0, "ImagePanoramaInfo(0x00050003)"},
      {[&] { return helper.ImageModeInfo(0x00050003, &flash, &macro, &quality); }, 0, "ImageModeInfo(0x00050003)"},
      {[&] { return helper.ImageSequenceInfo(0x00050003, &number); }, 0, "ImageSequenceInfo(0x00050003)"},
      {[&] { return helper.ImageFileSize(0x00050003, &number); }, 0, "ImageFileSize(0x00050003)"},
      {[&] { return helper.ImageKeyToImageIndex(0x00050003); }, 3, "ImageKeyToImageIndex(0x00050003)"},
      {[&] { return helper.RefreshCatalog(5); }, 0, "RefreshCatalog(5)"},
      {[&] { return helper.GenerateThumbnails(5, 1); }, 0, "GenerateThumbnails(5, 1)"},
      {[&] { return helper.IsConnectionToDataLost(); }, 0, "IsConnectionToDataLost()"},
      {[&] { helper.ConnectionToDataLost(); return 0; }, 0, "ConnectionToDataLost()"},
      {[&] { return helper.IsConnectionToDataLost(); }, 1, "IsConnectionToDataLost()"},
      {[&] { helper.ImageChanged(0x00050003, &out); return 0; }, 0, "ImageChanged(0x00050003, argument)"},
      {[&] { helper.SetModifiedCallback(callback); return 0; }, 0, "SetModifiedCallback(set)"},
      {[&] { helper.SetDeletedCallback(nullptr); return 0; }, 0, "SetDeletedCallback(null)"},
      {[&] { helper.SetAddedCallback(nullptr); return 0; }, 0, "SetAddedCallback(null)"},
      {[&] { helper.SetPhotoDevice(&callbackTarget); return 0; }, 0,
       "SetPhotoDevice(device)"},
  };
  for (const Case& c : cases) {
    // Clearing first leaves only this row's call in the log, so the comparison below also fails if
    // the helper calls the plug-in twice or calls a second entry point.
    recorder.ClearLog();
    EXPECT_EQ(c.run(), c.answer) << c.log;
    EXPECT_EQ(recorder.Log(), std::string(c.log) + "\n");
  }
  // Tested apart from the table because its result is the text it fills in, not a return value.
  TextString name;
  helper.ServerIdentificationString(&name);
  EXPECT_STREQ(name.Text(), kRecorderName);
  EXPECT_EQ(platform::FileHoldingSymbol(helper.ImageDocFile(0x00050003)), CATALOG_TEST_RECORDER)
      << "the plug-in's own object comes back";
}

}  // namespace
