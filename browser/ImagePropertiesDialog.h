#pragma once
// "Property": the values of one picture as its owner hands them over (file
// name, format, colour depth, pixel size, file size and dates, camera id and
// manufacturer, the mode marks, the thumbnail, the comment, the folder of a
// disk file, the Protect box of a camera picture). There is no OK button:
// closing the window with its close box applies the edited comment and the
// Protect box; Esc ends it without applying anything.

#include <wx/dialog.h>

#include <string>

class PictureProperties;
class wxCheckBox;
class wxTextCtrl;

class ImagePropertiesDialog : public wxDialog {
 public:
  // Control ids.
  static constexpr int kIdFileName = 1001, kIdFormat = 1002, kIdColorDepth = 1003, kIdFileSize = 1008,
                       kIdFileDate = 1009, kIdDateTaken = 1010, kIdCameraId = 1011, kIdManufacturer = 1012,
                       kIdComment = 1013, kIdPixelSize = 1014, kIdMode = 1015, kIdThumbnail = 1016,
                       kIdProtectIcon = 1139, kIdProtect = 1877, kIdFolder = 1878;

  // Shows `values`, which must outlive the dialog.
  ImagePropertiesDialog(wxWindow* parent, const PictureProperties& values, bool commentReadOnly, bool showProtect);

  // After the dialog: whether the window was closed with a changed comment
  // (case ignored), the comment, the Protect box.
  bool IsCommentChanged() const { return commentChanged_; }
  const std::string& GetComment() const { return comment_; }
  bool GetProtected() const { return protected_; }

  wxTextCtrl* CommentEdit() const { return commentEdit_; }
  wxCheckBox* ProtectBox() const { return protectBox_; }

 protected:
  // What closing with the close box applies; the base takes the comment
  // and the Protect box.
  virtual void Apply();

 private:
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);

  const PictureProperties& values_;
  wxTextCtrl* commentEdit_ = nullptr;
  wxCheckBox* protectBox_ = nullptr;
  std::string comment_;
  bool commentChanged_ = false;
  bool protected_ = false;
};

// Shows an opened picture's properties; true, with the edited comment in
// `values`, when the window was closed with a changed comment. The image
// document passes its camera marker as `commentReadOnly`.
bool RunPicturePropertiesDialog(wxWindow* parent, PictureProperties& values, bool commentReadOnly);
