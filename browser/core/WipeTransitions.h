#pragma once
// Wipes: a band 8 pixels deep that moves across the area, down, up, to the
// left or to the right.

#include "browser/core/SDXTransition.h"

class WipeDownTransition : public SDXTransition {
 public:
  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;
};

class WipeUpTransition : public SDXTransition {
 public:
  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;
};

class WipeLeftTransition : public SDXTransition {
 public:
  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;
};

class WipeRightTransition : public SDXTransition {
 public:
  void Begin(ShortRect* r) override;
  bool Step(ShortRect* r) override;
};
