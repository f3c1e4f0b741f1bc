#pragma once
// Copies a picture held in a file (a memory file of a download, a file on
// disk) to a disk file in 16 KB blocks.

#include <string>

class ProgressScope;

namespace browser {

inline constexpr size_t kCopyBlockBytes = 16384;

// Copies every byte of `source` (an open descriptor, read from its start) to
// `target`. The copy goes to a temporary file in the target's folder that
// replaces the target only once it is complete; a failed or cancelled copy
// leaves an old target as it was and no partial file behind. With
// `progress`, the range is the source's size, the position follows each
// block and a cancel stops the copy. 1 when the whole source was written, 0
// otherwise (LastFileError says why; a cancel leaves it alone).
int CopyStreamToFile(int source, const std::string& target, ProgressScope* progress = nullptr);

}  // namespace browser
