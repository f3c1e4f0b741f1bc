#include "framework/dialogs/PreviewDecoder.h"

#include "fileformats/worker/PreviewWorker.h"
#include "framework/app/InterfaceThread.h"

namespace framework {

namespace {

using Thumbnail = std::unique_ptr<Image>;

class WorkerPreviewDecoder : public PreviewDecoder, private PreviewWorker {
 public:
  explicit WorkerPreviewDecoder(std::function<void(Thumbnail)> finished) : finished_(std::move(finished)) {}
  ~WorkerPreviewDecoder() override { Stop(); }

  bool Start(SDXImageDocFile* file) override {
    // The previous run's thread has left OnFinished once Running is false.
    if (!file || Running())
      return false;
    run_ = std::make_unique<InterfaceHandOff>();
    deliver_ = run_->ResultPoster<Thumbnail>([this](Thumbnail&& thumbnail) { finished_(std::move(thumbnail)); });
    return PreviewWorker::Start(file) == 1;
  }
  // The run is joined before its hand-off goes, so what it queued is dropped.
  void Stop() override {
    PreviewWorker::Stop();
    run_.reset();
  }
  bool Running() const override { return IsRunning(); }

 private:
  // On the worker's thread.
  void OnFinished(Thumbnail thumbnail) override { deliver_(std::move(thumbnail)); }

  std::function<void(Thumbnail)> finished_;
  // The current run's hand-off and its poster; changed on the interface
  // thread only while no run goes.
  std::unique_ptr<InterfaceHandOff> run_;
  std::function<void(Thumbnail)> deliver_;
};

}  // namespace

std::unique_ptr<PreviewDecoder> MakePreviewDecoder(std::function<void(std::unique_ptr<Image>)> finished) {
  return std::make_unique<WorkerPreviewDecoder>(std::move(finished));
}

}  // namespace framework
