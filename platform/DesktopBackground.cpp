#include "platform/DesktopBackground.h"

#include "platform/Gio.h"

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
  switch (placement) {
    case BackgroundPlacement::Tile:
      return "wallpaper";
    case BackgroundPlacement::Stretch:
      return "stretched";
    case BackgroundPlacement::Centre:
      break;
  }
  return "centered";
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
  GSettingsSchemaSource* source = gio ? gio->settingsSchemaSourceGetDefault() : nullptr;
  if (!source)
    return set;
  for (const BackgroundSchema& row : kSchemas) {
    GSettingsSchema* schema = gio->settingsSchemaSourceLookup(source, row.id, TRUE);
    if (!schema)
      continue;
    if (gio->settingsSchemaHasKey(schema, row.pictureKey) && SetSchema(*gio, schema, row, path, placement))
      set.push_back(row.id);
    gio->settingsSchemaUnref(schema);
  }
  return set;
}

}  // namespace platform
