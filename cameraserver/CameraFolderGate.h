#pragma once
// The plug-in-wide gate around the camera's current folder: its holder
// selects a picture's folder and transfers, and nobody else selects meanwhile.
// A user's picture download goes first: it waits, within a bound, for a
// thumbnail transfer that holds the gate, and while a download waits or holds
// it no thumbnail transfer is let in. Such a thumbnail stands aside and its
// caller tries again after WaitUntilFree.
//
// Nothing done under the gate waits for the host's thread, so a download may
// wait on it there. A download asked for inside the holder's own transfer (on
// the same thread) is refused at once.

#include <cstdint>
#include <functional>

class CameraFolderGate {
 public:
  // How long a download waits for a thumbnail transfer to end: a camera's
  // thumbnail is a few kilobytes; 12 KB at the slowest line speed, 9600 bits
  // per second at ten bits a byte, take 12.8 s, and the ready check, the
  // size read and the packets' acknowledgements come on top of that.
  static constexpr uint32_t kDownloadWaitMs = 15000;

  enum class Turn { kThumbnail, kDownload };

  // Takes the gate for `turn`, or not (see operator bool).
  explicit CameraFolderGate(Turn turn);
  CameraFolderGate(const CameraFolderGate&) = delete;
  CameraFolderGate& operator=(const CameraFolderGate&) = delete;
  ~CameraFolderGate();

  explicit operator bool() const { return held_; }

  // Waits until nobody holds the gate and no download waits for it, or
  // until `giveUp` answers true when woken (WakeWaiters wakes every waiter
  // to ask again).
  static void WaitUntilFree(const std::function<bool()>& giveUp);
  static void WakeWaiters();

 private:
  bool EnterForDownload();
  bool EnterForThumbnail();

  const Turn turn_;
  bool held_ = false;
};
