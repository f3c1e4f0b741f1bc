#pragma once
// Finds the contact sheet that shows a catalog for the manager's change
// callbacks, which come on plug-in threads. Sheets join and leave, and
// change their catalog, on the interface thread; a sheet leaves before its
// record goes, so a callback never posts to a record that is gone.

#include <mutex>
#include <vector>

#include "browser/core/ChangeNoticeRecord.h"

class TextString;

namespace browser {

class ChangeNoticeRouter {
 public:
  // The router the manager's callbacks below post to.
  static ChangeNoticeRouter& Program();

  // The record starts without a catalog. Borrowed until Leave.
  void Join(ChangeNoticeRecord* record);
  void Leave(ChangeNoticeRecord* record);
  void SetCatalog(ChangeNoticeRecord* record, CatalogHandle catalog);

  // Posts to the first joined record that shows `catalog`; false when none does.
  bool Post(CatalogHandle catalog, const ChangeNotice& notice);

 private:
  struct Entry {
    ChangeNoticeRecord* record;
    CatalogHandle catalog;
  };

  std::mutex mutex_;
  std::vector<Entry> entries_;
};

// The manager's change callbacks: to the program's router.
void ImageModifiedNotice(ImageKey key);
void ImageDeletedNotice(ImageKey key);
void ImageAddedNotice(TextString* path, CatalogHandle catalog);

}  // namespace browser
