#pragma once
// An editor command that changes a picture: its flags tell the image
// document how to prepare source and destination, whether to take an undo
// snapshot, whether the result floats and whether it is remembered; it runs
// its parameter dialog and computes the destination from the source. One
// object serves every document, run by one document at a time.

#include <cstdint>

#include "editor/core/filters/FilterChain.h"
#include "imagecore/base/Progress.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/image/Image.h"

class CropView;

class ImageCommand {
 public:
  // The flag word.
  static constexpr uint16_t kReportProgress = 0x0001;   // the progress scope gets the sink
  static constexpr uint16_t kInteractive = 0x0040;      // Execute runs the dialog first
  static constexpr uint16_t kHasDialog = 0x0080;
  static constexpr uint16_t kNeverRemember = 0x0100;
  static constexpr uint16_t kRemember = 0x0200;
  static constexpr uint16_t kSelectionAware = 0x0400;   // merge or clear the selection first
  static constexpr uint16_t kFloatingSelection = 0x0800;  // set by the document before Execute
  static constexpr uint16_t kSnapshot = 0x1000;         // undo snapshot; the source is the old state
  static constexpr uint16_t kLiftFirst = 0x2000;        // work on the lifted selection
  static constexpr uint16_t kResetShape = 0x4000;       // with kMaskChanged
  static constexpr uint16_t kMaskChanged = 0x8000;      // set by Apply
  // Every command starts from these (the two bits 0x0004 and 0x0010 are
  // set and read by nothing).
  static constexpr uint16_t kDefaultFlags = 0x12D5;

  // The second flag word.
  static constexpr uint16_t kNewDestination = 0x01;   // a new empty image from the document
  static constexpr uint16_t kResultFloats = 0x02;     // set by Apply
  static constexpr uint16_t kDiscardResult = 0x04;    // with kResultDiscarded
  static constexpr uint16_t kResultDiscarded = 0x08;  // set by Apply
  static constexpr uint16_t kSizeChanged = 0x10;      // set by Apply

  ImageCommand();
  ImageCommand(const ImageCommand&) = delete;
  ImageCommand& operator=(const ImageCommand&) = delete;
  virtual ~ImageCommand() = default;

  // The dialog when interactive (its refusal ends here), then PreApply,
  // Apply when PreApply let it, and PostApply in every case.
  virtual ImageStatus Execute();
  virtual bool IsEnabled(Image* workingImage, bool floatingSelection);
  // Clears the per-run bits.
  virtual void Reset();
  // Shows "Dialog Goes Here" and fails: commands with a dialog override it.
  virtual ImageStatus RunDialog();
  virtual ImageStatus Apply(Image* source, ShortRect* sourceRect, Image* destination,
                            ShortRect* destinationRect) = 0;
  // A dialog's preview with the edited parameters; fails unless overridden.
  virtual ImageStatus ApplyPreview(Image* source, Image* destination, const void* params);
  // 0 lets Apply run.
  virtual ImageStatus PreApply() { return kStatusOk; }
  virtual void PostApply() {}

  // The parameter block: its size (0 without one), a copy out (the size, 0
  // for null) and a copy in (true; false for null).
  virtual uint16_t ParamSize() const = 0;
  virtual int32_t GetParams(void* block) const = 0;
  virtual bool SetParams(const void* block) = 0;

  // Source and destination, the per-command bits cleared, no progress.
  void Init(Image* source, Image* destination);
  // A null image is ignored; a rectangle is taken when given.
  void SetSource(Image* image, const ShortRect* rect);
  void SetDestination(Image* image, const ShortRect* rect);
  // Sets or clears kInteractive from bit 0 of the flag; the previous state.
  bool SetInteractive(int flag);
  // Copies the view's selected area into the destination at the same place,
  // through the mask, reporting progress under the command's text.
  ImageStatus RunThroughView(Image& view, Image& destination);
  // Makes the destination anew as a copy of the whole view, reporting
  // progress under the command's text. The view's mask bounds are its
  // source's, so the destination finds its own again.
  ImageStatus CopyWholeView(Image& view, Image& destination);
  // Attaches the crop to the source at the bounding rectangle of the
  // selection of `selected` (the source or its copy), which `bounds` gets.
  static ImageStatus CropToSelection(CropView& crop, Image& source, const Image& selected, ShortRect& bounds);
  // Whether a successful run turns or flips every pixel of the picture it
  // was given.
  virtual bool TurnsPicture() const { return false; }

  uint16_t Flags() const { return flags_; }
  uint16_t SecondFlags() const { return secondFlags_; }
  void SetFlags(uint16_t flags) { flags_ = flags; }
  void SetSecondFlags(uint16_t flags) { secondFlags_ = flags; }
  Image* Source() const { return source_; }
  Image* Destination() const { return destination_; }
  const ShortRect& SourceRect() const { return sourceRect_; }
  const ShortRect& DestinationRect() const { return destinationRect_; }
  void SetProgressSink(ProgressSink* sink) { sink_ = sink; }
  FilterChain& Filters() { return filters_; }

 protected:
  uint16_t flags_ = 0;
  uint16_t secondFlags_ = 0;
  Image* source_ = nullptr;       // borrowed for a run
  Image* destination_ = nullptr;  // borrowed for a run
  ShortRect sourceRect_;
  ShortRect destinationRect_;
  unsigned progressTextId_ = 0;   // string id; 0 for none
  ProgressSink* sink_ = nullptr;  // borrowed
  FilterChain filters_;           // empty unless the command adds filters
};
