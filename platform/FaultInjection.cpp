/*
 * Holds the armed faults in globals behind one mutex and answers the file functions' questions
 * about them. The Inject functions make their change through Arm, which recomputes g_armed under
 * the same lock, so the flag follows the state. A rename fault is used up by the first taker and
 * the byte budget shrinks with each claim, while the other faults stay until they are cleared.
 */
#include "platform/FaultInjection.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <optional>

namespace platform {
namespace {

std::mutex g_mutex;
int g_renameErrno = 0;
// Empty means no limit, which differs from 0, a disk that is already full.
std::optional<uint64_t> g_bytesLeft;
std::optional<uint64_t> g_killStep;
uint64_t g_steps = 0;
bool g_noUnnamedFiles = false;
bool g_noGio = false;
std::optional<size_t> g_memoryLimit;

// Call with g_mutex held. Relaxed order is enough because the flag only hints that a fault may be
// armed; the faults themselves are read under the mutex.
void UpdateArmed() {
  fault::g_armed.store(g_renameErrno != 0 || g_bytesLeft.has_value() || g_killStep.has_value() ||
                           g_noUnnamedFiles || g_noGio || g_memoryLimit.has_value(),
                       std::memory_order_relaxed);
}

// Changes the faults under the lock and updates the armed flag.
template <typename Change>
void Arm(Change change) {
  std::lock_guard lock(g_mutex);
  change();
  UpdateArmed();
}

}  // namespace

namespace fault {

std::atomic<bool> g_armed{false};

bool UnnamedFilesRefused() {
  std::lock_guard lock(g_mutex);
  return g_noUnnamedFiles;
}

bool BlockRefused(size_t bytes) {
  std::lock_guard lock(g_mutex);
  return g_memoryLimit && bytes > *g_memoryLimit;
}

bool GioRefused() {
  std::lock_guard lock(g_mutex);
  return g_noGio;
}

void Step() {
  std::lock_guard lock(g_mutex);
  // Steps count only while a kill step is set. The count is raised before the comparison, so 3
  // kills at the third call, before the caller's own system call, and 0 is not matched.
  if (g_killStep && ++g_steps == *g_killStep)
    raise(SIGKILL);
}

int TakeRenameFault() {
  std::lock_guard lock(g_mutex);
  int err = g_renameErrno;
  g_renameErrno = 0;
  // Called directly because Arm would lock the mutex this thread already holds.
  UpdateArmed();
  return err;
}

size_t ClaimWrite(size_t bytes) {
  std::lock_guard lock(g_mutex);
  if (!g_bytesLeft)
    return bytes;
  // With 10 bytes left, a claim of 16 gets 10 and the next one gets 0.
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
  Arm([err] { g_renameErrno = err; });
}

void InjectDiskFull(uint64_t bytesLeft) {
  Arm([bytesLeft] { g_bytesLeft = bytesLeft; });
}

void InjectNoUnnamedFiles() {
  Arm([] { g_noUnnamedFiles = true; });
}

void InjectMemoryLimit(size_t bytes) {
  Arm([bytes] { g_memoryLimit = bytes; });
}

void InjectNoGio() {
  Arm([] { g_noGio = true; });
}

void InjectKillAtStep(uint64_t step) {
  Arm([step] {
    g_killStep = step;
    g_steps = 0;
  });
}

uint64_t FileStepsTaken() {
  std::lock_guard lock(g_mutex);
  return g_steps;
}

void ClearInjectedFaults() {
  // g_steps is left alone, so FileStepsTaken can still be asked after the faults are cleared.
  Arm([] {
    g_renameErrno = 0;
    g_bytesLeft.reset();
    g_killStep.reset();
    g_noUnnamedFiles = false;
    g_noGio = false;
    g_memoryLimit.reset();
  });
}

}  // namespace platform
