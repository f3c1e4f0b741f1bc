/*
 * Connects catalogs to the plug-ins that made them. CreateCatalog lets the chooser pick a server,
 * and CreateOn records the handle once the plug-in accepts it. Later calls look the handle up in
 * catalogs_, whose records borrow pointers from servers_.
 */
#include "catalogmanager/CatalogManagerApp.h"

#include "catalogmanager/CatalogServerRegistry.h"
#include "imagecore/base/TextString.h"

CatalogManagerApp::CatalogManagerApp(std::vector<std::unique_ptr<CTypedCatalogHelper>> servers)
    : servers_(std::move(servers)) {}

CatalogManagerApp::~CatalogManagerApp() {
  // The destructor body runs before the members are destroyed, so the borrowed server pointers
  // still hold here.
  for (const CatalogRecord& record : catalogs_.Records())
    if (!record.done)
      record.server->DoneWithCatalog(record.handle);
}

CTypedCatalogHelper* CatalogManagerApp::FindServer(const TextString* name) const {
  if (!name || name->HasError() || name->IsEmpty())
    return nullptr;
  for (const auto& server : servers_) {
    // Fresh for each server, so one that leaves the text untouched cannot match on its
    // predecessor's name.
    TextString identification;
    server->ServerIdentificationString(&identification);
    if (!identification.HasError() && !identification.IsEmpty() && identification.Compare(*name, true) == 0)
      return server.get();
  }
  return nullptr;
}

CatalogHandle CatalogManagerApp::CreateCatalog(int32_t flags, const ServerChooser& choose) {
  if (servers_.empty())
    return kNoCatalog;
  std::vector<CTypedCatalogHelper*> offered;
  for (const auto& server : servers_)
    offered.push_back(server.get());
  const int chosen = choose(offered);
  if (chosen < 0 || static_cast<size_t>(chosen) >= offered.size())
    return kNoCatalog;
  return CreateOn(offered[chosen], [flags](CTypedCatalogHelper& server, CatalogHandle handle) {
    return server.CreateCatalog(flags, handle);
  });
}

CTypedCatalogHelper* CatalogManagerApp::ServerOf(CatalogHandle handle) const {
  const CatalogRecord* record = catalogs_.Find(handle);
  return record ? record->server : nullptr;
}

CTypedCatalogHelper* CatalogManagerApp::ServerOfKey(ImageKey key) const {
  return ServerOf(CatalogOfKey(key));
}

void CatalogManagerApp::DoneWithCatalog(CatalogHandle handle) {
  if (CTypedCatalogHelper* server = ServerOf(handle)) {
    // The plug-in is told first; only then may the handle be offered to another catalog.
    server->DoneWithCatalog(handle);
    catalogs_.MarkDone(handle);
  }
}

CatalogManagerApp& TheCatalogManager() {
  // Built on the first call and destroyed at normal program exit, when the destructor closes the
  // catalogs still open.
  static CatalogManagerApp manager(LoadCatalogServers());
  return manager;
}
