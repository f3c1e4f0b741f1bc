#pragma once
// Makes the preview thumbnail of a picture file for the Open dialog on the
// preview worker's thread. Start lends the file; `finished` runs on the
// interface thread after a run has ended, with the thumbnail made (null when
// none was), so the dialog can keep it and repaint. While a run goes the
// file is the worker's: nothing else may touch it until Running answers
// false or Stop returned. A run that Stop ended delivers nothing, even when
// its result was already on its way.

#include <functional>
#include <memory>

class Image;
class SDXImageDocFile;

namespace framework {

class PreviewDecoder {
 public:
  virtual ~PreviewDecoder() = default;
  // False when nothing was started (a run goes, or the file's description
  // cannot be read).
  virtual bool Start(SDXImageDocFile* file) = 0;
  // Cancels a run and waits until its thread has left.
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
};

std::unique_ptr<PreviewDecoder> MakePreviewDecoder(std::function<void(std::unique_ptr<Image>)> finished);

}  // namespace framework
