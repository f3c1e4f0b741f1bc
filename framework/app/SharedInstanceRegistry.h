#pragma once
// The instance registry over the platform's shared instance data: a
// per-user folder with the count of running instances and the first
// instance's socket.

#include <memory>
#include <string>

#include "framework/app/InstanceRegistry.h"

namespace framework {

std::unique_ptr<InstanceRegistry> MakeSharedInstanceRegistry(const std::string& name = "snapdeck");

}  // namespace framework
