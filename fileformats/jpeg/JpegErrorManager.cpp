#include "fileformats/jpeg/JpegErrorManager.h"

#include <jerror.h>

#include "platform/Debug.h"

namespace jpegglue {
namespace {

ErrorManager& ManagerOf(j_common_ptr record) { return *reinterpret_cast<ErrorManager*>(record->err); }

void OutputMessage(j_common_ptr record) {
  char text[JMSG_LENGTH_MAX];
  (*record->err->format_message)(record, text);
  platform::DebugOut("libjpeg: %s", text);
}

// Only a real allocation failure is out of memory; everything else libjpeg
// stops on is data it cannot use.
EImageError ErrorFor(int messageCode) {
  switch (messageCode) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:  // the picture needs more than the memory budget
      return kImageErrorNoMemory;
    case JERR_FILE_WRITE:
      return kImageErrorCannotWrite;
    default:
      return kImageErrorBadFile;
  }
}

// Warnings are counted as the standard manager does; the first one and every
// trace go to the debug output.
void EmitMessage(j_common_ptr record, int level) {
  jpeg_error_mgr& errors = *record->err;
  if (level < 0) {
    if (errors.msg_code == JWRN_HIT_MARKER || errors.msg_code == JWRN_JPEG_EOF)
      ManagerOf(record).dataMissing = true;
    if (errors.num_warnings++ == 0)
      (*errors.output_message)(record);
  } else if (errors.trace_level >= level) {
    (*errors.output_message)(record);
  }
}

[[noreturn]] void ErrorExit(j_common_ptr record) {
  (*record->err->output_message)(record);
  ErrorManager& manager = ManagerOf(record);
  manager.error = ErrorFor(record->err->msg_code);
  char text[JMSG_LENGTH_MAX];
  (*record->err->format_message)(record, text);
  manager.refusal.Note("The JPEG data cannot be read: ", text);
  std::longjmp(manager.jump, 1);
}

}  // namespace

void InstallErrorManager(ErrorManager& manager) {
  jpeg_std_error(&manager.pub);
  manager.pub.error_exit = ErrorExit;
  manager.pub.output_message = OutputMessage;
  manager.pub.emit_message = EmitMessage;
  manager.error = kImageErrorNone;
  manager.dataMissing = false;
  manager.refusal.Clear();
}

void RaiseError(j_common_ptr record, EImageError error, const char* reason) {
  platform::DebugOut("libjpeg call stopped with error %d", static_cast<int>(error));
  ErrorManager& manager = ManagerOf(record);
  manager.error = error;
  manager.refusal.Note(reason);
  std::longjmp(manager.jump, 1);
}

}  // namespace jpegglue
