// The photo device as the camera plug-in sees it: the virtual operations in
// their shared slot order, called from a second module through a base pointer.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cameradevice/PhotoDevice.h"
#include "cameradevice/peer/PhotoDevicePeer.h"

namespace {

// The vtable slot a pointer to a virtual member names (the Itanium C++ ABI
// stores 1 + the slot's byte offset).
template <typename MemberFunction>
int SlotOf(MemberFunction member) {
  // Mirrors the two words of a member function pointer, which cannot be cast to an integer and so
  // is copied byte by byte. With 8-byte pointers slot 3 has offset 24 and is stored as 25; (25 -
  // 1) / 8 gives 3 again. A function that is not virtual stores its even address, and the result
  // is -1.
  struct {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  } raw;
  // Stops the build where a member function pointer has another size, before the copy could read
  // past it.
  static_assert(sizeof member == sizeof raw);
  std::memcpy(&raw, &member, sizeof raw);
  return raw.pointer & 1 ? static_cast<int>((raw.pointer - 1) / sizeof(void*)) : -1;
}

TEST(PhotoDeviceLayoutTest, VirtualOperationsSitInTheSharedSlotOrder) {
  // The destructor takes slots 16 and 17 (complete and deleting).
  const std::vector<std::pair<std::string, int>> slots = {
      {"Connect", SlotOf(&PhotoDeviceBase::Connect)},
      {"ReservedA", SlotOf(&PhotoDeviceBase::ReservedA)},
      {"Reconnect", SlotOf(&PhotoDeviceBase::Reconnect)},
      {"ReservedB", SlotOf(&PhotoDeviceBase::ReservedB)},
      {"TakeLastStatus", SlotOf(&PhotoDeviceBase::TakeLastStatus)},
      {"SetLinkSettings", SlotOf(&PhotoDeviceBase::SetLinkSettings)},
      {"GetLinkSettings", SlotOf(&PhotoDeviceBase::GetLinkSettings)},
      {"ReservedC", SlotOf(&PhotoDeviceBase::ReservedC)},
      {"ReservedD", SlotOf(&PhotoDeviceBase::ReservedD)},
      {"GetPictureCount", SlotOf(&PhotoDeviceBase::GetPictureCount)},
      {"ReservedE", SlotOf(&PhotoDeviceBase::ReservedE)},
      {"UploadPicture", SlotOf(&PhotoDeviceBase::UploadPicture)},
      {"DownloadPicture", SlotOf(&PhotoDeviceBase::DownloadPicture)},
      {"DownloadThumbnail", SlotOf(&PhotoDeviceBase::DownloadThumbnail)},
      {"ErasePicture", SlotOf(&PhotoDeviceBase::ErasePicture)},
      {"SetLastStatus", SlotOf(&PhotoDeviceBase::SetLastStatus)},
      {"GetCameraId", SlotOf(&PhotoDevice::GetCameraId) - 2},
      {"SetCameraId", SlotOf(&PhotoDevice::SetCameraId) - 2},
      {"IsConnected", SlotOf(&PhotoDevice::IsConnected) - 2},
  };
  // The place in the list is the expected slot. For the last three the two destructor slots are
  // taken off: GetCameraId sits in slot 18, and 18 - 2 is its place 16. Inserting or moving a
  // virtual function shifts every later entry, and the name in the message shows where it began.
  for (size_t i = 0; i < slots.size(); ++i)
    EXPECT_EQ(slots[i].second, static_cast<int>(i)) << slots[i].first;
}

// Records every virtual operation called on it and answers 100 + its slot.
class RecordingDevice : public PhotoDevice {
 public:
  // The records belong to the test and are held by reference, because the second module deletes
  // the device and they are read after that.
  RecordingDevice(std::vector<std::string>& calls, std::vector<int32_t>& args) : calls_(calls), args_(args) {}
  // Noted like a call, which shows that deleting through the other module runs the derived
  // destructor and not just a base one.
  ~RecordingDevice() override { calls_.push_back("~PhotoDevice"); }

  int32_t Connect() override { return Note("Connect", 100); }
  int32_t ReservedA() override { return Note("ReservedA", 101); }
  int32_t Reconnect() override { return Note("Reconnect", 102); }
  int32_t ReservedB(int32_t a) override { return Note("ReservedB", 103, a); }
  // Operations that need no camera, such as this one, run the real code and record its result;
  // those that would talk to a camera answer with a fixed number.
  int32_t TakeLastStatus() override { return Note("TakeLastStatus", PhotoDevice::TakeLastStatus()); }
  int32_t SetLinkSettings(const PhotoLinkSettings* s) override {
    return Note("SetLinkSettings", PhotoDevice::SetLinkSettings(s), s->port, s->speedCode);
  }
  // The real call comes first here, because it fills in the settings that are then noted.
  int32_t GetLinkSettings(PhotoLinkSettings* s) override {
    const int32_t result = PhotoDevice::GetLinkSettings(s);
    return Note("GetLinkSettings", result, s->port, s->speedCode);
  }
  int32_t ReservedC(int32_t a) override { return Note("ReservedC", PhotoDevice::ReservedC(a), a); }
  int32_t ReservedD() override { return Note("ReservedD", PhotoDevice::ReservedD()); }
  int32_t GetPictureCount(uint16_t*) override { return Note("GetPictureCount", 109); }
  int32_t ReservedE(int32_t a, int32_t b) override { return Note("ReservedE", PhotoDevice::ReservedE(a, b), a, b); }
  int32_t UploadPicture(FileStream*, ProgressScope*) override { return Note("UploadPicture", 111); }
  int32_t DownloadPicture(MemoryFile**, int32_t index, ProgressScope*) override {
    return Note("DownloadPicture", 112, index);
  }
  int32_t DownloadThumbnail(MemoryFile**, int32_t index) override { return Note("DownloadThumbnail", 113, index); }
  int32_t ErasePicture(int32_t index) override { return Note("ErasePicture", 114, index); }
  // Has no result to return, so the 0 given to Note is dropped; the status itself is noted as the
  // argument.
  void SetLastStatus(int32_t status) override {
    Note("SetLastStatus", 0, status);
    PhotoDevice::SetLastStatus(status);
  }
  // 118 counts the two destructor slots, although this is the seventeenth operation in the list.
  int32_t GetCameraId(char* buffer) override { return Note("GetCameraId", 118, buffer[0]); }
  int32_t SetCameraId(const char* text) override { return Note("SetCameraId", 119, text[0]); }
  int32_t IsConnected() override { return Note("IsConnected", 120); }

 private:
  // Every call adds exactly two arguments, with -1 for those it does not have, so the arguments of
  // call n always stand at 2n and 2n + 1.
  int32_t Note(const char* name, int32_t result, int32_t a = -1, int32_t b = -1) {
    calls_.push_back(name);
    args_.push_back(a);
    args_.push_back(b);
    return result;
  }

  std::vector<std::string>& calls_;
  std::vector<int32_t>& args_;
};

TEST(PhotoDeviceLayoutTest, SecondModuleReachesEveryOperationThroughTheBase) {
  std::vector<std::string> calls;
  std::vector<int32_t> args;
  // Held by a plain pointer, since the peer deletes it; a smart pointer here would delete it a
  // second time.
  auto* device = new RecordingDevice(calls, args);
  int32_t results[kPeerCalls] = {};
  PhotoDevicePeerCallAll(device, results);  // deletes the device
  const std::vector<std::string> expected = {
      "Connect",       "ReservedA",       "Reconnect",         "ReservedB",    "TakeLastStatus",
      "SetLinkSettings", "GetLinkSettings", "ReservedC",       "ReservedD",    "GetPictureCount",
      "ReservedE",     "UploadPicture",   "DownloadPicture",   "DownloadThumbnail", "ErasePicture",
      "SetLastStatus", "GetCameraId",     "SetCameraId",       "IsConnected",  "~PhotoDevice"};
  EXPECT_EQ(calls, expected);
  // Places 15 and 19, SetLastStatus and the destructor, return nothing and stay at the 0 the array
  // started with. The zeros at 4 to 7 and at 10, like the 1 at 8, are answers of the real device.
  const int32_t expectedResults[kPeerCalls] = {100, 101, 102, 103, 0,   0,   0,   0,   1,   109,
                                               0,   111, 112, 113, 114, 0,   118, 119, 120, 0};
  for (int i = 0; i < kPeerCalls; ++i)
    EXPECT_EQ(results[i], expectedResults[i]) << expected[i];
  // Arguments arrive as passed: link settings stored and read back, indexes, texts.
  const std::vector<int32_t> expectedArgs = {-1, -1, -1, -1, -1, -1, 7,  -1, -1, -1, 3,   5,   3,   5,
                                             7,  -1, -1, -1, -1, -1, 7,  8,  -1, -1, 11,  -1,  12,  -1,
                                             13, -1, 14, -1, 'P', -1, 'P', -1, -1, -1};
  // The 38 values are 19 calls of two each; the destructor adds none. The pair 3, 5 appears twice
  // in a row because the port and speed code stored by SetLinkSettings come back through
  // GetLinkSettings.
  EXPECT_EQ(args, expectedArgs);
}

}  // namespace
