#include "browser/core/RenameSettings.h"

#include "framework/settings/RegistrySection.h"

namespace browser {
namespace {

class RenameSection : public RegistrySection {
 public:
  RenameSection()
      : RegistrySection("Software", "Corvane Japan", "CORVANE LUMETRA Master", "Rename Settings", nullptr) {}
};

}  // namespace

RenameSettings LoadRenameSettings() {
  const RenameSection section;
  RenameSettings settings;
  settings.typedName = section.ReadString("typein", "").Text();
  settings.dateFormat = section.ReadDWord("createdate", 0);
  settings.typedIn = section.ReadDWord("radiotypein", 1) != 0;
  settings.startFrom = section.ReadDWord("startfrom", 0);
  settings.digits = section.ReadDWord("digits", 0);
  return settings;
}

bool SaveRenameSettings(const RenameSettings& settings) {
  RenameSection section;
  int saved = section.WriteString("typein", settings.typedName.c_str());
  saved &= section.WriteDWord("createdate", settings.dateFormat);
  saved &= section.WriteDWord("radiotypein", settings.typedIn ? 1 : 0);
  saved &= section.WriteDWord("startfrom", settings.startFrom);
  saved &= section.WriteDWord("digits", settings.digits);
  return saved != 0;
}

}  // namespace browser
