#include "DropWindow.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "DragDriving.h"
#include "ScreenTesting.h"

extern char** environ;

namespace dragtest {

DropWindow::DropWindow(wxRect where) : where_(where) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<std::string> words = {DROP_WINDOW_PROGRAM, std::to_string(where.x), std::to_string(where.y),
                                    std::to_string(where.width), std::to_string(where.height)};
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, DROP_WINDOW_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  output_ = pipeEnds[0];
}

DropWindow::~DropWindow() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0)
    close(output_);
}

std::optional<std::string> DropWindow::NextLine(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd watch{output_, POLLIN, 0};
    if (output_ < 0 || left.count() <= 0 || poll(&watch, 1, static_cast<int>(left.count())) <= 0)
      return std::nullopt;
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0)
      return std::nullopt;
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

bool DropWindow::AwaitLine(const std::string& line, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    const std::optional<std::string> next = NextLine(static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (!next)
      return false;
    lines_.push_back(*next);
    if (*next == line)
      return true;
  }
}

std::vector<std::string> DropWindow::Uris() const {
  std::vector<std::string> uris;
  for (const std::string& line : lines_)
    if (line.rfind("uri ", 0) == 0)
      uris.push_back(line.substr(4));
  return uris;
}

std::string DropWindow::Told() const {
  std::string told;
  for (const std::string& line : lines_)
    told += line + "\n";
  return told;
}

::testing::AssertionResult DragOnto(DropWindow& window, wxPoint from) {
  bool over = false;
  const bool ended = DragFrom(from, [&](Pointer& pointer, const LoopTurns&) {
    pointer.Glide(window.Centre());
    // The drag reaches the window once the program started it.
    for (int i = 0; i < 100 && !over; ++i) {
      pointer.MoveTo(window.Centre() + wxPoint(i % 2 ? 4 : -4, 0));
      over = window.AwaitLine("over", 50);
    }
  });
  if (!ended)
    return ::testing::AssertionFailure() << "the drag did not end";
  if (!over)
    return ::testing::AssertionFailure() << "the drag never came over the other window";
  // The window asks this program for the list once the button is let go.
  if (!screentest::PumpUntil([&] { return window.AwaitLine("dropped", 10); }, 10000))
    return ::testing::AssertionFailure() << "nothing was dropped; the window told:\n" << window.Told();
  return ::testing::AssertionSuccess();
}

std::string PathOfUri(const std::string& uri) {
  constexpr char kScheme[] = "file://";
  if (uri.rfind(kScheme, 0) != 0)
    return "";
  std::string path;
  for (size_t i = std::strlen(kScheme); i < uri.size(); ++i) {
    const char c = uri[i];
    if (c == ' ' || c == '#')
      return "";
    if (c != '%') {
      path += c;
      continue;
    }
    if (i + 2 >= uri.size() || !std::isxdigit(static_cast<unsigned char>(uri[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(uri[i + 2])))
      return "";
    path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  return path.empty() || path[0] != '/' ? "" : path;
}

}  // namespace dragtest
