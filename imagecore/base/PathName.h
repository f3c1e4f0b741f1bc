#pragma once
// A TextString that holds a file-system path and splits it into its parts.
// Folders are separated by '/'; there are no drive letters.
//
// A path holds at most platform::kMaxPath - 1 bytes. Building or assigning a
// longer one gives an unusable path (error flag set, empty text) instead of a
// cut one; the part accessors answer an empty text for a path that an edit
// through the TextString operations made too long.
//
// The part accessors answer a pointer into one buffer per thread: the result
// stays valid until the same thread calls any part accessor of any PathName.

#include <cstddef>

#include "imagecore/base/TextString.h"

class PathName : public TextString {
 public:
  PathName() = default;
  PathName(const char* text);
  PathName(const TextString& text);
  PathName(const PathName& other);
  PathName& operator=(const PathName& other);

  // Always empty: paths have no drive part.
  const char* Drive() const;
  // The text up to the last '/'. With `addSlash` it ends in '/' (a path without
  // one comes back whole with '/' added); without, the trailing '/' is removed
  // except from the root "/" (a path without '/' comes back whole). An empty or
  // refused path answers an empty text, never the root.
  const char* Directory(bool addSlash) const;
  // The part after the last '/'; the whole text when there is none.
  const char* FileName() const;
  // From the last '.' of the file name on, the dot included; empty when the file
  // name has no dot.
  const char* Extension() const;
  // The file name without its extension.
  const char* Title() const;

  // True when the path names an existing entry, or names none while its folder
  // exists (a free name). False for a missing folder, a name the file system
  // rejects, or a path that is too long.
  bool IsValidName() const;

 private:
  void RefuseTooLong();
};

// Looks at the last character of the terminated text in `buffer` (`size` bytes).
// Answers 0 when it is a '/'. Otherwise, with `append`, adds a '/' and answers 1;
// without, answers 1 and writes nothing. Answers -1 and writes nothing when the
// text is empty or is not terminated within `size`, or when the '/' does not fit.
int AddTrailingSlash(char* buffer, size_t size, bool append);
