#pragma once
// Hands an image-file object to the document a template opens next. The
// object stands in the pending slot for the scope's life; the document takes
// it from there, and one that no document took is freed when the scope ends.
// Interface thread only.

#include <memory>

class SDXDocumentFile;

class PendingDocumentFile {
 public:
  explicit PendingDocumentFile(std::unique_ptr<SDXDocumentFile> file);
  ~PendingDocumentFile();
  PendingDocumentFile(const PendingDocumentFile&) = delete;
  PendingDocumentFile& operator=(const PendingDocumentFile&) = delete;

  // The document's side: the object in the slot, now the caller's; null when
  // no scope holds one.
  static std::unique_ptr<SDXDocumentFile> Take();

 private:
  std::unique_ptr<SDXDocumentFile> file_;
  PendingDocumentFile* outer_;
};
