#pragma once
// Slide transitions: the order in which the area of a new slide is
// revealed, as a sequence of rectangles, one a step. The slide draws the
// part of its picture each rectangle covers; rectangles may reach outside
// the area and are clipped there.

#include <cstdint>

#include "fileformats/FactoryExport.h"
#include "imagecore/base/ShortRect.h"

// The transition kinds; -1 draws one of the offered kinds from the random
// sequence, -2 marks a slide that takes the show's kind.
enum TransitionType : int32_t {
  kTransitionShowType = -2,
  kTransitionRandom = -1,
  kTransitionWipeDown = 1,
  kTransitionWipeUp = 2,
  kTransitionWipeLeft = 3,
  kTransitionWipeRight = 4,
  kTransitionDissolve4 = 5,
  kTransitionDissolve2 = 6,
  kTransitionBlindsHorizontal = 7,
  kTransitionBlindsVertical = 8,
  kTransitionBoxIn = 9,
  kTransitionBoxOut = 10,
  kTransitionCheckerboardRows = 11,
  kTransitionCheckerboardColumns = 12,
  kTransitionDissolve16 = 13,
};

class SDXTransition {
 public:
  virtual ~SDXTransition() = default;

  // A new transition of the type (any unknown type wipes down); the caller
  // takes it. Null only when out of memory. The program exports it by name.
  SDX_FACTORY_EXPORT static SDXTransition* CreateSDXTransition(int32_t type);

  // `r` is the area, its top-left corner at (0, 0); it becomes the first
  // step's rectangle.
  virtual void Begin(ShortRect* r) = 0;
  // The next step's rectangle in `r`; false when the area is revealed.
  virtual bool Step(ShortRect* r) = 0;

 protected:
  ShortRect area_;
};
