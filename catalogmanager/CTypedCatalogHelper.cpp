/*
 * Loads one plug-in and fills entries_, indexed by CatalogEntry, which the header's Call reads. A
 * null slot makes Call give the unknown answer, so a failed load needs no handling by callers.
 */
#include "catalogmanager/CTypedCatalogHelper.h"

#include "platform/Debug.h"

CTypedCatalogHelper::CTypedCatalogHelper(int32_t type, const std::string& path, const std::string& baseFolder)
    : type_(type) {
  if (!library_.Open(path, baseFolder)) {
    platform::DebugOut("catalog server %s not loaded: %s", path.c_str(), library_.Error().c_str());
    return;
  }
  for (size_t i = 0; i < kCatalogEntryCount; ++i) {
    const CatalogEntryPointName& entry = kCatalogEntryPointNames[i];
    // Stays null even if the library exports it, so Binds answers false.
    if (static_cast<CatalogEntry>(i) == CatalogEntry::SetPhotoDevice && type_ != kPhotoDeviceType)
      continue;
    entries_[i] = library_.OwnSymbol(entry.name);
    if (!entries_[i] && entry.required)
      platform::DebugOut("catalog server %s: %s", library_.Path().c_str(), library_.Error().c_str());
  }
}

bool CTypedCatalogHelper::Binds(std::string_view name) const {
  const size_t index = CatalogEntryPointIndex(name);
  return index < kCatalogEntryCount && entries_[index] != nullptr;
}
