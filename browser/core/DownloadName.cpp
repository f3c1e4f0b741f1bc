#include "browser/core/DownloadName.h"

#include "browser/core/AutoName.h"
#include "browser/core/PictureCatalog.h"
#include "imagecore/base/TextString.h"
#include "platform/Paths.h"
#include "platform/module/ModuleStrings.h"

namespace browser {
namespace {

// The camera's text for the picture as a file name: with file names failed
// it is the picture's number.
std::string CameraNameText(const TextString& text, const DownloadNamingHost& host) {
  std::string name = text.Text();
  if (host.fileNamesFailed)
    if (const char* prefix = platform::ModuleStrings().Find(kStringAutoNamePrefix))
      name = prefix + name + ".JPG";
  return name;
}

int AutoName(PictureCatalog& catalog, const DownloadNamingHost& host, ImageKey key, std::string& name,
             std::string& folder) {
  for (;;) {
    TextString extension;
    TextString noFormat;
    if (catalog.ImageProperty(key, kPropertyExtension, &extension, &noFormat) != CatalogOk)
      return 0;
    const unsigned made = FindFreeAutoName(folder, 0, name, extension.Text());
    if (made == kAutoNameMade)
      return 1;
    if (made != kAutoNameFolderFull || !AskForAnotherFolder(folder) || !host.chooseFolder)
      return 0;
    const std::optional<std::string> other = host.chooseFolder(FolderWithoutSlash(folder));
    if (!other)
      return 0;
    folder = *other + "/";
  }
}

}  // namespace

int MakeDownloadFileName(PictureCatalog& catalog, const DownloadNamingHost& host, ImageKey key,
                         DownloadNaming naming, std::string& name, std::string& folder) {
  if (naming == DownloadNaming::CameraNames) {
    TextString text;
    const CatalogResult result = catalog.ImageFileName(key, &text);
    if (host.checkConnection)
      host.checkConnection();
    if (result != CatalogOk)
      return 0;
    if (std::optional<std::string> leaf = platform::SafeLeafName(CameraNameText(text, host))) {
      name = std::move(*leaf);
      return 1;
    }
    // No plain file name is left of the camera's: an automatic one.
  }
  return AutoName(catalog, host, key, name, folder);
}

}  // namespace browser
