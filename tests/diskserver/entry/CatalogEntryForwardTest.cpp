// The plug-ins' shared entry points: each reaches the module's server, and a
// server operation that throws, or no server at all, gives the entry point's
// unknown answer instead of ending the process.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "diskserver/framework/entry/CatalogEntryPoints.h"
#include "diskserver/framework/entry/ModuleCatalogServer.h"
#include "imagecore/base/TextString.h"

namespace {

// Answers what it is asked with values of its own, or throws when told to:
// each operation another kind of exception.
class ScriptedServer : public CatalogServer {
 public:
  bool throws = false;

  CatalogResult CreateCatalog(int32_t, CatalogHandle) override { return Answer(CatalogOk, std::runtime_error("x")); }
  int32_t NumberOfImages(CatalogHandle) override { return Answer(7, std::out_of_range("x")); }
  ImageKey* ImageKeys(CatalogHandle) override { return Answer(keys_, std::bad_alloc()); }
  CatalogResult ImageFileSize(ImageKey, int32_t* bytes) override {
    if (throws)
      throw 42;  // not a std::exception
    *bytes = 4096;
    return CatalogOk;
  }
  CatalogResult ImageProperty(ImageKey, int32_t, TextString* out, TextString*) override {
    if (throws)
      throw std::length_error("x");
    out->Assign("property");
    return CatalogOk;
  }
  int32_t IsConnectionToDataLost() override { return Answer(0, std::runtime_error("x")); }
  void DoneWithCatalog(CatalogHandle) override { Answer(0, std::logic_error("x")); }
  CatalogResult ScanLocation(const TextString&, CatalogHandle, int32_t) override { return CatalogOk; }

 private:
  template <typename Result, typename Exception>
  Result Answer(Result answer, const Exception& exception) {
    if (throws)
      throw exception;
    return answer;
  }

  ImageKey keys_[1] = {};
};

CatalogServer* g_server = nullptr;

struct EntryCase {
  const char* entry;
  std::function<intptr_t()> call;
  intptr_t served;   // the server's answer
  intptr_t unknown;  // the entry point's unknown answer
};

int32_t g_bytes = -5;

const EntryCase kCases[] = {
    {"CreateCatalog", [] { return CreateCatalog(0, 0); }, CatalogOk, CatalogNotAvailable},
    {"NumberOfImages", [] { return NumberOfImages(0); }, 7, 0},
    {"ImageKeys", [] { return intptr_t{ImageKeys(0) != nullptr}; }, 1, 0},
    {"ImageFileSize", [] { return ImageFileSize(0, &g_bytes); }, CatalogOk, CatalogNotAvailable},
    {"ImageProperty",
     [] {
       TextString out;
       return ImageProperty(0, kPropertyFileName, &out, nullptr);
     },
     CatalogOk, CatalogNotAvailable},
    {"IsConnectionToDataLost", [] { return IsConnectionToDataLost(); }, 0, 1},
    {"DoneWithCatalog", [] { DoneWithCatalog(0); return intptr_t{-3}; }, -3, -3},
};

class CatalogEntryForward : public ::testing::Test {
 protected:
  void SetUp() override { g_server = &server_; }
  void TearDown() override {
    g_server = nullptr;
    unsetenv("SNAPDECK_DEBUG");
  }

  ScriptedServer server_;
};

TEST_F(CatalogEntryForward, AnEntryPointAnswersWhatTheServerAnswers) {
  for (const EntryCase& c : kCases)
    EXPECT_EQ(c.call(), c.served) << c.entry;
  EXPECT_EQ(g_bytes, 4096);
}

TEST_F(CatalogEntryForward, AnExceptionInTheServerGivesTheUnknownAnswerAndADebugLine) {
  server_.throws = true;
  g_bytes = -5;
  setenv("SNAPDECK_DEBUG", "1", 1);
  for (const EntryCase& c : kCases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(), c.unknown) << c.entry;
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind(std::string(c.entry) + ": ", 0), 0u) << c.entry;
  }
  EXPECT_EQ(g_bytes, -5) << "nothing written";
}

TEST_F(CatalogEntryForward, WithoutAServerEveryEntryPointGivesItsUnknownAnswer) {
  g_server = nullptr;
  for (const EntryCase& c : kCases)
    EXPECT_EQ(c.call(), c.unknown) << c.entry;
}

}  // namespace

CatalogServer* ModuleCatalogServer() { return g_server; }
