// The exported Cam_ functions that select a picture, a folder or an OPF
// picture first and then read it or act on it.

#include <unistd.h>

#include "camlink/AdpcmDecoder.h"
#include "camlink/CamProtocol.h"
#include "camlink/DataTransfers.h"
#include "camlink/Link.h"
#include "camlink/Snaplink32.h"
#include "camlink/Transfers.h"
#include "platform/File.h"

namespace camlink {
namespace {


constexpr uint64_t kActionDeadlineMs = 30000;
constexpr uint64_t kOpfEraseDeadlineMs = 40000;

// A transfer that reconnects interrupt this often more fails with 20.
constexpr int kMaxRestarts = 4;
// ReadSelected's answer when the selection itself failed.
constexpr int kSelectFailed = -1;

// The size register and the data register of a picture or its thumbnail.
struct Source {
  int sizeReg;
  int dataReg;
};
constexpr Source kPicture = {kRegPictureSize, kRegPictureData};
constexpr Source kThumbnail = {kRegThumbnailSize, kRegThumbnailData};

// Writes `number` to `selectReg`, then runs `read`; while a reconnect
// interrupts it, selects again and starts over, at most four times more.
// kSelectFailed when a selection failed (its code is in the error register).
int ReadSelected(int selectReg, int number, FunctionRef<int()> read) {
  for (int restarts = 0;; ++restarts) {
    if (link_set_register(selectReg, static_cast<uint32_t>(number)) != kCamOk)
      return kSelectFailed;
    const int code = read();
    if (code != kInterrupted)
      return code;
    if (restarts == kMaxRestarts)
      return kCamSwitchedOff;
  }
}

// The code of a transfer run by ReadSelected, through the error register.
int Finish(int code) { return code == kSelectFailed ? g_link.error : link_set_error(code); }

// Selects, then runs `then`, which records its own code: -1 when the
// selection failed.
int AfterSelection(int selectReg, int number, FunctionRef<int()> then) {
  if (link_set_register(selectReg, static_cast<uint32_t>(number)) != kCamOk)
    return -1;
  return then();
}

// The selected picture's size in `reg`: 0 with it; 18 for a size of 0;
// kInterrupted; or the failure's code.
int ReadSize(int reg, uint64_t* size) {
  const int64_t value = link_get_register(reg, true);
  if (value == kInterrupted)
    return kInterrupted;
  if (value < 0)
    return g_link.error;
  if (value == 0)
    return kCamSizeZero;
  *size = static_cast<uint64_t>(value);
  return kCamOk;
}

// The same, when the caller allocated `capacity` bytes for it: 16 when the
// camera now gives another size.
int ReadSizeFor(int reg, int capacity, uint64_t* size) {
  const int code = ReadSize(reg, size);
  return code == kCamOk && *size != static_cast<uint64_t>(capacity) ? kCamBadPacket : code;
}

// The value of `reg` for the selected picture, or -1 with the code in the
// error register.
int SelectedValue(int picture, int reg) {
  int64_t value = -1;
  const int code = ReadSelected(kRegSelectedPicture, picture, [&] {
    value = link_get_register(reg, true);
    return value == kInterrupted ? kInterrupted : value < 0 ? g_link.error : kCamOk;
  });
  if (code != kCamOk) {
    Finish(code);
    return -1;
  }
  return static_cast<int>(value);
}

int ReadIntoBuffer(const Source& source, void* buffer, int picture, int capacity) {
  if (buffer == nullptr || capacity < 0)
    return link_set_error(kCamBadArgument);
  return Finish(ReadSelected(kRegSelectedPicture, picture, [&] {
    uint64_t size = 0;
    if (const int code = ReadSizeFor(source.sizeReg, capacity, &size))
      return code;
    return link_read_data(source.dataReg, static_cast<uint8_t*>(buffer), size, {size});
  }));
}

// Appends the picture to the file at its position. A restart takes the file
// back to where it began, so that nothing of an earlier try stays.
int ReadIntoFile(const Source& source, int fd, int picture) {
  const int64_t start = platform::SeekFile(fd, 0, 1);
  uint64_t written = 0;
  return Finish(ReadSelected(kRegSelectedPicture, picture, [&] {
    if (written != 0) {
      if (start < 0 || platform::SeekFile(fd, start, 0) != start || ::ftruncate(fd, start) != 0)
        return static_cast<int>(kCamRefused);
      written = 0;
    }
    uint64_t size = 0;
    if (const int code = ReadSize(source.sizeReg, &size))
      return code;
    return link_read_data(source.dataReg, size, {size}, [&](const uint8_t* data, size_t n) {
      if (platform::WriteFile(fd, data, n) != static_cast<int64_t>(n))
        return static_cast<int>(kCamShortFileWrite);
      written += n;
      return static_cast<int>(kCamOk);
    });
  }));
}

// True when the audio record's sizes agree with each other and with the
// buffer the caller allocated for the decoded sound.
bool AudioFits(const AudioInfo& info, int capacity) {
  if (info.decodedSize != static_cast<uint32_t>(capacity))
    return false;
  if (info.coding != 0)
    return info.codedSize == info.decodedSize;
  // Coded: the header and one byte for every two samples.
  return info.decodedSize >= kWaveHeaderSize &&
         info.codedSize == kWaveHeaderSize + (info.decodedSize - kWaveHeaderSize) / 2;
}

// Reads the selected picture's sound into `buffer` and decodes it, as the
// `progress` run says.
int ReadAudio(const AudioInfo& info, void* buffer, const ProgressRun& progress) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (const int code = link_read_data(kRegAudioData, bytes, info.codedSize, progress))
    return code;
  if (info.coding == 0)
    adpcm_decode_buffer(bytes, info.decodedSize);
  return kCamOk;
}

template <typename Record>
int GetSelectedRecord(int selectReg, int number, int reg, Record* record) {
  if (record == nullptr)
    return link_set_error(kCamBadArgument);
  return AfterSelection(selectReg, number, [&] { return link_set_error(link_read_record(reg, record)); });
}

int GetSelectedText(int selectReg, int number, int reg, char* text) {
  if (text == nullptr)
    return link_set_error(kCamBadArgument);
  return AfterSelection(selectReg, number,
                        [&] { return link_set_error(link_read_text(reg, text, kCallerTextCapacity)); });
}

int ActOnSelected(int selectReg, int number, int action, int argument, uint64_t deadlineMs) {
  return AfterSelection(selectReg, number, [&] { return link_action(action, argument, deadlineMs); });
}

}  // namespace
}  // namespace camlink

using camlink::kRegSelectedPicture;

extern "C" {

int Cam_get_picture_size(int picture) noexcept { return camlink::SelectedValue(picture, camlink::kPicture.sizeReg); }
int Cam_get_thumbnail_size(int picture) noexcept { return camlink::SelectedValue(picture, camlink::kThumbnail.sizeReg); }
int Cam_get_protect_mode(int picture) noexcept { return camlink::SelectedValue(picture, camlink::kRegProtectMode); }

int Cam_get_audio_size(int picture) noexcept {
  camlink::AudioInfo info{};
  const int code = camlink::ReadSelected(kRegSelectedPicture, picture, [&] {
    return camlink::link_read_record(camlink::kRegAudioInfo, &info);
  });
  if (camlink::Finish(code) != kCamOk)
    return -1;
  return static_cast<int>(info.decodedSize);
}

int Cam_get_picture_buffer(void* buffer, int picture, int capacity) noexcept {
  return camlink::ReadIntoBuffer(camlink::kPicture, buffer, picture, capacity);
}

int Cam_get_thumbnail_buffer(void* buffer, int picture, int capacity) noexcept {
  return camlink::ReadIntoBuffer(camlink::kThumbnail, buffer, picture, capacity);
}

int Cam_get_picture_file(int fd, int picture) noexcept { return camlink::ReadIntoFile(camlink::kPicture, fd, picture); }
int Cam_get_thumbnail_file(int fd, int picture) noexcept { return camlink::ReadIntoFile(camlink::kThumbnail, fd, picture); }

int Cam_get_audio_buffer(void* buffer, int picture, int capacity) noexcept {
  if (buffer == nullptr || capacity < 0)
    return camlink::link_set_error(kCamBadArgument);
  return camlink::Finish(camlink::ReadSelected(kRegSelectedPicture, picture, [&] {
    camlink::AudioInfo info;
    if (const int code = camlink::link_read_record(camlink::kRegAudioInfo, &info))
      return code;
    if (info.codedSize == 0)
      return static_cast<int>(kCamSizeZero);
    if (!camlink::AudioFits(info, capacity))
      return static_cast<int>(kCamBadPacket);
    return camlink::ReadAudio(info, buffer, {info.codedSize});
  }));
}

int Cam_get_picture_audio_buffer(void* picture, int pictureCapacity, void* audio, int audioCapacity, int number) noexcept {
  if (picture == nullptr || audio == nullptr || pictureCapacity < 0 || audioCapacity < 0)
    return camlink::link_set_error(kCamBadArgument);
  return camlink::Finish(camlink::ReadSelected(kRegSelectedPicture, number, [&] {
    uint64_t size = 0;
    if (const int code = camlink::ReadSizeFor(camlink::kPicture.sizeReg, pictureCapacity, &size))
      return code;
    camlink::AudioInfo info;
    if (const int code = camlink::link_read_record(camlink::kRegAudioInfo, &info))
      return code;
    if (info.codedSize != 0 && !camlink::AudioFits(info, audioCapacity))
      return static_cast<int>(kCamBadPacket);
    // One progress run over both: the picture's share first, then the sound's.
    const uint64_t total = size + info.codedSize;
    const bool withAudio = info.codedSize != 0;
    if (const int code = camlink::link_read_data(camlink::kPicture.dataReg, static_cast<uint8_t*>(picture), size,
                                                 {total, 0, !withAudio}))
      return code;
    if (!withAudio)
      return static_cast<int>(kCamOk);
    return camlink::ReadAudio(info, audio, {total, size * camlink::kProgressScale / total});
  }));
}

int Cam_get_picture_file_name(char* text, int picture) noexcept {
  return camlink::GetSelectedText(kRegSelectedPicture, picture, camlink::kRegFileName, text);
}

int Cam_get_picture_info(int picture, CamPictureInfo* info) noexcept {
  return camlink::GetSelectedRecord(kRegSelectedPicture, picture, camlink::kRegPictureInfo, info);
}

int Cam_get_picture_info_tag(int picture, CamPictureInfoTag* tag) noexcept {
  return camlink::GetSelectedRecord(kRegSelectedPicture, picture, camlink::kRegPictureInfoTag, tag);
}

int Cam_erase_select(int picture) noexcept {
  return camlink::ActOnSelected(kRegSelectedPicture, picture, camlink::kActionEraseSelected, 0,
                                camlink::kActionDeadlineMs);
}

int Cam_protect_picture(int on, int picture) noexcept {
  return camlink::ActOnSelected(kRegSelectedPicture, picture, camlink::kActionProtect, on,
                                camlink::kActionDeadlineMs);
}

int Cam_record_audio(int picture) noexcept {
  return camlink::ActOnSelected(kRegSelectedPicture, picture, camlink::kActionRecordAudio, 0,
                                camlink::kActionDeadlineMs);
}

int Cam_get_folder_name(char* text, int folder) noexcept {
  return camlink::GetSelectedText(camlink::kRegFolderNumber, folder, camlink::kRegFolderName, text);
}

int Cam_get_folder_info(int folder, CamFolderInfo* info) noexcept {
  return camlink::GetSelectedRecord(camlink::kRegFolderNumber, folder, camlink::kRegFolderInfo, info);
}

int Cam_erase_folder(int folder) noexcept {
  return camlink::ActOnSelected(camlink::kRegFolderNumber, folder, camlink::kActionEraseFolder, 0,
                                camlink::kActionDeadlineMs);
}

int Cam_get_opf_info(int opf, CamOpfInfo* info) noexcept {
  return camlink::GetSelectedRecord(camlink::kRegOpfNumber, opf, camlink::kRegOpfInfo, info);
}

int Cam_erase_opf(int opf) noexcept {
  return camlink::ActOnSelected(camlink::kRegOpfNumber, opf, camlink::kActionEraseOpf, 0,
                                camlink::kOpfEraseDeadlineMs);
}

}  // extern "C"
