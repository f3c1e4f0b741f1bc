#include "cameraserver/CameraFolderGate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Ticks.h"

namespace {

// How often a waiting download looks at the platform's clock.
constexpr std::chrono::milliseconds kLimitCheck{10};

// Made on first use: the module's application object asks for it before it
// makes the server, so it outlives the server's catalogs at unload.
struct GateState {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  std::thread::id holder;
  int downloads = 0;  // waiting for the gate or holding it
};

GateState& State() {
  static GateState state;
  return state;
}

}  // namespace

CameraFolderGate::CameraFolderGate(Turn turn) : turn_(turn) {
  held_ = turn == Turn::kDownload ? EnterForDownload() : EnterForThumbnail();
}

CameraFolderGate::~CameraFolderGate() {
  if (!held_)
    return;
  GateState& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.held = false;
    state.holder = {};
    if (turn_ == Turn::kDownload)
      --state.downloads;
  }
  state.changed.notify_all();
}

bool CameraFolderGate::EnterForDownload() {
  GateState& state = State();
  std::unique_lock lock(state.mutex);
  if (state.held && state.holder == std::this_thread::get_id())
    return false;
  ++state.downloads;
  const uint32_t start = platform::TickCount();
  while (state.held) {
    if (platform::TickDiff(platform::TickCount(), start) >= static_cast<int32_t>(kDownloadWaitMs)) {
      --state.downloads;
      lock.unlock();
      state.changed.notify_all();
      return false;
    }
    state.changed.wait_for(lock, kLimitCheck);
  }
  state.held = true;
  state.holder = std::this_thread::get_id();
  return true;
}

bool CameraFolderGate::EnterForThumbnail() {
  GateState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.held || state.downloads > 0)
    return false;
  state.held = true;
  state.holder = std::this_thread::get_id();
  return true;
}

void CameraFolderGate::WaitUntilFree(const std::function<bool()>& giveUp) {
  GateState& state = State();
  std::unique_lock lock(state.mutex);
  state.changed.wait(lock, [&] { return (!state.held && state.downloads == 0) || giveUp(); });
}

void CameraFolderGate::WakeWaiters() {
  GateState& state = State();
  { std::lock_guard lock(state.mutex); }
  state.changed.notify_all();
}
