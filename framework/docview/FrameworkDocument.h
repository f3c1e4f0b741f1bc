#pragma once
// The document base: every document is bound to one image-file object it
// owns, opens only through the object the application handed over as the
// pending document file, saves through that object, and keeps a display
// name and an untitled number for its title.

#include <wx/docview.h>

#include <cstdint>
#include <memory>

#include "imagecore/base/TextString.h"

class SDXDocumentFile;
class SaveAsDialog;

class FrameworkDocument : public wxDocument {
 public:
  FrameworkDocument() = default;
  ~FrameworkDocument() override;

  // Loads the document from the image-file member; false on failure.
  virtual bool LoadFromDocFile() = 0;
  // Prepares an empty document.
  virtual bool InitNewDocument() = 0;
  virtual bool CloseDocument();
  // Writes the document into the object: 0 or an error code (6 and 7 may
  // leave a system error text in the object's stream).
  virtual int32_t SaveToDocFile(SDXDocumentFile* file);
  // A new Save As dialog, or null when the document cannot be saved under
  // another name.
  virtual std::unique_ptr<SaveAsDialog> CreateSaveAsDialog();
  virtual const TextString& GetDisplayName() const { return displayName_; }
  virtual void SetDisplayName(const TextString& name);
  virtual int16_t NextUntitledNumber() = 0;
  virtual const char* GetBaseName() const = 0;

  SDXDocumentFile* GetDocFile() const { return docFile_.get(); }
  int16_t UntitledNumber() const { return untitledNumber_; }
  // A non-zero number makes Save ask for a file name (a picture opened from
  // a temporary copy); 0 saves to the bound file.
  void SetUntitledNumber(int16_t number) { untitledNumber_ = number; }
  void SetModified(bool modified) { Modify(modified); }
  void UpdateAllViews() { wxDocument::UpdateAllViews(nullptr, nullptr); }

  // The save command: Save As for an untitled document. True when saved.
  bool SaveCommand();
  // Asks for a file and saves there; true when saved.
  bool SaveAsCommand();
  bool CanSave() const { return IsModified() || untitledNumber_ != 0; }

  // A document the user cannot close (the contact sheets): its page and
  // the close command refuse, Close All passes it by; the program's end
  // still closes it.
  void SetUserClosable(bool closable) { userClosable_ = closable; }
  bool IsUserClosable() const { return userClosable_; }
  // Any document: only a FrameworkDocument can refuse.
  static bool UserMayClose(const wxDocument* doc);

  // Takes the pending document file (whose name must equal the path,
  // ignoring case) and loads it.
  bool OnOpenDocument(const wxString& path) override;
  bool OnNewDocument() override;
  // Asks whether to save a modified document: Cancel keeps it open, Yes saves
  // (Save As for an untitled one); false while it stays modified.
  bool OnSaveModified() override;
  wxString GetUserReadableName() const override;
  bool Save() override { return SaveCommand(); }
  bool SaveAs() override { return SaveAsCommand(); }

 protected:
  // The close command does nothing, and shows disabled, while the user
  // cannot close the document.
  bool TryBefore(wxEvent& event) override;

 private:
  // Shows "Cannot save file.  " with the detail for the error.
  void ReportSaveFailure(int32_t error, SDXDocumentFile* file, bool newFile);

  std::unique_ptr<SDXDocumentFile> docFile_;
  int16_t untitledNumber_ = -1;
  TextString displayName_;
  bool userClosable_ = true;
};
