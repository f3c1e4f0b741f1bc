#pragma once
// The program's image document: the picture's properties as the properties
// dialog shows them, filled by whoever opened the picture and refreshed when
// the picture is saved.

#include "editor/core/document/PictureProperties.h"
#include "editor/document/SDXImageDocument.h"

class SDXCorvaneDocument : public SDXImageDocument {
 public:
  // After a successful save: the new thumbnail, colour depth, pixel size,
  // file name and folder.
  int32_t SaveToDocFile(SDXDocumentFile* file) override;

  PictureProperties& Properties() { return properties_; }

  // Shows the properties; a changed comment goes into the picture's
  // properties, to be saved with it.
  void OnFileProperties();

 protected:
  // Properties, enabled while the program has a properties window and the
  // picture is complete.
  bool TryBefore(wxEvent& event) override;

 private:
  PictureProperties properties_;
};

// The colour-depth text of an image file's colour kind.
const char* ColorDepthText(int32_t colorKind);
