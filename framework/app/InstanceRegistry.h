#pragma once
// What the application needs of the data its running instances share: a
// count that tells the first instance, and a way for a later start to have
// the first raise its window.

#include <functional>

namespace framework {

class InstanceRegistry {
 public:
  virtual ~InstanceRegistry() = default;
  // Counts this process; false when the shared data cannot be used (the
  // process then runs as a first instance).
  virtual bool Enter() = 0;
  virtual bool IsFirst() const = 0;
  // First instance: `onRaise` runs on another thread for every request and
  // must hand its work to the interface thread.
  virtual bool ServeRaiseRequests(std::function<void()> onRaise) = 0;
  // A later instance: asks the first to raise its window.
  virtual bool AskFirstToRaise() = 0;
  // No longer counted.
  virtual void Leave() = 0;
};

}  // namespace framework
