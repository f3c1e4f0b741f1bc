#pragma once
// One catalog-server plug-in as the manager sees it: its registry type, its
// library, and one table of the entry points bound from the library's own
// file. It has one member per entry point of the interface's list, which
// calls the entry point of the same name and answers its result, or the
// entry point's unknown answer when it is missing, when the library did not
// load, or when the plug-in lets an exception out (a missing
// ServerIdentificationString leaves the text as it is, so that server is
// never found by name).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "diskserver/framework/CatalogEntryGuard.h"
#include "diskserver/framework/CatalogServerApi.h"
#include "platform/DynamicLibrary.h"

class CTypedCatalogHelper {
 public:
  // The type of a server that takes the photo device.
  static constexpr int32_t kPhotoDeviceType = 16;

  // Loads the library at `path` (a relative path is taken from `baseFolder`)
  // and binds its entry points; SetPhotoDevice only for kPhotoDeviceType.
  // A library that does not load leaves every entry point missing.
  CTypedCatalogHelper(int32_t type, const std::string& path, const std::string& baseFolder = {});
  CTypedCatalogHelper(const CTypedCatalogHelper&) = delete;
  CTypedCatalogHelper& operator=(const CTypedCatalogHelper&) = delete;

  int32_t Type() const { return type_; }
  bool IsLoaded() const { return library_.IsOpen(); }
  // The path handed to the loader.
  const std::string& Path() const { return library_.Path(); }
  // Whether the entry point is bound.
  bool Binds(CatalogEntry entry) const { return entries_[static_cast<size_t>(entry)] != nullptr; }
  bool Binds(std::string_view name) const;

#define CATALOG_HELPER_MEMBER(name, result, parameters, arguments, ...) \
  result name parameters const { return Call<CatalogEntry::name> arguments; }
  CATALOG_ENTRY_POINTS(CATALOG_HELPER_MEMBER)
#undef CATALOG_HELPER_MEMBER

 private:
  // A plug-in that lets an exception out gives the unknown answer too.
  template <CatalogEntry Entry, typename... Args>
  CatalogEntryResult<Entry> Call(Args... args) const {
    const auto entry = reinterpret_cast<typename CatalogEntryTraits<Entry>::Fn>(entries_[static_cast<size_t>(Entry)]);
    return AnswerOrUnknown<Entry>([&] { return entry ? entry(args...) : CatalogEntryTraits<Entry>::Unknown(); });
  }

  int32_t type_;
  platform::DynamicLibrary library_;
  void* entries_[kCatalogEntryCount] = {};
};
