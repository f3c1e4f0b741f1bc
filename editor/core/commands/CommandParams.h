#pragma once
// The parameter block of a command as one fixed-layout struct, copied in
// and out whole (the history keeps such copies as bytes); or none.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "editor/core/commands/ImageCommand.h"

template <class Params>
class CommandWithParams : public ImageCommand {
  static_assert(std::is_trivially_copyable_v<Params> && std::is_standard_layout_v<Params>,
                "a parameter block is copied as bytes");
  static_assert(sizeof(Params) <= UINT16_MAX);

 public:
  uint16_t ParamSize() const override { return sizeof(Params); }
  int32_t GetParams(void* block) const override {
    if (!block)
      return 0;
    std::memcpy(block, &params_, sizeof(Params));
    return sizeof(Params);
  }
  bool SetParams(const void* block) override {
    if (!block)
      return false;
    std::memcpy(&params_, block, sizeof(Params));
    return true;
  }

  const Params& GetParamBlock() const { return params_; }

 protected:
  Params params_{};
};

// A command without parameters: any block is taken and nothing copied.
class CommandWithoutParams : public ImageCommand {
 public:
  uint16_t ParamSize() const override { return 0; }
  int32_t GetParams(void*) const override { return 0; }
  bool SetParams(const void*) override { return true; }
};
