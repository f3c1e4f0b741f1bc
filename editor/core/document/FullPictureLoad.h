#pragma once
// The full-size decode of a picture that is already shown reduced. A thread
// of its own reads the file; every band of rows it decodes is handed to the
// interface thread through the schedule, which writes it into the tiled
// picture (the tiled memory manager is the interface thread's). At most the
// queue's limit of decoded rows (kMostQueuedBytes unless given) waits at a
// time, so a picture of any size costs little more than its tiled copy. When the read ends the interface
// thread receives the picture, or the failure, once.
//
// Made, started and destroyed on the interface thread. Destroying it
// cancels the decode and waits for the thread; nothing is received after.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "fileformats/worker/PreviewWorker.h"
#include "framework/handoff/HandOff.h"

class Image;
class SDXImageDocFile;
class TiledImage;

class FullPictureLoad {
 public:
  static constexpr size_t kMostQueuedBytes = 16u << 20;

  struct Outcome {
    int32_t status = 0;  // 0, or the status of the read that failed
    std::string reason;  // why it failed
    std::unique_ptr<TiledImage> picture;  // the whole picture on success
  };
  using Finished = std::function<void(Outcome outcome)>;

  // Takes the file object (bound to its own stream: the thread reads through
  // it); `schedule` queues work for the interface thread, which runs
  // `finished` there. `finished` may destroy this object.
  FullPictureLoad(std::unique_ptr<SDXImageDocFile> file, framework::Schedule schedule, Finished finished,
                  size_t mostQueuedBytes = kMostQueuedBytes);
  FullPictureLoad(const FullPictureLoad&) = delete;
  FullPictureLoad& operator=(const FullPictureLoad&) = delete;
  ~FullPictureLoad();

  // Reads the file's description, makes the tiled picture of its size and
  // starts the thread: 0, else the failure's status (nothing started).
  int32_t Start();

 private:
  class BandRelay;
  // Rows the thread decoded, or the end of the read with its status.
  struct Band {
    ShortRect rect;
    uint32_t format = 0;
    int32_t stride = 0;
    std::unique_ptr<uint8_t[]> bytes;
    bool end = false;
    int32_t status = 0;
    std::string reason;
  };

  void Run();
  // The thread's side: queues a copy of the rows; an error once stopped.
  int32_t QueueRows(const uint8_t* rows, int32_t stride, const ShortRect& rect, uint32_t format);
  // Queues the band, first waiting while the queue is full and the band
  // holds `bytes` of rows; false once stopped.
  bool QueueBand(std::unique_ptr<Band> band, size_t bytes);
  // The interface thread's side: writes the bands that came into the picture.
  void TakeBands();
  // Stops the thread and waits for it.
  void Stop();
  // Hands the outcome on; the last thing this object does.
  void Finish(int32_t status, std::string reason);

  std::unique_ptr<SDXImageDocFile> file_;
  std::unique_ptr<TiledImage> picture_;
  std::unique_ptr<BandRelay> relay_;
  Finished finished_;
  PreviewCancelSink cancel_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<std::unique_ptr<Band>> bands_;
  const size_t mostQueuedBytes_;
  size_t queuedBytes_ = 0;
  bool stopping_ = false;
  std::thread thread_;
  framework::HandOff handOff_;
  std::function<void()> bandsCame_;
};
