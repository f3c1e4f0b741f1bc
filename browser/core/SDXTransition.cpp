#include "browser/core/SDXTransition.h"

#include <new>

#include "browser/core/BlindsTransition.h"
#include "browser/core/BoxTransitions.h"
#include "browser/core/CheckerboardTransition.h"
#include "browser/core/DissolveTransition.h"
#include "browser/core/RandomTransitionSequence.h"
#include "browser/core/WipeTransitions.h"

SDXTransition* SDXTransition::CreateSDXTransition(int32_t type) {
  if (type == kTransitionRandom) type = RandomTransitionSequence::Shared().NextType();
  switch (type) {
    case kTransitionWipeUp:
      return new (std::nothrow) WipeUpTransition;
    case kTransitionWipeLeft:
      return new (std::nothrow) WipeLeftTransition;
    case kTransitionWipeRight:
      return new (std::nothrow) WipeRightTransition;
    case kTransitionDissolve4:
      return new (std::nothrow) DissolveTransition(4);
    case kTransitionDissolve2:
      return new (std::nothrow) DissolveTransition(2);
    case kTransitionDissolve16:
      return new (std::nothrow) DissolveTransition(16);
    case kTransitionBlindsHorizontal:
      return new (std::nothrow) BlindsTransition(true);
    case kTransitionBlindsVertical:
      return new (std::nothrow) BlindsTransition(false);
    case kTransitionBoxIn:
      return new (std::nothrow) BoxInTransition;
    case kTransitionBoxOut:
      return new (std::nothrow) BoxOutTransition;
    case kTransitionCheckerboardRows:
      return new (std::nothrow) CheckerboardTransition(true);
    case kTransitionCheckerboardColumns:
      return new (std::nothrow) CheckerboardTransition(false);
    default:
      return new (std::nothrow) WipeDownTransition;
  }
}
