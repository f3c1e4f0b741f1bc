// The exported Cam_ functions made of plain register reads and writes, texts,
// records and actions on no selected picture, defined from the tables in
// Snaplink32.h.

#include <ctime>

#include "camlink/CamProtocol.h"
#include "camlink/DataTransfers.h"
#include "camlink/Link.h"
#include "camlink/Snaplink32.h"
#include "camlink/Transfers.h"

namespace camlink {
namespace {

// Erasing every picture may take 800 ms a picture and 10 seconds more.
constexpr uint64_t kEraseMsPerPicture = 800;
// For 100 pictures the deadline is 100 * 800 + 10000 = 90000 ms; with none it is still 10000.
constexpr uint64_t kEraseMsConstant = 10000;
constexpr uint64_t kStoreDeadlineMs = 30000;
constexpr uint64_t kLcdDeadlineMs = 30000;

// Cuts to 16 bits and widens again with the sign, so a negative short fills the upper half of the
// register: -2 becomes 0xFFFFFFFE, and 40000 turns into -25536, sent as 0xFFFF9C40.
uint32_t As16Bits(int value) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value))); }

// Reads the two registers one after the other and stops at the first failure, so *a may already
// hold a new value when the second read fails. Both pointers are tested before the line is used.
int GetPair(int first, int second, short* a, short* b) {
  if (a == nullptr || b == nullptr)
    return link_set_error(kCamBadArgument);
  const int regs[2] = {first, second};
  short* outs[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    // The result is 64 bits wide so that a full unsigned 32-bit value stays apart from a negative
    // failure.
    const int64_t value = link_get_register(regs[i], false);
    if (value < 0)
      return g_link.error;
    *outs[i] = static_cast<short>(value);
  }
  return kCamOk;
}

int SetPair(int first, int second, int a, int b) {
  if (const int code = link_set_register(first, As16Bits(a)))
    return code;
  return link_set_register(second, As16Bits(b));
}

int GetWordPair(int reg, int* first, int* second) {
  if (first == nullptr || second == nullptr)
    return link_set_error(kCamBadArgument);
  Words2 words;
  const int code = link_read_record(reg, &words);
  *first = static_cast<int>(words.words[0]);
  *second = static_cast<int>(words.words[1]);
  return link_set_error(code);
}

// Both numbers travel in one record write, unlike SetPair's two register writes. Negative numbers
// keep their 32 bits: -1 goes out as FF FF FF FF.
int SetWordPair(int reg, int first, int second) {
  const Words2 words = {{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}};
  return link_set_error(link_write_record(reg, LayoutOf<Words2>(), &words));
}

template <typename Record>
int GetRecord(int reg, Record* record) {
  if (record == nullptr)
    return link_set_error(kCamBadArgument);
  return link_set_error(link_read_record(reg, record));
}

template <typename Record>
int SetRecord(int reg, const Record* record) {
  if (record == nullptr)
    return link_set_error(kCamBadArgument);
  return link_set_error(link_write_record(reg, LayoutOf<Record>(), record));
}

// The caller passes no size: text must have room for kCallerTextCapacity bytes, however short the
// camera's text is.
int GetText(int reg, char* text) {
  if (text == nullptr)
    return link_set_error(kCamBadArgument);
  return link_set_error(link_read_text(reg, text, kCallerTextCapacity));
}

int SetText(int reg, const char* text) { return link_set_error(link_write_string(reg, text)); }

}  // namespace
}  // namespace camlink

extern "C" {

// The macro puts camlink:: before reg, so table rows name registers bare although these functions
// stand outside the namespace. The cast keeps the low 32 bits: a failure of -1 stays -1, and
// 0x80000000 comes back as the lowest int.
#define CAM_DEFINE_GETTER(name, reg) \
  int name(void) noexcept { return static_cast<int>(camlink::link_get_register(camlink::reg, false)); }
#define CAM_DEFINE_SETTER(name, reg) \
  int name(int value) noexcept { return camlink::link_set_register(camlink::reg, static_cast<uint32_t>(value)); }
#define CAM_DEFINE_SETTER_16(name, reg) \
  int name(int value) noexcept { return camlink::link_set_register(camlink::reg, camlink::As16Bits(value)); }
#define CAM_DEFINE_PAIR(getter, setter, first, second)                                      \
  int getter(short* a, short* b) noexcept { return camlink::GetPair(camlink::first, camlink::second, a, b); } \
  int setter(int a, int b) noexcept { return camlink::SetPair(camlink::first, camlink::second, a, b); }
#define CAM_DEFINE_ACTION(name, action, deadlineMs) \
  int name(void) noexcept { return camlink::link_action(action, 0, deadlineMs); }
#define CAM_DEFINE_ARGUMENT_ACTION(name, action, deadlineMs) \
  int name(int argument) noexcept { return camlink::link_action(action, argument, deadlineMs); }

SNAPLINK32_REGISTER_GETTERS(CAM_DEFINE_GETTER)
SNAPLINK32_REGISTER_SETTERS(CAM_DEFINE_SETTER)
SNAPLINK32_REGISTER_SETTERS_16(CAM_DEFINE_SETTER_16)
SNAPLINK32_REGISTER_PAIRS(CAM_DEFINE_PAIR)
SNAPLINK32_PLAIN_ACTIONS(CAM_DEFINE_ACTION)
SNAPLINK32_ARGUMENT_ACTIONS(CAM_DEFINE_ARGUMENT_ACTION)

#define CAM_DEFINE_TEXT_GETTER(name, reg) \
  int name(char* text) noexcept { return camlink::GetText(camlink::reg, text); }
#define CAM_DEFINE_TEXT_SETTER(name, reg) \
  int name(const char* text) noexcept { return camlink::SetText(camlink::reg, text); }
#define CAM_DEFINE_RECORD_GETTER(name, reg, type) \
  int name(type* record) noexcept { return camlink::GetRecord(camlink::reg, record); }
#define CAM_DEFINE_RECORD_SETTER(name, reg, type) \
  int name(const type* record) noexcept { return camlink::SetRecord(camlink::reg, record); }
#define CAM_DEFINE_WORD_PAIR(getter, setter, reg)                                                   \
  int getter(int* first, int* second) noexcept { return camlink::GetWordPair(camlink::reg, first, second); } \
  int setter(int first, int second) noexcept { return camlink::SetWordPair(camlink::reg, first, second); }

SNAPLINK32_TEXT_GETTERS(CAM_DEFINE_TEXT_GETTER)
SNAPLINK32_TEXT_SETTERS(CAM_DEFINE_TEXT_SETTER)
SNAPLINK32_RECORD_GETTERS(CAM_DEFINE_RECORD_GETTER)
SNAPLINK32_RECORD_SETTERS(CAM_DEFINE_RECORD_SETTER)
SNAPLINK32_WORD_PAIRS(CAM_DEFINE_WORD_PAIR)

int Cam_set_exposure(int value) noexcept {
  // Exposures of 1 to 61 are refused before the range test.
  if (value >= 1 && value <= 61)
    return camlink::link_set_error(kCamBadArgument);
  // A negative value turns into a large unsigned one, -1 into 4294967295, which lies above the
  // register's upper limit of 600000000; 0 and 62 are within it.
  return camlink::link_set_register(camlink::kRegExposure, static_cast<uint32_t>(value));
}

int Cam_store_pic(int argument) noexcept {
  if (argument != 0 && argument != 1)
    return camlink::link_set_error(kCamBadArgument);
  return camlink::link_action(camlink::kActionStorePicture, argument, camlink::kStoreDeadlineMs);
}

// The picture count is read first because it sets the deadline. A failed read gives -1 and nothing
// is erased. The product is formed in 64 bits, where even the largest 32-bit count times 800 fits.
int Cam_erase_all(void) noexcept {
  const int64_t count = camlink::link_get_register(camlink::kRegPictureCount, false);
  if (count < 0)
    return -1;
  return camlink::link_action(camlink::kActionEraseAll, 0,
                              static_cast<uint64_t>(count) * camlink::kEraseMsPerPicture + camlink::kEraseMsConstant);
}

// number matters only in modes 3, 5 and 6; other modes go out without a look at it. If register 40
// cannot be set, the action is not sent, since it would act on whatever picture the register named
// before.
int Cam_control_lcd(int mode, int number) noexcept {
  // These modes show one picture, which register 40 names first.
  if ((mode == 3 || mode == 5 || mode == 6) &&
      camlink::link_set_register(camlink::kRegLcdPicture, static_cast<uint32_t>(number)) != kCamOk)
    return -1;
  return camlink::link_action(camlink::kActionLcdControl, mode, camlink::kLcdDeadlineMs);
}

// fields must have room for nine ints. They are written only after the clock was read and
// converted, so a failure leaves them as they were.
int Cam_get_time(int* fields) noexcept {
  if (fields == nullptr)
    return camlink::link_set_error(kCamBadArgument);
  const int64_t value = camlink::link_get_register(camlink::kRegClock, false);
  if (value < 0)
    return camlink::g_link.error;
  const time_t seconds = static_cast<time_t>(value);
  tm local{};
  if (localtime_r(&seconds, &local) == nullptr)
    return camlink::link_set_error(kCamUnexpectedReply);
  // Copied member by member because struct tm may hold its members in another order or have more
  // of them. A clock of 0 in a UTC zone gives 0, 0, 0, 1, 0, 70, 4, 0, 0: the month counts from 0,
  // the year from 1900.
  const int broken[9] = {local.tm_sec,  local.tm_min,  local.tm_hour, local.tm_mday, local.tm_mon,
                         local.tm_year, local.tm_wday, local.tm_yday, local.tm_isdst};
  for (int i = 0; i < 9; ++i)
    fields[i] = broken[i];
  return kCamOk;
}

// A negative capacity is refused because the cast to size_t would make it huge. The byte count in
// n is dropped, so the caller learns only the code.
int Cam_get_diag_buffer(void* buffer, int capacity) noexcept {
  if (buffer == nullptr || capacity < 0)
    return camlink::link_set_error(kCamBadArgument);
  size_t n;
  return camlink::link_set_error(camlink::link_read_string(camlink::kRegDiagBuffer, static_cast<uint8_t*>(buffer),
                                                           static_cast<size_t>(capacity), &n));
}

// A null pointer is accepted with a count of 0, which makes an empty write.
int Cam_set_diag_buffer(const void* bytes, int count) noexcept {
  if (count < 0 || (bytes == nullptr && count > 0))
    return camlink::link_set_error(kCamBadArgument);
  return camlink::link_set_error(
      camlink::link_write_data(camlink::kRegDiagBuffer, static_cast<const uint8_t*>(bytes), static_cast<size_t>(count)));
}

int Cam_get_raw_file(int, int) noexcept { return kCamOk; }
void Cam_set_debug(int) noexcept {}
void Cam_setup_monitor(int) noexcept {}

}  // extern "C"
