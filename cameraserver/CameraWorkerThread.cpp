#include "cameraserver/CameraWorkerThread.h"

#include <condition_variable>
#include <system_error>

#include "cameraserver/SDXCameraImageDocFile.h"

namespace {

// The plug-in's one-job-at-a-time state, made on first use: the module's
// application object asks for it before it makes the server, so it is
// destroyed after the server's catalogs at unload.
struct ModuleWorkerState {
  std::atomic<bool> busy{false};
  std::mutex mutex;
  std::condition_variable freed;
};

ModuleWorkerState& State() {
  static ModuleWorkerState state;
  return state;
}

void ReleaseModule() {
  ModuleWorkerState& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.busy.store(false);
  }
  state.freed.notify_all();
}

}  // namespace

CameraWorkerThread::~CameraWorkerThread() { Stop(); }

bool CameraWorkerThread::Start(ImageKey key, std::unique_ptr<SDXCameraImageDocFile>&& job) {
  std::lock_guard lock(threadMutex_);
  if (State().busy.exchange(true))
    return false;
  if (thread_.joinable())
    thread_.join();  // a job that ended; its flag is already clear
  job_ = std::move(job);
  running_.store(true);
  try {
    thread_ = std::thread(&CameraWorkerThread::RunOnThread, this, key);
  } catch (const std::system_error&) {
    running_.store(false);
    job = std::move(job_);
    ReleaseModule();
    return false;
  }
  return true;
}

void CameraWorkerThread::RunOnThread(ImageKey key) {
  job_->ReadThumbnail();
  running_.store(false);
  ReleaseModule();
  ThumbnailMade(key, *job_);
}

void CameraWorkerThread::Stop() {
  std::lock_guard lock(threadMutex_);
  if (thread_.joinable())
    thread_.join();
  job_.reset();
}

bool CameraWorkerThread::IsModuleBusy() { return State().busy.load(); }

void CameraWorkerThread::WaitUntilFree(const std::function<bool()>& giveUp) {
  ModuleWorkerState& state = State();
  std::unique_lock lock(state.mutex);
  state.freed.wait(lock, [&] { return !state.busy.load() || giveUp(); });
}

void CameraWorkerThread::WakeWaiters() {
  ModuleWorkerState& state = State();
  { std::lock_guard lock(state.mutex); }
  state.freed.notify_all();
}
