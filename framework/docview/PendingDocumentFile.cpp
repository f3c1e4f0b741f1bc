#include "framework/docview/PendingDocumentFile.h"

#include "fileformats/SDXDocumentFile.h"

namespace {
PendingDocumentFile* g_innermost = nullptr;  // interface thread only
}  // namespace

PendingDocumentFile::PendingDocumentFile(std::unique_ptr<SDXDocumentFile> file)
    : file_(std::move(file)), outer_(g_innermost) {
  g_innermost = this;
  SetPendingDocumentFile(file_.get());
}

PendingDocumentFile::~PendingDocumentFile() {
  g_innermost = outer_;
  if (file_ && GetPendingDocumentFile() == file_.get())
    SetPendingDocumentFile(outer_ ? outer_->file_.get() : nullptr);
}

std::unique_ptr<SDXDocumentFile> PendingDocumentFile::Take() {
  SDXDocumentFile* pending = GetPendingDocumentFile();
  if (!pending || !g_innermost || g_innermost->file_.get() != pending)
    return nullptr;
  SetPendingDocumentFile(nullptr);
  return std::move(g_innermost->file_);
}
