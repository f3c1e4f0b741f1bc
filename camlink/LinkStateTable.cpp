/*
 * Computes the next state from its two arguments alone and touches no global, so the caller must
 * store the result.
 */
#include "camlink/LinkStateTable.h"

#include "camlink/Snaplink32.h"

namespace camlink {

int link_next_state(int state, int code) {
  // Closed and off ignore even code 0; code 12 turns ready into error but leaves busy as it is.
  const bool takesNext = state == kCamStateReady || state == kCamStateError ||
                         (state == kCamStateBusy && code != kCamNoAnswer);
  if (!takesNext)
    return state;
  switch (code) {
    case kCamOk:
      return kCamStateReady;
    case kCamUploadTooLarge:
    case kCamBadArgument:
    case kCamNoPort:
    case kCamShortFileWrite:
    case 6:  // the photo device's "not connected"
    case kCamUnexpectedReply:
    case kCamStoppedByCallback:
      // An earlier error is not cleared here.
      return state;
    case kCamSwitchedOff:
      return kCamStateOff;
    default:
      return kCamStateError;
  }
}

}  // namespace camlink
