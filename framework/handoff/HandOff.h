#pragma once
// Single results handed to the interface thread by an object that may go
// before they arrive. The object keeps a HandOff; its posters, made on the
// interface thread, may be called from any thread: each call schedules the
// work, which runs on the interface thread only while the HandOff lives.

#include <functional>
#include <memory>

namespace framework {

// Queues work for the interface thread.
using Schedule = std::function<void(std::function<void()>)>;

class HandOff {
 public:
  explicit HandOff(Schedule schedule);
  ~HandOff();
  HandOff(const HandOff&) = delete;
  HandOff& operator=(const HandOff&) = delete;

  std::function<void()> Poster(std::function<void()> work) const;

  // A poster for a result handed over by value (move-only results too).
  template <class Result>
  std::function<void(Result)> ResultPoster(std::function<void(Result&&)> deliver) const {
    return [schedule = schedule_, alive = Token(), deliver = std::move(deliver)](Result result) {
      auto held = std::make_shared<Result>(std::move(result));
      schedule(WhileAlive(alive, [deliver, held] { deliver(std::move(*held)); }));
    };
  }

 private:
  using LifetimeToken = std::weak_ptr<char>;
  LifetimeToken Token() const { return alive_; }
  static std::function<void()> WhileAlive(LifetimeToken alive, std::function<void()> work);

  const Schedule schedule_;
  std::shared_ptr<char> alive_;
};

}  // namespace framework
