#pragma once
// The picture of an image document: the floating items of the current undo
// entry, the first bitmap item being the base picture and the last the
// working one (a floating selection while they differ). It loads and saves
// through an image-file object, runs image commands by id with undo
// snapshots, lifts and merges selections, and keeps the picture's
// properties. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "editor/core/undo/FloatingBitmapItem.h"
#include "editor/core/undo/ItemListUndoEntry.h"
#include "editor/core/undo/UndoList.h"
#include "fileformats/TagList.h"

class ImageCommand;
class ImageDocumentHost;
class SDXImageDocFile;

class ImageDocumentModel {
 public:
  // Borrows the host for its life.
  explicit ImageDocumentModel(ImageDocumentHost& host);
  ImageDocumentModel(const ImageDocumentModel&) = delete;
  ImageDocumentModel& operator=(const ImageDocumentModel&) = delete;
  ~ImageDocumentModel();

  // Reads the file's picture and a copy of its properties; false, with
  // nothing kept, when any step fails.
  bool Load(SDXImageDocFile& file);
  // The first step of a load in two: a copy of the file's properties and a
  // reduced picture that stands in for the file's picture (its description
  // read) until CompleteLoad. Meanwhile the document has no picture item:
  // nothing can change, save or print it. False, with nothing kept, when a
  // step fails.
  bool LoadProvisional(SDXImageDocFile& file, std::unique_ptr<Image> reduced);
  // The full picture replaces the provisional one; the history starts from
  // it. False, and nothing changed, without a provisional picture or for a
  // picture of another size.
  bool CompleteLoad(std::unique_ptr<Image> picture);
  // Forgets the provisional picture and the properties read with it.
  void DropProvisional();
  bool IsProvisional() const { return provisional_ != nullptr; }
  // The reduced picture shown until the full one comes; null after.
  Image* GetProvisionalImage() const { return provisional_.get(); }
  // The picture's size, also while it is provisional; 0 without a picture.
  int16_t PictureWidth() const;
  int16_t PictureHeight() const;
  // Takes a picture made elsewhere as the document's; false for none.
  bool InitNew(std::unique_ptr<Image> image);
  // Writes the picture, a floating piece merged first, with a copy of the
  // properties: 0 and an empty history on success, else the file's code;
  // 11 for a file of no picture format.
  int32_t Save(SDXImageDocFile& file);

  // Runs the image command of the id with the parameter block (without one,
  // interactively), remembering it when asked and the command allows. 0 when
  // no command has the id, else 1: a failed or cancelled command leaves no
  // undo step.
  int ApplyCommand(int32_t commandId, const void* params, bool remember);
  // Whether an image command has the id; `enabled` then says whether it
  // applies to the picture.
  bool CommandState(int32_t commandId, bool& enabled);
  // Runs the remembered command n (1 the most recent) with its parameters
  // and makes it the most recent; nothing when there is no such entry.
  void RepeatHistoryCommand(int16_t n);
  // Whether entry n exists; its name id and whether its command applies.
  bool HistoryCommandState(int16_t n, int32_t& nameId, bool& enabled);

  Image* GetBaseImage() const;
  FloatingBitmapItem* GetWorkingItem() const;
  // Null when the entry holds no bitmap item.
  Image* GetWorkingImage() const;
  // The image of the working item's copy in the entry before; null when
  // there is none.
  Image* GetPreviousWorkingImage() const;
  bool HasFloatingSelection() const;

  // Pushes a copy of the current entry; false, with a message, when memory
  // is short.
  bool TakeSnapshot();
  FloatingItem* AddItem(std::unique_ptr<FloatingItem> item, bool markModified);
  std::unique_ptr<FloatingItem> RemoveItem(FloatingItem* item);
  FloatingBitmapItem* FindItemByImage(const Image* image) const;
  // The rectangle of the item holding the image; empty for none.
  ShortRect GetItemRect(const Image* image) const;
  void SetItemRect(const Image* image, const ShortRect& rect);
  void OffsetItem(const Image* image, int16_t dx, int16_t dy);
  void ResetItemShape(const Image* image);

  // Lifts the working picture's selection (all of it without one) into a
  // new floating piece, leaving the fill colour behind when asked.
  bool LiftSelection(bool fill);
  // Merges the floating piece into the base picture where it overlaps it; a
  // piece wholly outside the picture is dropped.
  ImageStatus MergeFloatingItem();

  bool CanUndo() const { return undo_.CanUndo(); }
  bool CanRedo() const { return undo_.CanRedo(); }
  void Undo();
  void Redo();
  // Undo without telling the tools.
  void StepUndo();
  // Drops the undo step a failed operation took, leaving nothing to redo.
  void DropSnapshot();
  // Whether an item is marked for Erase.
  bool CanErase() const;
  // Deletes the marked items, as an undo step.
  void Erase();
  // The negative of the working picture, as an undo step.
  void Invert();

  // The pixels were turned or flipped as a whole: they now stand as they
  // are to be shown.
  void PictureTurned();
  // Stores the comment in the properties.
  void StoreComment(const std::string& comment);
  TagList* GetPropertySet() const { return properties_.get(); }
  void SetPropertySet(std::unique_ptr<TagList> properties) { properties_ = std::move(properties); }

  UndoList& History() { return undo_; }

 private:
  ItemListUndoEntry* Current() const;
  // Steps back or forward, laying the views out again when the working
  // piece changed size.
  void Step(bool back);
  // A command that cannot go on for want of memory: says so and drops its
  // undo step.
  void Abandon(bool snapshot, const char* what);
  // Runs a found command; see ApplyCommand.
  void RunCommand(ImageCommand& command, int32_t commandId, int32_t nameId, const void* params, bool remember);

  // Takes the picture as the base item, with its size as loaded.
  bool TakeLoadedPicture(std::unique_ptr<Image> picture);
  // A copy of the file's properties; null when memory is short.
  static std::unique_ptr<TagList> CopyProperties(SDXImageDocFile& file);

  ImageDocumentHost& host_;
  UndoList undo_;
  std::unique_ptr<Image> provisional_;
  int16_t loadedHeight_ = 0;
  int16_t loadedWidth_ = 0;
  std::unique_ptr<TagList> properties_;
};
