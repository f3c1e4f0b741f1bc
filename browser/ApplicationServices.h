#pragma once
// What the browser needs of the program. The shell fills it; tests hand the
// browser a stand-in.

#include <cstdint>
#include <memory>
#include <string>

#include "cameradevice/dialog/CameraSettingsHost.h"

class AppSettings;
class PictureProperties;
class SDXDocumentFile;
class TextString;

class ApplicationServices : public CameraSettingsHost {
 public:
  // The program's user options.
  virtual AppSettings& Settings() = 0;
  // A pane of the main window's status bar.
  virtual void SetStatusPane(int pane, const char* text) = 0;
  // Opens the file object as an image document of `kind`, which takes it;
  // the new document's properties to fill, or null when none opened.
  virtual PictureProperties* OpenImageDocument(std::unique_ptr<SDXDocumentFile> file, uint32_t kind) = 0;
  // Opens a downloaded copy of a camera picture as an untitled image
  // document whose Save offers `savePath`; its properties to fill, or null.
  virtual PictureProperties* OpenPictureCopy(std::unique_ptr<SDXDocumentFile> file, uint32_t kind,
                                             const std::string& savePath);
  // Opens a picture file from disk with its properties filled; false when no
  // format reads it or no document opened.
  virtual bool OpenImagePath(const std::string& path) = 0;

  // Shows a disk folder, or a camera folder ("" the whole camera), in its
  // sheet; the folder already shown is read again only when forced.
  virtual void ShowDiskFolder(const std::string& path, int force) = 0;
  virtual void ShowCameraFolder(const std::string& path, int force) = 0;
  // The disk folder shown; false when none is.
  virtual bool GetShownFolder(std::string& folder) = 0;
  // The number of the camera folder shown ("/DCIM/100..." is 100), 0 for none.
  virtual int GetCameraFolderNumber() = 0;
  // The user's choice of a writable folder to download into; false when
  // cancelled or refused.
  virtual bool ChooseDownloadFolder(TextString& folder) = 0;
};

namespace browser {

// The program's services, set once before the first sheet is made (borrowed).
void SetApplicationServices(ApplicationServices* services);
ApplicationServices& Services();

}  // namespace browser
