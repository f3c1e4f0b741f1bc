#pragma once
// The catalog of the disk server. One background thread per catalog makes
// the missing thumbnails (decoded side by side by a pool of a few threads
// kept for the pass, handed over in the queue's order) and then watches the
// folder, reporting added, rewritten and vanished files through
// the server's callbacks. The interface thread starts, suspends, resumes and
// joins it; nothing spins: waits sleep on the catalog's condition variable.
//
// The watcher sleeps on the platform's directory watcher and acts on the
// files it names: a file counts as whole once closed after writing or moved
// in, so a file still being written is never shown half-written. Where no
// event can come (a catalog made from a list, a file system that reports
// nothing, files that changed before the watch began), every file is looked
// at each poll interval, and a changed one is acted on once its stamp
// (nanosecond time and size) held still over one interval.

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "diskserver/ThumbnailDecodePool.h"
#include "diskserver/framework/Catalog.h"

namespace platform {
class DirectoryWatcher;
struct FolderChange;
}

class DiskCatalog : public Catalog {
 public:
  DiskCatalog(CatalogHandle handle, std::string location, CatalogServer* server);
  // Stops and joins the thread.
  ~DiskCatalog() override;

  // Sets the stop bit, cancels a running decode and joins the thread; at
  // once when nothing runs. The watcher bit stays so Resume restarts it.
  void Suspend() override;
  // After a Suspend: restarts the thumbnail pass when work was left, else
  // the watcher when it ran.
  void Resume() override;
  // (Re)starts the thread with a thumbnail pass over every picture without
  // a thumbnail; the watcher follows it.
  void StartThumbnailThread() override;
  // Decodes every missing thumbnail on the calling thread.
  void MakeMissingThumbnails() override;

  // The watcher also watches the subfolders (a catalog scanned with them).
  void SetWatchSubfolders(bool subfolders) { watchSubfolders_ = subfolders; }

  // How long the watcher waits before it looks again at a file still being
  // written, and between passes where the folder reports no changes.
  static void SetPollInterval(std::chrono::milliseconds interval);
  // What the pass's decoders make a thumbnail with (tests put in one that
  // waits on their latches); by default the preview worker's.
  static void SetThumbnailDecoder(ThumbnailDecodePool::Decoder decoder);

 private:
  void StartThread(bool thumbnails);
  void Run(bool thumbnails);
  void MakeThumbnails();
  // Keeps the decoders of the pool busy with the next queued pictures.
  void HandOverQueued(ThumbnailDecodePool& pool, std::deque<ImageKey>& inHand);
  // A file the watcher named, to look at.
  struct NamedFile {
    std::string path;
    bool complete = false;  // closed after writing, or moved in
    bool replaced = false;  // gone under another name that the catalog takes
  };

  void WatchLoop();
  // Every file looked at: changed, pending and new ones; one change at most.
  int CheckAllFiles();
  // Queues the files the changes name; false when they cannot say what
  // changed (lost events, a folder moved or gone): then every file is looked at.
  bool NoteChanges(const std::vector<platform::FolderChange>& changes);
  // The queued files looked at until one gives a change.
  int CheckNamedFiles();
  int CheckNamedFile(const NamedFile& named);
  // Whether a new file at the path joins the catalog (a visible file of the
  // top folder).
  bool Admits(const std::string& path) const;
  int CheckChangedFiles();
  int RetryPendingFiles();
  int CheckNewFiles();
  // Files (not folders) of the location whose names do not begin with ".".
  int32_t CountLocationFiles() const;
  // True when the file showed this stamp on the pass before too.
  bool Settled(const std::string& path, const FileStamp& stamp);
  // The picture object of a file whose stamp held still since the pass
  // before; null while it changes, and for contents that did not read until
  // they change again (so an unreadable file is not probed on every pass).
  std::unique_ptr<SDXDocumentFile> OpenSettled(const std::string& path, const FileStamp& stamp);
  // The picture object of the file; null for contents that did not read
  // before (until they change).
  std::unique_ptr<SDXDocumentFile> OpenReadable(const std::string& path, const FileStamp& stamp);
  // True when these contents of the file did not read before.
  bool TriedUnreadable(const std::string& path, const FileStamp& stamp) const;
  // Drops what the two maps keep about files that are gone.
  void ForgetVanished();
  bool Stopping() const { return HasFlag(kStop); }

  bool watchSubfolders_ = false;
  platform::DirectoryWatcher* watcher_ = nullptr;  // under mutex_, while the loop watches
  ThumbnailDecodePool* pool_ = nullptr;            // under mutex_, while a pass decodes
  std::thread thread_;
  // The watcher's: stamps seen once, and settled stamps that did not read.
  std::map<std::string, FileStamp> unsettled_;
  std::map<std::string, FileStamp> unreadable_;
  // The watcher's: files named and not yet looked at, and files made and not
  // yet closed.
  std::deque<NamedFile> named_;
  std::set<std::string> awaitingClose_;
};
