#include "platform/XfceBackground.h"

#include <string_view>
#include <vector>

#include "platform/SessionBus.h"

namespace platform {
namespace {

constexpr char kChannel[] = "xfce4-desktop";
constexpr std::string_view kPictureKey = "/last-image";
constexpr char kStyleKey[] = "/image-style";

BusMethod Xfconf(const char* member) {
  return {kXfconfService, "/org/xfce/Xfconf", "org.xfce.Xfconf", member};
}

// xfdesktop's image styles: tiled, centred, stretched.
int32_t ImageStyle(BackgroundPlacement placement) {
  return PlacementValue(placement, 2, 1, 3);
}

// The backdrops' picture properties, "/backdrop/screen0/monitorX/workspaceN/last-image".
std::vector<std::string> PictureKeys(const SessionBus& bus) {
  const GioFunctions& gio = bus.Functions();
  std::vector<std::string> keys;
  const VariantPtr reply = bus.Call(Xfconf("GetAllProperties"), gio.variantNew("(ss)", kChannel, "/backdrop"), "(a{sv})");
  if (!reply)
    return keys;
  GVariant* properties = nullptr;
  gio.variantGetChild(reply.get(), 0, "@a{sv}", &properties);
  const VariantPtr owned(properties);
  for (gsize i = 0, count = gio.variantNChildren(properties); i < count; ++i) {
    const char* key = nullptr;
    gio.variantGetChild(properties, i, "{&sv}", &key, nullptr);
    const std::string_view name(key);
    if (name.size() > kPictureKey.size() && name.ends_with(kPictureKey))
      keys.emplace_back(name);
  }
  return keys;
}

bool SetProperty(const SessionBus& bus, const std::string& key, GVariant* value) {
  const GioFunctions& gio = bus.Functions();
  return bus.Call(Xfconf("SetProperty"), gio.variantNew("(ssv)", kChannel, key.c_str(), value), "()") != nullptr;
}

}  // namespace

bool SetXfceBackground(const SessionBus& bus, const std::string& path, BackgroundPlacement placement) {
  const GioFunctions& gio = bus.Functions();
  // The bus carries UTF-8 texts only.
  if (!gio.utf8Validate(path.c_str(), static_cast<gssize>(path.size()), nullptr))
    return false;
  bool set = false;
  for (const std::string& key : PictureKeys(bus)) {
    if (!SetProperty(bus, key, gio.variantNew("s", path.c_str())))
      continue;
    set = true;
    const std::string backdrop = key.substr(0, key.size() - kPictureKey.size());
    SetProperty(bus, backdrop + kStyleKey, gio.variantNew("i", ImageStyle(placement)));
  }
  return set;
}

}  // namespace platform
