#include "framework/dialogs/PreviewDecoder.h"

#include <wx/app.h>

#include "imagecore/worker/PreviewWorker.h"

namespace framework {

namespace {

class WorkerPreviewDecoder : public PreviewDecoder, private PreviewWorker {
 public:
  explicit WorkerPreviewDecoder(std::function<void()> finished)
      : finished_(std::move(finished)), alive_(std::make_shared<bool>(true)) {}
  // The run is joined before the flag the queued calls test goes false.
  ~WorkerPreviewDecoder() override {
    PreviewWorker::Stop();
    *alive_ = false;
  }

  bool Start(SDXImageDocFile* file) override { return file && PreviewWorker::Start(file) == 1; }
  void Stop() override { PreviewWorker::Stop(); }
  bool Running() const override { return IsRunning(); }

 private:
  // On the worker's thread: only queues the call for the interface thread.
  void OnFinished(SDXImageDocFile*) override {
    if (!wxTheApp)
      return;
    std::weak_ptr<bool> alive = alive_;
    wxTheApp->CallAfter([alive, finished = finished_] {
      if (auto flag = alive.lock(); flag && *flag)
        finished();
    });
  }

  std::function<void()> finished_;
  std::shared_ptr<bool> alive_;
};

}  // namespace

std::unique_ptr<PreviewDecoder> MakePreviewDecoder(std::function<void()> finished) {
  return std::make_unique<WorkerPreviewDecoder>(std::move(finished));
}

}  // namespace framework
