/*
 * Splits a '/'-separated path into parts and turns away over-long ones. Apart from Drive, the part
 * accessors take the text through PathText, locate the last '/' and '.' with Scan, and hand a
 * slice to Answer, which copies it into the thread's single buffer. Constructors and assignment
 * let TextString store the text first and then run RefuseTooLong on it.
 */
#include "imagecore/base/PathName.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Paths.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// Room for the longest path, a '/' that Directory adds, and the terminator.
thread_local char partBuffer[platform::kMaxPath + 1];

struct Separators {
  size_t lastSlash = npos;
  size_t lastDot = npos;
};

// Steps through whole characters so no byte inside a sequence is taken for a separator.
Separators Scan(std::string_view text) {
  Separators found;
  const char* begin = text.data();
  const char* end = begin + text.size();
  for (const char* p = begin; p < end && *p; p = TextString::NextChar(p)) {
    if (*p == '/')
      found.lastSlash = static_cast<size_t>(p - begin);
    else if (*p == '.')
      found.lastDot = static_cast<size_t>(p - begin);
  }
  return found;
}

// Length of the folder part without its trailing '/', except that the root
// keeps it; npos when the text has no '/'.
size_t FolderLength(size_t lastSlash) {
  if (lastSlash == npos)
    return npos;
  // For "/a" the slash is at 0 and the answer is 1, the root itself; for "/a/b" it is at 2 and the
  // answer is 2, "/a".
  return lastSlash == 0 ? 1 : lastSlash;
}

bool DotInFileName(const Separators& s) {
  // A dot before the last '/' belongs to a folder: "/a.b/c" has its dot at 2 and its slash at 4,
  // so the file name has none.
  return s.lastDot != npos && (s.lastSlash == npos || s.lastDot > s.lastSlash);
}

const char* Answer(std::string_view part, bool addSlash = false) {
  // PathText limits a part to kMaxPath - 1 bytes, so the added '/' and the terminator still fit.
  size_t end = part.copy(partBuffer, part.size());
  if (addSlash)
    partBuffer[end++] = '/';
  partBuffer[end] = '\0';
  return partBuffer;
}

// Every accessor reads the text through this view: empty for a path too long to answer.
std::string_view PathText(const PathName& path) {
  if (static_cast<size_t>(path.Length()) >= platform::kMaxPath)
    return "";
  return std::string_view(path.Text(), static_cast<size_t>(path.Length()));
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

PathName::PathName(const char* text) : TextString(text) { RefuseTooLong(); }

PathName::PathName(const TextString& text) : TextString(text) { RefuseTooLong(); }

PathName::PathName(const PathName& other) : TextString(other) { RefuseTooLong(); }

PathName& PathName::operator=(const PathName& other) {
  // TextString's assignment ignores a target already in error, so a refused path stays refused
  // whatever is assigned to it later.
  if (this != &other) {
    TextString::operator=(other);
    RefuseTooLong();
  }
  return *this;
}

void PathName::RefuseTooLong() {
  if (static_cast<size_t>(Length()) >= platform::kMaxPath)
    Invalidate();
}

const char* PathName::Drive() const { return Answer({}); }

const char* PathName::Directory(bool addSlash) const {
  std::string_view text = PathText(*this);
  Separators s = Scan(text);
  // The empty check keeps an empty path from turning into "/", which would name the root.
  if (s.lastSlash == npos)
    return Answer(text, addSlash && !text.empty());
  if (addSlash)
    return Answer(text.substr(0, s.lastSlash + 1));
  return Answer(text.substr(0, FolderLength(s.lastSlash)));
}

const char* PathName::FileName() const {
  std::string_view text = PathText(*this);
  Separators s = Scan(text);
  return Answer(s.lastSlash == npos ? text : text.substr(s.lastSlash + 1));
}

const char* PathName::Extension() const {
  std::string_view text = PathText(*this);
  Separators s = Scan(text);
  return Answer(DotInFileName(s) ? text.substr(s.lastDot) : std::string_view());
}

const char* PathName::Title() const {
  std::string_view text = PathText(*this);
  Separators s = Scan(text);
  // "a.tar.gz" gives the title "a.tar"; ".rc" gives an empty title, because its dot at 0 starts
  // the extension.
  size_t start = s.lastSlash == npos ? 0 : s.lastSlash + 1;
  size_t end = DotInFileName(s) ? s.lastDot : text.size();
  return Answer(text.substr(start, end - start));
}

bool PathName::IsValidName() const {
  std::string_view text = PathText(*this);
  if (text.empty())
    return false;
  struct stat info;
  if (::stat(std::string(text).c_str(), &info) == 0)
    return true;
  // ENOENT also arises when a folder on the way is missing, so the folder still has to be checked
  // below.
  if (errno != ENOENT)
    return false;
  // A free name counts only inside a folder that exists.
  while (text.size() > 1 && text.back() == '/')
    text.remove_suffix(1);
  // With its trailing slashes gone, "/a/b/" is looked up in "/a"; otherwise the folder would be
  // "/a/b", the very name that was not found. A name without '/' is looked up in the current
  // folder.
  size_t folder = FolderLength(Scan(text).lastSlash);
  return IsFolder(folder == npos ? std::string(".") : std::string(text.substr(0, folder)));
}

int AddTrailingSlash(char* buffer, size_t size, bool append) {
  if (!buffer)
    return -1;
  // strnlen answers size itself when it meets no terminator, which is how unterminated text is
  // recognised.
  size_t length = strnlen(buffer, size);
  if (length == 0 || length == size)
    return -1;
  if (buffer[length - 1] == '/')
    return 0;
  if (!append)
    return 1;
  // The '/' and a new terminator need length + 2 bytes: "abc" fits in a buffer of 5 but not of 4.
  if (length + 2 > size)
    return -1;
  buffer[length] = '/';
  buffer[length + 1] = '\0';
  return 1;
}
