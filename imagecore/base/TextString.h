#pragma once
// The library's string: UTF-8 bytes behind a length byte, in a 16-byte inline
// buffer or a heap block. Objects of this class cross module boundaries, so the
// member layout and the order of the virtual operations are fixed.
//
// Positions, counts and lengths are in bytes, except Find, which counts whole
// UTF-8 characters. A negative position or count is out of range: nothing changes.
//
// An allocation failure sets a sticky error flag and drops the text. From then on
// every operation is harmless: reads answer empty or 0, edits change nothing.

#include <concepts>
#include <cstdarg>
#include <cstddef>

class TextString {
 public:
  TextString();
  TextString(const char* text);
  TextString(char character, int count);
  TextString(const TextString& other);
  virtual ~TextString();

  // Takes the other's text. Copying a string whose error flag is set gives a
  // string with the flag set, so a failed result stays visible to the caller.
  TextString& operator=(const TextString& other);

  // Holds `text` (null is the empty text) and writes the length byte.
  void Assign(const char* text);
  // Assigns the module's string-table text for `id`; answers 1, or 0 (string
  // unchanged) when the id has no text.
  int LoadString(unsigned id);
  // printf-style formatting, cut at 1023 characters, then Assign.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  template <std::derived_from<TextString> Str, typename... Args>
  void Format(const Str& format, Args... args);
  // Formats with the string-table text for `id`; unchanged when it has none.
  void FormatId(unsigned id, ...);

  // The text; an empty text when the string has no usable buffer.
  const char* Text() const;
  bool IsEmpty() const;
  // Number of bytes of text (0 with the error flag set).
  int Length() const;
  int Capacity() const { return capacity_; }
  // Byte 0 of the buffer: the character count clamped to 255 at the last Assign.
  unsigned char LengthByte() const;
  bool HasError() const { return error_ != 0; }
  // Sets the error flag; the flag is never cleared, so 0 changes nothing.
  void SetError(int value) {
    if (value != 0)
      error_ = value;
  }

  // The character at `index`; out of range (or with the error flag set) a
  // zero byte shared by the calling thread, cleared on every such call.
  char* CharAt(int index);
  const char* CharAt(int index) const;
  // Copies the text and its terminator, at most `size` bytes; a cut copy carries
  // no terminator.
  void CopyTo(char* buffer, int size) const;
  // At most `count` bytes from `index` on.
  TextString Mid(int index, int count) const;

  // Whole-string comparison: bytes, or ASCII letters folded. 0 when either
  // string is unusable.
  int Compare(const char* text, bool ignoreCase) const;
  int Compare(const TextString& other, bool ignoreCase) const;
  // Compares the bytes from `start` up to `end` (end < 0: to the end of the
  // string) with `text`. A start outside the text compares as the empty text.
  int CompareRange(const char* text, int start, int end, bool ignoreCase) const;
  // Knuth-Morris-Pratt search by whole UTF-8 characters. Answers 1 and the
  // character position of the first match in `position`, or 0.
  int Find(const TextString& pattern, int* position, bool ignoreCase);

  // The next character after the one `text` points at (whole UTF-8 sequence;
  // a malformed byte counts as one character). Does not step past a terminator.
  static const char* NextChar(const char* text);

  // Virtual operations; their order is part of the layout.
  virtual void Delete(int position, int count);
  virtual void InsertText(int position, const TextString& text);
  // Answers the new length field (bytes + 2); the unchanged length field for a
  // position out of range; 0 when growing failed; 1 with the error flag set.
  virtual int InsertChar(int position, char character);
  virtual void Dump() const;
  virtual bool IsValid() const;
  virtual void Compact();
  // Heap blocks come from the C heap. A subclass may refuse blocks in Allocate,
  // but what it hands out must be free-able by the base Deallocate: the base
  // destructor gives the last block back.
  virtual void* Allocate(size_t bytes);
  virtual void Deallocate(void* block);

  TextString& operator+=(const TextString& other);
  friend TextString operator+(const TextString& left, const TextString& right);

 protected:
  // Drops the text and sets the error flag: the string is unusable from now on.
  void Invalidate();

 private:
  bool Usable() const { return error_ == 0 && buffer_ != nullptr; }
  bool UsesInline() const { return buffer_ == inline_; }
  bool AllocBuffer();
  void FreeBuffer();
  bool GrowBuffer();
  // Moves to a new buffer for the current capacity, copying `bytes` of `source`
  // to offset `at`; the old heap block is given back whether or not that worked.
  bool ReplaceBuffer(const char* source, size_t bytes, size_t at);
  void CopyFrom(const TextString& other);
  void FormatArgs(const char* format, va_list args);

  int capacity_;
  int length_;  // bytes of text + 2
  char* buffer_;
  char inline_[16];
  int error_;
};

// Both modules that exchange strings must agree on this.
static_assert(sizeof(TextString) == 3 * sizeof(void*) + 24);

TextString operator+(const TextString& left, const TextString& right);

template <std::derived_from<TextString> Str, typename... Args>
void TextString::Format(const Str& format, Args... args) {
  if (format.Usable())
    Format(format.Text(), args...);
}
