/*
 * Loads shared libraries by path and base folder, looks up their symbols and unloads them, using
 * two plugins whose paths come in as macros. The first loads and answers 42; the second has to
 * fail because a symbol it needs cannot be bound. Besides the wrapper's own answers, the last test
 * asks dlsym and dlopen directly what the process still sees, so it depends on no other handle
 * keeping the first plugin loaded. The library objects are locals of their tests, or of a loop
 * pass, for that reason.
 */
#include "platform/DynamicLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "TempFolder.h"

namespace {

using platform::DynamicLibrary;

const std::string kPlugin = PLATFORM_TEST_PLUGIN;
const std::string kUnresolvedPlugin = PLATFORM_TEST_UNRESOLVED_PLUGIN;

// Drops the last slash and what follows: "/x/p.so" gives "/x". Without a slash rfind returns npos
// and the whole path comes back.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
// Without a slash npos + 1 wraps to 0, so the path is its own leaf.
std::string LeafOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(DynamicLibrary, ResolvesARelativePathAgainstTheGivenFolder) {
  const std::string folder = FolderOf(kPlugin);
  struct Case { std::string path, base, loaded; };
  // The expected path is a plain join: a base that ends in a slash gains no second one, and ".."
  // stays in the text. For a plugin at "/x/y/p.so" the last case opens "../y/p.so" and expects
  // "/x/y/../y/p.so".
  const Case cases[] = {
      {kPlugin, "", kPlugin},
      {kPlugin, "/elsewhere", kPlugin},  // an absolute path stands as it is
      {LeafOf(kPlugin), folder, kPlugin},
      {LeafOf(kPlugin), folder + "/", kPlugin},
      {"../" + LeafOf(folder) + "/" + LeafOf(kPlugin), folder, folder + "/../" + LeafOf(folder) + "/" + LeafOf(kPlugin)},
  };
  for (const Case& c : cases) {
    DynamicLibrary library;
    ASSERT_TRUE(library.Open(c.path, c.base)) << c.path << ": " << library.Error();
    EXPECT_EQ(library.Path(), c.loaded);
    auto* answer = reinterpret_cast<int (*)()>(library.OwnSymbol("PlatformTestPluginAnswer"));
    ASSERT_NE(answer, nullptr) << library.Error();
    EXPECT_EQ(answer(), 42);
  }
}

TEST(DynamicLibrary, ReportsTheLoadersReasonWhenALibraryDoesNotLoad) {
  TempFolder dir;
  WriteWholeFile(dir / "text.so", "not a library, only text\n");
  struct Case { std::string path, base, reason; };
  // Each reason is only searched for within the message, since the rest of the wording is the
  // loader's. The 5000 characters exceed Linux's path limit of 4096.
  const Case cases[] = {
      {dir / "missing.so", "", "No such file"},
      {"missing.so", dir.Path(), dir / "missing.so"},  // resolved in the folder, not searched for
      {dir / "text.so", "", dir / "text.so"},
      {kUnresolvedPlugin, "", "PlatformTestPluginMissing"},  // every symbol is bound at load
      {"", dir.Path(), "empty"},
      {std::string(5000, 'x'), "", "too long"},
  };
  for (const Case& c : cases) {
    DynamicLibrary library;
    EXPECT_FALSE(library.Open(c.path, c.base)) << c.path;
    EXPECT_FALSE(library.IsOpen());
    EXPECT_TRUE(Contains(library.Error(), c.reason)) << library.Error();
  }
}

TEST(DynamicLibrary, TakesOnlySymbolsFromItsOwnFile) {
  DynamicLibrary library;
  ASSERT_TRUE(library.Open(kPlugin)) << library.Error();
  void* own = library.Symbol("PlatformTestPluginAnswer");
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(library.Holds(own));
  EXPECT_EQ(platform::FileHoldingSymbol(own), kPlugin);

  // The loader also finds what the library's dependencies export (the C
  // library's getpid, or a sanitizer's wrapper of it).
  void* borrowed = library.Symbol("getpid");
  ASSERT_NE(borrowed, nullptr);
  EXPECT_FALSE(library.Holds(borrowed));
  const std::string lender = platform::FileHoldingSymbol(borrowed);
  EXPECT_TRUE(Contains(lender, ".so")) << lender;
  EXPECT_NE(lender, kPlugin);
  // Symbol gives whatever the loader finds, while OwnSymbol refuses an address that lies in
  // another file and names both the symbol and that file.
  EXPECT_EQ(library.OwnSymbol("getpid"), nullptr);
  EXPECT_TRUE(Contains(library.Error(), "getpid")) << library.Error();
  EXPECT_TRUE(Contains(library.Error(), lender)) << library.Error();

  EXPECT_EQ(library.OwnSymbol("PlatformTestPluginNothing"), nullptr);
  EXPECT_TRUE(Contains(library.Error(), "PlatformTestPluginNothing")) << library.Error();
  EXPECT_TRUE(platform::FileHoldingSymbol(nullptr).empty());
}

TEST(DynamicLibrary, KeepsItsSymbolsToItselfAndLetsGoWhenClosedOrMoved) {
  DynamicLibrary library;
  ASSERT_TRUE(library.Open(kPlugin)) << library.Error();
  // RTLD_DEFAULT searches the global scope, which a library opened with RTLD_LOCAL does not join.
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "PlatformTestPluginAnswer"), nullptr)
      << "the library's symbols leaked into the global scope";

  DynamicLibrary moved(std::move(library));
  EXPECT_FALSE(library.IsOpen());
  EXPECT_EQ(library.Symbol("PlatformTestPluginAnswer"), nullptr);
  ASSERT_TRUE(moved.IsOpen());
  EXPECT_NE(moved.OwnSymbol("PlatformTestPluginAnswer"), nullptr);

  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(moved.Symbol("PlatformTestPluginAnswer"), nullptr);
  // RTLD_NOLOAD loads nothing and gives a handle only if the library is still resident, so null
  // shows that the last reference is gone, including one the moved-from object might have kept.
  EXPECT_EQ(dlopen(kPlugin.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "closing left the library loaded";
}

}  // namespace
