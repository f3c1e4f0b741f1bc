#pragma once
// The manager's one application object: the plug-ins the registry lists and
// the catalogs they made. It gives each new catalog a handle and finds the
// plug-in behind a handle, a key (by its high 16 bits) or a server name.
// Used on the program's interface thread only; it takes no locks.

#include <functional>
#include <memory>
#include <vector>

#include "catalogmanager/CTypedCatalogHelper.h"
#include "catalogmanager/CatalogList.h"

class CatalogManagerApp {
 public:
  // Lets the user pick one of `servers`: its index, or -1.
  using ServerChooser = std::function<int(const std::vector<CTypedCatalogHelper*>& servers)>;

  explicit CatalogManagerApp(std::vector<std::unique_ptr<CTypedCatalogHelper>> servers);
  // Tells each plug-in it is done with every catalog the host left open, so
  // that no catalog thread runs when the libraries are unloaded.
  ~CatalogManagerApp();
  CatalogManagerApp(const CatalogManagerApp&) = delete;
  CatalogManagerApp& operator=(const CatalogManagerApp&) = delete;

  const std::vector<std::unique_ptr<CTypedCatalogHelper>>& Servers() const { return servers_; }

  // The first server whose identification string equals `name` without
  // regard to ASCII case; null for none, for a null, unusable or empty name.
  CTypedCatalogHelper* FindServer(const TextString* name) const;

  // With no servers answers kNoCatalog and asks nobody; otherwise lets
  // `choose` pick a server and asks it for a catalog under the next handle.
  CatalogHandle CreateCatalog(int32_t flags, const ServerChooser& choose);

  // Asks `server` (null: none) to make a catalog under the next handle through
  // `create` (server, handle) -> CatalogResult; the handle is taken only when
  // the plug-in answers CatalogOk. kNoCatalog when refused or no handle is free.
  template <typename Create>
  CatalogHandle CreateOn(CTypedCatalogHelper* server, Create create) {
    const CatalogHandle handle = catalogs_.NextHandle();
    if (!server || handle == kNoCatalog || create(*server, handle) != CatalogOk)
      return kNoCatalog;
    return catalogs_.Commit(server);
  }

  // The plug-in that made the catalog, or that holds the key; null for none.
  CTypedCatalogHelper* ServerOf(CatalogHandle handle) const;
  CTypedCatalogHelper* ServerOfKey(ImageKey key) const;

  // Forwards to the catalog's plug-in and marks the catalog done.
  void DoneWithCatalog(CatalogHandle handle);

  const CatalogList& Catalogs() const { return catalogs_; }

 private:
  std::vector<std::unique_ptr<CTypedCatalogHelper>> servers_;
  CatalogList catalogs_;
};

// The one application object, made with the registry's servers on first use.
CatalogManagerApp& TheCatalogManager();
