#pragma once
// The reason a reader refuses a file, noted where the refusal is decided and
// kept beside the status code the operation ends with, so that a message can
// say what is wrong with the file. The parts of a reader that cannot reach
// the image-file object (the TIFF directory walk, libjpeg's error manager,
// the Exif reader) keep their own note, which the object adopts when the part
// fails.

#include <cstdint>
#include <string>
#include <string_view>

class RefusalNote {
 public:
  // Keeps `reason` unless one is noted already: the first place that refused
  // knows most. Without memory the reason is lost, never the code.
  void Note(std::string_view reason) noexcept;
  // A reason with a number from the file in it: `before` N `after`.
  void Note(std::string_view before, int64_t number, std::string_view after) noexcept;
  // A reason followed by another part's text: `before` `detail`.
  void Note(std::string_view before, std::string_view detail) noexcept;
  // Notes the reason and answers `code`: `return note.Refuse(code, "...")`.
  template <typename Code>
  Code Refuse(Code code, std::string_view reason) noexcept {
    Note(reason);
    return code;
  }
  // Takes `other`'s reason unless one is noted here; `other` is left empty.
  void Adopt(RefusalNote& other) noexcept;
  // The reason, leaving the note empty.
  std::string Take() noexcept;
  void Clear() noexcept { text_.clear(); }
  bool Empty() const { return text_.empty(); }
  const std::string& Text() const { return text_; }

 private:
  void Append(std::string_view more) noexcept;

  std::string text_;
};
