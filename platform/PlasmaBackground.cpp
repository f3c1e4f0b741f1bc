#include "platform/PlasmaBackground.h"

#include "platform/DesktopBackground.h"
#include "platform/SessionBus.h"

namespace platform {
namespace {

constexpr BusMethod kEvaluateScript = {kPlasmaService, "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript"};

// The picture wallpaper's fill modes (Qt's image fill modes): tiled, unscaled
// in the middle, stretched.
int FillMode(BackgroundPlacement placement) {
  return PlacementValue(placement, 3, 6, 0);
}

std::string WallpaperScript(const std::string& uri, int fillMode) {
  return "var picture = " + ScriptStringLiteral(uri) +
         ";\n"
         "var all = desktops();\n"
         "for (var i = 0; i < all.length; i++) {\n"
         "  var desktop = all[i];\n"
         "  desktop.wallpaperPlugin = \"org.kde.image\";\n"
         "  desktop.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
         "  desktop.writeConfig(\"Image\", picture);\n"
         "  desktop.writeConfig(\"FillMode\", " +
         std::to_string(fillMode) +
         ");\n"
         "}\n";
}

}  // namespace

std::string ScriptStringLiteral(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string literal = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      literal += "\\u00";
      literal += kHex[c >> 4];
      literal += kHex[c & 15];
    } else if (c == 0xe2 && i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xa8' || text[i + 2] == '\xa9')) {
      literal += text[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      literal += static_cast<char>(c);
    }
  }
  return literal + '"';
}

bool SetPlasmaBackground(const SessionBus& bus, const std::string& path, BackgroundPlacement placement) {
  const std::string script = WallpaperScript(FileUri(path), FillMode(placement));
  return bus.Call(kEvaluateScript, bus.Functions().variantNew("(s)", script.c_str()), nullptr) != nullptr;
}

}  // namespace platform
