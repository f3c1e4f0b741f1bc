// A hostile camera above the link: the link's functions answer whatever the
// input says (within what the link itself guarantees: texts end within 64
// bytes, records keep their size), and the photo device connects, walks the
// folders, counts, downloads pictures and thumbnails and reads the picture
// records; then the camera catalog server builds a catalog over it and reads
// every image's properties and its thumbnail.
//
// Input: the camera's answers, one after the other as the calls come. A value
// takes one byte (below 0x80 itself, below 0xC0 the next four bytes, else a
// failure with the code the byte gives); a status one byte (below 0xC0 good);
// a text or record a length byte and its bytes; a transfer a length of two
// bytes, its bytes and a status. An input used up fails every call.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CatalogReads.h"
#include "cameradevice/PhotoDevice.h"
#include "camlink/Snaplink32.h"
#include "cameraserver/CameraCatalogServer.h"
#include "cameraserver/CameraServerSetup.h"
#include "cameraserver/PhotoDeviceAccess.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/TextString.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Ticks.h"

namespace {

constexpr int kLinkTextCapacity = 64;
constexpr int kPicturesRead = 3;
constexpr CatalogHandle kHandle = 1;

struct Answers {
  const uint8_t* bytes = nullptr;
  size_t left = 0;
  int error = kCamOk;
  CamProgressCallback callback = nullptr;
  intptr_t user = 0;
};

Answers g_camera;

bool Take(uint8_t& byte) {
  if (g_camera.left == 0)
    return false;
  byte = *g_camera.bytes++;
  --g_camera.left;
  return true;
}

int Fail(int code) {
  g_camera.error = code;
  return code;
}

int Status() {
  uint8_t b = 0;
  if (!Take(b))
    return Fail(kCamRetriesUsedUp);
  return Fail(b < 0xC0 ? kCamOk : (b - 0xC0) % (kCamSwitchedOff + 1));
}

int Value() {
  uint8_t b = 0;
  if (!Take(b)) {
    Fail(kCamRetriesUsedUp);
    return -1;
  }
  if (b >= 0xC0) {
    Fail(std::max(1, (b - 0xC0) % (kCamSwitchedOff + 1)));
    return -1;
  }
  Fail(kCamOk);
  if (b < 0x80)
    return b;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t next = 0;
    Take(next);
    value = value << 8 | next;
  }
  return static_cast<int>(value & 0x7FFFFFFF);
}

// Up to `capacity` bytes of the input into `out`; how many.
size_t Bytes(void* out, size_t capacity) {
  uint8_t n = 0;
  if (!Take(n))
    return 0;
  const size_t count = std::min({size_t{n}, capacity, g_camera.left});
  std::memcpy(out, g_camera.bytes, count);
  g_camera.bytes += count;
  g_camera.left -= count;
  return count;
}

int Text(char* text) {
  std::memset(text, 0, kLinkTextCapacity);
  Bytes(text, kLinkTextCapacity - 1);
  return Status();
}

int Record(void* record, size_t size) {
  std::memset(record, 0, size);
  Bytes(record, size);
  return Status();
}

// A transfer's bytes appended to `fd`, with progress on the way.
int Transfer(int fd) {
  uint8_t high = 0, low = 0;
  if (!Take(high) || !Take(low))
    return Fail(kCamRetriesUsedUp);
  const size_t count = std::min<size_t>(size_t{high} << 8 | low, g_camera.left);
  if (g_camera.callback && g_camera.callback(g_camera.user, 0, 50) == 0)
    return Fail(kCamStoppedByCallback);
  if (platform::WriteFile(fd, g_camera.bytes, count) != static_cast<int64_t>(count))
    return Fail(kCamShortFileWrite);
  g_camera.bytes += count;
  g_camera.left -= count;
  return Status();
}

void ReadPictures(PhotoDevice& device) {
  std::vector<TextString> folders;
  device.ListFolders(folders);
  int32_t count = 0;
  device.CountAllPictures(&count);
  if (!folders.empty())
    device.SetFolderPath(folders.back());
  uint16_t pictures = 0;
  device.GetPictureCount(&pictures);
  for (int32_t i = 0; i < std::min<int32_t>(pictures, kPicturesRead); ++i) {
    MemoryFile* file = nullptr;
    device.DownloadPicture(&file, i, nullptr);
    delete file;
    file = nullptr;
    device.DownloadThumbnail(&file, i);
    delete file;
    CamPictureInfo info{};
    device.GetPictureInfo(i, &info);
    CamPictureInfoTag tag{};
    device.GetPictureInfoTag(i, &tag);
    int32_t seconds = 0;
    device.GetPictureTime(i, &seconds);
    int16_t state = 0;
    device.GetPictureProtect(i, &state);
    char name[PhotoDevice::kTextSize] = {};
    device.GetPictureFileName(i, name);
  }
}

void ReadCatalog(PhotoDevice& device) {
  CameraCatalogServer server;
  server.SetPhotoDevice(&device);
  TextString location("");
  if (server.CreateCatalogOnLocation(&location, kHandle, 0) == CatalogOk) {
    fuzztest::ReadCatalogImages(server, kHandle, kPicturesRead);
    server.DoneWithCatalog(kHandle);
  }
  cameraserver::StorePhotoDevice(nullptr);
}

}  // namespace

// The link's functions as the hostile camera answers them.
extern "C" {
#define FUZZ_GETTER(name, reg) \
  int name() noexcept { return Value(); }
#define FUZZ_SETTER(name, reg) \
  int name(int) noexcept { return Status(); }
#define FUZZ_PAIR(getter, setter, first, second)   \
  int getter(short* a, short* b) noexcept {         \
    *a = static_cast<short>(Value());               \
    *b = static_cast<short>(Value());               \
    return g_camera.error;                          \
  }                                                 \
  int setter(int, int) noexcept { return Status(); }
#define FUZZ_ACTION(name, code, deadline) \
  int name() noexcept { return Status(); }
#define FUZZ_ARGUMENT_ACTION(name, code, deadline) \
  int name(int) noexcept { return Status(); }
#define FUZZ_TEXT_GETTER(name, reg) \
  int name(char* text) noexcept { return Text(text); }
#define FUZZ_TEXT_SETTER(name, reg) \
  int name(const char*) noexcept { return Status(); }
#define FUZZ_RECORD_GETTER(name, reg, type) \
  int name(type* record) noexcept { return Record(record, sizeof(type)); }
#define FUZZ_RECORD_SETTER(name, reg, type) \
  int name(const type*) noexcept { return Status(); }
#define FUZZ_WORD_PAIR(getter, setter, reg)      \
  int getter(int* first, int* second) noexcept { \
    *first = Value();                            \
    *second = Value();                           \
    return g_camera.error;                       \
  }                                              \
  int setter(int, int) noexcept { return Status(); }

SNAPLINK32_REGISTER_GETTERS(FUZZ_GETTER)
SNAPLINK32_REGISTER_SETTERS(FUZZ_SETTER)
SNAPLINK32_REGISTER_SETTERS_16(FUZZ_SETTER)
SNAPLINK32_REGISTER_PAIRS(FUZZ_PAIR)
SNAPLINK32_PLAIN_ACTIONS(FUZZ_ACTION)
SNAPLINK32_ARGUMENT_ACTIONS(FUZZ_ARGUMENT_ACTION)
SNAPLINK32_TEXT_GETTERS(FUZZ_TEXT_GETTER)
SNAPLINK32_TEXT_SETTERS(FUZZ_TEXT_SETTER)
SNAPLINK32_RECORD_GETTERS(FUZZ_RECORD_GETTER)
SNAPLINK32_RECORD_SETTERS(FUZZ_RECORD_SETTER)
SNAPLINK32_WORD_PAIRS(FUZZ_WORD_PAIR)

int Cam_reset_dll() noexcept { return Status(); }
int Cam_set_port(int port) noexcept { return Status() == kCamOk ? std::max(port, 1) : -1; }
int Cam_set_speed(int) noexcept { return Status(); }
int Cam_session_enabled(int) noexcept { return Status(); }
int Cam_get_state() noexcept { return Value(); }
int Cam_ready() noexcept { return Value(); }
int Cam_error() noexcept { return g_camera.error; }
int Cam_setup_callback(CamProgressCallback callback, intptr_t user) noexcept {
  g_camera.callback = callback;
  g_camera.user = user;
  return kCamOk;
}
int Cam_get_picture_size(int) noexcept { return Value(); }
int Cam_get_thumbnail_size(int) noexcept { return Value(); }
int Cam_get_protect_mode(int) noexcept { return Value(); }
int Cam_get_picture_file(int fd, int) noexcept { return Transfer(fd); }
int Cam_get_thumbnail_file(int fd, int) noexcept { return Transfer(fd); }
int Cam_get_picture_file_name(char* text, int) noexcept { return Text(text); }
int Cam_get_picture_info(int, CamPictureInfo* info) noexcept { return Record(info, sizeof *info); }
int Cam_get_picture_info_tag(int, CamPictureInfoTag* tag) noexcept { return Record(tag, sizeof *tag); }
int Cam_get_folder_name(char* text, int) noexcept { return Text(text); }
int Cam_get_folder_info(int, CamFolderInfo* info) noexcept { return Record(info, sizeof *info); }
int Cam_erase_select(int) noexcept { return Status(); }
int Cam_protect_picture(int, int) noexcept { return Status(); }
int Cam_load_picture_data(const void*, int) noexcept { return Status(); }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool setUp = [] {
    platform::SetDelayHook([](uint32_t) {});
    platform::SetMessageBoxPresenter([](const char*, const char*, unsigned, void*) { return platform::kIdOk; });
    SetUpCameraServerModule();
    return true;
  }();
  (void)setUp;
  g_camera = Answers{data, size};
  PhotoDevice device;
  if (device.Connect() == kPhotoOk) {
    ReadPictures(device);
    ReadCatalog(device);
  }
  platform::ClearMessageBoxScript();  // the boxes' log would grow run by run
  return 0;
}
