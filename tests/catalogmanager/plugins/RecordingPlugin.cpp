// A plug-in that exports every entry point and records each call with its
// arguments, one line per call, except ServerIdentificationString, which
// every lookup by name asks. Its name is RECORDER_NAME.
//
// Answers: CreateCatalog answers its flags (so a test chooses a refusal);
// CreateCatalogOnLocation refuses the location "refuse"; the other calls with
// a CatalogResult answer CatalogOk and write their outputs; pointers point
// into this file, so a test sees where they came from.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "PluginExport.h"
#include "imagecore/base/PtrArray.h"

namespace {

// Turns calls into text: each recorded entry point formats its name and arguments through Record,
// which appends a line to one string that RecorderLog hands out and RecorderClearLog empties.
// Apart from the log, the only state that changes an answer is the lost flag, set by
// ConnectionToDataLost, dropped by RefreshCatalog and read by IsConnectionToDataLost. All of it
// has internal linkage, so two libraries built from this code keep separate logs and flags.
std::string g_log;
bool g_lost = false;
// Outlives the call because ImageKeys returns a pointer to it. Its size has to match the 3 that
// NumberOfImages answers.
ImageKey g_keys[3];
// Only the address is used, as a non-null document pointer. There is no SDXDocumentFile behind it,
// so a caller may compare the pointer but not read through it.
char g_docFile;
char g_thumbnail;

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments from the second on against the format.
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  // Text beyond 255 characters is cut, but the line is still terminated and gets its newline.
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_log += line;
  g_log += '\n';
}

// Gives a null pointer a printable form, since neither %s nor std::string may be handed null.
const char* TextOf(const TextString* text) { return text ? text->Text() : "(null)"; }

}  // namespace

// What the recorder was asked since it was loaded or cleared.
PLUGIN_ENTRY const char* RecorderLog() noexcept { return g_log.c_str(); }
// Clearing, like recording another call, changes the string, so a pointer RecorderLog returned
// earlier must not be used afterwards.
PLUGIN_ENTRY void RecorderClearLog() noexcept { g_log.clear(); }

PLUGIN_ENTRY int32_t ServerIdentificationString(TextString* out) noexcept {
  out->Assign(RECORDER_NAME);
  return 1;
}

PLUGIN_ENTRY int32_t DrawServerIcon(ServerIconSurface surface, int32_t pressed) noexcept {
  Record("DrawServerIcon(%s, %d)", surface ? "surface" : "null", pressed);
  return 1;
}

PLUGIN_ENTRY CatalogResult CreateCatalog(int32_t flags, CatalogHandle handle) noexcept {
  Record("CreateCatalog(%d, %d)", flags, handle);
  // Flags of 0 accept the catalog. Other values come back as the result, so 7 makes the manager
  // give no catalog.
  return flags;
}

PLUGIN_ENTRY CatalogResult CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                                   int32_t includeSubfolders) noexcept {
  Record("CreateCatalogOnLocation(%s, %d, %d)", TextOf(location), handle, includeSubfolders);
  // A null location reads as "(null)" here and is therefore accepted.
  return std::string(TextOf(location)) == "refuse" ? CatalogNotAvailable : CatalogOk;
}

PLUGIN_ENTRY CatalogResult CreateCatalogFromList(PtrArray* paths, CatalogHandle handle) noexcept {
  // A null list is logged as -1, which keeps it apart from an empty one, logged as 0.
  Record("CreateCatalogFromList(%d, %d)", paths ? paths->GetCount() : -1, handle);
  return CatalogOk;
}

PLUGIN_ENTRY void DoneWithCatalog(CatalogHandle handle) noexcept { Record("DoneWithCatalog(%d)", handle); }

PLUGIN_ENTRY int32_t NumberOfImages(CatalogHandle handle) noexcept {
  Record("NumberOfImages(%d)", handle);
  return 3;
}

PLUGIN_ENTRY ImageKey* ImageKeys(CatalogHandle handle) noexcept {
  Record("ImageKeys(%d)", handle);
  // The keys carry the handle that was asked about and the indexes 0, 1 and 2.
  for (uint16_t i = 0; i < 3; ++i)
    g_keys[i] = MakeImageKey(handle, i);
  // The array stays the plug-in's own, and the next call overwrites it, whatever handle that call
  // is for.
  return g_keys;
}

PLUGIN_ENTRY SDXDocumentFile* ImageDocFile(ImageKey key) noexcept {
  Record("ImageDocFile(0x%08X)", key);
  return reinterpret_cast<SDXDocumentFile*>(&g_docFile);
}

PLUGIN_ENTRY CatalogResult ImageFileName(ImageKey key, TextString* out) noexcept {
  Record("ImageFileName(0x%08X)", key);
  // The key is written as eight hex digits: 0x00010005 gives "picture-00010005".
  out->Format("picture-%08X", key);
  return CatalogOk;
}

PLUGIN_ENTRY Image* ThumbnailImage(ImageKey key, int32_t make) noexcept {
  Record("ThumbnailImage(0x%08X, %d)", key, make);
  return reinterpret_cast<Image*>(&g_thumbnail);
}

PLUGIN_ENTRY CatalogResult ImageCreationTime(ImageKey key, int32_t* time) noexcept {
  Record("ImageCreationTime(0x%08X)", key);
  *time = 1234;
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImageDeleteMultiple(ImageKey* keys, int32_t count) noexcept {
  // Reads the first key without looking at the count, so it needs at least one key. The manager
  // answers an empty or null list itself and never gets here with one.
  Record("ImageDeleteMultiple(0x%08X, %d)", keys[0], count);
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImageDelete(ImageKey key) noexcept {
  Record("ImageDelete(0x%08X)", key);
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImageIsProtected(ImageKey key, bool* out) noexcept {
  Record("ImageIsProtected(0x%08X)", key);
  *out = true;
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImageProperty(ImageKey key, ImagePropertyKind kind, TextString* out,
                                         TextString* format) noexcept {
  // Logs the format's text but does not apply it: the output is the same fixed word for each kind.
  Record("ImageProperty(0x%08X, %d, %s)", key, kind, TextOf(format));
  out->Assign("property");
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImageProtect(ImageKey key, int32_t protect) noexcept {
  Record("ImageProtect(0x%08X, %d)", key, protect);
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImageSequenceInfo(ImageKey key, int32_t* number) noexcept {
  Record("ImageSequenceInfo(0x%08X)", key);
  *number = 2;
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) noexcept {
  Record("ImagePanoramaInfo(0x%08X)", key);
  *number = 3;
  *direction = 1;
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) noexcept {
  Record("ImageModeInfo(0x%08X)", key);
  *flash = true;
  *macro = false;
  *quality = 2;
  return CatalogOk;
}

PLUGIN_ENTRY int32_t ImageKeyToImageIndex(ImageKey key) noexcept {
  Record("ImageKeyToImageIndex(0x%08X)", key);
  // Keeps the low sixteen bits, the picture's index within its catalog: 0x00010005 gives 5.
  return key & 0xFFFF;
}

PLUGIN_ENTRY CatalogResult RefreshCatalog(CatalogHandle handle) noexcept {
  Record("RefreshCatalog(%d)", handle);
  // Refreshing any catalog restores the connection, because the flag belongs to the whole plug-in
  // and not to one handle.
  g_lost = false;
  return CatalogOk;
}

PLUGIN_ENTRY void ConnectionToDataLost() noexcept {
  Record("ConnectionToDataLost()");
  // Stays set until the next RefreshCatalog; clearing the log does not reset it.
  g_lost = true;
}

PLUGIN_ENTRY int32_t IsConnectionToDataLost() noexcept {
  Record("IsConnectionToDataLost()");
  // 1 means lost here, the reverse of what the manager's function of the same name answers.
  return g_lost ? 1 : 0;
}

PLUGIN_ENTRY CatalogResult CatalogIdentificationString(CatalogHandle handle, TextString* out) noexcept {
  Record("CatalogIdentificationString(%d)", handle);
  out->Format("catalog %d", handle);
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) noexcept {
  Record("ImageFileSize(0x%08X)", key);
  *bytes = 4096;
  return CatalogOk;
}

PLUGIN_ENTRY CatalogResult GenerateThumbnails(CatalogHandle handle, int32_t background) noexcept {
  Record("GenerateThumbnails(%d, %d)", handle, background);
  return CatalogOk;
}

PLUGIN_ENTRY void SetModifiedCallback(ImageModifiedCallback callback) noexcept {
  // The callback is neither kept nor called; the log tells only whether one was given. The two
  // setters below do the same.
  Record("SetModifiedCallback(%s)", callback ? "set" : "null");
}

PLUGIN_ENTRY void SetDeletedCallback(ImageDeletedCallback callback) noexcept {
  Record("SetDeletedCallback(%s)", callback ? "set" : "null");
}

PLUGIN_ENTRY void SetAddedCallback(ImageAddedCallback callback) noexcept {
  Record("SetAddedCallback(%s)", callback ? "set" : "null");
}

PLUGIN_ENTRY void ImageChanged(ImageKey key, void* argument) noexcept {
  // The argument is only tested for null, so a caller may pass a pointer to anything.
  Record("ImageChanged(0x%08X, %s)", key, argument ? "argument" : "null");
}

// Logs null as well, so a test can tell a device being taken away from no call at all.
PLUGIN_ENTRY void SetPhotoDevice(void* device) noexcept { Record("SetPhotoDevice(%s)", device ? "device" : "null"); }

PLUGIN_ENTRY void CatalogSleep(int32_t argument) noexcept { Record("CatalogSleep(%d)", argument); }

PLUGIN_ENTRY void CatalogWakeUp(int32_t argument) noexcept { Record("CatalogWakeUp(%d)", argument); }
