#pragma once
// What the running instances of the program share: how many run, and the
// first instance's socket, through which a later start asks it to raise its
// window. It lives in a folder of the user's own (mode 0700), and the first
// instance holds a lock there that the kernel drops when the process ends
// however it ends, so a crashed first instance never blocks a later start.

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace platform {

// The per-user folder for `name`: $XDG_RUNTIME_DIR/<name>, or, when that is
// not set, <$TMPDIR or /tmp>/<name>-<uid>. Made with mode 0700 when missing;
// an existing one must be a real folder owned by this user and is closed to
// others. False with `error` when it cannot be used.
bool MakeInstanceFolder(const std::string& name, std::string& folder, std::string& error);

class SharedInstanceData {
 public:
  explicit SharedInstanceData(std::string name = "snapdeck");
  ~SharedInstanceData();
  SharedInstanceData(const SharedInstanceData&) = delete;
  SharedInstanceData& operator=(const SharedInstanceData&) = delete;

  // Counts this process among the running instances and learns whether it is
  // the first; the first opens its socket at once. False with Error() when
  // the folder cannot be used (the caller then runs as a first instance).
  bool Enter();
  bool IsFirst() const { return first_; }

  // Running instances as counted now; 0 when the count cannot be read.
  uint32_t RunningInstances() const;

  // First instance: calls `onRaise` on a thread of its own for every raise
  // request from a process of the same user, until Leave(). It must return
  // at once, handing the work to the interface thread.
  bool ServeRaiseRequests(std::function<void()> onRaise);

  // A later instance: asks the first to raise its window; true when the
  // first, a process of the same user, answered within `timeoutMs`.
  bool AskFirstToRaise(int timeoutMs = 2000);

  // No longer counted; the first instance stops serving and gives up its place.
  void Leave();

  const std::string& Folder() const { return folder_; }
  const std::string& Error() const { return error_; }

 private:
  bool Listen();
  void Serve();
  void Answer(int client);
  std::string PathOf(const char* leaf) const;

  std::string name_;
  std::string folder_;
  std::string error_;
  bool entered_ = false;
  bool first_ = false;
  int counterFd_ = -1;
  int firstFd_ = -1;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  std::function<void()> onRaise_;
  std::thread server_;
};

}  // namespace platform
