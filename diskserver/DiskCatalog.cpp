/*
 * Runs a disk catalog's background thread, which first makes the queued thumbnails and then
 * watches the folder. The watch loop looks either at all files or at the ones the watcher named,
 * and each look ends at the first change, which Notify reports before the next look. lastKey_ and
 * lastPath_ hold the picture or file that the change is about. Suspend stops and joins the thread.
 * It reaches the thread's pool and watcher through pointers guarded by mutex_, because both
 * objects live on the thread's stack.
 */
#include "diskserver/DiskCatalog.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "diskserver/DiskCatalogServer.h"
#include "diskserver/FileStamps.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/image/Image.h"
#include "fileformats/worker/PreviewWorker.h"
#include "platform/DirectoryWatcher.h"
#include "platform/File.h"
#include "platform/FolderListing.h"

namespace {

// Both settings are shared by all disk catalogs and are atomic because the background threads read
// them. A running thread keeps the value it read when its pass or watch began.
std::atomic<int64_t> pollIntervalMs{1000};
std::atomic<ThumbnailDecodePool::Decoder> thumbnailDecoder{&PreviewWorker::MakeThumbnail};

}  // namespace

DiskCatalog::DiskCatalog(CatalogHandle handle, std::string location, CatalogServer* server)
    : Catalog(handle, std::move(location), server) {}

// The thread uses this object's members, so it has to be joined before they are destroyed.
DiskCatalog::~DiskCatalog() { Suspend(); }

void DiskCatalog::SetPollInterval(std::chrono::milliseconds interval) { pollIntervalMs.store(interval.count()); }

void DiskCatalog::SetThumbnailDecoder(ThumbnailDecodePool::Decoder decoder) { thumbnailDecoder.store(decoder); }

void DiskCatalog::Suspend() {
  // The flag is set before the pointers are looked at. A thread that registers its pool or watcher
  // after that finds the flag on its next test.
  SetFlag(kStop);
  {
    std::lock_guard lock(mutex_);
    if (watcher_)
      watcher_->Stop();
    if (pool_)
      pool_->Cancel();
  }
  Wake();
  // Joined without the lock, since the thread needs mutex_ to clear its pointers before it ends.
  if (thread_.joinable())
    thread_.join();
}

void DiskCatalog::Resume() {
  if (!HasFlag(kStop))
    return;
  ClearFlag(kStop);
  // A stopped pass leaves kThumbnailWork set while pictures were still queued, so it starts over
  // with a new queue. kWatcherRunning outlives Suspend and tells that the catalog was being
  // watched.
  if (HasFlag(kThumbnailWork))
    StartThumbnailThread();
  else if (HasFlag(kWatcherRunning))
    StartThread(false);
}

void DiskCatalog::StartThumbnailThread() {
  // The old thread must be gone before the queue is rebuilt. Suspend leaves kStop set, so it is
  // cleared again or the new thread would end at once.
  Suspend();
  ClearFlag(kStop);
  QueueMissingThumbnails();
  // Set before the thread starts, because the thread itself clears these flags.
  SetFlag(kThumbnailWork | kThumbnailRunning);
  StartThread(true);
}

void DiskCatalog::StartThread(bool thumbnails) {
  // A thread that has run to its end still counts as joinable, and assigning over a joinable
  // std::thread ends the program.
  if (thread_.joinable())
    thread_.join();
  thread_ = std::thread(&DiskCatalog::Run, this, thumbnails);
}

void DiskCatalog::Run(bool thumbnails) {
  if (thumbnails) {
    MakeThumbnails();
    ClearFlag(kThumbnailRunning);
  }
  if (!Stopping())
    WatchLoop();
}

void DiskCatalog::MakeThumbnails() {
  ThumbnailDecodePool pool(ThumbnailDecodePool::ThreadsForPass(), thumbnailDecoder.load());
  {
    std::lock_guard lock(mutex_);
    pool_ = &pool;
  }
  // A stop that came before the pool was known cancels it here.
  if (Stopping())
    pool.Cancel();
  std::deque<ImageKey> inHand;  // in the queue's order
  while (!Stopping()) {
    HandOverQueued(pool, inHand);
    ThumbnailDecodePool::Job job;
    if (inHand.empty() || !pool.TakeOldest(job))
      break;
    // Keeps inHand in step with the pool: an accepted Submit adds a key at the back, and a job
    // taken removes one from the front.
    inHand.pop_front();
    PublishThumbnail(job.key, std::move(job.thumbnail));
  }
  {
    // Must happen before `pool` goes out of scope, or Suspend could cancel a pool that no longer
    // exists.
    std::lock_guard lock(mutex_);
    pool_ = nullptr;
  }
  // Tested before the queue is cleared below. The other way round, a stopped pass would look
  // finished and Resume would not take it up again.
  if (FirstQueued() == kNoImageKey)
    ClearFlag(kThumbnailWork);
  if (Stopping())
    ClearQueue();  // StartThumbnailThread rebuilds it
}

void DiskCatalog::HandOverQueued(ThumbnailDecodePool& pool, std::deque<ImageKey>& inHand) {
  // Two pictures a thread: one that finished early goes on while the oldest
  // is still decoding.
  while (inHand.size() < 2 * pool.Size()) {
    // Handing a picture over does not take it off the queue here, so the search has to pass over
    // the keys in hand or the same picture would be submitted twice.
    const ImageKey key = FirstQueuedExcept(inHand);
    if (key == kNoImageKey)
      return;
    std::string path;
    FileStamp stamp;
    if (!ImageFile(key, path, stamp) || !pool.Submit(key, std::move(path))) {
      // A picture that cannot be handed over leaves the queue, otherwise the search would find the
      // same key again without end.
      Dequeue(key);
      continue;
    }
    inHand.push_back(key);
  }
}

void DiskCatalog::MakeMissingThumbnails() {
  // A catalog whose thread ran watches again afterwards.
  const bool background = HasFlag(kThumbnailRunning | kThumbnailWork | kWatcherRunning);
  // The flags are read before this call because Run clears kThumbnailRunning on its way out.
  Suspend();
  ClearFlag(kStop);
  for (const ImageRecord& record : ImageRecords()) {
    // The cast gives null for documents of other kinds, which are skipped. MakeThumbnail gets the
    // first try, and the decoding below is for pictures it did not handle.
    auto* picture = dynamic_cast<SDXImageDocFile*>(ImageDocFile(record.key));
    if (!picture || MakeThumbnail(record.key, false))
      continue;
    if (!picture->GetThumbnail())  // one the object has stays: the host may hold it
      picture->SetThumbnail(PreviewWorker::MakeThumbnail(*picture, nullptr).release());
    KeepFileThumbnail(record.key);
  }
  // The pictures have been dealt with on the caller's thread, so nothing is left for a background
  // pass and the restarted thread only watches.
  ClearFlag(kThumbnailWork);
  ClearQueue();
  if (background)
    StartThread(false);
}

void DiskCatalog::WatchLoop() {
  // Lowers this thread alone, so that watching uses processor time nobody else wants. The
  // thumbnail pass on the same thread is over by now and was not slowed.
  const sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
  // Leftovers of an earlier run are dropped, as the full look that comes first covers those files
  // anyway.
  lastKey_ = kNoImageKey;
  lastPath_.clear();
  named_.clear();
  awaitingClose_.clear();
  const std::chrono::milliseconds interval(pollIntervalMs.load());
  platform::DirectoryWatcher watcher;
  platform::WatchOptions options;
  options.subfolders = watchSubfolders_;
  options.pollInterval = interval;
  // Without a location, or when the watcher cannot open it, the loop falls back to a full look
  // after each interval.
  const bool watching = !Location().empty() && watcher.Open(Location(), options);
  const bool events = watching && !watcher.Polling();
  if (watching) {
    std::lock_guard lock(mutex_);
    watcher_ = &watcher;
  }
  SetFlag(kWatcherRunning);  // from here on no change goes unseen
  // The first look takes in what changed while no one watched.
  bool all = true;
  std::vector<platform::FolderChange> changes;
  while (!Stopping()) {
    const int change = all ? CheckAllFiles() : CheckNamedFiles();
    if (change != kChangeNone) {
      Notify(change);
      continue;  // one change per look; look again at once
    }
    // A file seen changing on a full look is looked at again after a while.
    const bool settling = !unsettled_.empty();
    if (!watching) {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, interval, [this] { return Stopping(); });
      continue;
    }
    changes.clear();
    // With unsettled files the wait ends after one interval, so that their stamps can be compared
    // again. Otherwise the thread sleeps until something happens or Suspend stops the watcher.
    if (!watcher.Wait(changes, settling ? interval : platform::DirectoryWatcher::kForever))
      break;
    // A full look is needed when the watcher only polls, when the wait ran out with files still
    // settling, or when the changes cannot be followed by name. NoteChanges runs last because it
    // fills named_.
    all = !events || (changes.empty() && settling) || !NoteChanges(changes);
  }
  // The pointer is cleared while the watcher still exists, so Suspend never stops a destroyed one.
  std::lock_guard lock(mutex_);
  watcher_ = nullptr;
}

int DiskCatalog::CheckAllFiles() {
  // A full look covers the named files too. It checks known files first, so that vanished ones
  // have lowered the known count before CheckNewFiles compares against it.
  named_.clear();
  int change = CheckChangedFiles();
  if (change == kChangeNone && !Stopping() && !Location().empty())
    change = RetryPendingFiles();
  if (change == kChangeNone && !Stopping() && !Location().empty())
    change = CheckNewFiles();
  if (change == kChangeNone)
    ForgetVanished();
  return change;
}

// Queues the files the changes name and returns false when a full look has to replace them. Names
// queued before that are harmless, since CheckAllFiles drops them.
bool DiskCatalog::NoteChanges(const std::vector<platform::FolderChange>& changes) {
  for (const platform::FolderChange& change : changes) {
    if (change.kind == platform::ChangeKind::Rescan)
      return false;
    if (change.isFolder) {
      if (change.kind != platform::ChangeKind::Created)
        return false;  // its pictures moved or went with it
      continue;        // its files are named one by one
    }
    // A rename is queued as two names, the old one first. If the new path is admitted, the old
    // picture goes without a report and the file is reported once, as added.
    if (change.kind == platform::ChangeKind::Renamed)
      named_.push_back({change.oldPath, false, Admits(change.path)});
    // A file made and not yet closed waits for its close; other changes to
    // its attributes meanwhile do not make it whole.
    if (change.kind == platform::ChangeKind::Created && !change.complete) {
      awaitingClose_.insert(change.path);
      continue;
    }
    if (!change.complete && change.kind == platform::ChangeKind::Modified && awaitingClose_.contains(change.path))
      continue;
    awaitingClose_.erase(change.path);
    named_.push_back({change.path, change.complete || change.kind != platform::ChangeKind::Created});
  }
  return true;
}

int DiskCatalog::CheckNamedFiles() {
  while (!named_.empty() && !Stopping()) {
    const NamedFile named = std::move(named_.front());
    // Taken off the queue before the check. After a reported change the next look goes on with the
    // names that remain.
    named_.pop_front();
    if (const int change = CheckNamedFile(named); change != kChangeNone)
      return change;
  }
  return kChangeNone;
}

// Handles three cases: the file is gone, it belongs to a known picture, or it may be a new
// picture. Unlike a full look it opens the file without waiting for two equal stamps, since the
// watcher has said that it changed.
int DiskCatalog::CheckNamedFile(const NamedFile& named) {
  const std::string& path = named.path;
  const bool inTopFolder = platform::ParentFolder(path) == Location();
  const ImageKey key = FindImageByPath(path);
  FileStamp now;
  if (!diskserver::GetFileStamp(path, now)) {
    unsettled_.erase(path);
    unreadable_.erase(path);
    awaitingClose_.erase(path);
    if (key == kNoImageKey) {
      // A pending file was counted when it became pending, so its disappearance lowers the count
      // although no picture is removed.
      if (IsPending(path)) {
        RemovePending(path);
        if (inTopFolder)
          SetKnownFileCount(KnownFileCount() - 1);
      }
      return kChangeNone;
    }
    RemoveImage(key);
    if (inTopFolder)
      SetKnownFileCount(KnownFileCount() - 1);
    if (named.replaced)
      return kChangeNone;  // the file under its new name is reported, as added
    lastKey_ = key;
    return kChangeDeleted;
  }
  unsettled_.erase(path);
  if (key != kNoImageKey) {
    std::string itemPath;
    FileStamp itemStamp;
    // An equal stamp means the catalog already has this state of the file, for instance when
    // several events name one change.
    if (!ImageFile(key, itemPath, itemStamp) || itemStamp == now)
      return kChangeNone;
    std::unique_ptr<SDXDocumentFile> fresh = OpenReadable(path, now);
    if (!fresh)
      return kChangeNone;  // tried again when it changes
    lastKey_ = key;
    return RefreshImage(key, std::move(fresh), path, now) ? kChangeModified : kChangeNone;
  }
  const bool pending = IsPending(path);
  // A pending file may lie in a subfolder, which Admits would turn down, so pending files pass
  // without that test.
  if (!pending && !Admits(path))
    return kChangeNone;
  std::unique_ptr<SDXDocumentFile> fresh = OpenReadable(path, now);
  if (!fresh || AddImage(std::move(fresh), path, now) == kNoImageKey)
    return kChangeNone;
  if (pending)
    RemovePending(path);  // counted already when it became pending
  else
    SetKnownFileCount(KnownFileCount() + 1);
  lastPath_ = path;
  return kChangeAdded;
}

// Accepts visible names directly in the catalog's folder: for "/pics", "/pics/a.jpg" passes and
// "/pics/sub/a.jpg" does not.
bool DiskCatalog::Admits(const std::string& path) const {
  const size_t slash = path.rfind('/');
  return slash != std::string::npos && !diskserver::IsHiddenName(path.substr(slash + 1)) &&
         platform::ParentFolder(path) == Location();
}

int DiskCatalog::CheckChangedFiles() {
  for (const ImageRecord& record : ImageRecords()) {
    if (Stopping())
      return kChangeNone;
    FileStamp now;
    if (!diskserver::GetFileStamp(record.path, now)) {
      lastKey_ = record.key;
      unsettled_.erase(record.path);
      RemoveImage(record.key);
      // In the top folder a vanished file whose place another took (the
      // count did not fall) is not reported: the new file is, as added.
      if (Location().empty() || platform::ParentFolder(record.path) != Location())
        return kChangeDeleted;
      // If 10 files were known and one was replaced by another, 10 are still there. That is not
      // below 10, so the count drops to 9 without a report and CheckNewFiles can then see one file
      // too many.
      if (CountLocationFiles() < KnownFileCount()) {
        SetKnownFileCount(KnownFileCount() - 1);
        return kChangeDeleted;
      }
      SetKnownFileCount(KnownFileCount() - 1);
      continue;
    }
    if (now == record.stamp)
      continue;
    std::unique_ptr<SDXDocumentFile> fresh = OpenSettled(record.path, now);
    if (!fresh)
      continue;  // still changing, or not readable yet: tried again when it changes
    // Opening a file can take a while, so a stop is looked for again before the picture is
    // changed.
    if (Stopping())
      return kChangeNone;
    lastKey_ = record.key;
    if (RefreshImage(record.key, std::move(fresh), record.path, now))
      return kChangeModified;
  }
  return kChangeNone;
}

int DiskCatalog::RetryPendingFiles() {
  for (const PendingFile& pending : PendingFiles()) {
    if (Stopping())
      return kChangeNone;
    FileStamp now;
    if (!diskserver::GetFileStamp(pending.path, now)) {
      // Gone before it ever read: it no longer counts among the folder's files.
      RemovePending(pending.path);
      if (platform::ParentFolder(pending.path) == Location())
        SetKnownFileCount(KnownFileCount() - 1);
      continue;
    }
    // The file is as it was when it could not be read, so another try would bring nothing new.
    if (now == pending.stamp)
      continue;
    std::unique_ptr<SDXDocumentFile> fresh = OpenSettled(pending.path, now);
    if (!fresh || Stopping())
      continue;
    if (AddImage(std::move(fresh), pending.path, now) == kNoImageKey)
      return kChangeNone;
    RemovePending(pending.path);
    lastPath_ = pending.path;
    return kChangeAdded;  // the file was counted already when it became pending
  }
  return kChangeNone;
}

int DiskCatalog::CheckNewFiles() {
  std::vector<platform::FolderEntry> entries;
  // A folder that cannot be listed counts as no change, not as an empty folder.
  if (!platform::ListFolder(Location(), entries))
    return kChangeNone;
  const auto visible = std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !diskserver::IsHiddenName(e.name); });
  // Comparing counts is the cheap test that avoids sorting and looking up the entries when nothing
  // was added.
  if (Stopping() || visible <= KnownFileCount())
    return kChangeNone;
  // New files are added one per look, and sorting makes that happen in name order.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const auto& entry : entries) {
    if (Stopping())
      return kChangeNone;
    if (diskserver::IsHiddenName(entry.name) || entry.kind != platform::EntryKind::File)
      continue;
    // In the root folder the plain join would give "//a.jpg", which would not match the path
    // "/a.jpg".
    const std::string path = Location() == "/" ? "/" + entry.name : Location() + "/" + entry.name;
    if (FindImageByPath(path) != kNoImageKey || IsPending(path))
      continue;
    std::unique_ptr<SDXDocumentFile> fresh = OpenSettled(path, diskserver::StampOf(entry));
    if (!fresh)
      continue;  // still changing, or not readable yet: tried again when it changes
    // Uses the stamp from the listing, the same one that was tested for settling. A later write
    // then shows up as a changed stamp.
    if (AddImage(std::move(fresh), path, diskserver::StampOf(entry)) == kNoImageKey)
      return kChangeNone;
    lastPath_ = path;
    SetKnownFileCount(KnownFileCount() + 1);
    return kChangeAdded;
  }
  return kChangeNone;
}

int32_t DiskCatalog::CountLocationFiles() const {
  std::vector<platform::FolderEntry> entries;
  platform::ListFolder(Location(), entries);
  return static_cast<int32_t>(std::count_if(entries.begin(), entries.end(), [](const auto& e) {
    return !diskserver::IsHiddenName(e.name) && e.kind != platform::EntryKind::Folder;
  }));
}

std::unique_ptr<SDXDocumentFile> DiskCatalog::OpenSettled(const std::string& path, const FileStamp& stamp) {
  // An unreadable file's stamp is not recorded as seen: nothing waits on it.
  if (TriedUnreadable(path, stamp) || !Settled(path, stamp))
    return nullptr;
  return OpenReadable(path, stamp);
}

bool DiskCatalog::TriedUnreadable(const std::string& path, const FileStamp& stamp) const {
  const auto tried = unreadable_.find(path);
  return tried != unreadable_.end() && tried->second == stamp;
}

std::unique_ptr<SDXDocumentFile> DiskCatalog::OpenReadable(const std::string& path, const FileStamp& stamp) {
  if (TriedUnreadable(path, stamp))
    return nullptr;
  std::unique_ptr<SDXDocumentFile> file = OpenPictureFile(path);
  if (file)
    unreadable_.erase(path);
  else
    unreadable_[path] = stamp;
  return file;
}

// Drops the notes on files that are gone. An entry left in unsettled_ would keep the watch loop
// waking after each interval for a file that can no longer settle.
void DiskCatalog::ForgetVanished() {
  for (auto* seen : {&unsettled_, &unreadable_})
    std::erase_if(*seen, [](const auto& entry) {
      FileStamp stamp;
      return !diskserver::GetFileStamp(entry.first, stamp);
    });
}

// True when the stamp equals the one noted at the previous look. Stamps A, B, B in a row give
// false, false, true, and the entry is then removed, so a later change has to settle afresh.
bool DiskCatalog::Settled(const std::string& path, const FileStamp& stamp) {
  const auto seen = unsettled_.find(path);
  if (seen != unsettled_.end() && seen->second == stamp) {
    unsettled_.erase(seen);
    return true;
  }
  unsettled_[path] = stamp;
  return false;
}
