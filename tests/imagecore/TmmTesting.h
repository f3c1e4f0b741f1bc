/*
 * Gives the Tmm tests a fixture and small helpers that move pixel rectangles between an image and
 * plain byte vectors. SetUp makes the folder but does not start Tmm: a test calls Start with its
 * own budget, so it can first set parameters or hooks. Reads check their own status unless the
 * caller passes a pointer to receive it, while writes just return theirs. TearDown checks the
 * store, stops Tmm and puts the global hooks and parameters back.
 */
#pragma once
// Shared set-up of the Tmm tests: Tmm started with a spill file in a private
// temporary folder, checked and shut down after each test.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TmmSpillFile.h"
#include "imagecore/tmm/TmmStore.h"

namespace tmmtest {

using tmm::Corner;

// mkdtemp replaces the X characters in place, so it needs the string's own buffer. An empty result
// means failure, which SetUp turns into a failed test.
inline std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tmmtest.XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Reads a rectangle into a buffer of tightly packed rows.
inline std::vector<uint8_t> ReadRect(TmmHandle handle, int left, int top, int right, int bottom, uint32_t format,
                                     int* status = nullptr) {
  // One byte per channel bit of the format: 0x07 has three bits, so 128 pixels take 384 bytes.
  const int stride = (right - left) * __builtin_popcount(format);
  // Bytes that the read leaves alone keep 0xA5. The extra byte keeps the vector non-empty for an
  // empty rectangle, so that pop_back is valid.
  std::vector<uint8_t> bytes(static_cast<size_t>(stride) * (bottom - top) + 1, 0xA5);
  const int rc = TmmReadRect(bytes.data(), stride, Corner(left, top), Corner(right, bottom), format, handle);
  if (status)
    *status = rc;
  else
    EXPECT_EQ(rc, 0) << "last status " << tmm::LastStatus();
  bytes.pop_back();
  return bytes;
}

// Reads packed bilevel rows, (right - left + 7) / 8 bytes each.
inline std::vector<uint8_t> ReadBits(TmmHandle handle, int left, int top, int right, int bottom,
                                     int* status = nullptr) {
  // Rounded up to whole bytes: 9 pixels take 2.
  const int stride = (right - left + 7) / 8;
  std::vector<uint8_t> bytes(static_cast<size_t>(stride) * (bottom - top));
  const int rc = TmmReadRect(bytes.data(), stride, Corner(left, top), Corner(right, bottom), 0x01, handle);
  if (status)
    *status = rc;
  else
    EXPECT_EQ(rc, 0) << "last status " << tmm::LastStatus();
  return bytes;
}

inline int WriteRect(TmmHandle handle, int left, int top, int right, int bottom, uint32_t format,
                     const std::vector<uint8_t>& bytes) {
  // `bytes` must hold stride times the height.
  const int stride = (right - left) * __builtin_popcount(format);
  return TmmWriteRect(bytes.data(), stride, Corner(left, top), Corner(right, bottom), format, handle);
}

class TmmTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempFolder(); ASSERT_FALSE(folder_.empty()); }

  void TearDown() override {
    // The check needs a running store, so it comes before the shutdown; the folder goes last
    // because the spill file lives in it.
    EXPECT_TRUE(tmm::TheStore().SelfCheck());
    TmmShutdown();
    tmm::SetSpillFaultHook(nullptr);
    tmm::SetPageAllocationHook(nullptr);
    tmm::Parameters() = TmmParameters{};
    std::filesystem::remove_all(folder_);
  }

  std::string SpillPath() const { return folder_ + "/" + tmm::kSpillFileName; }

  // Starts Tmm with one spill drive in the test's folder.
  void Start(uint32_t budgetKB, TmmPurgeCallback callback = nullptr, uint32_t spillKB = 0, uint32_t reserveKB = 0) {
    // The drive holds a bare pointer to the path, so the string must outlive the startup call.
    const std::string path = SpillPath();
    const TmmSpillDrive drive{path.c_str(), spillKB, reserveKB};
    ASSERT_EQ(TmmStartup(0, budgetKB, 1, &drive, callback), 0) << tmm::LastStatus();
  }

  TmmHandle Create(int width, int height, uint32_t format, int bits = 8) {
    TmmHandle handle = 0;
    EXPECT_EQ(TmmCreateImage(&handle, width, height, format, bits), 0) << tmm::LastStatus();
    return handle;
  }

  static tmm::StoreStats Stats() { return tmm::TheStore().Stats(); }

  std::string folder_;
};

}  // namespace tmmtest
