// The plain register and action functions: each one's register, range and
// action, written down here independently of the library's tables.

#include <gtest/gtest.h>

#include "LinkTestSupport.h"

namespace {

using camlink_test::LinkTest;
using camsim::From;
using Bytes = std::vector<uint8_t>;

// Checks the plain library functions from both ends of a simulated line. Setters are called at and
// just past their limits and the camera's register is then looked at directly; getters go the
// other way, with a value put into the camera and read through the library. Functions that do not
// fit those two tables, such as exposure, register pairs and actions, have tests of their own. A
// session is opened before the functions are called, and the transcript of the line shows what was
// really sent.
struct Setter {
  const char* name;
  int (*set)(int);
  int reg;
  // Unsigned 32 bits, so that a limit of 0xFFFFFFFF fits; the test casts to int for the call.
  uint32_t min, max;
  // True where the setter cuts its argument to 16 bits before checking the range.
  bool sixteenBits;
};

const Setter kSetters[] = {
    {"compression", Cam_set_compression, 0, 0, 4, false},
    {"resolution", Cam_set_resolution, 1, 0, 33, false},
    {"time", Cam_set_time, 2, 0, 0x7FFFFFFF, false},
    {"sharpness", Cam_set_sharpness, 5, 1, 10, true},
    {"color mode", Cam_set_color_mode, 6, 0, 2, false},
    {"flash mode", Cam_set_flash_mode, 7, 0, 4, false},
    {"Y gain", Cam_set_ygain, 8, 0, 0x7FFFFFFF, false},
    {"C gain", Cam_set_cgain, 9, 0, 0x7FFFFFFF, false},
    {"tone curve", Cam_set_tone_curve, 19, 0, 4, false},
    {"light source", Cam_set_light_source, 20, 0, 255, false},
    {"timer LED", Cam_set_timer_led, 30, 0, 2, false},
    {"diagnostic word", Cam_set_diag_long, 32, 0, 0xFFFFFFFF, false},
    {"focus", Cam_set_focus, 33, 0, 3, false},
    {"LCD brightness", Cam_set_lcd_brightness, 35, 0, 7, true},
    {"LCD contrast", Cam_set_lcd_contrast, 36, 0, 7, true},
    {"LCD power-down", Cam_set_lcd_power_down, 38, 0, 3600, true},
    {"LCD date format", Cam_set_lcd_date_format, 41, 0, 4, false},
    {"audio", Cam_set_audio, 42, 0, 2, false},
    {"last setting", Cam_set_last_setting, 50, 0, 1, false},
    {"memory select", Cam_set_memory_select, 51, 0, 2, false},
    {"format memory card", Cam_format_memory_card, 52, 0, 255, false},
    {"LCD language", Cam_set_lcd_disp_language, 53, 0, 10, false},
    {"beep mode", Cam_set_beep_mode, 68, 0, 2, false},
    {"metering mode", Cam_set_metering_mode, 70, 2, 5, false},
    {"special function", Cam_set_special_function, 72, 0, 256, false},
    {"default parameters", Cam_set_default_params, 76, 0, 0, false},
    {"data block size", Cam_set_datablock_size, 77, 0, 4096, false},
    {"packet delay", Cam_set_packet_delay, 78, 0, 30000, false},
    {"session time", Cam_set_session_time, 82, 6, 120, false},
    {"ISO speed", Cam_set_iso_speed_ratings, 85, 0, 1600, true},
    {"digital zoom", Cam_set_digital_zoom, 86, 0, 3000, true},
    {"LCD direction", Cam_set_lcd_disp_direction, 89, 0, 1, false},
};

TEST_F(LinkTest, EverySetterWritesItsRegisterWithinItsRange) {
  camsim::Camera& camera = OpenSession();
  for (const Setter& s : kSetters) {
    SCOPED_TRACE(s.name);
    // The transcript goes on growing through the whole loop, so the count is taken anew for each
    // row.
    const size_t before = camlink_test::SettledTranscript(camera).Items().size();
    // A minimum of 0 has no unsigned value below it. Metering mode, with a minimum of 2, is tried
    // with 1.
    if (s.min > 0) {
      EXPECT_EQ(s.set(static_cast<int>(s.min - 1)), kCamBadArgument);
    }
    // One more than 0xFFFFFFFF wraps to 0, which is in range and would not be refused. For
    // 0x7FFFFFFF the value tried is 0x80000000, which the setter sees as a negative int.
    if (s.max < 0xFFFFFFFFu) {
      EXPECT_EQ(s.set(static_cast<int>(s.max + 1)), kCamBadArgument);
    }
    EXPECT_EQ(camlink_test::SettledTranscript(camera).Items().size(), before);  // refused before the line
    // The maximum goes first, so that the later check for the minimum cannot be met by a register
    // that was still at 0.
    EXPECT_EQ(s.set(static_cast<int>(s.max)), kCamOk);
    EXPECT_EQ(camera.Register(s.reg), s.max);
    EXPECT_EQ(s.set(static_cast<int>(s.min)), kCamOk);
    EXPECT_EQ(camera.Register(s.reg), s.min);
    if (s.sixteenBits) {  // only the low 16 bits are taken
      // Sharpness gets 0x10000 + 10 = 65546 here, and its low 16 bits are 10. A range check on the
      // full value would refuse it.
      EXPECT_EQ(s.set(static_cast<int>(0x10000 + s.max)), kCamOk);
      EXPECT_EQ(camera.Register(s.reg), s.max);
    }
  }
}

// A getter returns the value itself, so a failure shows as -1 and its reason has to be fetched
// with Cam_error().
struct Getter {
  int (*get)(void);
  int reg;
};

// Also holds registers that kSetters has no function for, such as 10 (picture count) and 16
// (battery).
const Getter kGetters[] = {
    {Cam_get_compression, 0},       {Cam_get_resolution, 1},         {Cam_get_time_value, 2},
    {Cam_get_exposure, 3},          {Cam_get_sharpness, 5},          {Cam_get_color_mode, 6},
    {Cam_get_flash_mode, 7},        {Cam_get_ygain, 8},              {Cam_get_cgain, 9},
    {Cam_get_picture_count, 10},    {Cam_get_remaining_count, 11},   {Cam_get_battery_status, 16},
    {Cam_get_tone_curve, 19},       {Cam_get_light_source, 20},      {Cam_get_free_mem, 28},
    {Cam_get_diag_long, 32},        {Cam_get_focus, 33},             {Cam_get_lcd, 34},
    {Cam_get_lcd_brightness, 35},   {Cam_get_lcd_contrast, 36},      {Cam_get_lcd_power_down, 38},
    {Cam_get_lcd_picture_number, 40}, {Cam_get_lcd_date_format, 41}, {Cam_get_audio, 42},
    {Cam_get_last_setting, 50},     {Cam_get_memory_select, 51},     {Cam_get_lcd_disp_language, 53},
    {Cam_get_opf_count, 55},        {Cam_get_lcd_select_count, 59},  {Cam_get_memory_status, 65},
    {Cam_get_beep_mode, 68},        {Cam_get_metering_mode, 70},     {Cam_get_special_function, 72},
    {Cam_get_datablock_size, 77},   {Cam_get_packet_delay, 78},      {Cam_get_session_time, 82},
    {Cam_get_folder_number, 83},    {Cam_get_iso_speed_ratings, 85}, {Cam_get_digital_zoom, 86},
    {Cam_get_lcd_disp_direction, 89},
};

TEST_F(LinkTest, EveryGetterReadsItsRegister) {
  camsim::Camera& camera = OpenSession();
  for (const Getter& g : kGetters) {
    // The register's minimum plus one is in range for every one of them.
    const uint32_t value = camlink::kRegisterRanges[g.reg].min + 1;
    // Put straight into the camera, so the test does not depend on a setter.
    camera.SetRegister(g.reg, value);
    EXPECT_EQ(g.get(), static_cast<int>(value)) << "register " << g.reg;
    EXPECT_EQ(Cam_error(), kCamOk) << "register " << g.reg;
  }
}

// A value the camera sends in a well-formed answer still fails if it lies outside the register's
// range: the getter gives -1 rather than the value.
TEST_F(LinkTest, ValuesOutsideTheRegistersRangeReadAsFailures) {
  camsim::Camera& camera = OpenSession();
  int checked = 0;
  for (const Getter& g : kGetters) {
    const camlink::RegisterRange range = camlink::kRegisterRanges[g.reg];
    std::vector<uint32_t> outside;
    // The two conditions keep the sums from wrapping: 0 - 1 would give 0xFFFFFFFF and 0xFFFFFFFF +
    // 1 would give 0, neither of them sure to be outside the range.
    if (range.min > 0)
      outside.push_back(range.min - 1);
    if (range.max < 0xFFFFFFFFu)
      outside.push_back(range.max + 1);
    for (uint32_t value : outside) {
      camera.SetRegister(g.reg, value);
      EXPECT_EQ(g.get(), -1) << "register " << g.reg << " holding " << value;
      EXPECT_EQ(Cam_error(), kCamUnexpectedReply) << "register " << g.reg;
      ++checked;
    }
    // Back in range before the next getter runs, so that one bad value at a time is in the camera.
    camera.SetRegister(g.reg, range.min);
  }
  // Without this the test would pass with nothing checked if the ranges in the table were all open
  // at both ends.
  EXPECT_GT(checked, 30);
}

// The accepted values have a gap: 0 is taken, 1 to 61 are refused and 62 is taken again. A row of
// kSetters, with one minimum and one maximum, cannot express that.
TEST_F(LinkTest, ExposureRefusesOneToSixtyOneFirst) {
  camsim::Camera& camera = OpenSession();
  struct Case { int value; int code; };
  for (const Case& c : {Case{30, kCamBadArgument}, Case{1, kCamBadArgument}, Case{61, kCamBadArgument},
                        Case{0, kCamOk}, Case{62, kCamOk}, Case{600000001, kCamBadArgument}}) {
    EXPECT_EQ(Cam_set_exposure(c.value), c.code) << c.value;
    if (c.code == kCamOk) {
      EXPECT_EQ(camera.Register(3), static_cast<uint32_t>(c.value));
    }
  }
}

TEST_F(LinkTest, PairsReadAndWriteBothRegistersInTurn) {
  camsim::Camera& camera = OpenSession();
  camera.SetRegister(23, 120);
  camera.SetRegister(24, 3600);
  short first = 0, second = 0;
  EXPECT_EQ(Cam_get_pwr_down(&first, &second), kCamOk);
  EXPECT_EQ(first, 120);
  EXPECT_EQ(second, 3600);
  // One missing output pointer is enough for the call to be refused.
  EXPECT_EQ(Cam_get_pwr_down(nullptr, &second), kCamBadArgument);

  EXPECT_EQ(Cam_set_pwr_down(300, 3601), kCamBadArgument);  // the first is written, the second refused
  EXPECT_EQ(camera.Register(23), 300u);
  // Still the 3600 put in above; a refused second value does not undo the first write either.
  EXPECT_EQ(camera.Register(24), 3600u);
  // The first argument belongs to register 54 and the second to 38, so the order of writing is not
  // the order of the register numbers. 601 is one over the limit, and 38 keeps its 0.
  EXPECT_EQ(Cam_set_lcd_power_down_2(601, 5), kCamBadArgument);  // stops at the first
  EXPECT_EQ(camera.Register(38), 0u);
  EXPECT_EQ(Cam_set_lcd_power_down_2(600, 5), kCamOk);
  EXPECT_EQ(camera.Register(54), 600u);
  EXPECT_EQ(camera.Register(38), 5u);
  EXPECT_EQ(Cam_get_lcd_power_down_2(&first, &second), kCamOk);
  EXPECT_EQ(first, 600);
  EXPECT_EQ(second, 5);
}

// The action commands the host sent: code and argument.
std::vector<std::pair<int, int>> ActionsSent(const camsim::Camera& camera) {
  std::vector<std::pair<int, int>> actions;
  for (const Bytes& p : camlink_test::SettledTranscript(camera).Packets(From::Host)) {
    // 0x1B starts a command packet and a 2 in byte 4 marks an action. The bytes 1B 43 03 00 02 02
    // 00 04 00 give the pair {2, 0}.
    if (p[0] == 0x1B && p[4] == 2)
      actions.emplace_back(p[5], p[6]);
  }
  return actions;
}

TEST_F(LinkTest, ActionsSendTheirCodeAndArgument) {
  camsim::Camera& camera = OpenSession();
  // A plain function pointer without parameters; the functions that take an argument are wrapped
  // in lambdas without captures, which convert to it.
  struct Case { int (*run)(); std::pair<int, int> sent; int stateAfter; };
  // Power-off has to stay last, because the rows share one camera and it is off afterwards.
  const Case cases[] = {
      {Cam_erase_last, {0, 0}, kCamStateReady},
      {Cam_take_pic, {2, 0}, kCamStateReady},
      {Cam_take_preview, {5, 0}, kCamStateReady},
      {Cam_write_loaded_data, {11, 0}, kCamStateReady},
      {[] { return Cam_store_pic(1); }, {3, 1}, kCamStateReady},
      {[] { return Cam_execute_diag(7); }, {6, 7}, kCamStateReady},
      {[] { return Cam_diag_lcd_disp(3); }, {12, 3}, kCamStateReady},
      {Cam_erase_all, {1, 0}, kCamStateReady},
      {Cam_pwr_off, {4, 0}, kCamStateOff},  // the camera switches off at the end
  };
  std::vector<std::pair<int, int>> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), kCamOk) << c.sent.first;
    EXPECT_EQ(Cam_get_state(), c.stateAfter) << c.sent.first;  // what ended the busy period has come
    expected.push_back(c.sent);
  }
  // Nothing is added to the expected list for this call, so the comparison below also fails if it
  // sent an action.
  EXPECT_EQ(Cam_store_pic(2), kCamBadArgument);
  EXPECT_EQ(ActionsSent(camera), expected);
}

TEST_F(LinkTest, EraseAllIsBusyForItsPictureCount) {
  camsim::CameraOptions neverReady;
  // The camera never reports the end of the action, so only the library's own deadline can end the
  // busy state.
  neverReady.actionBusyMs = camsim::kBusyForever;
  // 40 pictures: 42000 ms. Just before, the clock keeps to the wall clock, so
  // that only Advance moves it far.
  clock_.SetFast(false);
  camsim::Camera& camera = OpenSession(neverReady);
  camera.SetRegister(10, 40);
  EXPECT_EQ(Cam_erase_all(), kCamOk);
  // 2000 ms short of the deadline.
  clock_.Advance(40000);
  EXPECT_EQ(Cam_get_state(), kCamStateBusy);
  clock_.SetFast(true);
  clock_.Advance(2000);
  EXPECT_NE(Cam_get_state(), kCamStateBusy);  // past the deadline the link gives up on the camera

  // A count of 0xFFFFFFFF must not wrap to a short deadline.
  Cam_reset_dll();
  // A new session after the reset, as the first one ended with the camera given up.
  camsim::Camera& full = OpenSession(neverReady);
  full.SetRegister(10, 0xFFFFFFFFu);
  EXPECT_EQ(Cam_erase_all(), kCamOk);
  // 15 days are 1,296,000,000 ms, which still fits in 32 bits.
  clock_.Advance(15u * 24 * 3600 * 1000);
  EXPECT_EQ(Cam_get_state(), kCamStateBusy);
}

}  // namespace
