#pragma once
// The object that holds what the program put on the clipboard. The
// application keeps one owner at a time (FrameworkApp::SetClipboardOwner);
// the clipboard asks the owner for its data only when another program (or
// this one) pastes.

#include <cstdint>
#include <string>
#include <vector>

#include "imagecore/image/ImageTypes.h"

class ClipboardOwner {
 public:
  ClipboardOwner() = default;
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;
  // Virtual: the application deletes owners through this class.
  virtual ~ClipboardOwner();

  // Becomes the application's owner (the previous one released and the
  // clipboard emptied), the current owner, and announces its data.
  virtual void TakeOwnership();
  // Gives up what it holds; the data already announced stays readable.
  virtual void Release() {}
  virtual bool HasData() const { return hasData_; }
  virtual void Announce() {}
  // The data in the clipboard format (a MIME type); false when it has none.
  virtual bool Render(const std::string& format, std::vector<uint8_t>& data);
  // Takes the clipboard's data: an ImageStatus, kStatusBadArgument when there
  // is none.
  virtual int Paste() { return kStatusBadArgument; }

  // The owner that announced its data last, or null.
  static ClipboardOwner* Current();

 protected:
  bool hasData_ = false;
};

// Empties the clipboard when the main window exists; false when it cannot.
bool EmptyClipboardOfMainWindow();
