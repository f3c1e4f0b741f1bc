#pragma once
// The document of the camera sheet: catalogs of the camera plug-in. Its
// pictures open as untitled image documents through copies downloaded to a
// private folder, are downloaded into a folder the user chooses, and are
// protected and deleted in the camera.

#include <string>
#include <vector>

#include "browser/SDXContactSheetDocument.h"
#include "browser/core/FileExistsDecision.h"

class PhotoDevice;

class CorvaneCameraContactSheetDocument : public SDXContactSheetDocument {
 public:
  CorvaneCameraContactSheetDocument();

  // The details table beside the sheet, and the view mode of the settings.
  bool InitNewDocument() override;
  // Window titles come from the catalog's identification.
  const char* GetBaseName() const override { return ""; }
  PictureProperties* OpenImage(ImageKey key, std::unique_ptr<SDXDocumentFile> file) override;
  void OpenSelected() override;
  // Asks the camera for its picture count first, reporting its error.
  void Refresh() override;
  // The camera's file names, under the sheet's location.
  std::unique_ptr<browser::SheetCaptions> Captions() override;

  // Opens the pictures as untitled image documents whose Save offers the
  // shown disk folder and the camera's name; the copies they were read from
  // are deleted. 0 when some picture got no name.
  int OpenCameraPictures(const std::vector<ImageKey>& keys);
  // Downloads every picture, or the selected ones, into the folder with the
  // user's naming rule: 0 when the last picture attempted could not be
  // written, else 1.
  int DownloadImages(const std::string& folder, bool selectedOnly);
  // The download command: the folder chosen, then the selected pictures.
  void DownloadSelected();
  // Protects or unprotects the selected pictures, stopping when the
  // connection is lost.
  void ProtectSelected(bool on);
  // Deletes the selected pictures from the camera unless its card is protected.
  void DeleteCameraPictures();
  // The properties window of the one selected picture.
  void ShowProperties();

  // The question about an existing target of a download; without one, the
  // file-exists dialog.
  static void SetFileExistsAsk(browser::FileExistsAsk ask);

 protected:
  bool TryBefore(wxEvent& event) override;

 private:
  static browser::FileExistsAsk FileExistsAsk();
  bool HandleCameraCommand(int id);
  bool UpdateCameraCommand(wxUpdateUIEvent& event);
  // The protection of the one selected picture; nullopt for other selections.
  std::optional<bool> OneSelectedProtection();
  // The card is protected: says so and answers true.
  bool RefusedForProtectedCard();
};
