#pragma once
// The one exception policy of the catalog interface: every exported function
// is noexcept, so a call that throws ends in its entry point's unknown
// answer and a debug line instead of ending the process. The plug-ins'
// forwarders and the manager's SDCS_ functions run their work through it.

#include <exception>

#include "diskserver/framework/CatalogServerApi.h"
#include "platform/Debug.h"

// Runs `work` and answers its result; when it throws, answers `fallback()`
// after a debug line that names `where`.
template <typename Work, typename Fallback>
auto AnswerOrFallback(const char* where, Work work, Fallback fallback) noexcept -> decltype(work()) {
  try {
    return work();
  } catch (const std::exception& fault) {
    platform::DebugOut("%s: %s", where, fault.what());
  } catch (...) {
    platform::DebugOut("%s: an exception that is not a std::exception", where);
  }
  return fallback();
}

// The same with the entry point's own unknown answer.
template <CatalogEntry Entry, typename Work>
CatalogEntryResult<Entry> AnswerOrUnknown(Work work) noexcept {
  return AnswerOrFallback(CatalogEntryName(Entry), work, CatalogEntryTraits<Entry>::Unknown);
}
