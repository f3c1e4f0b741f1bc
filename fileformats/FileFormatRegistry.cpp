#include "fileformats/FileFormatRegistry.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "fileformats/SDXDocumentFile.h"
#include "imagecore/base/FileStream.h"

namespace {

// The registered formats in registration order; owns them.
class FormatTable : public PtrArray {
 public:
  ~FormatTable() override { Clear(); }

  const FileFormat* At(int16_t index) const { return static_cast<const FileFormat*>(GetAt(index)); }

  void Clear() {
    for (int16_t i = 0; i < GetCount(); ++i)
      delete At(i);
    RemoveAll();
  }
};

FormatTable& Formats() {
  static FormatTable table;
  return table;
}

bool Admits(uint32_t mask, FileFormatId id) { return (mask & id) != 0; }

// Copies a terminated text into a fixed field; false when it does not fit.
bool CopyExtension(char (&field)[kFileFormatExtensionSize], const char* extension) {
  const size_t length = extension ? std::strlen(extension) : 0;
  if (length >= kFileFormatExtensionSize)
    return false;
  std::memcpy(field, extension ? extension : "", length);
  field[length] = '\0';
  return true;
}

// One object of the format bound to a private copy of the stream; null when
// the factory gives none. `bound` tells whether the copy was made.
SDXDocumentFile* MakeBound(const FileFormat& format, const FileStream* stream, bool& bound) {
  SDXDocumentFile* file = format.factory ? format.factory() : nullptr;
  bound = file && file->SetFile(stream);
  return file;
}

// The first bytes of the stream, read through a copy of it; none when it
// cannot be opened.
class HeadOfFile {
 public:
  explicit HeadOfFile(const FileStream& stream) {
    std::unique_ptr<FileStream> reader(stream.Clone());
    if (!reader || !reader->Open(kOpenRead))
      return;
    const int32_t read = reader->Read(bytes_, static_cast<int32_t>(kFileHeadBytes));
    reader->Close(false);
    head_.bytes = std::span<const uint8_t>(bytes_, read > 0 ? static_cast<size_t>(read) : 0);
    head_.inMemory = reader->IsInMemory();
  }
  const FileHead& Head() const { return head_; }

 private:
  uint8_t bytes_[kFileHeadBytes];
  FileHead head_;
};

bool ProbeAdmits(const FileFormat& format, const HeadOfFile* head) {
  return !head || !format.probe || format.probe(head->Head());
}

enum class PassResult { kFound, kNone, kStop };

// Tries the admitted formats in order; `extension` null admits every
// extension. With `head`, a format's probe must admit it before the object is
// made and reads the header. kStop when a factory gave no object.
PassResult TryFormats(const FileStream& stream, uint32_t mask, const TextString* extension,
                      const HeadOfFile* head, SDXDocumentFile*& found) {
  const FormatTable& formats = Formats();
  for (int16_t i = 0; i < formats.GetCount(); ++i) {
    const FileFormat& format = *formats.At(i);
    if (!Admits(mask, format.id))
      continue;
    if ((extension && extension->Compare(format.extension, true) != 0) || !ProbeAdmits(format, head))
      continue;
    bool bound = false;
    SDXDocumentFile* file = MakeBound(format, &stream, bound);
    if (!file)
      return PassResult::kStop;
    if (bound && (!head || file->ReadInfo(nullptr) == 0)) {
      found = file;
      return PassResult::kFound;
    }
    delete file;
  }
  return PassResult::kNone;
}

}  // namespace

FileFormatList::~FileFormatList() { Destroy(); }

const FileFormatInfo* FileFormatList::Row(int16_t index) const {
  return static_cast<const FileFormatInfo*>(GetAt(index));
}

FileFormatId FileFormatList::GetIdAt(int16_t index) const {
  const FileFormatInfo* row = Row(index);
  return row ? row->id : 0;
}

const TextString& FileFormatList::GetDescriptionAt(int16_t index) const {
  static const TextString empty;
  const FileFormatInfo* row = Row(index);
  return row ? row->description : empty;
}

const char* FileFormatList::GetExtensionAt(int16_t index) const {
  const FileFormatInfo* row = Row(index);
  return row ? row->extension : "";
}

void FileFormatList::Destroy() {
  for (int16_t i = 0; i < GetCount(); ++i)
    delete Row(i);
  RemoveAll();
}

int32_t RegisterFileFormat(SDXDocumentFileFactory factory, FileFormatId id,
                           const TextString& description, const char* extension, FormatProbe probe) {
  FileFormat* format = new (std::nothrow) FileFormat{factory, id, description, {}, probe};
  if (!format)
    return 0;
  if (format->description.HasError() || !CopyExtension(format->extension, extension) ||
      !Formats().Append(format)) {
    delete format;
    return 0;
  }
  return 1;
}

int32_t RegisterFileFormatById(SDXDocumentFileFactory factory, FileFormatId id,
                               unsigned descriptionId, const char* extension, FormatProbe probe) {
  TextString description;
  description.LoadString(descriptionId);
  return RegisterFileFormat(factory, id, description, extension, probe);
}

const FileFormat* FindFileFormat(FileFormatId id) {
  const FormatTable& formats = Formats();
  for (int16_t i = 0; i < formats.GetCount(); ++i)
    if (formats.At(i)->id == id)
      return formats.At(i);
  return nullptr;
}

SDXDocumentFile* CreateImageDocFileOfType(const FileStream* stream, FileFormatId id) {
  const FileFormat* format = FindFileFormat(id);
  if (!format)
    return nullptr;
  bool bound = false;
  SDXDocumentFile* file = MakeBound(*format, stream, bound);
  if (file && !bound) {
    delete file;
    return nullptr;
  }
  return file;
}

SDXDocumentFile* CreateImageDocFileForFile(const FileStream& stream, uint32_t mask, bool bothPasses,
                                           bool probe) {
  char buffer[kFileFormatExtensionSize] = {};
  stream.GetExtension(buffer, sizeof buffer);
  const TextString extension(buffer);

  std::optional<HeadOfFile> head;
  if (probe)
    head.emplace(stream);
  const HeadOfFile* probing = head ? &*head : nullptr;
  SDXDocumentFile* found = nullptr;
  // A file without an extension matches no format's; it goes to the second pass.
  if (!extension.IsEmpty()) {
    const PassResult first = TryFormats(stream, mask, &extension, probing, found);
    if (first != PassResult::kNone)
      return found;
  }
  if (!bothPasses)
    return nullptr;
  TryFormats(stream, mask, nullptr, probing, found);
  return found;
}

FileFormatList* ListFileFormats(uint32_t mask) {
  FileFormatList* list = new (std::nothrow) FileFormatList;
  if (!list)
    return nullptr;
  const FormatTable& formats = Formats();
  for (int16_t i = 0; i < formats.GetCount(); ++i) {
    const FileFormat& format = *formats.At(i);
    if (!Admits(mask, format.id))
      continue;
    FileFormatInfo* row = new (std::nothrow) FileFormatInfo{format.id, format.description, {}};
    if (row)
      std::memcpy(row->extension, format.extension, sizeof row->extension);
    if (!row || row->description.HasError() || !list->Append(row)) {
      delete row;
      delete list;
      return nullptr;
    }
  }
  return list;
}

void UnregisterAllFileFormats() { Formats().Clear(); }
