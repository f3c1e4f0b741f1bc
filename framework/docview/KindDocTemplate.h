#pragma once
// A document template that makes its document and view with new: the
// program's documents and views need no runtime class information.

#include <wx/docview.h>

template <class Document, class View>
class KindDocTemplate : public wxDocTemplate {
 public:
  KindDocTemplate(wxDocManager* manager, const wxString& description, const wxString& documentName)
      : wxDocTemplate(manager, description, "*.*", wxString(), wxString(), documentName, documentName + " View") {}

 protected:
  wxDocument* DoCreateDocument() override { return new Document; }
  wxView* DoCreateView() override { return new View; }
};
