#pragma once
// The catalog of the disk server. One background thread per catalog makes
// the missing thumbnails (decoded side by side by a pool of a few threads
// kept for the pass, handed over in the queue's order) and then watches the
// folder, reporting added, rewritten and vanished files through
// the server's callbacks. The interface thread starts, suspends, resumes and
// joins it; nothing spins: waits sleep on the catalog's condition variable.
//
// The watcher sleeps on the platform's directory watcher and checks the
// folder when it reports a change. A changed file is acted on once its stamp
// (nanosecond time and size) held still over one poll interval, so a file
// still being written is reported once, when it is complete.

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "diskserver/ThumbnailDecodePool.h"
#include "diskserver/framework/Catalog.h"

namespace platform {
class DirectoryWatcher;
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
  // Keeps every decoder of the pool busy with the next queued pictures.
  void HandOverQueued(ThumbnailDecodePool& pool, std::deque<ImageKey>& inHand);
  void WatchLoop();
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
};
