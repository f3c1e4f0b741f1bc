#include "framework/dialogs/PreviewDecoder.h"

#include <wx/app.h>

#include "fileformats/worker/PreviewWorker.h"

namespace framework {

namespace {

class WorkerPreviewDecoder : public PreviewDecoder, private PreviewWorker {
 public:
  explicit WorkerPreviewDecoder(std::function<void(std::unique_ptr<Image>)> finished)
      : finished_(std::move(finished)) {}
  ~WorkerPreviewDecoder() override { Stop(); }

  bool Start(SDXImageDocFile* file) override {
    // The previous run's thread has left OnFinished once Running is false.
    if (!file || Running())
      return false;
    run_ = std::make_shared<bool>(true);
    return PreviewWorker::Start(file) == 1;
  }
  // The run is joined before its token goes false.
  void Stop() override {
    PreviewWorker::Stop();
    if (run_)
      *run_ = false;
  }
  bool Running() const override { return IsRunning(); }

 private:
  // On the worker's thread: only queues the hand-off for the interface
  // thread, where the thumbnail is also freed when it is not taken.
  void OnFinished(std::unique_ptr<Image> thumbnail) override {
    if (!wxTheApp)
      return;
    // wx copies the call it queues; the thumbnail rides in a shared holder.
    auto result = std::make_shared<std::unique_ptr<Image>>(std::move(thumbnail));
    wxTheApp->CallAfter([run = run_, result, finished = finished_] {
      if (*run)
        finished(std::move(*result));
    });
  }

  std::function<void(std::unique_ptr<Image>)> finished_;
  // The current run's token; on the interface thread only, read by the
  // worker's thread before it ends the run.
  std::shared_ptr<bool> run_;
};

}  // namespace

std::unique_ptr<PreviewDecoder> MakePreviewDecoder(std::function<void(std::unique_ptr<Image>)> finished) {
  return std::make_unique<WorkerPreviewDecoder>(std::move(finished));
}

}  // namespace framework
