#include "platform/FaultInjection.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>

namespace platform {
namespace {

std::mutex g_mutex;
int g_renameErrno = 0;
std::optional<uint64_t> g_bytesLeft;

void UpdateArmed() {
  fault::g_armed.store(g_renameErrno != 0 || g_bytesLeft.has_value(),
                       std::memory_order_relaxed);
}

}  // namespace

namespace fault {

std::atomic<bool> g_armed{false};

int TakeRenameFault() {
  std::lock_guard lock(g_mutex);
  int err = g_renameErrno;
  g_renameErrno = 0;
  UpdateArmed();
  return err;
}

size_t ClaimWrite(size_t bytes) {
  std::lock_guard lock(g_mutex);
  if (!g_bytesLeft)
    return bytes;
  size_t allowed = static_cast<size_t>(std::min<uint64_t>(bytes, *g_bytesLeft));
  *g_bytesLeft -= allowed;
  return allowed;
}

int SyncFault() {
  std::lock_guard lock(g_mutex);
  return g_bytesLeft && *g_bytesLeft == 0 ? ENOSPC : 0;
}

int ReserveFault(uint64_t bytes) {
  std::lock_guard lock(g_mutex);
  return g_bytesLeft && bytes > *g_bytesLeft ? ENOSPC : 0;
}

}  // namespace fault

void InjectRenameFailure(int err) {
  std::lock_guard lock(g_mutex);
  g_renameErrno = err;
  UpdateArmed();
}

void InjectDiskFull(uint64_t bytesLeft) {
  std::lock_guard lock(g_mutex);
  g_bytesLeft = bytesLeft;
  UpdateArmed();
}

void ClearInjectedFaults() {
  std::lock_guard lock(g_mutex);
  g_renameErrno = 0;
  g_bytesLeft.reset();
  UpdateArmed();
}

}  // namespace platform
