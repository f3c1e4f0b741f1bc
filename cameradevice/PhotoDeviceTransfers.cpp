// The photo device's transfers: picture count, pictures and thumbnails as
// memory files, upload, erase and file names, with the progress callback that
// ties a link transfer to the caller's progress level.

#include <algorithm>
#include <memory>
#include <new>

#include "cameradevice/PhotoDevice.h"
#include "camlink/Snaplink32.h"
#include "imagecore/base/AppHelpers.h"
#include "imagecore/base/FileStream.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/Progress.h"
#include "platform/File.h"
#include "platform/GlobalMemory.h"
#include "platform/Ticks.h"

namespace {

constexpr int16_t kWaitCursor = 1;
constexpr uint32_t kFileNameFailurePauseMs = 1000;
constexpr int32_t kMaxPictureCount = 65535;

// The transfer under way; only the busy flag's holder transfers.
struct TransferState {
  bool cancelPending = false;
  int32_t cameraType = 0;
  int16_t cursorBefore = 0;
};
TransferState g_transfer;

bool CannotInterrupt(int32_t cameraType) { return camlink::CameraHas(cameraType, camlink::kFeatureFinishesTransfers); }

// A movable block of `bytes`, locked while it lives; empty blocks get one
// byte so that the link always sees a buffer.
class LockedBlock {
 public:
  explicit LockedBlock(int32_t bytes) : handle_(platform::GlobalAlloc(std::max<size_t>(bytes, 1))) {
    if (handle_)
      bytes_ = platform::GlobalLock(handle_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  ~LockedBlock() {
    if (handle_) {
      platform::GlobalUnlock(handle_);
      platform::GlobalFree(handle_);
    }
  }

  void* Bytes() const { return bytes_; }
  // Gives the block, unlocked, to a memory file.
  MemoryFile* Adopt() {
    platform::GlobalUnlock(handle_);
    auto* file = new (std::nothrow) MemoryFile(handle_);
    if (file)
      handle_ = nullptr;
    else
      platform::GlobalLock(handle_);
    return file;
  }

 private:
  platform::GlobalHandle handle_;
  void* bytes_ = nullptr;
};

// Receives one transfer through `read` (a Cam_get_..._file call on the
// descriptor it is given) into memory that grows as the data arrives, so the
// size the camera announced claims nothing before its data comes. The link
// ends a transfer with 16 when the camera sends more or less than it
// announced, and so does a size that changed since `announced` was read.
// The bytes go out in a block of their size.
template <typename Read>
int32_t Receive(int32_t announced, Read read, std::unique_ptr<LockedBlock>& out) {
  const int fd = platform::OpenMemoryFile("camera transfer");
  if (fd < 0)
    return kPhotoNoMemory;
  int32_t status = read(fd);
  if (status == kPhotoOk && platform::SeekFile(fd, 0, 1) != announced)
    status = kCamBadPacket;
  if (status == kPhotoOk) {
    out = std::make_unique<LockedBlock>(announced);
    if (!out->Bytes() || platform::SeekFile(fd, 0, 0) != 0 ||
        platform::ReadFile(fd, out->Bytes(), static_cast<size_t>(announced)) != announced)
      status = kPhotoNoMemory;
  }
  platform::CloseFile(fd);
  return status;
}

}  // namespace

int PhotoDevice::TransferCallback(intptr_t user, int, int percent) {
  auto* level = reinterpret_cast<ProgressScope*>(user);
  if (!level)
    return 1;
  level->SetPosition(percent);
  if (!level->IsCancelled())
    return 1;
  if (!CannotInterrupt(g_transfer.cameraType))
    return 0;
  if (!g_transfer.cancelPending) {
    g_transfer.cancelPending = true;
    g_transfer.cursorBefore = SetAppCursor(kWaitCursor);
  }
  return 1;
}

void PhotoDevice::BeginTransfer(ProgressScope* level, int32_t cameraType) {
  g_transfer = {.cancelPending = false, .cameraType = cameraType};
  Cam_setup_callback(&PhotoDevice::TransferCallback, reinterpret_cast<intptr_t>(level));
}

void PhotoDevice::EndTransfer(int32_t& status) {
  if (g_transfer.cancelPending) {
    SetAppCursor(g_transfer.cursorBefore);
    status = kPhotoCancelled;
  }
  Cam_setup_callback(nullptr, 0);
}

int32_t PhotoDevice::QueryPictureCountHeld(int32_t* count) { return ReadValue(&Cam_get_picture_count, count); }

int32_t PhotoDevice::QueryPictureCount(int32_t* count) {
  return Drive(true, [&] { return QueryPictureCountHeld(count); });
}

int32_t PhotoDevice::GetPictureCount(uint16_t* count) {
  int32_t n = 0;
  const int32_t status = QueryPictureCount(&n);
  if (status != kPhotoOk)
    return status;
  if (n < 0 || n > kMaxPictureCount)
    return kCamUnexpectedReply;
  *count = static_cast<uint16_t>(n);
  return kPhotoOk;
}

int32_t PhotoDevice::GetPictureSize(int32_t* bytes, int32_t number) {
  return Drive(true, [&]() -> int32_t {
    const int size = Cam_get_picture_size(number);
    if (size < 0)
      return Cam_error();
    *bytes = size;
    return kPhotoOk;
  });
}

int32_t PhotoDevice::GetThumbnailSize(int32_t* bytes, int32_t number) {
  return Drive(true, [&]() -> int32_t {
    const int size = Cam_get_thumbnail_size(number);
    if (size < 0)
      return Cam_error();
    *bytes = size;
    return kPhotoOk;
  });
}

int32_t PhotoDevice::ReadPicture(int fd, int32_t number, ProgressScope* level) {
  return Drive(true, [&] {
    BeginTransfer(level, GetCameraType());
    int32_t status = Cam_get_picture_file(fd, number);
    CheckResult(status);
    EndTransfer(status);
    return status;
  });
}

int32_t PhotoDevice::ReadThumbnail(int fd, int32_t number) {
  return Drive(true, [&] { return Cam_get_thumbnail_file(fd, number); });
}

int32_t PhotoDevice::DownloadPicture(MemoryFile** out, int32_t index, ProgressScope* level) {
  *out = nullptr;
  int32_t size = 0;
  if (const int32_t status = GetPictureSize(&size, index + 1))
    return status;
  std::unique_ptr<LockedBlock> block;
  if (const int32_t status = Receive(size, [&](int fd) { return ReadPicture(fd, index + 1, level); }, block))
    return status;
  *out = block->Adopt();
  return *out ? kPhotoOk : kPhotoNoMemory;
}

int32_t PhotoDevice::DownloadThumbnail(MemoryFile** out, int32_t index) {
  *out = nullptr;
  // A camera still busy after an erase says when it is ready again.
  const int32_t ready = Drive(true, [] { return Cam_ready() == 1 ? kPhotoOk : Cam_error(); });
  if (ready != kPhotoOk && ready != kPhotoBusy)
    return ready;
  int32_t size = 0;
  if (const int32_t status = GetThumbnailSize(&size, index + 1))
    return status;
  std::unique_ptr<LockedBlock> block;
  if (const int32_t status = Receive(size, [&](int fd) { return ReadThumbnail(fd, index + 1); }, block))
    return status;
  auto* file = new (std::nothrow) MemoryFile();
  if (!file || !file->Open(kOpenCreate | kOpenReadWrite)) {
    delete file;
    return kPhotoNoMemory;
  }
  const bool whole = file->Write(block->Bytes(), size) == size;
  file->Close(false);
  if (!whole) {
    delete file;
    return kPhotoShortCopy;
  }
  *out = file;
  return kPhotoOk;
}

int32_t PhotoDevice::WritePicture(const void* bytes, int32_t count, ProgressScope* level) {
  return Drive(true, [&] {
    BeginTransfer(level, 0);  // every cancel stops an upload
    int32_t status = Cam_load_picture_data(bytes, count);
    if (status == kPhotoOk)
      status = Cam_write_loaded_data();
    if (status == kCamNoAck)
      status = kCamNoAnswer;
    CheckResult(status);
    EndTransfer(status);
    return status;
  });
}

int32_t PhotoDevice::UploadPicture(FileStream* stream, ProgressScope* level) {
  const int64_t size = stream->GetSize();
  int32_t freeMemory = 0;
  if (const int32_t status = Drive(true, [&] { return ReadValue(&Cam_get_free_mem, &freeMemory); }))
    return status;
  if (static_cast<uint64_t>(static_cast<uint32_t>(freeMemory)) < static_cast<uint64_t>(size + size / 2))
    return kPhotoCameraFull;
  if (size > INT32_MAX)
    return kCamUploadTooLarge;
  const auto count = static_cast<int32_t>(size);
  LockedBlock block(count);
  if (!block.Bytes())
    return kPhotoNoMemory;
  if (stream->Read(block.Bytes(), count) != count) {
    SetLastStatus(kPhotoShortCopy);
    return kPhotoShortUploadRead;
  }
  return WritePicture(block.Bytes(), count, level);
}

int32_t PhotoDevice::EraseSelected(int32_t number) {
  return Drive(true, [&] { return Cam_erase_select(number); });
}

int32_t PhotoDevice::ErasePicture(int32_t index) { return EraseSelected(index + 1); }

int32_t PhotoDevice::GetPictureFileName(int32_t index, char* buffer) {
  if (!connected_.load(std::memory_order_relaxed))
    return kPhotoNotConnected;
  if (!Has(camlink::kFeatureFileNames) || fileNamesFailed_.load(std::memory_order_relaxed))
    return kPhotoNoFileNames;
  return Drive(true, [&] {
    const int32_t status = Cam_get_picture_file_name(buffer, index + 1);
    if (status != kPhotoOk) {
      // No more queries until the link is reset.
      fileNamesFailed_.store(1, std::memory_order_relaxed);
      if (Has(camlink::kFeatureSlowAfterFileNames))
        platform::Delay(kFileNameFailurePauseMs);
    }
    return status;
  });
}
