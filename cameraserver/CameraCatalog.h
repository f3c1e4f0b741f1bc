#pragma once
// One catalog of the camera plug-in: the pictures of the whole camera or of
// one camera folder, in the camera's order. Its thumbnail pass runs on a
// thread of its own and hands the pictures without a thumbnail, one at a
// time, to the worker, which reads the camera's thumbnail on its own thread;
// one worker job runs in the whole plug-in at a time, so two catalogs take
// turns. The server suspends the pass around each of its camera accesses;
// a lost connection ends it. A job that gave way to a picture download
// leaves its picture queued; the pass waits for the downloads to end and
// reads it then.
//
// Suspend waits for the pass thread to end and then for a running job, each
// wait bounded together by the suspend limit (10 s of the platform's ticks):
// a job stuck in a long download does not hold the host's thread longer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "cameraserver/CameraCatalogImage.h"
#include "cameraserver/CameraWorkerThread.h"
#include "diskserver/framework/Catalog.h"

class SDXCameraImageDocFile;

class CameraCatalog : public Catalog {
 public:
  static constexpr uint32_t kSuspendLimitMs = 10000;

  CameraCatalog(CatalogHandle handle, std::string location, CatalogServer* server);
  // Ends the pass and waits for the worker's job.
  ~CameraCatalog() override;

  // The base, then the remaining pictures' indexes close up.
  bool RemoveImage(ImageKey key) override;
  void Suspend() override;
  // Only after a pass stopped before its end: starts it again.
  void Resume() override;
  // Queues every picture without a thumbnail and starts the pass; nothing
  // while a pass still runs.
  void StartThumbnailThread() override;
  // Reads every missing thumbnail on the calling thread.
  void MakeMissingThumbnails() override;

  // Host-thread: the picture's item and its document; null when unknown.
  CameraCatalogImage* FindCameraImage(ImageKey key);
  SDXCameraImageDocFile* PictureOf(CameraCatalogImage& item);
  // The picture's index in the camera folder (its place in the key array);
  // kNoImageIndex when unknown.
  int32_t IndexOfKey(ImageKey key) const;
  // Host-thread: the camera's name of the picture, which copies of its
  // document check before a download.
  void SetPictureName(CameraCatalogImage& item, const std::string& name);

 protected:
  std::unique_ptr<CatalogImage> MakeItem(ImageKey key, std::unique_ptr<SDXDocumentFile> file, std::string path,
                                         FileStamp stamp) override;

 private:
  class Worker : public CameraWorkerThread {
   public:
    explicit Worker(CameraCatalog& owner) : owner_(owner) {}
    ~Worker() override { Stop(); }

   protected:
    void ThumbnailMade(ImageKey key, SDXCameraImageDocFile& job) override { owner_.ThumbnailMade(key, job); }

   private:
    CameraCatalog& owner_;
  };

  void MakeThumbnails();
  // Hands the picture to the worker and waits for its end; false when the
  // pass must stop.
  bool ReadWithWorker(ImageKey key, std::unique_ptr<SDXCameraImageDocFile> job);
  // On the worker's thread.
  void ThumbnailMade(ImageKey key, SDXCameraImageDocFile& job);
  // Waits on the catalog until `done` or the suspend limit since `start`.
  template <typename Done>
  bool WaitWithinLimit(uint32_t start, Done done);
  bool Stopping() const { return HasFlag(kStop); }
  bool ConnectionGone() const;

  Worker worker_{*this};
  std::atomic<bool> stoodAside_{false};  // the last job gave way to a picture download
  std::thread thread_;
};
