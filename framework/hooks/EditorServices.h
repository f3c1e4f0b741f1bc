#pragma once
// What the editor asks of the image application, filled in by it: commands
// by id, the recently applied filters, the fill colour and the clipboard's
// picture. The editor's library reaches the application only through this.

#include <cstdint>
#include <memory>
#include <vector>

class Image;
class ImageCommand;
class TiledImage;

// A remembered command with its own copy of the parameters it ran with.
struct FilterHistoryEntry {
  uint32_t commandId;
  int32_t nameId;               // string id of the command's name
  std::vector<uint8_t> params;  // empty for a command without parameters
};

struct RgbColour {
  uint8_t red, green, blue;
};

class EditorServices {
 public:
  virtual ~EditorServices() = default;

  // The command registered under the id or its alternate id; null and name
  // id -1 when none.
  virtual ImageCommand* FindImageCommand(uint32_t commandId, int32_t* alternate, int32_t* nameId) = 0;

  // Recently applied filters, oldest first. Adding drops the oldest entry
  // beyond the room; promoting moves an entry to the end.
  virtual void AddFilterToHistory(uint32_t commandId, int32_t nameId, std::vector<uint8_t> params) = 0;
  // Null when the index is out of range.
  virtual const FilterHistoryEntry* GetFilterHistoryEntry(int index) const = 0;
  virtual int GetFilterHistoryCount() const = 0;
  virtual void PromoteFilterHistoryEntry(int index) = 0;

  // The colour a cut or lifted area is left in.
  virtual RgbColour FillColour() const = 0;

  // Whether there is a picture to paste: the program's own copy or another
  // program's bitmap.
  virtual bool ClipboardHoldsImage() = 0;
  // Puts a copy of the image on the clipboard: an ImageStatus.
  virtual int32_t CopyToClipboard(Image& image) = 0;
  // A copy of the clipboard's picture: an ImageStatus, 11 when there is none
  // or another program's bitmap is malformed or too large.
  virtual int32_t PasteFromClipboard(std::unique_ptr<TiledImage>& image) = 0;
};

// The application's services, null while none is running. User-interface
// thread only.
EditorServices* GetEditorServices();
void SetEditorServices(EditorServices* services);
