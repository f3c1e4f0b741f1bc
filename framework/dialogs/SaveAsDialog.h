#pragma once
// The Save As dialog: a file control in save mode with one type per
// registered format of the mask. Choosing a type makes an image-file object
// of that type and changes the name's extension to the type's. It hands
// back that object bound to the chosen file; the caller owns it.

#include <wx/filectrl.h>

#include <cstdint>
#include <memory>
#include <string>

class FileFormatList;
class FrameworkDocument;
class SDXDocumentFile;
class wxDialog;

class SaveAsDialog {
 public:
  SaveAsDialog() = default;
  virtual ~SaveAsDialog();
  SaveAsDialog(const SaveAsDialog&) = delete;
  SaveAsDialog& operator=(const SaveAsDialog&) = delete;

  // Formats offered: those the mask admits (kFileFormatMaskImages for image documents).
  void SetFormatMask(uint32_t mask) { formatMask_ = mask; }
  // The object of the chosen type bound to the chosen file, or null.
  std::unique_ptr<SDXDocumentFile> Run(FrameworkDocument* document);

  // The dialog being shown, or null.
  static SaveAsDialog* Current();

  // What a user does: picks a type, types a name, presses Save or Cancel.
  void SelectType(int index);
  void SetFileName(const std::string& name);
  std::string FileName() const;
  // A whole path: the folder shown and the name typed.
  void ChoosePath(const std::string& path);
  std::string ChosenPath() const;
  void Confirm();
  void Cancel();
  int CurrentType() const { return currentType_; }
  SDXDocumentFile* TypeFile() const { return file_.get(); }

 protected:
  // Called once the window exists; nothing in the base.
  virtual void OnInitialize() {}

 private:
  void TakeType(int index);
  bool Finish();

  std::unique_ptr<SDXDocumentFile> file_;
  uint32_t formatMask_ = 0;
  std::unique_ptr<FileFormatList> formats_;
  int currentType_ = 0;
  std::string defaultExtension_;
  wxDialog* window_ = nullptr;
  wxFileCtrl* files_ = nullptr;
  std::string chosenPath_;
};
