#include "platform/DesktopBackground.h"

#include <memory>

#include "platform/Gio.h"
#include "platform/PlasmaBackground.h"
#include "platform/SessionBus.h"
#include "platform/XfceBackground.h"

namespace platform {
namespace {

struct BackgroundSchema {
  const char* id;
  const char* pictureKey;  // the picture's key
  bool takesUri;           // a file URI, else a path
  const char* darkKey;     // the picture of the dark style, or null
};

constexpr BackgroundSchema kSchemas[] = {
    {"org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"},
    {"org.cinnamon.desktop.background", "picture-uri", true, nullptr},
    {"org.mate.background", "picture-filename", false, nullptr},
};

const char* PlacementName(BackgroundPlacement placement) {
  return PlacementValue(placement, "wallpaper", "centered", "stretched");
}

bool SetSchema(const GioFunctions& gio, GSettingsSchema* schema, const BackgroundSchema& row, const std::string& path,
               BackgroundPlacement placement) {
  GSettings* settings = gio.settingsNewFull(schema, nullptr, nullptr);
  if (!settings)
    return false;
  const std::string picture = row.takesUri ? FileUri(path) : path;
  bool set = gio.settingsSetString(settings, row.pictureKey, picture.c_str()) &&
             gio.settingsSetString(settings, "picture-options", PlacementName(placement));
  if (set && row.darkKey && gio.settingsSchemaHasKey(schema, row.darkKey))
    set = gio.settingsSetString(settings, row.darkKey, picture.c_str());
  gio.settingsSync();
  gio.objectUnref(settings);
  return set;
}

// Every installed schema of the table, its id added to `set` when it took the picture.
void SetSchemas(const GioFunctions& gio, const std::string& path, BackgroundPlacement placement,
                std::vector<std::string>* set) {
  GSettingsSchemaSource* source = gio.settingsSchemaSourceGetDefault();
  if (!source)
    return;
  for (const BackgroundSchema& row : kSchemas) {
    GSettingsSchema* schema = gio.settingsSchemaSourceLookup(source, row.id, TRUE);
    if (!schema)
      continue;
    if (gio.settingsSchemaHasKey(schema, row.pictureKey) && SetSchema(gio, schema, row, path, placement))
      set->push_back(row.id);
    gio.settingsSchemaUnref(schema);
  }
}

}  // namespace

std::string FileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

std::vector<std::string> SetDesktopBackground(const std::string& path, BackgroundPlacement placement) {
  std::vector<std::string> set;
  const GioFunctions* gio = Gio();
  if (!gio)
    return set;
  SetSchemas(*gio, path, placement, &set);
  if (const std::unique_ptr<SessionBus> bus = SessionBus::Connect(*gio)) {
    if (SetXfceBackground(*bus, path, placement))
      set.push_back(kXfconfService);
    if (SetPlasmaBackground(*bus, path, placement))
      set.push_back(kPlasmaService);
  }
  return set;
}

}  // namespace platform
