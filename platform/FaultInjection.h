#pragma once
// Test hook of the file functions: tests make the next rename fail, the disk
// run full or GIO missing. Off by default; when nothing is armed the file functions pay one
// relaxed atomic load.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform {

// The next RenameFile, or the link of a save's unnamed file, fails with `err`
// (EXDEV, EIO, ...) without touching the files.
void InjectRenameFailure(int err);

// The disk holds `bytesLeft` more bytes: writes past that fail with ENOSPC
// (a write that crosses the limit puts down what fits first), and once the
// bytes are used up syncs and reservations fail with ENOSPC too.
void InjectDiskFull(uint64_t bytesLeft);

// The file system refuses unnamed temporary files (O_TMPFILE), so saves name
// theirs, until the faults are cleared.
void InjectNoUnnamedFiles();

// Memory is short: GlobalAlloc and GlobalReAlloc refuse blocks of more than
// `bytes`.
void InjectMemoryLimit(size_t bytes);

// GIO cannot be loaded, so the trash and the desktop's folders do without it.
// GIO loads once, at the first of them: arm it in a child process before that.
void InjectNoGio();

// The process kills itself with SIGKILL as it comes to its `step`th file step
// from now (1 is the next; a step is a write, a sync, a mode or owner change,
// a link or a rename). Tests that crash saves at chosen moments arm it in a
// child process; 0 only counts the steps.
void InjectKillAtStep(uint64_t step);

// File steps taken since the last InjectKillAtStep.
uint64_t FileStepsTaken();

// Disarms every injected fault.
void ClearInjectedFaults();

namespace fault {

extern std::atomic<bool> g_armed;

inline bool Armed() { return g_armed.load(std::memory_order_relaxed); }

// True while unnamed temporary files are refused.
bool UnnamedFilesRefused();

// True when a block of `bytes` is over the injected memory limit.
bool BlockRefused(size_t bytes);

// True while GIO is not to be loaded.
bool GioRefused();

// Counts a file step; kills the process at the armed one.
void Step();

// The errno the current rename must fail with, or 0. Takes the fault.
int TakeRenameFault();

// How many of `bytes` the next write may put down; claims them. 0 when full.
size_t ClaimWrite(size_t bytes);

// ENOSPC once the injected disk is full, else 0.
int SyncFault();

// ENOSPC when `bytes` more bytes do not fit on the injected disk, else 0.
int ReserveFault(uint64_t bytes);

}  // namespace fault
}  // namespace platform
