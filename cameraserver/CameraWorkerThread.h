#pragma once
// Reads one camera thumbnail on a thread of its own: the job document's
// ReadThumbnail (download and decode). One job runs in the whole plug-in at
// a time (a module-wide busy flag, taken by atomic exchange). The owner
// derives from it and is told through ThumbnailMade, on the worker's thread,
// when a job ends.
//
// A job that hangs in a long download keeps its thread; the next Start
// (refused meanwhile) or the destructor waits for it, as the job owns the
// link until it ends.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "cameraserver/SDXCameraImageDocFile.h"
#include "diskserver/framework/CatalogServerApi.h"

class CameraWorkerThread {
 public:
  CameraWorkerThread() = default;
  CameraWorkerThread(const CameraWorkerThread&) = delete;
  CameraWorkerThread& operator=(const CameraWorkerThread&) = delete;
  // Waits for a running job. Owners call Stop in their own destructor first:
  // ThumbnailMade belongs to the derived object.
  virtual ~CameraWorkerThread();

  // Takes the job over and starts it: true. False, and the job left with
  // the caller, while a job of the plug-in runs.
  bool Start(ImageKey key, std::unique_ptr<SDXCameraImageDocFile>&& job);
  // Waits for a running job and joins its thread.
  void Stop();
  bool IsRunning() const { return running_.load(); }

  // Whether a job of the plug-in runs.
  static bool IsModuleBusy();
  // Waits until no job of the plug-in runs, or until `giveUp` answers true
  // when woken (WakeWaiters wakes every waiter to ask again).
  static void WaitUntilFree(const std::function<bool()>& giveUp);
  static void WakeWaiters();

 protected:
  // The job ended, with a thumbnail in the document or without one.
  virtual void ThumbnailMade(ImageKey key, SDXCameraImageDocFile& job) = 0;

 private:
  void RunOnThread(ImageKey key);

  std::atomic<bool> running_{false};
  std::mutex threadMutex_;  // Start and Stop come from two threads
  std::unique_ptr<SDXCameraImageDocFile> job_;
  std::thread thread_;
};
