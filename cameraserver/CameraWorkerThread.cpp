#include "cameraserver/CameraWorkerThread.h"

#include <condition_variable>
#include <system_error>

#include "cameraserver/SDXCameraImageDocFile.h"

namespace {

std::atomic<bool> moduleBusy{false};
std::mutex freeMutex;
std::condition_variable freed;

void ReleaseModule() {
  {
    std::lock_guard lock(freeMutex);
    moduleBusy.store(false);
  }
  freed.notify_all();
}

}  // namespace

CameraWorkerThread::~CameraWorkerThread() { Stop(); }

bool CameraWorkerThread::Start(ImageKey key, std::unique_ptr<SDXCameraImageDocFile>&& job) {
  std::lock_guard lock(threadMutex_);
  if (moduleBusy.exchange(true))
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

bool CameraWorkerThread::IsModuleBusy() { return moduleBusy.load(); }

void CameraWorkerThread::WaitUntilFree(const std::function<bool()>& giveUp) {
  std::unique_lock lock(freeMutex);
  freed.wait(lock, [&] { return !moduleBusy.load() || giveUp(); });
}

void CameraWorkerThread::WakeWaiters() {
  { std::lock_guard lock(freeMutex); }
  freed.notify_all();
}
