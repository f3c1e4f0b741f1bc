/*
 * Checks the test for a web palette and the counter that hands out palette ids. The first part
 * builds 256-entry records that meet or miss the conditions by a small margin. The id tests share
 * one counter for the whole process, so the exact first values are checked in a child process and
 * the other test relies only on how each id follows the last.
 */
#include "imagecore/pixels/PaletteRecord.h"

#include <gtest/gtest.h>

namespace {

// The six levels are multiples of 0x33, that is 0, 51, 102, 153, 204 and 255.
constexpr uint8_t kLevels[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};

void SetColor(PaletteRecord& record, int entry, uint8_t r, uint8_t g, uint8_t b) {
  record.colors[entry][0] = r;
  record.colors[entry][1] = g;
  record.colors[entry][2] = b;
}

PaletteRecord Record256() {
  PaletteRecord record;
  record.count = 256;
  return record;
}

// The cube at entries 0..215, blue fastest; the rest left as given.
void FillCube(PaletteRecord& record, bool backwards, uint8_t rest) {
  // The filler goes in first so that the cube overwrites it. Backwards, entry 255 - k holds colour
  // k, so the cube takes entries 255 down to 40 and the filler stays at the front.
  for (int k = 0; k < 256; ++k)
    SetColor(record, k, rest, rest, rest);
  for (int k = 0; k < 216; ++k)
    SetColor(record, backwards ? 255 - k : k, kLevels[k / 36], kLevels[k / 6 % 6], kLevels[k % 6]);
}

TEST(PaletteRecord, WebPaletteTests) {
  struct Case {
    const char* what;
    PaletteRecord record;
    bool web;
  };
  PaletteRecord cube = Record256();
  FillCube(cube, false, 0x80);
  PaletteRecord backwards = Record256();
  FillCube(backwards, true, 0x80);
  // Only the sampled entries use the levels; everything else is off the cube.
  PaletteRecord sampled = Record256();
  for (int k = 0; k < 256; ++k)
    SetColor(sampled, k, 0x12, 0x34, 0x56);
  for (int k : {0, 1, 10, 15, 21, 31, 41, 51, 61, 71, 81})
    SetColor(sampled, k, 0xFF, kLevels[k % 6], 0x33);
  // Red and green of entry 81 stay on the levels and only blue moves, from 0x33 to 0x34.
  PaletteRecord oneSampleOff = sampled;
  SetColor(oneSampleOff, 81, 0xFF, 0x33, 0x34);
  PaletteRecord grey = Record256();
  for (int k = 0; k < 256; ++k)
    SetColor(grey, k, static_cast<uint8_t>(k), static_cast<uint8_t>(k), static_cast<uint8_t>(k));
  // The colours still pass, so only the count can cause the refusal.
  PaletteRecord sixteen = sampled;
  sixteen.count = 16;

  const Case cases[] = {
      {"the cube", cube, true},
      {"the cube backwards from the last entry", backwards, true},
      {"sampled entries on the levels", sampled, true},
      {"one sampled component off the levels", oneSampleOff, false},
      {"grey ramp", grey, false},
      {"fewer than 256 colours", sixteen, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsWebPalette(c.record), c.web) << c.what;
}

TEST(PaletteRecord, FirstIdsAreTwoThenThree) {
  // A fresh process, so the module's counter starts from its first value.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The left side of && runs first, which fixes the order of the two calls. The child reports
  // through its exit code.
  EXPECT_EXIT(
      {
        const bool ok = NewPaletteId() == 2 && NewPaletteId() == 3;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(PaletteRecord, IdsCountUpAndSkipNoneAndTheWebIdAfterAWrap) {
  uint16_t previous = NewPaletteId();
  EXPECT_GE(previous, 2);
  // Ids from 2 to 0xFFFF make 65534 values, so 70000 steps are sure to pass the wrap once.
  for (int i = 0; i < 70000; ++i) {
    const uint16_t id = NewPaletteId();
    ASSERT_GT(id, imagecore::kWebPaletteId);
    // After 0xFFFF the next id is 2, so 0 and 1 do not come up again.
    ASSERT_EQ(id, previous == 0xFFFF ? 2 : previous + 1);
    previous = id;
  }
}

}  // namespace
