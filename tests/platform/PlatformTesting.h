#pragma once
// Helpers shared by the platform tests.

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A forked copy of the test process that runs `body` and ends with its
// result (_exit: no exit handlers run unless the body calls exit itself).
// Lines pass both ways through pipes. Fork only while the test process has
// one thread.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<int(ChildProcess&)>& body) {
    int down[2], up[2];
    if (pipe2(down, O_CLOEXEC) != 0 || pipe2(up, O_CLOEXEC) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      in_ = down[0];
      out_ = up[1];
      _exit(body(*this));
    }
    close(down[0]);
    close(up[1]);
    in_ = up[0];
    out_ = down[1];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (in_ >= 0)
      close(in_);
    if (out_ >= 0)
      close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  // To the other side; a line ends with '\n', added here.
  void Send(const std::string& line) {
    const std::string text = line + '\n';
    if (write(out_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      // The other side is gone; its Receive or Wait tells.
    }
  }

  // The next line from the other side without its '\n'; "" when none came
  // within `timeoutMs` or the other side closed.
  std::string Receive(int timeoutMs = 10000) {
    for (;;) {
      const size_t end = buffered_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      pollfd fd = {in_, POLLIN, 0};
      if (poll(&fd, 1, timeoutMs) <= 0)
        return {};
      char chunk[256];
      const ssize_t n = read(in_, chunk, sizeof chunk);
      if (n <= 0)
        return {};
      buffered_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Parent: the child's exit code, or minus the signal that ended it.
  int Wait() {
    int status = 0;
    if (reaped_ || waitpid(pid_, &status, 0) != pid_)
      return exitCode_;
    reaped_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return exitCode_;
  }

  // Parent: ends the child as a crash would.
  void Kill() { kill(pid_, SIGKILL); }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  int exitCode_ = -1;
  std::string buffered_;
};

// Sets (or, with nullopt, removes) an environment variable for the life of
// the object, restoring the old value after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};
