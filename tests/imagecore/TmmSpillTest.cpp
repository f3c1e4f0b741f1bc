// Tmm under a small budget: eviction to the spill file, the purge callback,
// spill-file faults and the spill file's life.

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "TmmTesting.h"

namespace tmmtest {
namespace {

using tmm::TheStore;

// A page is 48 KB, exactly one full 128 x 128 tile of three channels (128 * 128 * 3 = 49152
// bytes), so this budget holds three such tiles and writing a fourth must find room.
constexpr uint32_t kThreePagesKB = 144;
constexpr int kTileSide = 128;  // three-channel tiles

// The purge callback of these tests: records each reason and answers what the
// test's action answers (0 without one).
std::vector<int> gReasons;
// Purge gets nothing but the reason, so a test's captures reach it through this global. The
// actions capture handles by value and run inside Tmm calls.
std::function<int(int)> gPurgeAction;

// The reason is recorded before the action runs, so it shows up even when the action frees the
// object being worked on. A nonzero answer claims that something was freed; after 0 Tmm goes on to
// evict or to fail.
int32_t Purge(int32_t reason) {
  gReasons.push_back(reason);
  return gPurgeAction ? gPurgeAction(reason) : 0;
}

class TmmSpillTest : public TmmTest {
 protected:
  void SetUp() override {
    TmmTest::SetUp();
    gReasons.clear();
    gPurgeAction = nullptr;
  }
  // The base class shuts Tmm down first, so the callback is still complete while Tmm runs; then
  // the action and its handles are dropped before the next test.
  void TearDown() override {
    TmmTest::TearDown();
    gPurgeAction = nullptr;
  }

  // The bytes of tile `index` of a row of three-channel tiles.
  static std::vector<uint8_t> TileBytes(int index) {
    // The factor 2 * index + 1 is odd, so a run of 256 bytes holds each value once. Tile 0 starts
    // 0, 1, 2 and tile 1 starts 1, 4, 7; as the first byte equals the index, a page mixed up with
    // another tile's shows at once.
    std::vector<uint8_t> bytes(kTileSide * kTileSide * 3);
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint8_t>(i * (2 * index + 1) + index);
    return bytes;
  }
  static int WriteTile(TmmHandle handle, int index) {
    // Right and bottom are exclusive and the rectangle lies on tile bounds, so one call touches
    // one page: tile 2 covers columns 256 to 383. The status is returned unchecked because several
    // tests expect a failure.
    return WriteRect(handle, index * kTileSide, 0, (index + 1) * kTileSide, kTileSide, 0x07, TileBytes(index));
  }
  static std::vector<uint8_t> ReadTile(TmmHandle handle, int index, int* status = nullptr) {
    return ReadRect(handle, index * kTileSide, 0, (index + 1) * kTileSide, kTileSide, 0x07, status);
  }
  // An RGB object one tile high and `tiles` tiles across, the first
  // `written` tiles written (all by default).
  TmmHandle WrittenRow(int tiles, int written = -1) {
    // Creating the object takes no page; the writes below do. They run from left to right, which
    // makes tile 0 the least recently used one, and the tests count on that order.
    const TmmHandle handle = Create(tiles * kTileSide, kTileSide, 0x07);
    for (int i = 0; i < (written < 0 ? tiles : written); ++i)
      EXPECT_EQ(WriteTile(handle, i), 0) << "tile " << i << ", last status " << tmm::LastStatus();
    return handle;
  }

  static off_t FileSize(const std::string& path) {
    // A missing file gives -1, which keeps it apart from an existing empty file.
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
  }
};

TEST(TmmBudget, BudgetInKBBecomesPagesOfAtLeastThreeAndAtMostWhatThePageTableHolds) {
  // The division by 48 rounds down before the limits apply: 143 KB would give 2 pages and is
  // raised to 3, while 48047 KB gives 1000 with 47 KB left unused.
  const struct {
    uint32_t kb;
    uint16_t pages;
  } cases[] = {{0, 3}, {143, 3}, {144, 3}, {480, 10}, {48 * 1000 + 47, 1000}, {0xFFFFFFFF, tmm::kMaxBudget}};
  for (const auto& c : cases)
    EXPECT_EQ(tmm::BudgetPages(c.kb), c.pages) << c.kb;
  EXPECT_LE(tmm::kMaxBudget + tmm::kBudgetReserve, tmm::kMaxPageIndex);
  EXPECT_LE(tmm::kMaxPageIndex, 0x7FFF) << "page indexes are positive 16-bit tile entries";
}

TEST_F(TmmSpillTest, ThreePageBudgetEvictsTheLeastRecentlyUsedPageAndReadsBackTheSameBytes) {
  Start(kThreePagesKB);
  ASSERT_EQ(Stats().budget, 3);
  const TmmHandle row = WrittenRow(8);
  EXPECT_EQ(Stats().residentPages, 3u);
  EXPECT_EQ(Stats().pagesWritten, 5u);  // tiles 0 to 4 went out
  EXPECT_EQ(Stats().pagesRead, 0u);

  // Tiles 5, 6 and 7 are resident and dirty at the start, with 5 the oldest. The totals add up
  // from step to step, so the order of the rows matters; after the fourth row tiles 1, 2 and 3 are
  // resident.
  struct Step {
    int tile;
    uint32_t written, read;  // totals after reading the tile
  } steps[] = {
      {0, 6, 1},  // comes back in; tile 5, dirty, goes out
      {1, 7, 2},  // tile 6 goes out
      {2, 8, 3},  // tile 7 goes out
      {3, 8, 4},  // tile 0 goes out without a write: it is clean since it came back
      {3, 8, 4},  // resident: no disk
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tile);
    EXPECT_EQ(ReadTile(row, s.tile), TileBytes(s.tile));
    EXPECT_EQ(Stats().pagesWritten, s.written);
    EXPECT_EQ(Stats().pagesRead, s.read);
    EXPECT_TRUE(TheStore().SelfCheck());
  }
  // All eight tiles have been written out once by now, five while filling the row and three in the
  // steps, so this pass reads back what each slot holds.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(ReadTile(row, i), TileBytes(i)) << "tile " << i;
  // One slot per page, reused on every later write.
  EXPECT_EQ(FileSize(SpillPath()), 8 * static_cast<off_t>(tmm::kPageBytes));
}

TEST_F(TmmSpillTest, SpillFileIsSizedAtStartAndGrowsOneSlotAtATime) {
  // The third argument asks for 96 KB of spill file up front, which is two slots of 48 KB.
  Start(kThreePagesKB, nullptr, 2 * 48);
  EXPECT_EQ(FileSize(SpillPath()), 2 * static_cast<off_t>(tmm::kPageBytes));
  // Six tiles against three pages make three evictions. The first two fit the initial slots and
  // the third adds a single slot.
  WrittenRow(6);
  EXPECT_EQ(FileSize(SpillPath()), 3 * static_cast<off_t>(tmm::kPageBytes));
}

TEST_F(TmmSpillTest, PurgeCallbackThatFreesAnImageLetsTheAllocationSucceedWithoutTheDisk) {
  Start(kThreePagesKB, Purge);
  const TmmHandle undo = WrittenRow(3);
  const TmmHandle picture = Create(kTileSide, kTileSide, 0x07);
  const TmmHandle other = Create(kTileSide, kTileSide, 0x07);
  // This runs in the middle of WriteTile below. Freeing undo gives back three pages, so the write
  // goes on without evicting anything.
  gPurgeAction = [undo, other](int) {
    TmmSelectImage(other);  // the transfer keeps its own object all the same
    return TmmFreeImage(undo) == 0 ? 1 : 0;
  };
  ASSERT_EQ(WriteTile(picture, 0), 0);
  // Reason 1 is the request made when a page is wanted and the budget is full, before any eviction
  // is tried. One call is enough because the first answer was 1.
  EXPECT_EQ(gReasons, std::vector<int>{1});
  EXPECT_EQ(Stats().pagesWritten, 0u);
  EXPECT_EQ(TmmSelectImage(undo), 9) << "the callback freed it";
  EXPECT_EQ(ReadTile(picture, 0), TileBytes(0));
  // This object was never written, and its tile reads as 255 in every channel. It also shows that
  // the interrupted write did not land in the object the callback had selected.
  EXPECT_EQ(ReadTile(other, 0), std::vector<uint8_t>(kTileSide * kTileSide * 3, 255));
}

TEST_F(TmmSpillTest, PurgeCallbackAnsweringZeroLeadsToEviction) {
  Start(kThreePagesKB, Purge);
  const TmmHandle row = WrittenRow(5);
  // Tiles 3 and 4 each need a page beyond the budget, so each one asks once, gets 0 and then
  // evicts one page.
  EXPECT_EQ(gReasons, (std::vector<int>{1, 1}));
  EXPECT_EQ(Stats().pagesWritten, 2u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ReadTile(row, i), TileBytes(i));
}

TEST_F(TmmSpillTest, WithoutASpillSlotThePurgeCallbackIsAskedWithReason2AndZeroFailsTheWriteWith9FFF) {
  Start(kThreePagesKB, Purge, 0, 0xFFFFFFFF);  // the disk is always at its reserve
  const TmmHandle row = WrittenRow(3);
  const TmmHandle more = Create(kTileSide, kTileSide, 0x07);
  // The transfer functions answer a plain 9 on failure and leave the exact cause in LastStatus, so
  // the tests check both.
  EXPECT_EQ(WriteTile(more, 0), 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kWriteFailed);
  // The two requests come in stages: reason 1 when the budget is full, then reason 2 when the
  // eviction that follows finds no slot. Only after both answers are 0 does the write fail.
  EXPECT_EQ(gReasons, (std::vector<int>{1, 2}));
  // The page chosen for eviction must stay in memory when it cannot be written out, otherwise its
  // bytes would be lost.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ReadTile(row, i), TileBytes(i));
}

TEST_F(TmmSpillTest, PurgeCallbackFreeingThePageBeingEvictedEndsTheEvictionWithoutTheDisk) {
  Start(kThreePagesKB, Purge, 0, 0xFFFFFFFF);
  const TmmHandle undo = WrittenRow(1);  // the least recently used page
  const TmmHandle row = WrittenRow(2);
  const TmmHandle more = Create(kTileSide, kTileSide, 0x07);
  // Answering 0 to reason 1 lets the eviction begin. The page it has picked is then freed under it
  // on reason 2, and the eviction must notice that instead of using the stale page.
  gPurgeAction = [undo](int reason) { return reason == 2 && TmmFreeImage(undo) == 0 ? 1 : 0; };
  ASSERT_EQ(WriteTile(more, 0), 0) << tmm::LastStatus();
  EXPECT_EQ(gReasons, (std::vector<int>{1, 2}));
  EXPECT_EQ(Stats().pagesWritten, 0u);
  EXPECT_EQ(ReadTile(more, 0), TileBytes(0));
  EXPECT_EQ(ReadTile(row, 1), TileBytes(1));
}

TEST_F(TmmSpillTest, PurgeCallbackFreeingTheObjectInTransferEndsItWithMinus6) {
  for (bool write : {true, false}) {
    SCOPED_TRACE(write ? "write" : "read");
    Start(kThreePagesKB, Purge);
    const TmmHandle target = WrittenRow(1);  // spilled by the next object
    WrittenRow(3);
    // The target's tile is no longer in memory, so the transfer has to ask for a page and calls
    // back while it is working on the very object that this action frees.
    gPurgeAction = [target](int) { return TmmFreeImage(target) == 0 ? 1 : 0; };
    int status = 0;
    if (write)
      status = WriteTile(target, 0);
    else
      ReadTile(target, 0, &status);
    EXPECT_EQ(status, 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kBadHandle);
    EXPECT_EQ(TmmSelectImage(target), 9);
    // Checked before the shutdown, while the state left by the abandoned transfer can still be
    // seen.
    EXPECT_TRUE(TheStore().SelfCheck());
    TmmShutdown();
  }
}

TEST_F(TmmSpillTest, PurgeCallbackFreeingTheOtherSharerDuringCopyOnWriteLeavesBothConsistent) {
  Start(kThreePagesKB, Purge);
  const TmmHandle source = WrittenRow(1);
  TmmHandle copy = 0;
  ASSERT_EQ(TmmDuplicateImage(&copy, source), 0);
  // With the page shared by source and copy, these two tiles fill the budget of three. The private
  // page that the write to source calls for is a fourth, which brings in the callback.
  WrittenRow(2);
  gPurgeAction = [copy](int) { return TmmFreeImage(copy) == 0 ? 1 : 0; };
  // A single pixel is written, so the rest of the tile must come from the page that was shared. A
  // full tile would hide a lost copy.
  const std::vector<uint8_t> dot = {1, 2, 3};
  ASSERT_EQ(WriteRect(source, 4, 4, 5, 5, 0x07, dot), 0) << tmm::LastStatus();
  std::vector<uint8_t> expected = TileBytes(0);
  // Pixel (4, 4) starts at byte (4 * 128 + 4) * 3 = 1548 of the tile.
  std::copy(dot.begin(), dot.end(), expected.begin() + (4 * kTileSide + 4) * 3);
  EXPECT_EQ(ReadTile(source, 0), expected);
  EXPECT_EQ(TmmSelectImage(copy), 9);
}

TEST_F(TmmSpillTest, FreedPagesHandTheirSpillSlotsOnToNewPages) {
  Start(kThreePagesKB);
  ASSERT_EQ(TmmFreeImage(WrittenRow(4)), 0);  // its tile 0 had gone to slot 1
  ASSERT_EQ(FileSize(SpillPath()), static_cast<off_t>(tmm::kPageBytes));
  const TmmHandle row = WrittenRow(4);  // tile 0 takes the record with the slot
  // One write for tile 0 of each row: the count goes up although the file does not grow.
  EXPECT_EQ(Stats().pagesWritten, 2u);
  EXPECT_EQ(FileSize(SpillPath()), static_cast<off_t>(tmm::kPageBytes)) << "no new slot";
  EXPECT_EQ(ReadTile(row, 0), TileBytes(0));
}

TEST_F(TmmSpillTest, FailedPageAllocationsAskThePurgeCallbackAndNeverEvictALockedPage) {
  // 1024 KB makes 21 pages, so the budget is never the limit here; the failure comes from the
  // allocation hook.
  Start(1024, Purge);
  const TmmHandle source = WrittenRow(1);
  TmmHandle copy = 0;
  ASSERT_EQ(TmmDuplicateImage(&copy, source), 0);
  // With the shared page on disk, the write to the copy needs two pages in memory: a new one to
  // fill and the shared one to read from.
  ASSERT_EQ(TmmSwapOutOnePage(), 0);
  // The copy's own page gets memory; the shared page, to copy from, does not.
  int allocations = 0;
  // Answering true makes an allocation fail. The first call gives 1 > 1, false, and succeeds; from
  // the second on they fail. The hook refers to a local variable, so it must be removed before the
  // test returns.
  tmm::SetPageAllocationHook([&allocations] { return ++allocations > 1; });
  EXPECT_EQ(WriteRect(copy, 0, 0, 1, 1, 0x07, {1, 2, 3}), 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kNoMemory) << "the only page in memory is the one being filled";
  EXPECT_EQ(gReasons, std::vector<int>{1});
  EXPECT_TRUE(TheStore().SelfCheck());
  tmm::SetPageAllocationHook(nullptr);
  // The failed write must leave the copy as it was, still showing the shared bytes. The same write
  // then succeeds, and the source must not change with it.
  EXPECT_EQ(ReadTile(copy, 0), TileBytes(0));
  EXPECT_EQ(WriteRect(copy, 0, 0, 1, 1, 0x07, {1, 2, 3}), 0);
  EXPECT_EQ(ReadTile(source, 0), TileBytes(0));
}

TEST_F(TmmSpillTest, PurgeCallbackFreeingTheSourceOfADuplicateBeingCopiedFailsItWithMinus6) {
  Start(kThreePagesKB, Purge);
  const TmmHandle source = WrittenRow(3);
  // The source and 254 duplicates make 255 sharers of each page, the most one page takes before a
  // further duplicate needs pages of its own.
  std::vector<TmmHandle> copies(254);
  for (TmmHandle& copy : copies)
    ASSERT_EQ(TmmDuplicateImage(&copy, source), 0);
  // The next duplicate needs copies of its own, and memory for them.
  gPurgeAction = [source](int) { return TmmFreeImage(source) == 0 ? 1 : 0; };
  TmmHandle last = 0;
  EXPECT_EQ(TmmDuplicateImage(&last, source), 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kBadHandle);
  // The handle started as 0, so this shows that a failed duplicate stores kBadHandle in it and
  // does not leave it untouched.
  EXPECT_EQ(last, tmm::kBadHandle);
  EXPECT_TRUE(TheStore().SelfCheck());
  // The 254 duplicates remain: the source gave up its share when it was freed, and the failed
  // duplicate must not leave one behind.
  EXPECT_EQ(TheStore().ShareCount(TheStore().Record(copies[0])->Tiles()[0]), 254);
  EXPECT_EQ(ReadTile(copies[253], 2), TileBytes(2));
}

TEST_F(TmmSpillTest, SwapOutOnePageSucceedsWhenThePurgeCallbackFreesThePageInstead) {
  Start(kThreePagesKB, Purge, 0, 0xFFFFFFFF);
  const TmmHandle undo = WrittenRow(1);
  gPurgeAction = [undo](int) { return TmmFreeImage(undo) == 0 ? 1 : 0; };
  EXPECT_EQ(TmmSwapOutOnePage(), 0);
  // No new page is wanted here, so reason 1 does not occur; the missing slot alone leads to the
  // request.
  EXPECT_EQ(gReasons, std::vector<int>{2});
  EXPECT_EQ(Stats().residentPages, 0u);
  EXPECT_EQ(Stats().pagesWritten, 0u);
}

TEST_F(TmmSpillTest, WithoutSpillingAFullBudgetAnswersMinus2) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "spill disabled" : "swapping not allowed");
    (which == 0 ? tmm::Parameters().spillEnabled : tmm::Parameters().swappingAllowed) = 0;
    Start(kThreePagesKB);
    // The two switches differ: without spillEnabled no file is made, while with swappingAllowed at
    // 0 the file exists but pages do not go out to it.
    EXPECT_EQ(access(SpillPath().c_str(), F_OK) == 0, which == 1);
    const TmmHandle row = WrittenRow(3);
    EXPECT_EQ(WriteRect(row, 0, 0, 1, 1, 0x07, {0, 0, 0}), 0) << "resident pages still take writes";
    const TmmHandle more = Create(kTileSide, kTileSide, 0x07);
    EXPECT_EQ(WriteTile(more, 0), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kNoMemory);
    TmmShutdown();
    // Reset inside the loop, so that the second pass runs with just its own switch turned off.
    tmm::Parameters() = TmmParameters{};
  }
}

TEST_F(TmmSpillTest, SpillFileFaultsAnswerStatus9WithTheirCodesAndLoseNoPage) {
  struct Case {
    const char* name;
    tmm::SpillOp op;
    bool whenReadingBack;  // else when evicting
    int code;
  } cases[] = {
      {"write", tmm::SpillOp::Write, false, tmm::kWriteFailed},
      {"grow", tmm::SpillOp::Grow, false, tmm::kWriteFailed},
      {"read", tmm::SpillOp::Read, true, tmm::kReadFailed},
  };
  // An eviction fault needs the budget full but nothing spilled yet, hence three tiles. A read
  // fault needs tile 0 already on disk, hence four.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(kThreePagesKB);
    const TmmHandle row = WrittenRow(4, c.whenReadingBack ? 4 : 3);
    // The hook answers an errno value to fail an operation and 0 to let it pass. It is set after
    // the row is written, so that the spilling done in preparation succeeds.
    tmm::SetSpillFaultHook([&c](tmm::SpillOp op) { return op == c.op ? EIO : 0; });
    int status = 0;
    if (c.whenReadingBack)
      ReadTile(row, 0, &status);
    else
      status = WriteRect(row, 3 * kTileSide, 0, 3 * kTileSide + 1, 1, 0x07, {0, 0, 0});  // a fourth page
    EXPECT_EQ(status, 9);
    EXPECT_EQ(tmm::LastStatus(), c.code);
    EXPECT_TRUE(TheStore().SelfCheck());
    // With the fault gone, the tiles must read back whole. In the read case this includes tile 0,
    // whose slot must have survived the failed attempt.
    tmm::SetSpillFaultHook(nullptr);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ReadTile(row, i), TileBytes(i)) << "tile " << i;
    TmmShutdown();
  }
}

TEST_F(TmmSpillTest, ATruncatedSpillFileGivesAShortRead) {
  Start(kThreePagesKB);
  const TmmHandle row = WrittenRow(2);
  ASSERT_EQ(TmmSwapOutOnePage(), 0);  // tile 0 to slot 1
  ASSERT_EQ(TmmSwapOutOnePage(), 0);  // tile 1 to slot 2
  // The file shrinks from two slots to one and a half (73728 bytes): slot 1 stays whole and slot 2
  // loses its second half. Reading tile 1 then meets the end of the file, which has a code apart
  // from kReadFailed.
  ASSERT_EQ(truncate(SpillPath().c_str(), tmm::kPageBytes + tmm::kPageBytes / 2), 0);
  int status = 0;
  ReadTile(row, 1, &status);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kShortRead);
  EXPECT_EQ(ReadTile(row, 0), TileBytes(0));
}

TEST_F(TmmSpillTest, StartupFailuresLeaveTmmStoppedAndNoSpillFile) {
  struct Case {
    const char* name;
    tmm::SpillOp faultOp;
    bool inMissingFolder;
    uint32_t spillKB;
    int code;
  } cases[] = {
      {"create", tmm::SpillOp::Create, false, 0, tmm::kCreateFailed},
      {"missing folder", tmm::SpillOp::Read, true, 0, tmm::kCreateFailed},  // no read happens
      {"initial size", tmm::SpillOp::Grow, false, 480, tmm::kExtendFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmm::SetSpillFaultHook([&c](tmm::SpillOp op) { return op == c.faultOp ? ENOSPC : 0; });
    const std::string path = c.inMissingFolder ? folder_ + "/missing/" + tmm::kSpillFileName : SpillPath();
    const TmmSpillDrive drive{path.c_str(), c.spillKB, 0};
    // Called directly because Start would assert success.
    EXPECT_EQ(TmmStartup(0, 1024, 1, &drive, nullptr), 9);
    EXPECT_EQ(tmm::LastStatus(), c.code);
    // In the initial size case the file has already been created when growing it fails, so startup
    // has to remove it again.
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    TmmHandle handle = 0;
    // A failed startup must not leave Tmm half started: creating even a one-pixel image is
    // refused.
    EXPECT_EQ(TmmCreateImage(&handle, 1, 1, 0x01, 8), 9);
    EXPECT_EQ(tmm::LastStatus(), tmm::kNoControlBlock);
  }
}

TEST_F(TmmSpillTest, SpillFileIsPrivateNeverFollowsALinkAndIsGoneAfterShutdown) {
  // An existing file is taken over, truncated and made private.
  {
    const int fd = open(SpillPath().c_str(), O_CREAT | O_WRONLY, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "old", 3), 3);
    close(fd);
    // The umask may have cut the mode given to open, so chmod makes sure the file really starts
    // out open to everyone.
    chmod(SpillPath().c_str(), 0666);
  }
  Start(kThreePagesKB);
  struct stat st;
  ASSERT_EQ(stat(SpillPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  TmmShutdown();
  EXPECT_NE(access(SpillPath().c_str(), F_OK), 0);

  // The target does not exist, so an open that followed the link with O_CREAT would create it. Its
  // absence afterwards shows that the link itself was refused.
  const std::string target = folder_ + "/target";
  ASSERT_EQ(symlink(target.c_str(), SpillPath().c_str()), 0);
  const std::string path = SpillPath();
  const TmmSpillDrive drive{path.c_str(), 0, 0};
  EXPECT_EQ(TmmStartup(0, 1024, 1, &drive, nullptr), 9);
  EXPECT_EQ(tmm::LastStatus(), tmm::kCreateFailed);
  EXPECT_NE(access(target.c_str(), F_OK), 0) << "nothing made through the link";
}

TEST_F(TmmSpillTest, SwapOutOnePageWritesOnePageOutAndAnswersMinus18WhenNoneIsResident) {
  Start(1024);
  // This function answers its code directly, unlike the transfers with their 9.
  EXPECT_EQ(TmmSwapOutOnePage(), tmm::kLockFailed);
  const TmmHandle row = WrittenRow(2);
  // The current object owns no page, so both pages swapped out belong to another object. The
  // selection must survive the work done on that one.
  const TmmHandle other = Create(1, 1, 0x01);
  ASSERT_EQ(TmmSelectImage(other), 0);
  EXPECT_EQ(TmmSwapOutOnePage(), 0);
  EXPECT_EQ(Stats().residentPages, 1u);
  EXPECT_EQ(TmmSwapOutOnePage(), 0);
  EXPECT_EQ(Stats().residentPages, 0u);
  EXPECT_EQ(Stats().pagesWritten, 2u);
  EXPECT_EQ(TmmSwapOutOnePage(), tmm::kLockFailed);
  EXPECT_EQ(TheStore().Current(), other) << "the current object stays";
  EXPECT_EQ(ReadTile(row, 0), TileBytes(0));
  EXPECT_EQ(ReadTile(row, 1), TileBytes(1));
}

// ---- the spill file's folder -----------------------------------------------

class SpillFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    // The values are copied into strings because a later setenv may invalidate the pointer getenv
    // gave. A variable that is not set gets no entry.
    for (const char* name : {"XDG_CACHE_HOME", "HOME"})
      if (const char* value = getenv(name))
        saved_.emplace_back(name, value);
  }
  // XDG_CACHE_HOME is unset first because the loop restores only saved values; if it was absent
  // before the test, nothing else would remove it.
  void TearDown() override {
    unsetenv("XDG_CACHE_HOME");
    for (const auto& [name, value] : saved_)
      setenv(name.c_str(), value.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SpillFolder, TheProgramsFolderWhenWritableElseThePrivateCacheFolder) {
  EXPECT_EQ(tmm::SpillFolderFor(folder_), folder_);

  const std::string missing = folder_ + "/not-there";
  // The cache folder does not exist yet, so SpillFolderFor has to create it along with the
  // subfolder, and the subfolder must be open to its owner alone.
  setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
  EXPECT_EQ(tmm::SpillFolderFor(missing), folder_ + "/cache/snapdeck");
  struct stat st;
  ASSERT_EQ(stat((folder_ + "/cache/snapdeck").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Without XDG_CACHE_HOME the cache folder falls back to .cache under HOME.
  unsetenv("XDG_CACHE_HOME");
  setenv("HOME", (folder_ + "/home").c_str(), 1);
  EXPECT_EQ(tmm::SpillFolderFor(missing), folder_ + "/home/.cache/snapdeck");
}

}  // namespace
}  // namespace tmmtest
