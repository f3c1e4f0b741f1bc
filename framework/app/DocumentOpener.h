#pragma once
// Opens image files as documents for the application: an image-file object
// handed over (the catalog's), a file named on the command line or in the
// recent files, and the Open dialog's choice. The object goes to the
// document through the pending slot; one that no document took is freed.

#include <cstdint>
#include <memory>

class FrameworkApp;
class PathName;
class SDXDocumentFile;
class wxDocTemplate;
class wxDocument;
class wxString;

class DocumentOpener {
 public:
  explicit DocumentOpener(FrameworkApp& app) : app_(app) {}

  // Opens the object as a document of the kind, or activates the document
  // already open on its path.
  wxDocument* OpenFile(std::unique_ptr<SDXDocumentFile> file, uint32_t kind);
  // The object of the first format that reads the file, opened as a document
  // of its format's kind.
  wxDocument* OpenPath(const PathName& path);
  // "Cannot open file %s" when the file cannot be read.
  wxDocument* OpenNamed(const wxString& name);
  // A new document on the file chosen in the Open dialog (even when one is
  // open on it already).
  wxDocument* OpenThroughDialog();

 private:
  wxDocument* OpenWithTemplate(wxDocTemplate* documentTemplate, std::unique_ptr<SDXDocumentFile> file);

  FrameworkApp& app_;
};
