#include "framework/handoff/HandOff.h"

namespace framework {

HandOff::HandOff(Schedule schedule) : schedule_(std::move(schedule)), alive_(std::make_shared<char>()) {}

// The work still queued sees the token expired and does nothing.
HandOff::~HandOff() = default;

std::function<void()> HandOff::WhileAlive(LifetimeToken alive, std::function<void()> work) {
  return [alive = std::move(alive), work = std::move(work)] {
    if (alive.lock())
      work();
  };
}

std::function<void()> HandOff::Poster(std::function<void()> work) const {
  return [schedule = schedule_, guarded = WhileAlive(Token(), std::move(work))] { schedule(guarded); };
}

}  // namespace framework
