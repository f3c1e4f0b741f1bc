#pragma once
// The photo device: the one camera session of the system. The program makes
// it and lends it to the camera plug-in, whose threads use it too; both
// modules build from this header, so the field layout and the order of the
// virtual operations are pinned below and must not change.
//
// Every operation that drives the camera link takes the busy flag first and
// answers kPhotoBusy at once when another caller holds it. Picture indexes
// count from 0 here and from 1 in the link library.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cameradevice/BusyFlag.h"
#include "camlink/CamModels.h"
#include "imagecore/base/TextString.h"

class AppSettings;
struct CamPictureInfo;
struct CamPictureInfoTag;
class FileStream;
class MemoryFile;
class ProgressScope;

// The device's status codes; the link's CamLinkError codes pass through
// unchanged beside them.
enum PhotoStatus : int32_t {
  kPhotoOk = 0,
  kPhotoNoMemory = 2,
  kPhotoShortCopy = 3,   // a thumbnail did not fit its memory file; an upload read fell short
  kPhotoNotSupported = 4,     // not for this camera type, or the camera has no folders
  kPhotoCameraFull = 5,       // too little free memory in the camera for an upload
  kPhotoNotConnected = 6,
  kPhotoShortUploadRead = 7,
  kPhotoCancelled = 19,
  kPhotoNoCard = 251,
  kPhotoLowBattery = 252,
  kPhotoNotMaker = 253,
  kPhotoBusy = 254,
  kPhotoNoFileNames = 255,
};

// Port (0 searches COM1..COM4, else 1..4) and speed code (0 automatic, else
// 1..6: 9600 to 230400 bits per second).
struct PhotoLinkSettings {
  int32_t port;
  int32_t speedCode;
};

class PhotoDeviceBase {
 public:
  PhotoDeviceBase() = default;
  PhotoDeviceBase(const PhotoDeviceBase&) = delete;
  PhotoDeviceBase& operator=(const PhotoDeviceBase&) = delete;

  // Slot order shared with the camera plug-in.
  virtual int32_t Connect() = 0;
  virtual int32_t ReservedA() = 0;
  virtual int32_t Reconnect() = 0;
  virtual int32_t ReservedB(int32_t) = 0;
  // The last status kept; it becomes 0.
  virtual int32_t TakeLastStatus();
  virtual int32_t SetLinkSettings(const PhotoLinkSettings* settings);
  virtual int32_t GetLinkSettings(PhotoLinkSettings* settings);
  virtual int32_t ReservedC(int32_t);
  virtual int32_t ReservedD();
  virtual int32_t GetPictureCount(uint16_t* count) = 0;
  virtual int32_t ReservedE(int32_t, int32_t);
  // Borrows the stream, opened for reading, and the progress level.
  virtual int32_t UploadPicture(FileStream* stream, ProgressScope* level) = 0;
  // On success `out` receives a memory file the caller deletes; null otherwise.
  virtual int32_t DownloadPicture(MemoryFile** out, int32_t index, ProgressScope* level) = 0;
  virtual int32_t DownloadThumbnail(MemoryFile** out, int32_t index) = 0;
  virtual int32_t ErasePicture(int32_t index) = 0;
  virtual void SetLastStatus(int32_t status);
  virtual ~PhotoDeviceBase();

 protected:
  int32_t linkPort_ = 0;
  int32_t linkSpeedCode_ = 0;
  int32_t lastStatus_ = 0;

  friend struct PhotoDeviceLayout;
};

class PhotoDevice : public PhotoDeviceBase {
 public:
  // Text buffers handed to the device hold at least this many bytes.
  static constexpr size_t kTextSize = 64;

  PhotoDevice();
  // Closes the session of a connected device, so the camera goes back to its
  // starting speed.
  ~PhotoDevice() override;

  // The options Connect reads the port and speed from and writes what it
  // found to; borrowed. The program sets them at start-up; without them
  // Connect uses the link settings stored in the object and writes nothing.
  static void UseSettings(AppSettings* settings);

  int32_t Connect() override;
  int32_t ReservedA() override;
  // Connects as for the first time: type detection and clock check run again.
  int32_t Reconnect() override;
  int32_t ReservedB(int32_t) override;
  int32_t GetPictureCount(uint16_t* count) override;
  int32_t UploadPicture(FileStream* stream, ProgressScope* level) override;
  int32_t DownloadPicture(MemoryFile** out, int32_t index, ProgressScope* level) override;
  int32_t DownloadThumbnail(MemoryFile** out, int32_t index) override;
  int32_t ErasePicture(int32_t index) override;
  // Reads the camera's id into `buffer` (kTextSize bytes) and keeps a copy.
  virtual int32_t GetCameraId(char* buffer);
  // Writes the id to the camera and keeps a copy.
  virtual int32_t SetCameraId(const char* text);
  virtual int32_t IsConnected();

  // Session (PhotoDeviceSession.cpp).

  // Post-processing of a status, by the busy flag's holder: -1 becomes the
  // link's error (not for a camera that keeps its failures); kPhotoNotSupported,
  // kPhotoNotConnected, kCamRetriesUsedUp and kCamNoAnswer close the session.
  void CheckResult(int32_t& status);
  int32_t GetCameraType() const { return cameraType_.load(std::memory_order_relaxed); }
  // Whether the camera's type offers `feature`.
  bool Has(camlink::CameraFeature feature) const { return camlink::CameraHas(GetCameraType(), feature); }
  // The type from the camera's model code; asks the camera only while not
  // connected, and keeps the type when the code cannot be read or is unknown.
  int32_t DetectCameraType();
  int32_t GetCameraTypeText(char* buffer);
  // One connection attempt at a port and speed code.
  int32_t TryConnect(int32_t port, int32_t speedCode);
  int32_t ResetLink();
  // Speed codes 1..5 as they are, any other as 6.
  int32_t SetLinkSpeed(int32_t speedCode);
  // Ports 0..3 as they are, any other as 4; a search writes the found port to
  // the options.
  int32_t SetLinkPort(int32_t port);
  int32_t GetMaker(char* buffer);
  int32_t EnableSession(int32_t on);
  // kPhotoLowBattery for a level of 1..5; 0, higher levels and failed reads pass.
  int32_t CheckBattery();
  int32_t GetCameraTime(int32_t* seconds);
  int32_t SetCameraTime(int32_t seconds);
  int32_t GetLcdBrightness(int32_t* value);
  int32_t SetLcdBrightness(int32_t value);
  int32_t GetLcdDateFormat(int32_t* value);
  int32_t SetLcdDateFormat(int32_t value);
  // Seconds: `normal` while the camera is used alone, `connected` while it is
  // connected to the computer.
  int32_t GetPowerDown(int32_t* normal, int32_t* connected);
  int32_t SetPowerDown(int32_t normal, int32_t connected);
  int32_t GetLcdPowerDown(int32_t* seconds);
  int32_t SetLcdPowerDown(int32_t seconds);
  int32_t GetCompression(int32_t* value);
  int32_t SetCompression(int32_t value);
  bool HasFolders() const { return Has(camlink::kFeatureFolders); }
  bool SupportsUpload() const { return false; }
  bool IsCardProtected();
  bool HasLcdBrightness();

  // Transfers (PhotoDeviceTransfers.cpp); numbers count from 1.
  int32_t QueryPictureCount(int32_t* count);
  int32_t GetPictureSize(int32_t* bytes, int32_t number);
  // The picture's bytes appended to the file `fd`, as they arrive.
  int32_t ReadPicture(int fd, int32_t number, ProgressScope* level);
  int32_t WritePicture(const void* bytes, int32_t count, ProgressScope* level);
  int32_t EraseSelected(int32_t number);
  int32_t GetThumbnailSize(int32_t* bytes, int32_t number);
  int32_t ReadThumbnail(int fd, int32_t number);
  // The camera's file name of picture `index` into `buffer` (kTextSize bytes).
  int32_t GetPictureFileName(int32_t index, char* buffer);
  // True once a file-name query failed on this link: until the link is
  // reset the camera plug-in names pictures by their four-digit number.
  bool FileNamesFailed() const { return fileNamesFailed_.load(std::memory_order_relaxed) != 0; }
  // The link's progress callback during transfers; `user` is the ProgressScope.
  static int TransferCallback(intptr_t user, int reserved, int percent);

  // Picture records the camera plug-in reads (PhotoDevicePictureInfo.cpp);
  // indexes count from 0. The records need camera type 3 or later.
  int32_t GetPictureInfo(int32_t index, CamPictureInfo* info);
  int32_t GetPictureInfoTag(int32_t index, CamPictureInfoTag* tag);
  // The picture's time in camera clock seconds.
  int32_t GetPictureTime(int32_t index, int32_t* seconds);
  // 0 or 1; a camera without picture records counts as not protected.
  // kPhotoOk and `state` untouched while not connected.
  int32_t GetPictureProtect(int32_t index, int16_t* state);
  // The macro state is not offered: kPhotoNotSupported.
  int32_t GetMacroMode(int32_t index, int32_t* state);
  int32_t ProtectPicture(int32_t index, bool on);

  // Folders (PhotoDeviceFolders.cpp). A folder path joins names with a
  // backslash from the top level down; a single backslash is the root.
  int32_t CountAllPictures(int32_t* count);
  // The pictures of the folders below `path` that hold no folders.
  int32_t CountFolderPictures(const TextString& path, int32_t* count);
  int32_t SetFolderPath(const TextString& path);
  // Appends every folder below the list's last entry (the root when empty),
  // depth first, parents before their children. A tree deeper or larger than
  // the walk's bounds (or a camera that reports more folders than it names)
  // ends it with kCamUnexpectedReply; the list keeps what was found.
  int32_t ListFolders(std::vector<TextString>& list);

 private:
  // The busy-flag pattern: kPhotoNotConnected without a session where one is
  // needed, kPhotoBusy while another caller holds the flag; else `call`
  // under the flag and its status through CheckResult.
  template <typename Call>
  int32_t Drive(bool needsSession, Call call) {
    if (needsSession && !connected_.load(std::memory_order_relaxed))
      return kPhotoNotConnected;
    cameradevice::BusyHold hold(busy_);
    if (!hold)
      return kPhotoBusy;
    int32_t status = call();
    CheckResult(status);
    return status;
  }

  // Under the busy flag: a value read (-1 failure after a pause) and a write
  // (a failure after a pause).
  int32_t ReadValue(int (*read)(), int32_t* out);
  int32_t WriteValue(int (*write)(int), int32_t value);
  // Closes a refused session and leaves the device not connected.
  int32_t Refuse(int32_t status);
  // Sets the camera clock from the computer's when they are a day or more apart.
  void SynchronizeClock();
  // Registers the transfer callback for `level` and a transfer of a camera
  // of `cameraType`; the end unregisters it and turns a pending cancel into
  // kPhotoCancelled.
  void BeginTransfer(ProgressScope* level, int32_t cameraType);
  void EndTransfer(int32_t& status);
  int32_t QueryPictureCountHeld(int32_t* count);
  int32_t SelectFolderHeld(const TextString& path);
  struct Walk;
  int32_t CountFolderHeld(const TextString& path, Walk& walk, int32_t* count);
  int32_t ListFoldersHeld(const TextString& parent, Walk& walk, std::vector<TextString>& list);

  std::atomic<int32_t> fileNamesFailed_{0};
  std::atomic<int32_t> busy_{0};
  std::atomic<int32_t> connected_{0};
  std::atomic<int32_t> cameraType_{0};
  char cameraId_[kTextSize] = {};

  friend struct PhotoDeviceLayout;
};

// The layout both modules rely on: the vtable pointer, then the fields.
struct PhotoDeviceLayout {
  static_assert(sizeof(std::atomic<int32_t>) == 4 && std::atomic<int32_t>::is_always_lock_free);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(PhotoDeviceBase, linkPort_) == 8 && offsetof(PhotoDeviceBase, linkSpeedCode_) == 12 &&
                offsetof(PhotoDeviceBase, lastStatus_) == 16 && sizeof(PhotoDeviceBase) == 24);
  static_assert(offsetof(PhotoDevice, fileNamesFailed_) == 20 && offsetof(PhotoDevice, busy_) == 24 &&
                offsetof(PhotoDevice, connected_) == 28 && offsetof(PhotoDevice, cameraType_) == 32 &&
                offsetof(PhotoDevice, cameraId_) == 36 && sizeof(PhotoDevice) == 104);
#pragma GCC diagnostic pop
};
