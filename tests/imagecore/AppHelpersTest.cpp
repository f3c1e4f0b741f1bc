/*
 * Checks the helpers an application uses for error and message boxes, its strings and caption, its
 * list of windows and its cursor. They keep their settings for the whole process, so the fixture
 * sets up a string table and afterwards puts everything back. Boxes are answered from a script or
 * by a presenter, and hooks receive the window and cursor changes, so results are compared as
 * recorded text, ids and order without a real window on the screen.
 */
#include "imagecore/base/AppHelpers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/module/ModuleStrings.h"

namespace {

using imagecore::CursorDescription;
using imagecore::CursorShape;

// The table below holds a pointer into this string, so the string has to be defined first and live
// as long as the table. Its 300 letters are more than an error box takes from an entry.
const std::string kLongText(300, 'x');
const platform::StringTableEntry kTable[] = {
    {265, "The dialog box could not be opened."},
    {266, kLongText.c_str()},
    {57344, "Snapdeck Suite"},
};

// Windows are opaque handles; these addresses stand for them.
int mainWindow, windowA, windowB, windowC;

class AppHelpers : public testing::Test {
 protected:
  void SetUp() override {
    platform::ModuleStrings().Set(kTable, std::size(kTable));
    platform::ClearMessageBoxScript();
  }
  // Clears the process-wide state. The presenter and the window hook capture the fixture, so they
  // must not stay set once it is destroyed.
  void TearDown() override {
    platform::ModuleStrings().Set(nullptr, 0);
    platform::ClearMessageBoxScript();
    platform::SetMessageBoxPresenter(nullptr);
    imagecore::SetAppCaption("");
    imagecore::SetMainWindowHandle(nullptr);
    for (int slot = 0; slot < imagecore::kAppWindowSlots; ++slot)
      imagecore::SetAppWindow(slot, nullptr);
    imagecore::SetWindowEnableHook(nullptr);
    imagecore::SetCursorHook(nullptr);
  }

  // Records window changes and boxes in one sequence.
  std::vector<std::string> events;
  // Both callbacks append to the one events list, which is what lets a test check that windows are
  // disabled before the box and enabled after it.
  void RecordWindowsAndBoxes() {
    imagecore::SetWindowEnableHook([this](void* window, bool enable) {
      events.push_back(std::string(enable ? "enable " : "disable ") + Name(window));
    });
    platform::SetMessageBoxPresenter([this](const char*, const char*, unsigned, void* owner) {
      events.push_back(std::string("box owned by ") + Name(owner));
      return platform::kIdOk;
    });
  }
  static const char* Name(void* window) {
    return window == &mainWindow ? "main"
           : window == &windowA  ? "A"
           : window == &windowB  ? "B"
           : window == &windowC  ? "C"
           : window == nullptr   ? "nobody"
                                 : "?";
  }
};

TEST_F(AppHelpers, ErrorBoxShowsTheEntryAndTheCode) {
  struct Case {
    int16_t message, error;
    std::string text;
  };
  // Message ids are negative and the entry is found under the positive number: -265 shows entry
  // 265. The code follows in brackets. A long entry is cut to 255 characters before the code is
  // added, so the code stays whole. The last case uses the lowest 16-bit value, whose positive
  // counterpart does not fit in 16 bits.
  const Case cases[] = {
      {-265, -265, "The dialog box could not be opened. (-265)"},
      {-6001, -6001, " (-6001)"},  // no entry: empty text
      {-266, -266, std::string(255, 'x') + " (-266)"},
      {-265, -32768, "The dialog box could not be opened. (-32768)"},
  };
  imagecore::SetAppCaption("Snapdeck Suite");
  for (const Case& c : cases) {
    platform::QueueMessageBoxAnswer(platform::kIdOk);
    ShowErrorBox(c.message, c.error);
  }
  const std::vector<platform::ShownMessageBox> log = platform::MessageBoxLog();
  ASSERT_EQ(log.size(), std::size(cases));
  // The loop runs over the log, so the size has to be asserted first; otherwise a missing box
  // would go unnoticed and an extra one would read past the cases.
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].text, cases[i].text);
    EXPECT_EQ(log[i].caption, "Snapdeck Suite");
    EXPECT_EQ(log[i].style, platform::kMbOk);
  }
}

TEST_F(AppHelpers, ErrorBoxDisablesTheApplicationWindowsWhileItShows) {
  imagecore::SetMainWindowHandle(&mainWindow);
  // Slots 0 and 29 are the ends of the table and 7 lies between them. The empty slots give no
  // event.
  imagecore::SetAppWindow(0, &windowA);
  imagecore::SetAppWindow(7, &windowB);
  imagecore::SetAppWindow(29, &windowC);
  imagecore::SetAppWindow(30, &mainWindow);  // outside the table: ignored
  imagecore::SetAppWindow(-1, &mainWindow);
  RecordWindowsAndBoxes();
  ShowErrorBox(-265, -265);
  // The main window comes first, then the slots in rising order, both when disabling and when
  // enabling. The two calls outside the table would show up here as further "main" events.
  const std::vector<std::string> expected = {
      "disable main", "disable A", "disable B", "disable C", "box owned by main",
      "enable main",  "enable A",  "enable B",  "enable C",
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(GetMainWindowHandle(), &mainWindow);
}

TEST_F(AppHelpers, WithoutWindowsOrHookNothingIsTouched) {
  RecordWindowsAndBoxes();
  DisableAppWindows();
  EnableAppWindows();
  EXPECT_TRUE(events.empty()) << "null windows are skipped";
  // The opposite case: now there is a window but no hook, so the box, still owned by the main
  // window, is the only event.
  imagecore::SetMainWindowHandle(&mainWindow);
  imagecore::SetWindowEnableHook(nullptr);
  DisableAppWindows();
  ShowErrorBox(-265, -265);
  EXPECT_EQ(events, std::vector<std::string>{"box owned by main"});
}

TEST_F(AppHelpers, ShowMessageAnswersTheBoxResult) {
  imagecore::SetAppCaption("Snapdeck Suite");
  // The box has only an OK button, but the queued answer is Cancel. Getting it back shows that the
  // result is passed on and not assumed.
  platform::QueueMessageBoxAnswer(platform::kIdCancel);
  EXPECT_EQ(ShowMessage("Card full."), platform::kIdCancel);
  const auto log = platform::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Card full.");
  EXPECT_EQ(log[0].caption, "Snapdeck Suite");
  EXPECT_EQ(log[0].style, platform::kMbOk);
}

TEST_F(AppHelpers, StringsAndCaption) {
  char buffer[256];
  // An id without an entry answers 0. A found text answers its length without the terminator, here
  // 14.
  EXPECT_EQ(LoadAppString(1, buffer, sizeof buffer), 0);
  EXPECT_EQ(LoadAppString(57344, buffer, sizeof buffer), 14);
  EXPECT_STREQ(buffer, "Snapdeck Suite");
  EXPECT_STREQ(GetAppCaption(), "");
  imagecore::SetAppCaption(buffer);
  // Overwriting the buffer would empty the caption too if only the pointer had been kept.
  buffer[0] = 0;
  EXPECT_STREQ(GetAppCaption(), "Snapdeck Suite") << "the caption is a copy";
}

TEST_F(AppHelpers, SystemAnswersAsTheNtFamily) {
  EXPECT_EQ(GetWin32Platform(), 2);
  EXPECT_EQ(HasExplorerDialogs(), 1);
}

TEST(AppCursor, IdsMapToCursors) {
  using S = CursorShape;
  struct Case {
    int16_t id;
    CursorDescription cursor;
  };
  // Each row is an id and the cursor it must give, either a system shape or a numbered program
  // cursor. The arrow is the fallback for program cursors that are not held and for ids without a
  // mapping, among them 0, -1 and 84.
  const Case cases[] = {
      {1, {S::Wait}},
      {10, {S::Cross}},
      {23, {S::IBeam}},
      {30, {S::SizeNeSw}},
      {31, {S::SizeNS}},
      {32, {S::SizeNwSe}},
      {33, {S::SizeWE}},
      {35, {S::SizeAll}},
      {11, {S::Program, 101}},
      {2, {S::Program, 102}},
      {3, {S::Arrow}},  // 104 is not held
      {7, {S::Program, 108}},
      {8, {S::Program, 109}},
      {17, {S::Program, 116}},
      {21, {S::Program, 121}},
      {22, {S::Arrow}},  // 120
      {27, {S::Program, 103}},
      {43, {S::Program, 129}},
      {44, {S::Program, 131}},
      {45, {S::Arrow}},  // 130
      {46, {S::Program, 132}},
      {47, {S::Program, 133}},
      {48, {S::Arrow}},  // 134
      {49, {S::Program, 108}},  // 144 is missing: 108 stands in
      {66, {S::Arrow}},
      {73, {S::Program, 146}},
      {74, {S::Arrow}},  // 147
      {83, {S::Program, 880}},
      {0, {S::Arrow}},
      {26, {S::Arrow}},
      {28, {S::Arrow}},
      {29, {S::Arrow}},
      {84, {S::Arrow}},
      {-1, {S::Arrow}},
  };
  for (const Case& c : cases) {
    const CursorDescription cursor = imagecore::CursorForId(c.id);
    EXPECT_EQ(cursor.shape, c.cursor.shape) << "id " << c.id;
    // Rows without a number compare the default value, so a system shape must not carry a program
    // cursor number.
    EXPECT_EQ(cursor.programCursor, c.cursor.programCursor) << "id " << c.id;
  }
}

TEST(AppCursor, SetAppCursorAnswersThePreviousIdAndShowsAtOnceOnlyOnAChange) {
  struct Shown {
    CursorDescription cursor;
    bool now;
  };
  std::vector<Shown> shown;
  // The hook refers to the local list, so it has to be removed before this test returns; no
  // fixture does that here.
  imagecore::SetCursorHook([&](const CursorDescription& c, bool now) { shown.push_back({c, now}); });
  // The current id outlives a test, so it is brought to a known 1 first, and the record of that
  // call is dropped.
  SetAppCursor(1);
  shown.clear();

  struct Step {
    int16_t id;
    int16_t previous;
    CursorShape shape;
    bool now;
  };
  // Each step's previous id is the id of the step before. Going from 1 to 26 answers 1 and shows
  // at once; asking for 26 again answers 26 and does not. It is the id that is remembered: 26
  // comes back although it only gave the fallback arrow.
  const Step steps[] = {
      {26, 1, CursorShape::Arrow, true},
      {26, 26, CursorShape::Arrow, false},  // unchanged: not moved
      {10, 26, CursorShape::Cross, true},
      {10, 10, CursorShape::Cross, false},
      {1, 10, CursorShape::Wait, true},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(SetAppCursor(s.id), s.previous) << "id " << s.id;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().cursor.shape, s.shape) << "id " << s.id;
    EXPECT_EQ(shown.back().now, s.now) << "id " << s.id;
  }
  EXPECT_EQ(shown.size(), std::size(steps)) << "the cursor is set on every call";
  imagecore::SetCursorHook(nullptr);
  EXPECT_EQ(SetAppCursor(0), 1) << "without a hook the id is still remembered";
  EXPECT_EQ(SetAppCursor(0), 0);
}

}  // namespace
