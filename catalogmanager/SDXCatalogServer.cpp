// The exported SDCS_ functions: each finds the plug-in behind its handle, key
// or server name and forwards the call unchanged.

#include "catalogmanager/SDXCatalogServer.h"

#include "catalogmanager/CatalogChooser.h"
#include "catalogmanager/CatalogManagerApp.h"
#include "diskserver/framework/CatalogEntryGuard.h"

namespace {

// `call` (server) on the plug-in that made the catalog, else the entry
// point's unknown answer.
template <CatalogEntry Entry, typename Call>
CatalogEntryResult<Entry> ByHandle(CatalogHandle handle, Call call) {
  // The lookup runs inside the guard together with the call, so an exception from either becomes
  // the entry point's unknown answer. The SDCS_ functions are noexcept, and an exception that left
  // one of them would end the program. The spelled-out return type lets the same body serve entry
  // points that return nothing.
  return AnswerOrUnknown<Entry>([&]() -> CatalogEntryResult<Entry> {
    CTypedCatalogHelper* server = TheCatalogManager().ServerOf(handle);
    return server ? call(*server) : CatalogEntryTraits<Entry>::Unknown();
  });
}

// `call` (server) on the plug-in of the catalog in the key's high 16 bits.
template <CatalogEntry Entry, typename Call>
CatalogEntryResult<Entry> ByKey(ImageKey key, Call call) {
  // The key is used only to find the catalog. The plug-in gets the whole key, because `call` has
  // captured the caller's arguments.
  return ByHandle<Entry>(CatalogOfKey(key), call);
}

// `call` (server) on the server of that name, else `unknown` ().
template <typename Call, typename Unknown>
auto ByName(const char* where, TextString* serverName, Unknown unknown, Call call) {
  // `unknown` serves twice: as the answer when no server has the name, and as the fallback when
  // the lookup or the call throws. It must therefore return the same type as `call`.
  return AnswerOrFallback(
      where,
      [&] {
        CTypedCatalogHelper* server = TheCatalogManager().FindServer(serverName);
        return server ? call(*server) : unknown();
      },
      unknown);
}

// `call` (server) on every server, in the registry's order.
template <typename Call>
void ToEvery(const char* where, Call call) {
  AnswerOrFallback(
      where,
      [&] {
        for (const auto& server : TheCatalogManager().Servers())
          call(*server);
      },
      [] {});
}

// A new catalog through `create` (manager): its handle, else kNoCatalog.
template <typename Create>
CatalogHandle NewCatalog(const char* where, Create create) {
  // `create` runs inside the guard, so a throw while the server is looked up or the catalog is
  // made also gives kNoCatalog.
  return AnswerOrFallback(where, [&] { return create(TheCatalogManager()); }, [] { return kNoCatalog; });
}

}  // namespace

// The plug-in's member of the same name, with the SDCS_ function's arguments.
#define SDCS_CALL(name, arguments) [&](CTypedCatalogHelper& server) { return server.name arguments; }
// The generated body refers to `handle` by name, so a list entry with the route Handle must call
// its catalog parameter exactly that.
#define SDCS_FORWARD_Handle(name, result, parameters, arguments) \
  result SDCS_##name parameters noexcept { return ByHandle<CatalogEntry::name>(handle, SDCS_CALL(name, arguments)); }
// As above, but the parameter that picks the plug-in must be called `key`.
#define SDCS_FORWARD_Key(name, result, parameters, arguments) \
  result SDCS_##name parameters noexcept { return ByKey<CatalogEntry::name>(key, SDCS_CALL(name, arguments)); }
// Entry points with the route Own expand to nothing here. Those that need special routing or
// checks are written out below.
#define SDCS_FORWARD_Own(name, result, parameters, arguments)
// Pasting the route onto the macro's name picks one of the three forms above, so a new route in
// the list needs a form of its own here.
#define SDCS_FORWARD(name, result, parameters, arguments, binding, side, route, unknown) \
  SDCS_FORWARD_##route(name, result, parameters, arguments)

CATALOG_ENTRY_POINTS(SDCS_FORWARD)

CatalogHandle SDCS_CreateCatalog(int32_t flags, int32_t) noexcept {
  // The chooser is passed as a function for the manager to call. A build without the window
  // toolkit links the one that returns -1, and this code stays the same.
  return NewCatalog("SDCS_CreateCatalog",
                    [&](CatalogManagerApp& manager) { return manager.CreateCatalog(flags, ChooseCatalogServer); });
}

CatalogHandle SDCS_CreateSpecificCatalog(int32_t flags, TextString* serverName) noexcept {
  return NewCatalog("SDCS_CreateSpecificCatalog", [&](CatalogManagerApp& manager) {
    // The plug-in is told the handle while it makes the catalog, so the manager has to pick the
    // number before it knows whether the creation succeeds.
    return manager.CreateOn(manager.FindServer(serverName), [&](CTypedCatalogHelper& server, CatalogHandle handle) {
      return server.CreateCatalog(flags, handle);
    });
  });
}

CatalogHandle SDCS_CreateSpecificCatalogOnLocation(TextString* location, TextString* serverName,
                                                   int32_t includeSubfolders) noexcept {
  return NewCatalog("SDCS_CreateSpecificCatalogOnLocation", [&](CatalogManagerApp& manager) {
    return manager.CreateOn(manager.FindServer(serverName), [&](CTypedCatalogHelper& server, CatalogHandle handle) {
      return server.CreateCatalogOnLocation(location, handle, includeSubfolders);
    });
  });
}

CatalogHandle SDCS_CreateSpecificCatalogFromList(PtrArray* paths, TextString* serverName) noexcept {
  return NewCatalog("SDCS_CreateSpecificCatalogFromList", [&](CatalogManagerApp& manager) {
    return manager.CreateOn(manager.FindServer(serverName), [&](CTypedCatalogHelper& server, CatalogHandle handle) {
      return server.CreateCatalogFromList(paths, handle);
    });
  });
}

void SDCS_DoneWithCatalog(CatalogHandle handle) noexcept {
  // Handles are looked up in the manager, so the end of a catalog goes through it and not straight
  // to the plug-in as the forwarded calls do.
  AnswerOrUnknown<CatalogEntry::DoneWithCatalog>([&] { TheCatalogManager().DoneWithCatalog(handle); });
}

CatalogResult SDCS_ImageDeleteMultiple(ImageKey* keys, int32_t count) noexcept {
  // The null test comes first, so a null list with a count of 0 answers CatalogNotAvailable and
  // not CatalogOk.
  if (!keys || count < 0)
    return CatalogNotAvailable;
  if (count == 0)
    return CatalogOk;
  // The first key alone chooses the plug-in, which then gets the whole list. The caller must pass
  // keys that belong to one plug-in.
  return ByKey<CatalogEntry::ImageDeleteMultiple>(
      keys[0], [&](CTypedCatalogHelper& server) { return server.ImageDeleteMultiple(keys, count); });
}

void SDCS_SetPhotoDevice(PhotoDevice* device, TextString* serverName) noexcept {
  ByName("SDCS_SetPhotoDevice", serverName, [] {},
         [&](CTypedCatalogHelper& server) { server.SetPhotoDevice(device); });
}

CatalogResult SDCS_ConnectionToDataLost(TextString* serverName) noexcept {
  return ByName("SDCS_ConnectionToDataLost", serverName, [] { return CatalogResult{CatalogNotAvailable}; },
                [](CTypedCatalogHelper& server) {
                  // The plug-in's call gives no result that is used here, so a missing entry point
                  // has to be found by asking before the call.
                  if (!server.Binds(CatalogEntry::ConnectionToDataLost))
                    return CatalogResult{CatalogNotAvailable};
                  server.ConnectionToDataLost();
                  return CatalogResult{CatalogOk};
                });
}

int32_t SDCS_IsConnectionToDataLost(TextString* serverName) noexcept {
  // The plug-in's answer is turned round, since its 0 means intact while this function's 0 means
  // lost. A call that throws answers 1, like an unknown name.
  return ByName("SDCS_IsConnectionToDataLost", serverName, [] { return 1; },
                [](CTypedCatalogHelper& server) { return server.IsConnectionToDataLost() == 0 ? 1 : 0; });
}

void SDCS_SetModifiedCallback(ImageModifiedCallback callback) noexcept {
  // The callback is passed on as it is, null included. Capturing it by reference is enough because
  // the loop has ended before this function returns.
  ToEvery("SDCS_SetModifiedCallback", [&](CTypedCatalogHelper& server) { server.SetModifiedCallback(callback); });
}

void SDCS_SetDeletedCallback(ImageDeletedCallback callback) noexcept {
  ToEvery("SDCS_SetDeletedCallback", [&](CTypedCatalogHelper& server) { server.SetDeletedCallback(callback); });
}

void SDCS_SetAddedCallback(ImageAddedCallback callback) noexcept {
  ToEvery("SDCS_SetAddedCallback", [&](CTypedCatalogHelper& server) { server.SetAddedCallback(callback); });
}
