#include "framework/dialogs/FileDialogText.h"

#include <strings.h>

#include "fileformats/FileFormatRegistry.h"
#include "framework/app/FrameworkStrings.h"
#include "platform/Paths.h"

namespace framework {

namespace {

std::vector<FileTypeEntry> FormatTypes(const FileFormatList& formats) {
  std::vector<FileTypeEntry> types;
  for (int16_t i = 0; i < formats.GetCount(); ++i)
    types.push_back({formats.GetDescriptionAt(i).Text(), std::string("*") + formats.GetExtensionAt(i)});
  return types;
}

}  // namespace

std::vector<FileTypeEntry> OpenDialogTypes(const FileFormatList& formats) {
  std::vector<FileTypeEntry> types = FormatTypes(formats);
  std::string all;
  for (const FileTypeEntry& type : types)
    all += type.pattern + ";";
  types.push_back({FrameworkString(kStringAllApplicationFiles), all});
  return types;
}

std::vector<FileTypeEntry> SaveDialogTypes(const FileFormatList& formats) { return FormatTypes(formats); }

std::string Wildcard(const std::vector<FileTypeEntry>& types) {
  std::string text;
  for (const FileTypeEntry& type : types) {
    if (!text.empty())
      text += '|';
    text += type.description + '|' + type.pattern;
  }
  return text;
}

std::string FixExtension(const std::string& name, const std::string& extension,
                         const std::vector<std::string>& known) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  std::string base = name + ".";
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const std::string after = name.substr(dot + 1);
    if (after.empty()) {
      base = name;
    } else {
      for (const std::string& type : known) {
        const std::string bare = !type.empty() && type[0] == '.' ? type.substr(1) : type;
        if (strcasecmp(bare.c_str(), after.c_str()) == 0) {
          base = name.substr(0, dot + 1);
          break;
        }
      }
    }
  }
  const std::string result = base + (!extension.empty() && extension[0] == '.' ? extension.substr(1) : extension);
  return result.size() < platform::kMaxPath ? result : name;
}

}  // namespace framework
