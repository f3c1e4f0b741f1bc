#include "diskserver/framework/Catalog.h"

#include <algorithm>
#include <new>

#include "diskserver/framework/CatalogServer.h"
#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/TextString.h"
#include "imagecore/image/Image.h"

namespace {

// Room for one more element, growing geometrically, so that a push_back
// after it cannot fail.
template <class Vector>
void ReserveOneMore(Vector& vector) {
  if (vector.size() == vector.capacity())
    vector.reserve(std::max<size_t>(64, vector.capacity() * 2));
}

}  // namespace

Catalog::Catalog(CatalogHandle handle, std::string location, CatalogServer* server)
    : handle_(handle), location_(std::move(location)), server_(server) {}

Catalog::~Catalog() = default;

ImageKey Catalog::AddImage(std::unique_ptr<SDXDocumentFile> file, std::string path, FileStamp stamp) {
  std::lock_guard lock(mutex_);
  uint16_t serial = 0;
  if (!NextSerial(serial))
    return kNoImageKey;
  const ImageKey key = MakeImageKey(handle_, serial);
  try {
    auto item = MakeItem(key, std::move(file), std::move(path), stamp);
    ReserveOneMore(keys_);
    ReserveOneMore(items_);
    itemsByKey_.emplace(key, item.get());
    try {
      if (!item->Path().empty())
        keysByPath_.emplace(item->Path(), key);
    } catch (const std::bad_alloc&) {
      itemsByKey_.erase(key);
      throw;
    }
    keys_.push_back(key);
    items_.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return kNoImageKey;
  }
  usedSerials_.set(serial);
  return key;
}

std::unique_ptr<CatalogImage> Catalog::MakeItem(ImageKey key, std::unique_ptr<SDXDocumentFile> file,
                                               std::string path, FileStamp stamp) {
  return std::make_unique<CatalogImage>(key, std::move(file), std::move(path), stamp);
}

bool Catalog::NextSerial(uint16_t& serial) {
  if (keys_.size() >= usedSerials_.size())
    return false;
  // After the counter wrapped, numbers still in use are passed over.
  do
    serial = static_cast<uint16_t>(serial_++);
  while (usedSerials_.test(serial));
  return true;
}

bool Catalog::RemoveImage(ImageKey key) {
  std::lock_guard lock(mutex_);
  const auto found = itemsByKey_.find(key);
  if (found == itemsByKey_.end())
    return false;
  const auto item = std::find_if(items_.begin(), items_.end(), [&](const auto& i) { return i.get() == found->second; });
  try {
    retired_.push_back((*item)->ReleaseReader());
  } catch (const std::bad_alloc&) {
    // The object cannot wait for the host: it stays with its item.
    return false;
  }
  UnindexLocked(**item);
  itemsByKey_.erase(found);
  items_.erase(item);
  keys_.erase(std::find(keys_.begin(), keys_.end(), key));
  usedSerials_.reset(key & 0xFFFF);
  queue_.erase(std::remove(queue_.begin(), queue_.end(), key), queue_.end());
  return true;
}

void Catalog::UnindexLocked(const CatalogImage& item) {
  auto [first, last] = keysByPath_.equal_range(item.Path());
  for (; first != last; ++first) {
    if (first->second == item.Key()) {
      keysByPath_.erase(first);
      return;
    }
  }
}

void Catalog::Suspend() { SetFlag(kStop); }

void Catalog::Resume() { ClearFlag(kStop); }

void Catalog::Notify(int kind) {
  switch (kind) {
    case kChangeModified:
      server_->NotifyModified(lastKey_);
      break;
    case kChangeDeleted:
      server_->NotifyDeleted(lastKey_);
      break;
    case kChangeAdded: {
      TextString path(lastPath_.c_str());
      server_->NotifyAdded(&path, handle_);
      break;
    }
    default:
      break;
  }
}

void Catalog::StartThumbnailThread() {}

void Catalog::MakeMissingThumbnails() {}

int32_t Catalog::ImageCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(keys_.size());
}

ImageKey* Catalog::HostImageKeys() {
  std::lock_guard lock(mutex_);
  hostKeysAnswered_ = std::max(hostKeysAnswered_, keys_.size());
  hostKeys_.assign(keys_.begin(), keys_.end());
  hostKeys_.resize(std::max<size_t>(hostKeysAnswered_, 1), kNoImageKey);
  return hostKeys_.data();
}

SDXDocumentFile* Catalog::ImageDocFile(ImageKey key) const {
  std::lock_guard lock(mutex_);
  const CatalogImage* item = FindImageLocked(key);
  return item ? item->File() : nullptr;
}

Image* Catalog::MakeThumbnail(ImageKey key, bool make) {
  CatalogImage* item = nullptr;
  {
    std::lock_guard lock(mutex_);
    item = FindImageLocked(key);
    if (!item || item->HasThumbnail() || !make)
      return item ? item->Thumbnail(false) : nullptr;
  }
  // With the threads stopped nothing else changes the items, so the item
  // stays while its picture is decoded outside the lock.
  Suspend();
  Image* thumbnail = item->Thumbnail(true);
  Dequeue(key);
  Resume();
  return thumbnail;
}

void Catalog::ReplaceReader(ImageKey key, std::unique_ptr<SDXDocumentFile> file, std::string path, FileStamp stamp) {
  Suspend();
  if (RefreshImage(key, std::move(file), std::move(path), stamp)) {
    std::lock_guard lock(mutex_);
    try {
      queue_.push_back(key);
      SetFlag(kThumbnailWork);
    } catch (const std::bad_alloc&) {
    }
  }
  Resume();
}

bool Catalog::RefreshImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file, std::string path, FileStamp stamp) {
  std::lock_guard lock(mutex_);
  CatalogImage* item = FindImageLocked(key);
  if (!item)
    return false;
  const bool moves = path != item->Path();
  try {
    retired_.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  try {
    if (moves && !path.empty())
      keysByPath_.emplace(path, key);
  } catch (const std::bad_alloc&) {
    retired_.pop_back();
    return false;
  }
  if (moves) {
    UnindexLocked(*item);
    item->SetPath(std::move(path));
  }
  retired_.back() = item->SetReader(std::move(file));
  item->SetStamp(stamp);
  // A thumbnail made from the old contents is not the new picture's.
  published_.erase(std::remove_if(published_.begin(), published_.end(),
                                  [&](const auto& p) { return p.first == key; }),
                   published_.end());
  return true;
}

ImageKey Catalog::FindImageByPath(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = keysByPath_.find(path);
  return found == keysByPath_.end() ? kNoImageKey : found->second;
}

std::vector<Catalog::ImageRecord> Catalog::ImageRecords() const {
  std::lock_guard lock(mutex_);
  std::vector<ImageRecord> records;
  records.reserve(items_.size());
  for (const auto& item : items_)
    records.push_back({item->Key(), item->Path(), item->Stamp()});
  return records;
}

std::vector<PendingFile> Catalog::PendingFiles() const {
  std::lock_guard lock(mutex_);
  std::vector<PendingFile> files;
  files.reserve(pending_.size());
  for (const auto& [path, stamp] : pending_)
    files.push_back({path, stamp});
  return files;
}

void Catalog::RemovePending(const std::string& path) {
  std::lock_guard lock(mutex_);
  pending_.erase(path);
}

bool Catalog::ImageFile(ImageKey key, std::string& path, FileStamp& stamp) const {
  std::lock_guard lock(mutex_);
  const CatalogImage* item = FindImageLocked(key);
  if (!item)
    return false;
  path = item->Path();
  stamp = item->Stamp();
  return true;
}

void Catalog::AddPending(std::string path, FileStamp stamp) {
  std::lock_guard lock(mutex_);
  try {
    pending_.insert_or_assign(std::move(path), stamp);
  } catch (const std::bad_alloc&) {
  }
}

bool Catalog::IsPending(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return pending_.contains(path);
}

int32_t Catalog::PendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(pending_.size());
}

void Catalog::HostTurn() {
  std::vector<std::unique_ptr<SDXDocumentFile>> retired;
  std::vector<std::pair<ImageKey, std::unique_ptr<Image>>> published;
  {
    std::lock_guard lock(mutex_);
    retired.swap(retired_);
    published.swap(published_);
    for (auto& [key, thumbnail] : published) {
      CatalogImage* item = FindImageLocked(key);
      if (!item || item->HasThumbnail() || !item->File())
        continue;
      // A thumbnail the object got meanwhile stays: the host may hold it.
      if (!item->File()->GetThumbnail())
        item->File()->SetThumbnail(thumbnail.release());
      item->TakeFileThumbnail();
    }
  }
}

void Catalog::Wake() {
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

void Catalog::PublishThumbnail(ImageKey key, std::unique_ptr<Image> thumbnail) {
  {
    std::lock_guard lock(mutex_);
    queue_.erase(std::remove(queue_.begin(), queue_.end(), key), queue_.end());
    if (thumbnail && FindImageLocked(key)) {
      try {
        published_.emplace_back(key, std::move(thumbnail));
      } catch (const std::bad_alloc&) {
      }
    }
  }
  changed_.notify_all();
}

void Catalog::Dequeue(ImageKey key) {
  std::lock_guard lock(mutex_);
  queue_.erase(std::remove(queue_.begin(), queue_.end(), key), queue_.end());
}

void Catalog::KeepFileThumbnail(ImageKey key) {
  std::lock_guard lock(mutex_);
  if (CatalogImage* item = FindImageLocked(key))
    item->TakeFileThumbnail();
  queue_.erase(std::remove(queue_.begin(), queue_.end(), key), queue_.end());
}

bool Catalog::QueueMissingThumbnails() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  for (const auto& item : items_) {
    const bool waiting = std::any_of(published_.begin(), published_.end(),
                                     [&](const auto& p) { return p.first == item->Key(); });
    if (!item->HasThumbnail() && !waiting)
      queue_.push_back(item->Key());
  }
  return !queue_.empty();
}

ImageKey Catalog::FirstQueued() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() ? kNoImageKey : queue_.front();
}

ImageKey Catalog::FirstQueuedExcept(const std::deque<ImageKey>& skipped) const {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(queue_.begin(), queue_.end(), [&](ImageKey key) {
    return std::find(skipped.begin(), skipped.end(), key) == skipped.end();
  });
  return found == queue_.end() ? kNoImageKey : *found;
}

void Catalog::ClearQueue() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

CatalogImage* Catalog::FindImageLocked(ImageKey key) const {
  const auto found = itemsByKey_.find(key);
  return found == itemsByKey_.end() ? nullptr : found->second;
}
