/*
 * Holds text in a small inline array or a heap block, with a length byte in front and a terminator
 * behind. length_ counts both extra bytes, so an empty string has length_ 2 and the text starts at
 * buffer_ + 1. Methods set capacity_ first and then let AllocBuffer or ReplaceBuffer choose the
 * storage from it. A failed allocation or excessive size sets error_, after which the string reads
 * as empty and ignores assignments and edits. Compare and Find step over bytes or whole UTF-8
 * characters as each needs.
 */
#include "imagecore/base/TextString.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/module/ModuleStrings.h"

namespace {

// Fourteen characters plus the length byte and terminator fill this exactly. CapacityFor(14) is 31
// / 16 * 16 = 16 and stays inline; CapacityFor(15) is 32 and goes to the heap.
constexpr int kInlineSize = 16;
// Longest text a string takes; keeps every capacity inside an int.
constexpr size_t kMaxCharacters = INT_MAX - 64;
constexpr int kFormatBufferSize = 1024;

// A multiple of 16 that holds the length byte, the text and its terminator.
int CapacityFor(size_t characters) { return static_cast<int>((characters + 17) / 16 * 16); }

unsigned char FoldAscii(char c) {
  auto byte = static_cast<unsigned char>(c);
  // Bytes outside a..z pass unchanged, so multi-byte UTF-8 characters match only when identical.
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Compares at most `count` bytes with ASCII letters folded; stops where both end.
int CompareFolded(const char* a, const char* b, int64_t count) {
  // If just one text has ended, its zero differs from the other's byte and the loop returns there,
  // so neither is read past its terminator.
  for (; count > 0 && (*a || *b); --count, ++a, ++b) {
    unsigned char x = FoldAscii(*a);
    unsigned char y = FoldAscii(*b);
    if (x != y)
      return x < y ? -1 : 1;
  }
  return 0;
}

bool SameCharacter(const char* a, size_t aBytes, const char* b, size_t bBytes, bool ignoreCase) {
  if (aBytes != bBytes)
    return false;
  for (size_t i = 0; i < aBytes; ++i) {
    if (ignoreCase ? FoldAscii(a[i]) != FoldAscii(b[i]) : a[i] != b[i])
      return false;
  }
  return true;
}

// The zero byte CharAt answers for out-of-range positions.
thread_local char sharedZero;

}  // namespace

TextString::TextString() : capacity_(kInlineSize), length_(2), buffer_(inline_), inline_{}, error_(0) {}

TextString::TextString(const char* text) : TextString() { Assign(text); }

TextString::TextString(char character, int count) : TextString() {
  if (count <= 0)
    return;
  if (static_cast<size_t>(count) > kMaxCharacters) {
    Invalidate();
    return;
  }
  // Capacity must be set before AllocBuffer, which decides between the inline array and the heap
  // by it.
  capacity_ = CapacityFor(static_cast<size_t>(count));
  length_ = count + 2;
  if (!AllocBuffer())
    return;
  buffer_[0] = 0;
  std::memset(buffer_ + 1, character, static_cast<size_t>(count));
  buffer_[count + 1] = '\0';
}

TextString::TextString(const TextString& other) : TextString() { CopyFrom(other); }

TextString::~TextString() { FreeBuffer(); }

TextString& TextString::operator=(const TextString& other) {
  // Error is permanent: assigning a good string to a failed one changes nothing.
  if (this != &other && error_ == 0)
    CopyFrom(other);
  return *this;
}

void TextString::CopyFrom(const TextString& other) {
  // Failure spreads through copies, so the result of a failed operation cannot pass for an empty
  // text.
  if (!other.Usable()) {
    Invalidate();
    return;
  }
  capacity_ = other.capacity_;
  length_ = other.length_;
  // Copies from offset 0, taking the length byte, the text and the terminator in one go.
  ReplaceBuffer(other.buffer_, static_cast<size_t>(other.length_), 0);
}

void TextString::Assign(const char* text) {
  if (error_)
    return;
  if (!text)
    text = "";
  size_t characters = std::strlen(text);
  if (characters > kMaxCharacters) {
    Invalidate();
    return;
  }
  capacity_ = CapacityFor(characters);
  length_ = static_cast<int>(characters) + 2;
  // The text may lie in this string's own buffer: copy before the old block goes.
  if (ReplaceBuffer(text, characters + 1, 1))
    buffer_[0] = static_cast<char>(std::min<size_t>(characters, 255));
}

int TextString::LoadString(unsigned id) {
  if (error_)
    return 0;
  char text[kFormatBufferSize];
  // A missing string answers 0 and leaves the present text alone.
  if (platform::ModuleStrings().Load(id, text, sizeof text) == 0)
    return 0;
  Assign(text);
  return Usable() ? 1 : 0;
}

void TextString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatArgs(format, args);
  va_end(args);
}

void TextString::FormatId(unsigned id, ...) {
  if (error_)
    return;
  char format[kFormatBufferSize];
  if (platform::ModuleStrings().Load(id, format, sizeof format) == 0)
    return;
  va_list args;
  va_start(args, id);
  FormatArgs(format, args);
  va_end(args);
}

void TextString::FormatArgs(const char* format, va_list args) {
  if (error_ || !format)
    return;
  char text[kFormatBufferSize];
  // Formatting goes to a local buffer first, so the arguments may point into this string's own
  // text. Results are cut at 1023 bytes.
  if (std::vsnprintf(text, sizeof text, format, args) < 0)
    return;
  Assign(text);
}

const char* TextString::Text() const { return Usable() ? buffer_ + 1 : ""; }

bool TextString::IsEmpty() const { return !Usable() || length_ <= 2; }

int TextString::Length() const { return Usable() ? length_ - 2 : 0; }

unsigned char TextString::LengthByte() const {
  return Usable() ? static_cast<unsigned char>(buffer_[0]) : 0;
}

char* TextString::CharAt(int index) {
  if (!Usable() || index < 0 || index >= Length()) {
    // Reset on every call, because a caller may have written through the pointer handed out
    // earlier.
    sharedZero = '\0';
    return &sharedZero;
  }
  return buffer_ + 1 + index;
}

const char* TextString::CharAt(int index) const { return const_cast<TextString*>(this)->CharAt(index); }

void TextString::CopyTo(char* buffer, int size) const {
  if (!buffer || size <= 0 || !Usable())
    return;
  // length_ - 1 is the text plus its terminator. A smaller size takes just that many text bytes
  // and adds no terminator.
  std::memcpy(buffer, buffer_ + 1, std::min<size_t>(static_cast<size_t>(length_ - 1), static_cast<size_t>(size)));
}

TextString TextString::Mid(int index, int count) const {
  TextString result;
  if (!Usable() || index < 0 || index >= Length() || count <= 0)
    return result;
  int taken = std::min(count, Length() - index);
  for (int i = 0; i < taken; ++i) {
    // InsertChar answers at least 3 after success and 0 or 1 after failure, so this test stops at
    // the first failure.
    if (result.InsertChar(i, buffer_[1 + index + i]) <= 1)
      break;
  }
  return result;
}

int TextString::Compare(const char* text, bool ignoreCase) const {
  // An unusable string on either side answers 0, so 0 means equal or not comparable.
  if (!Usable())
    return 0;
  if (!text)
    text = "";
  return ignoreCase ? CompareFolded(Text(), text, INT64_MAX) : std::strcmp(Text(), text);
}

int TextString::Compare(const TextString& other, bool ignoreCase) const {
  return other.Usable() ? Compare(other.Text(), ignoreCase) : 0;
}

int TextString::CompareRange(const char* text, int start, int end, bool ignoreCase) const {
  if (!Usable())
    return 0;
  if (!text)
    text = "";
  int characters = Length();
  if (end < 0)
    end = characters;
  // Compares the characters from start up to end with the beginning of text; a negative end means
  // the end of this string. For "abcdef" with 2 and 4 against "cdx", two bytes are compared and
  // the answer is 0. The 64-bit difference cannot overflow.
  int64_t count = static_cast<int64_t>(end) - start;
  if (count <= 0)
    return 0;
  // A start outside the text points at the terminator, so the range compares as empty.
  const char* from = (start >= 0 && start <= characters) ? Text() + start : Text() + characters;
  return ignoreCase ? CompareFolded(from, text, count) : std::strncmp(from, text, static_cast<size_t>(count));
}

const char* TextString::NextChar(const char* text) {
  auto lead = static_cast<unsigned char>(*text);
  if (lead == 0)
    return text;
  // The UTF-8 lead byte gives the sequence length; stray continuation bytes and invalid leads
  // count as single characters.
  int bytes = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
  for (int i = 1; i < bytes; ++i) {
    // A broken sequence advances one byte. The terminator is no continuation byte, so a cut
    // sequence at the end never leads past it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      return text + 1;
  }
  return text + bytes;
}

// Knuth-Morris-Pratt search over whole characters. On a match, position receives a character
// index, not a byte offset; an empty pattern matches at 0.
int TextString::Find(const TextString& pattern, int* position, bool ignoreCase) {
  if (!Usable() || !pattern.Usable())
    return 0;
  const char* needle = pattern.Text();
  size_t characters = 0;
  for (const char* p = needle; *p; p = NextChar(p))
    ++characters;
  if (characters == 0) {
    if (position)
      *position = 0;
    return 1;
  }

  // One block: the byte offset of every pattern character, then the failure table.
  auto* table = static_cast<int32_t*>(Allocate(2 * (characters + 1) * sizeof(int32_t)));
  if (!table) {
    Invalidate();
    return 0;
  }
  int32_t* offset = table;
  int32_t* failure = table + characters + 1;
  size_t i = 0;
  for (const char* p = needle; *p; p = NextChar(p))
    offset[i++] = static_cast<int32_t>(p - needle);
  // The extra end entry lets the size of character k be read as offset[k + 1] - offset[k], the
  // last one included.
  offset[characters] = static_cast<int32_t>(pattern.Length());

  auto patternChar = [&](int32_t k, const char* c, size_t bytes) {
    return SameCharacter(needle + offset[k], static_cast<size_t>(offset[k + 1] - offset[k]), c, bytes, ignoreCase);
  };
  // failure[j] is the length of the longest proper prefix that also ends the first j characters;
  // "abab" gives -1, 0, 0, 1, 2. The -1 ends the fallback loops, and adding 1 then restarts at 0.
  failure[0] = -1;
  for (size_t j = 1; j <= characters; ++j) {
    int32_t k = failure[j - 1];
    const char* c = needle + offset[j - 1];
    size_t bytes = static_cast<size_t>(offset[j] - offset[j - 1]);
    while (k >= 0 && !patternChar(k, c, bytes))
      k = failure[k];
    failure[j] = k + 1;
  }

  int found = 0;
  int32_t k = 0;
  int index = 0;
  for (const char* c = Text(); *c; ++index) {
    const char* next = NextChar(c);
    size_t bytes = static_cast<size_t>(next - c);
    // Falls back within the pattern without rereading text. Finding "aab" in "aaab", the third 'a'
    // drops k from 2 to 1, matches there, and the 'b' completes the pattern at index 3, giving
    // position 3 + 1 - 3 = 1.
    while (k >= 0 && !patternChar(k, c, bytes))
      k = failure[k];
    c = next;
    if (static_cast<size_t>(++k) == characters) {
      if (position)
        *position = index + 1 - static_cast<int>(characters);
      found = 1;
      // Leaving at a full match also keeps k below characters, so the pattern is not indexed past
      // its last entry.
      break;
    }
  }
  Deallocate(table);
  return found;
}

// Answers the new length_ on success, the unchanged length_ for a position out of range, and 0 or
// 1 on failure. Callers tell failure by a result of at most 1.
int TextString::InsertChar(int position, char character) {
  if (error_)
    return error_;
  int characters = length_ - 2;
  if (position < 0 || position > characters)
    return length_;
  // The block is full when the two are equal; doubling keeps repeated insertions cheap, and the
  // check below stops the doubling from overflowing int.
  if (length_ >= capacity_) {
    if (capacity_ > INT_MAX / 2) {
      Invalidate();
      return 0;
    }
    capacity_ *= 2;
    if (!GrowBuffer())
      return 0;
  }
  char* at = buffer_ + 1 + position;
  // The extra byte moves the terminator along: inserting at 1 in "ac" shifts 'c' and the zero.
  std::memmove(at + 1, at, static_cast<size_t>(characters - position) + 1);
  *at = character;
  return ++length_;
}

void TextString::InsertText(int position, const TextString& text) {
  if (!Usable() || !text.Usable() || position < 0 || position > Length())
    return;
  if (&text == this) {
    // Inserting into itself would read characters as they move.
    TextString copy(text);
    InsertText(position, copy);
    return;
  }
  for (int i = 0; i < text.Length(); ++i) {
    if (InsertChar(position + i, text.buffer_[1 + i]) <= 1)
      return;
  }
}

void TextString::Delete(int position, int count) {
  if (!Usable())
    return;
  int characters = length_ - 2;
  if (position < 0 || position >= characters || count <= 0)
    return;
  // Deleting 10 characters at 4 from "abcdef" removes 2, and the move below then carries only the
  // terminator.
  count = std::min(count, characters - position);
  char* at = buffer_ + 1 + position;
  std::memmove(at, at + count, static_cast<size_t>(characters - position - count) + 1);
  length_ -= count;
  Compact();
}

void TextString::Dump() const {
  std::fputs(Text(), stdout);
  std::fputc('\n', stdout);
}

bool TextString::IsValid() const { return buffer_ != nullptr && capacity_ >= length_; }

void TextString::Compact() {
  // Halving waits until the content fits in half the block: capacity 64 with length_ 20 becomes
  // 32. Each call halves at most once, and reaching 16 moves the text back inline.
  if (!Usable() || UsesInline() || capacity_ < 2 * length_)
    return;
  capacity_ /= 2;
  ReplaceBuffer(buffer_, static_cast<size_t>(length_), 0);
}

void* TextString::Allocate(size_t bytes) { return std::malloc(bytes); }

void TextString::Deallocate(void* block) { std::free(block); }

TextString& TextString::operator+=(const TextString& other) {
  // The sum is complete before it is assigned, so appending a string to itself works. A failed sum
  // puts this string in error too.
  if (error_ == 0)
    *this = *this + other;
  return *this;
}

TextString operator+(const TextString& left, const TextString& right) {
  if (!left.Usable() || !right.Usable()) {
    TextString failed;
    failed.Invalidate();
    return failed;
  }
  int leftLength = left.Length();
  int rightLength = right.Length();
  TextString result(' ', leftLength + rightLength);
  if (result.Usable()) {
    std::memcpy(result.buffer_ + 1, left.Text(), static_cast<size_t>(leftLength));
    // The extra byte brings right's terminator; the spaces from the constructor are all
    // overwritten.
    std::memcpy(result.buffer_ + 1 + leftLength, right.Text(), static_cast<size_t>(rightLength) + 1);
  }
  return result;
}

void TextString::Invalidate() {
  FreeBuffer();
  // FreeBuffer points back at the inline array, so the null must be set after it.
  buffer_ = nullptr;
  error_ = 1;
}

// Does not release the previous block; a caller that replaces one must keep the old pointer, as
// ReplaceBuffer does.
bool TextString::AllocBuffer() {
  if (capacity_ <= kInlineSize) {
    buffer_ = inline_;
    return true;
  }
  buffer_ = static_cast<char*>(Allocate(static_cast<size_t>(capacity_)));
  if (!buffer_) {
    error_ = 1;
    return false;
  }
  return true;
}

void TextString::FreeBuffer() {
  if (buffer_ && !UsesInline())
    Deallocate(buffer_);
  buffer_ = inline_;
}

bool TextString::GrowBuffer() { return ReplaceBuffer(buffer_, static_cast<size_t>(length_), 0); }

bool TextString::ReplaceBuffer(const char* source, size_t bytes, size_t at) {
  // The old block outlives the copy because source may lie inside it, and memmove is needed since
  // both buffers may be the inline array. If allocation fails, the old block is still released,
  // error_ is set and the text is gone.
  char* old = buffer_;
  bool allocated = AllocBuffer();
  if (allocated)
    std::memmove(buffer_ + at, source, bytes);
  if (old && old != inline_)
    Deallocate(old);
  return allocated;
}
