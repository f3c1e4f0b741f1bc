#pragma once
// Keeps only the newest of requests that come faster than they are served:
// the first request of a burst asks its owner to schedule one run, and that
// run takes whatever was asked last. Interface thread only.

#include <optional>
#include <utility>

template <class Request>
class LatestOnly {
 public:
  // True when the owner has to schedule a run (none is pending yet).
  bool Ask(Request request) {
    const bool schedule = !latest_.has_value();
    latest_ = std::move(request);
    return schedule;
  }
  // The newest request; empty when it was already taken.
  std::optional<Request> Take() { return std::exchange(latest_, std::nullopt); }
  bool Pending() const { return latest_.has_value(); }

 private:
  std::optional<Request> latest_;
};
