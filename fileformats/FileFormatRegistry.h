#pragma once
// The module's list of image file formats it can open and save: each with the
// factory of its image-file object, its FileFormatId, a description for file
// dialogs and its extension. Filled once at start-up, read on the interface
// thread; not locked. Each module that links this library has its own list.
//
// A mask admits a format when mask & id is not 0; every image format has bit
// 16 set, so 0x10000 and 0xFFFF0000 admit them all.
//
// A search that probes reads the file's first bytes once and asks each
// candidate's probe first; only a format whose probe admits them makes its
// object and reads the header.

#include <cstdint>

#include "fileformats/FileHead.h"
#include "fileformats/ImageError.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/base/TextString.h"

class FileStream;
class SDXDocumentFile;

// A format's exported factory: a new object with no file bound, or null.
using SDXDocumentFileFactory = SDXDocumentFile* (*)();

// Room for an extension with its dot and terminator: at most 11 characters.
inline constexpr int kFileFormatExtensionSize = 12;

// One registered format.
struct FileFormat {
  SDXDocumentFileFactory factory;
  FileFormatId id;
  TextString description;
  char extension[kFileFormatExtensionSize];
  FormatProbe probe;  // null: every file goes on to the header read
};

// One row of a listing.
struct FileFormatInfo {
  FileFormatId id;
  TextString description;
  char extension[kFileFormatExtensionSize];
};

// The rows ListFileFormats made; owned by the caller. An index out of range
// answers id 0 and empty texts.
class FileFormatList : public PtrArray {
 public:
  FileFormatList() = default;
  // Deletes the rows still held.
  ~FileFormatList() override;

  FileFormatId GetIdAt(int16_t index) const;
  const TextString& GetDescriptionAt(int16_t index) const;
  const char* GetExtensionAt(int16_t index) const;
  // Deletes every row and empties the list.
  void Destroy();

 private:
  const FileFormatInfo* Row(int16_t index) const;
};

// Appends a format with copies of the description and the extension ("." and
// up to 10 more characters) and its probe of a file's first bytes. 1, or 0
// and nothing registered when memory is short or the extension does not fit.
int32_t RegisterFileFormat(SDXDocumentFileFactory factory, FileFormatId id,
                           const TextString& description, const char* extension,
                           FormatProbe probe = nullptr);
// The same with the description from the module's string table (empty when
// the id has no text).
int32_t RegisterFileFormatById(SDXDocumentFileFactory factory, FileFormatId id,
                               unsigned descriptionId, const char* extension,
                               FormatProbe probe = nullptr);

// The first format of exactly that id, or null.
const FileFormat* FindFileFormat(FileFormatId id);

// A new object of exactly that format bound to a private copy of `stream`
// (nothing bound for null); null when no format has the id, the factory gives
// none or the stream cannot be copied. The caller owns the object.
SDXDocumentFile* CreateImageDocFileOfType(const FileStream* stream, FileFormatId id);

// The object of the first format admitted by `mask` that reads the file:
// first among the formats whose extension equals the file's (ignoring case),
// then, with `bothPasses`, among all of them, in registration order. With
// `probe` a format must admit the file's first bytes and then read its
// description (ReadInfo) to be chosen; without, the first candidate is. A factory that gives null ends the search.
// Null when no format fits; the caller owns the object.
SDXDocumentFile* CreateImageDocFileForFile(const FileStream& stream, uint32_t mask, bool bothPasses,
                                           bool probe);

// A listing of the formats the mask admits, in registration order; null when
// memory is short.
FileFormatList* ListFileFormats(uint32_t mask);

// Forgets every registered format. The module's end does this on its own;
// tests call it to start from an empty registry.
void UnregisterAllFileFormats();
