// The exported Cam_ functions made of one plain register read or write, or
// of one action without a selection: one table each.

#include "camlink/CamProtocol.h"
#include "camlink/Snaplink32.h"
#include "camlink/Transfers.h"

// X(name, register)
#define CAM_REGISTER_GETTERS(X) \
  X(Cam_get_compression, 0)     \
  X(Cam_get_picture_count, 10)  \
  X(Cam_get_battery_status, 16)

// X(name, register)
#define CAM_REGISTER_SETTERS(X) \
  X(Cam_set_compression, 0)

// X(name, action, busy deadline in ms)
#define CAM_PLAIN_ACTIONS(X) \
  X(Cam_take_pic, camlink::kActionTakePicture, 30000)

extern "C" {

#define CAM_DEFINE_GETTER(name, reg) \
  int name(void) { return static_cast<int>(camlink::link_get_register(reg, false)); }
#define CAM_DEFINE_SETTER(name, reg) \
  int name(int value) { return camlink::link_set_register(reg, static_cast<uint32_t>(value)); }
#define CAM_DEFINE_ACTION(name, action, deadlineMs) \
  int name(void) { return camlink::link_action(action, 0, deadlineMs); }

CAM_REGISTER_GETTERS(CAM_DEFINE_GETTER)
CAM_REGISTER_SETTERS(CAM_DEFINE_SETTER)
CAM_PLAIN_ACTIONS(CAM_DEFINE_ACTION)

}  // extern "C"
