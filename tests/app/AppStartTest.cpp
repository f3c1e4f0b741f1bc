#include <gtest/gtest.h>

#include "AppTesting.h"
#include <wx/display.h>

#include "framework/drawing/ZoomSteps.h"
#include "framework/app/WindowPos.h"
#include "imagecore/tmm/Tmm.h"
#include "platform/Ticks.h"

using namespace apptest;

TEST(AppStart, TemplatesMainWindowAndSpillFile) {
  TestImageApp& app = App();
  ASSERT_NE(app.MainFrame(), nullptr);
  EXPECT_TRUE(app.MainFrame()->IsShown());
  EXPECT_NE(app.MainFrame()->Pages(), nullptr);
  EXPECT_NE(app.MainFrame()->GetStatusBar(), nullptr);
  EXPECT_EQ(app.MainFrame()->GetStatusBar()->GetFieldsCount(), 4);
  wxDocTemplate* pictures = app.FindTemplateByKind(kImageDocumentKind);
  ASSERT_NE(pictures, nullptr);
  // Kind keys compare on their high 16 bits: a format id finds the template.
  EXPECT_EQ(app.FindTemplateByKind(0x1000C), pictures);
  EXPECT_EQ(app.FindTemplateByKind(kCameraSheetKind), nullptr);
  EXPECT_TRUE(app.TiledMemoryRunning());
  EXPECT_TRUE(SpillFileExists());
  ASSERT_NE(ZoomSteps::Instance(), nullptr);
  EXPECT_EQ(ZoomSteps::Instance()->Steps().size(), 15u);
  EXPECT_EQ(ZoomSteps::Instance()->Steps().front(), (ZoomRatio{8, 1}));
  EXPECT_STREQ(FindFileFormat(kFileFormatBmp)->description.Text(), "BMP Images (*.bmp)");
}

TEST(AppStart, TheDisplayOpensWithoutTheGLDrivers) {
  // Nothing is drawn with OpenGL: the toolkit loads neither the GL dispatch
  // library nor a driver when it opens the display.
  const std::string maps = ReadWholeFile("/proc/self/maps");
  ASSERT_NE(maps.find("libgtk-3"), std::string::npos);
  for (const char* library : {"libGLX.so", "libGLX_mesa", "_dri.so"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library;
}

TEST(AppStart, ShutsDownInOrder) {
  ExitLog().clear();
  AppEnvironment::ShutDown();
  const std::vector<std::string> want = {"settings (tmm running)", "tools", "commands", "counter"};
  EXPECT_EQ(ExitLog(), want);
  EXPECT_FALSE(SpillFileExists());
  // The settings were saved under their key.
  EXPECT_NE(ReadWholeFile(g_environment->Folder() / "user.reg").find("Snapdeck Test"), std::string::npos);
}

TEST(AppStart, FilterHistoryKeepsTheMostRecent) {
  TestImageApp& app = App();
  ASSERT_TRUE(app.CreateFilterHistory(4));
  for (uint32_t id = 1; id <= 6; ++id) {
    std::vector<uint8_t> params(id % 2 ? 0 : 4, static_cast<uint8_t>(id));
    app.AddFilterToHistory(id, static_cast<int32_t>(id * 10), std::move(params));
  }
  ASSERT_EQ(app.GetFilterHistoryCount(), 4);
  const FilterHistoryEntry* oldest = app.GetFilterHistoryEntry(0);
  ASSERT_NE(oldest, nullptr);
  EXPECT_EQ(oldest->commandId, 3u);
  EXPECT_EQ(oldest->nameId, 30);
  EXPECT_TRUE(oldest->params.empty());
  const FilterHistoryEntry* second = app.GetFilterHistoryEntry(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->params, (std::vector<uint8_t>{4, 4, 4, 4}));

  // Promoting moves the entry with its parameters to the most recent place.
  app.PromoteFilterHistoryEntry(1);
  const FilterHistoryEntry* newest = app.GetFilterHistoryEntry(3);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->commandId, 4u);
  EXPECT_EQ(newest->nameId, 40);
  EXPECT_EQ(newest->params, (std::vector<uint8_t>{4, 4, 4, 4}));
  EXPECT_EQ(app.GetFilterHistoryEntry(1)->commandId, 5u);
  EXPECT_EQ(app.GetFilterHistoryEntry(4), nullptr);
  EXPECT_EQ(app.GetFilterHistoryEntry(-1), nullptr);
  app.DestroyFilterHistory();
  EXPECT_EQ(app.GetFilterHistoryCount(), 0);
  EXPECT_EQ(app.GetFilterHistoryEntry(0), nullptr);
}

TEST(AppStart, ClosingSavesTheWindowPlacement) {
  SDXAppFrameWindow* frame = App().MainFrame();
  ASSERT_NE(frame, nullptr);
  frame->MarkPainted();
  frame->SetSize(30, 40, 500, 400);
  Pump(100);
  const wxRect rect = frame->GetRect();
  AppEnvironment::ShutDown();
  const std::string saved = App().ReadProfileString("Settings", "WindowPos", "*");
  const wxRect display = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
  const framework::ScreenSize screen{static_cast<uint32_t>(display.width), static_cast<uint32_t>(display.height)};
  EXPECT_EQ(saved.substr(0, saved.find(' ', saved.find(' ') + 1)),
            std::to_string(display.width) + " " + std::to_string(display.height));
  const auto placement = framework::ParseWindowPos(saved, screen);
  ASSERT_TRUE(placement) << saved;
  EXPECT_EQ(placement->left, rect.x);
  EXPECT_EQ(placement->top, rect.y);
  EXPECT_EQ(placement->right - placement->left, rect.width);
  EXPECT_EQ(placement->bottom - placement->top, rect.height);
  // A larger saved screen is not taken.
  EXPECT_FALSE(framework::ParseWindowPos(saved, {screen.width - 1, screen.height}));
}

TEST(AppStart, IdleClosesTheSplashOnceItsTimeHasPassed) {
  TestImageApp& app = App();
  uint32_t now = 0xFFFFF000u;  // the tick count wraps while the splash is up
  platform::SetTickSource([&now] { return now; });
  app.splashCloses.clear();
  app.SetSplashStart(now);
  app.SetSplash(1);
  struct Step {
    uint32_t advance;
    size_t closes;
  };
  const Step steps[] = {{0, 0}, {4999, 0}, {1, 1}, {10000, 1}};
  for (const Step& step : steps) {
    now += step.advance;
    wxIdleEvent idle;
    app.ProcessEvent(idle);
    EXPECT_EQ(app.splashCloses.size(), step.closes) << step.advance;
  }
  ASSERT_EQ(app.splashCloses.size(), 1u);
  EXPECT_EQ(app.splashCloses[0], 0);
  platform::SetTickSource(nullptr);
}
