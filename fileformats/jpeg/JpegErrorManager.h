#pragma once
// libjpeg's error manager for one compression or decompression record. A
// fatal error leaves libjpeg through longjmp back to the Guarded call that
// entered it, so no C++ frame with a destructor is ever jumped over; the code
// it leaves behind says why. Messages and warnings go to the debug output.

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "fileformats/ImageError.h"
#include "fileformats/RefusalNote.h"

namespace jpegglue {

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that libjpeg's pointer is ours
  std::jmp_buf jump;
  // The error of the fatal exit that ended the last Guarded call.
  EImageError error = kImageErrorNone;
  // Why: libjpeg's own message, or the reason our hook gave.
  RefusalNote refusal;
  // libjpeg warned that entropy data were missing (the file or a scan ended
  // early) and made the rest of the picture up.
  bool dataMissing = false;
};

// The standard manager with our exit and message hooks; set `record->err`
// to its `pub` before the record is created.
void InstallErrorManager(ErrorManager& manager);

// Ends the libjpeg call in progress with `error` for `reason`, from one of
// our hooks.
[[noreturn]] void RaiseError(j_common_ptr record, EImageError error, const char* reason);

// Runs `call`, which may only call libjpeg and must own no object with a
// destructor. False when libjpeg ended it with a fatal error (`manager.error`
// then holds its code).
template <typename Call>
bool Guarded(ErrorManager& manager, Call&& call) {
  if (setjmp(manager.jump))
    return false;
  call();
  return true;
}

}  // namespace jpegglue
