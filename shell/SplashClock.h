#pragma once
// The splash's one timer: started for a span, it calls back once. The
// program's runs on a wxTimer; tests fire theirs by hand.

#include <functional>
#include <memory>

class SplashClock {
 public:
  virtual ~SplashClock() = default;
  virtual void Start(int milliseconds, std::function<void()> fire) = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

// A wxTimer that fires once.
std::unique_ptr<SplashClock> MakeTimerClock();
