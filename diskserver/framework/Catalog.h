#pragma once
// One catalog of a catalog server: its pictures as items, the keys the host
// reads, the queue of pictures waiting for a thumbnail, the files no
// image-file class could read yet, and the state word its threads share.
//
// Threads: the host's interface thread calls every public operation unless
// noted; the derived catalog's own threads change the items under the one
// mutex and wake each other through the one condition variable. Objects the
// host may hold (image-file objects with their thumbnails, the key array it
// was given) are freed only on the host's thread: what a thread replaces or
// removes waits in the retired list until the next host call (HostTurn).
// Callbacks are called with no lock held.

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diskserver/framework/CatalogImage.h"
#include "diskserver/framework/CatalogServerApi.h"

class CatalogServer;
class Image;
class SDXDocumentFile;

inline constexpr ImageKey kNoImageKey = 0xFFFFFFFF;

// Kinds of change a watcher reports.
enum PendingChangeKind : int { kChangeNone = 0, kChangeModified = 1, kChangeDeleted = 2, kChangeAdded = 3 };

class Catalog {
 public:
  // Bits of the state word.
  enum Flag : uint16_t {
    kStop = 1,              // threads end their loops
    kThumbnailWork = 2,     // a thumbnail pass has work left
    kWatcherRunning = 4,    // or, after Suspend, to be restarted by Resume
    kJobDone = 8,           // the current thumbnail job ended
    kThumbnailRunning = 16, // the thumbnail pass runs
  };

  Catalog(CatalogHandle handle, std::string location, CatalogServer* server);
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;
  // Derived catalogs stop their threads first.
  virtual ~Catalog();

  // Adds a picture; its key, or kNoImageKey (nothing added) when every serial
  // number is in use or memory is short.
  virtual ImageKey AddImage(std::unique_ptr<SDXDocumentFile> file, std::string path, FileStamp stamp);
  // Removes the picture; its object waits for the host's next call. False
  // when the key is unknown.
  virtual bool RemoveImage(ImageKey key);
  // Stops the catalog's threads and waits for them.
  virtual void Suspend();
  // Restarts what Suspend stopped.
  virtual void Resume();
  // Tells the server's callbacks of the last change (no lock held). The
  // checks that found the change keep the known file count.
  virtual void Notify(int kind);
  // Starts making the missing thumbnails in the background.
  virtual void StartThumbnailThread();
  // Makes every missing thumbnail on the calling thread.
  virtual void MakeMissingThumbnails();

  CatalogHandle Handle() const { return handle_; }
  const std::string& Location() const { return location_; }
  int32_t ImageCount() const;
  // A copy of the keys that stays valid until the host's next call; padded
  // with kNoImageKey up to the largest count answered before, so a host that
  // asked the count first never reads past the end.
  ImageKey* HostImageKeys();
  // Host-thread: the item's image-file object (valid until the host's next
  // call after the picture changed), null when unknown.
  SDXDocumentFile* ImageDocFile(ImageKey key) const;
  // Host-thread: the cached thumbnail; with `make`, a missing one is made
  // now with the threads stopped. Null when the key is unknown.
  Image* MakeThumbnail(ImageKey key, bool make);
  // Host-thread: gives the picture a new image-file object, read from the
  // file at `path` (a path other than the picture's moves it there).
  void ReplaceReader(ImageKey key, std::unique_ptr<SDXDocumentFile> file, std::string path, FileStamp stamp);
  // The item's path and stamp; false when the key is unknown.
  bool ImageFile(ImageKey key, std::string& path, FileStamp& stamp) const;
  // The key of a picture with the path (compared exactly; any one of them
  // when a list named the file twice), or kNoImageKey.
  ImageKey FindImageByPath(const std::string& path) const;
  // A path already pending takes the new stamp.
  void AddPending(std::string path, FileStamp stamp);
  bool IsPending(const std::string& path) const;
  int32_t PendingCount() const;
  // Host-thread: frees what threads replaced or removed since the last call
  // and hands thumbnails the threads made to their image-file objects.
  void HostTurn();

  int32_t KnownFileCount() const { return knownFileCount_.load(); }
  void SetKnownFileCount(int32_t count) { knownFileCount_.store(count); }
  uint16_t Flags() const { return flags_.load(); }

 protected:
  bool HasFlag(uint16_t bits) const { return (flags_.load() & bits) != 0; }
  void SetFlag(uint16_t bits) { flags_.fetch_or(bits); }
  void ClearFlag(uint16_t bits) { flags_.fetch_and(static_cast<uint16_t>(~bits)); }
  // Wakes every thread waiting on the catalog.
  void Wake();

  // A thumbnail made on another thread for the picture: kept until the host's
  // next call installs it. Dropped when the picture is gone.
  void PublishThumbnail(ImageKey key, std::unique_ptr<Image> thumbnail);
  // The picture got a thumbnail (or none can be made): off the queue.
  void Dequeue(ImageKey key);
  // The picture's object now carries its thumbnail: the item keeps it, and
  // the picture leaves the queue.
  void KeepFileThumbnail(ImageKey key);
  // Gives the picture a new image-file object read from the file at `path`
  // (its own, changed, or another it moves to); the old object and a
  // thumbnail made from it wait for the host's next call. False when the key
  // is unknown or memory is short.
  bool RefreshImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file, std::string path, FileStamp stamp);
  // The items' keys, paths and stamps at this moment.
  struct ImageRecord {
    ImageKey key;
    std::string path;
    FileStamp stamp;
  };
  std::vector<ImageRecord> ImageRecords() const;
  std::vector<PendingFile> PendingFiles() const;
  void RemovePending(const std::string& path);
  // Queues every picture without a thumbnail; false when none.
  bool QueueMissingThumbnails();
  // The first queued key, or kNoImageKey.
  ImageKey FirstQueued() const;
  // The first queued key not among `skipped`, or kNoImageKey.
  ImageKey FirstQueuedExcept(const std::deque<ImageKey>& skipped) const;
  void ClearQueue();

  CatalogServer* Server() const { return server_; }

  // The item AddImage keeps for a new picture; derived catalogs keep more.
  virtual std::unique_ptr<CatalogImage> MakeItem(ImageKey key, std::unique_ptr<SDXDocumentFile> file,
                                                 std::string path, FileStamp stamp);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_.
  std::vector<std::unique_ptr<CatalogImage>> items_;

  CatalogImage* FindImageLocked(ImageKey key) const;

  // The watcher's last change, read by Notify; watcher thread only.
  ImageKey lastKey_ = kNoImageKey;
  std::string lastPath_;

 private:
  bool NextSerial(uint16_t& serial);
  // Drops the item's entry from the path index.
  void UnindexLocked(const CatalogImage& item);

  CatalogHandle handle_;
  std::string location_;
  CatalogServer* server_;
  std::atomic<uint16_t> flags_{0};
  std::atomic<int32_t> knownFileCount_{-1};

  // Under mutex_.
  std::vector<ImageKey> keys_;
  // The items' paths (those with one), kept in step with every add, removal
  // and move, so the watcher's passes look a name up at once.
  std::unordered_multimap<std::string, ImageKey> keysByPath_;
  // The items by key, so the host's calls for one key cost the same in a
  // folder of any size.
  std::unordered_map<ImageKey, CatalogImage*> itemsByKey_;
  std::map<std::string, FileStamp> pending_;  // by path
  std::deque<ImageKey> queue_;
  std::bitset<65536> usedSerials_;
  uint32_t serial_ = 0;
  std::vector<std::unique_ptr<SDXDocumentFile>> retired_;
  std::vector<std::pair<ImageKey, std::unique_ptr<Image>>> published_;

  // Host thread only.
  std::vector<ImageKey> hostKeys_;
  size_t hostKeysAnswered_ = 0;
};
