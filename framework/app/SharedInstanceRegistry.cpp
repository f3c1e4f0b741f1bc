#include "framework/app/SharedInstanceRegistry.h"

#include "platform/SharedInstanceData.h"

namespace framework {

namespace {

class SharedInstanceRegistry : public InstanceRegistry {
 public:
  explicit SharedInstanceRegistry(const std::string& name) : data_(name) {}
  bool Enter() override { return data_.Enter(); }
  bool IsFirst() const override { return data_.IsFirst(); }
  bool ServeRaiseRequests(std::function<void()> onRaise) override {
    return data_.ServeRaiseRequests(std::move(onRaise));
  }
  bool AskFirstToRaise() override { return data_.AskFirstToRaise(); }
  void Leave() override { data_.Leave(); }

 private:
  platform::SharedInstanceData data_;
};

}  // namespace

std::unique_ptr<InstanceRegistry> MakeSharedInstanceRegistry(const std::string& name) {
  return std::make_unique<SharedInstanceRegistry>(name);
}

}  // namespace framework
