#pragma once
// The catalogs the manager has handed out: each handle with the plug-in that
// made it. Handles count up from 0. A key carries only the low 16 bits of its
// catalog's handle, so handles stay within 0..kLastHandle: past it, the
// lowest handle whose catalog is done is offered again, and when every
// handle belongs to a live catalog none is offered. No two live catalogs
// share a handle, so every key routes to one plug-in.

#include <cstdint>
#include <set>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

class CTypedCatalogHelper;

struct CatalogRecord {
  CatalogHandle handle = kNoCatalog;
  CTypedCatalogHelper* server = nullptr;  // borrowed from the server list
  bool done = false;                      // the host is done with the catalog
};

class CatalogList {
 public:
  static constexpr CatalogHandle kLastHandle = 0xFFFF;

  // The handle the next create call offers; kNoCatalog when none is free.
  CatalogHandle NextHandle() const;

  // Records that `server` made a catalog under NextHandle() and answers that
  // handle (kNoCatalog, recording nothing, when none is free).
  CatalogHandle Commit(CTypedCatalogHelper* server);

  // The record of `handle`, live or done; null when it was never handed out.
  const CatalogRecord* Find(CatalogHandle handle) const;

  // Marks the catalog done; its record stays and still routes to its plug-in
  // until the handle is given again.
  void MarkDone(CatalogHandle handle);

  // Every record, in the order of their handles.
  const std::vector<CatalogRecord>& Records() const { return records_; }

 private:
  std::vector<CatalogRecord> records_;  // records_[h].handle == h
  std::set<CatalogHandle> done_;        // handles of done catalogs, offered again once the count is used up
};
