// The exported Cam_ functions made of plain register reads and writes, and of
// actions on no selected picture, defined from the tables in Snaplink32.h.

#include "camlink/CamProtocol.h"
#include "camlink/Link.h"
#include "camlink/Snaplink32.h"
#include "camlink/Transfers.h"

namespace camlink {
namespace {

// Erasing every picture may take 800 ms a picture and 10 seconds more.
constexpr uint64_t kEraseMsPerPicture = 800;
constexpr uint64_t kEraseMsConstant = 10000;
constexpr uint64_t kStoreDeadlineMs = 30000;

uint32_t As16Bits(int value) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value))); }

int GetPair(int first, int second, short* a, short* b) {
  if (a == nullptr || b == nullptr)
    return link_set_error(kCamBadArgument);
  const int regs[2] = {first, second};
  short* outs[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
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

}  // namespace
}  // namespace camlink

extern "C" {

#define CAM_DEFINE_GETTER(name, reg) \
  int name(void) { return static_cast<int>(camlink::link_get_register(reg, false)); }
#define CAM_DEFINE_SETTER(name, reg) \
  int name(int value) { return camlink::link_set_register(reg, static_cast<uint32_t>(value)); }
#define CAM_DEFINE_SETTER_16(name, reg) \
  int name(int value) { return camlink::link_set_register(reg, camlink::As16Bits(value)); }
#define CAM_DEFINE_PAIR(getter, setter, first, second)                                              \
  int getter(short* a, short* b) { return camlink::GetPair(first, second, a, b); }                  \
  int setter(int a, int b) { return camlink::SetPair(first, second, a, b); }
#define CAM_DEFINE_ACTION(name, action, deadlineMs) \
  int name(void) { return camlink::link_action(action, 0, deadlineMs); }
#define CAM_DEFINE_ARGUMENT_ACTION(name, action, deadlineMs) \
  int name(int argument) { return camlink::link_action(action, argument, deadlineMs); }

SNAPLINK32_REGISTER_GETTERS(CAM_DEFINE_GETTER)
SNAPLINK32_REGISTER_SETTERS(CAM_DEFINE_SETTER)
SNAPLINK32_REGISTER_SETTERS_16(CAM_DEFINE_SETTER_16)
SNAPLINK32_REGISTER_PAIRS(CAM_DEFINE_PAIR)
SNAPLINK32_PLAIN_ACTIONS(CAM_DEFINE_ACTION)
SNAPLINK32_ARGUMENT_ACTIONS(CAM_DEFINE_ARGUMENT_ACTION)

int Cam_set_exposure(int value) {
  // Exposures of 1 to 61 are refused before the range test.
  if (value >= 1 && value <= 61)
    return camlink::link_set_error(kCamBadArgument);
  return camlink::link_set_register(3, static_cast<uint32_t>(value));
}

int Cam_store_pic(int argument) {
  if (argument != 0 && argument != 1)
    return camlink::link_set_error(kCamBadArgument);
  return camlink::link_action(camlink::kActionStorePicture, argument, camlink::kStoreDeadlineMs);
}

int Cam_erase_all(void) {
  const int64_t count = camlink::link_get_register(camlink::kRegPictureCount, false);
  if (count < 0)
    return -1;
  return camlink::link_action(camlink::kActionEraseAll, 0,
                              static_cast<uint64_t>(count) * camlink::kEraseMsPerPicture + camlink::kEraseMsConstant);
}

}  // extern "C"
