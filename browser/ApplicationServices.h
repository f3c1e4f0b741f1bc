#pragma once
// What the browser needs of the program. The shell fills it; tests hand the
// browser a stand-in.

#include <cstdint>
#include <memory>

#include "cameradevice/dialog/CameraSettingsHost.h"

class AppSettings;
class SDXDocumentFile;

class ApplicationServices : public CameraSettingsHost {
 public:
  // The program's user options.
  virtual AppSettings& Settings() = 0;
  // A pane of the main window's status bar.
  virtual void SetStatusPane(int pane, const char* text) = 0;
  // Opens the file object as an image document of `kind`, which takes it.
  virtual void OpenImageDocument(std::unique_ptr<SDXDocumentFile> file, uint32_t kind) = 0;
};

namespace browser {

// The program's services, set once before the first sheet is made (borrowed).
void SetApplicationServices(ApplicationServices* services);
ApplicationServices& Services();

}  // namespace browser
