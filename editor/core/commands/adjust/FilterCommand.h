#pragma once
// A command that runs one filter of its chain over the selection, the
// filter's settings loaded from the parameter block first: the command's own
// block in Apply, the dialog's edited one in a preview. Without its filter
// (memory was short when the command was made) it answers 11.

#include <cstring>

#include "editor/core/commands/CommandParams.h"
#include "editor/core/commands/ParameterDialog.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/FilterView.h"

template <class Params, class Filter>
class FilterCommand : public CommandWithParams<Params> {
 public:
  ImageStatus RunDialog() override {
    return static_cast<ImageStatus>(RunParameterDialog(*this, dialogId_));
  }

  ImageStatus Apply(Image* source, ShortRect*, Image* destination, ShortRect*) override {
    if (!filter_ || !source || !destination)
      return kStatusBadArgument;
    Load(this->params_);
    FilterView view;
    if (const ImageStatus status = view.Attach(*source, this->filters_))
      return status;
    return this->RunThroughView(view, *destination);
  }

  ImageStatus ApplyPreview(Image* source, Image* destination, const void* params) override {
    if (!filter_ || !source || !destination || !params)
      return kStatusBadArgument;
    Params edited;
    std::memcpy(&edited, params, sizeof(Params));
    Load(edited);
    FilterView view;
    if (const ImageStatus status = view.Attach(*source, this->filters_))
      return status;
    return CopyImage(*destination, view, imagecore::ColorBits(view.Format()), false, nullptr, kScaleBilinear);
  }

 protected:
  // Takes the filter, made with nothrow new (null when memory was short).
  FilterCommand(unsigned progressTextId, int32_t dialogId, Filter* filter) : dialogId_(dialogId) {
    this->progressTextId_ = progressTextId;
    if (filter && this->filters_.Add(std::unique_ptr<Filter>(filter)) == kStatusOk)
      filter_ = filter;
  }

  // The filter's settings from a block.
  virtual void Load(const Params& params) = 0;

  Filter* filter_ = nullptr;  // owned by the chain

 private:
  int32_t dialogId_;
};
