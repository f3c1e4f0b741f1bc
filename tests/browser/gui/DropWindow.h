#pragma once
// The drop_window program: a window of another process that takes dropped
// files as a file manager does and tells what it got.

#include <sys/types.h>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include <optional>
#include <string>
#include <vector>

namespace dragtest {

// The window, at `where` on the screen.
class DropWindow {
 public:
  explicit DropWindow(wxRect where);
  ~DropWindow();
  DropWindow(const DropWindow&) = delete;
  DropWindow& operator=(const DropWindow&) = delete;

  wxPoint Centre() const { return {where_.x + where_.width / 2, where_.y + where_.height / 2}; }
  // Waits for the line; the lines before it are kept for Uris. False when
  // it did not come within `ms`.
  bool AwaitLine(const std::string& line, int ms = 5000);
  // The URIs the drop carried, as they came.
  std::vector<std::string> Uris() const;
  // Every line it told so far, for a failure's message.
  std::string Told() const;

 private:
  std::optional<std::string> NextLine(int ms);

  wxRect where_;
  pid_t pid_ = -1;
  int output_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
};

// Presses the button at `from` (screen), carries the drag onto the window
// and lets go there; succeeds once the window has told the list it got.
::testing::AssertionResult DragOnto(DropWindow& window, wxPoint from);

// The path a file:// URI names, its escapes undone; "" when it is no such
// URI or holds a character that must be escaped (a blank, '#', '%' not
// followed by two hex digits), which a file manager would cut or misread.
std::string PathOfUri(const std::string& uri);

}  // namespace dragtest
