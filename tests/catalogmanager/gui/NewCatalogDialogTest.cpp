// "Create a Catalog" under the virtual display: a row of server buttons, the
// first pushed; a click selects; New answers the selection, Cancel -1; the
// plug-ins draw their icons on the buttons' own paint.

#include <wx/wx.h>
#include <wx/dcmemory.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "WxTestEnvironment.h"
#include "catalogmanager/CTypedCatalogHelper.h"
#include "catalogmanager/CatalogManagerTesting.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "catalogmanager/gui/CNewCatalogButtonView.h"
#include "catalogmanager/gui/NewCatalogDialog.h"
#include "catalogmanager/gui/ServerIconButton.h"

namespace {

using namespace catalog_test;

// Bindings of the test plug-ins: required only, the recorder, a missing
// file, the second recorder.
class Servers {
 public:
  explicit Servers(size_t count) {
    const char* paths[] = {CATALOG_TEST_REQUIRED, CATALOG_TEST_RECORDER, "/nonexistent/libNoServer.so",
                           CATALOG_TEST_SECOND_RECORDER};
    for (size_t i = 0; i < count; ++i) {
      // The modulo starts the paths over: of five servers the fifth is the required-only plug-in
      // again, bound by a helper of its own.
      owned_.push_back(std::make_unique<CTypedCatalogHelper>(16, paths[i % std::size(paths)]));
      list_.push_back(owned_.back().get());
    }
  }
  const std::vector<CTypedCatalogHelper*>& List() const { return list_; }

 private:
  std::vector<std::unique_ptr<CTypedCatalogHelper>> owned_;
  // Borrowed from owned_. The pointers stay valid while owned_ grows, because growing moves the
  // unique_ptrs and not the helpers.
  std::vector<CTypedCatalogHelper*> list_;
};

// A frame that holds a button view of `size` and goes with the test.
class ViewTest : public ::testing::Test {
 protected:
  CNewCatalogButtonView* MakeView(const Servers& servers, wxSize size) {
    // Windows delete their children in wxWidgets, so the frame owns the panel and the view, and
    // view_ is only borrowed.
    auto* panel = new wxPanel(frame_);
    view_ = new CNewCatalogButtonView(panel, NewCatalogDialog::kButtonViewId, wxPoint(0, 0), size, servers.List());
    frame_->Show();
    wxYield();
    return view_;
  }
  // At once: the buttons borrow the test's bindings.
  ~ViewTest() override { delete frame_; }

  wxFrame* frame_ = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(700, 300));
  CNewCatalogButtonView* view_ = nullptr;
};

// Sends just the release, with no press before it, and calls the handler directly, so the new
// selection can be checked on the next line. The default point lies inside the 92 x 92 button.
void Click(wxWindow* button, wxPoint at = wxPoint(40, 40)) {
  wxMouseEvent up(wxEVT_LEFT_UP);
  up.SetPosition(at);
  up.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(up);
}

std::vector<int> States(const CNewCatalogButtonView& view) {
  std::vector<int> states;
  for (const ServerIconButton* button : view.Buttons())
    states.push_back(button->State());
  return states;
}

TEST_F(ViewTest, ButtonsStandInARowInServerOrderWithTheFirstPushed) {
  const Servers servers(3);
  const CNewCatalogButtonView* view = MakeView(servers, wxSize(600, 200));
  ASSERT_EQ(view->Buttons().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const ServerIconButton* button = view->Buttons()[i];
    EXPECT_EQ(button->GetId(), 5000 + i);
    // 92 pixels of button and 16 of gap put the buttons at x 0, 108 and 216.
    EXPECT_EQ(button->GetPosition(), wxPoint(108 * i, 0));
    EXPECT_EQ(button->GetSize(), wxSize(92, 92));
  }
  EXPECT_EQ(States(*view), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(view->Selection(), 0);
  EXPECT_EQ(view->Names(), (std::vector<wxString>{kRequiredOnlyName, kRecorderName, ""}))
      << "a plug-in that did not load has an empty name";
}

TEST_F(ViewTest, AClickSelectsTheButtonAndShowsItPushed) {
  const Servers servers(3);
  CNewCatalogButtonView* view = MakeView(servers, wxSize(600, 200));
  Click(view->Buttons()[2]);
  EXPECT_EQ(view->Selection(), 2);
  EXPECT_EQ(States(*view), (std::vector<int>{0, 0, 1}));
  // The point is relative to the button, whose last column is x 91, so x 100 falls in the gap
  // beside it.
  Click(view->Buttons()[1], wxPoint(100, 40));
  EXPECT_EQ(view->Selection(), 2) << "a release outside the button is no click";
  Click(view->Buttons()[1]);
  EXPECT_EQ(view->Selection(), 1);
  EXPECT_EQ(States(*view), (std::vector<int>{0, 1, 0}));
}

TEST_F(ViewTest, ARowWiderThanTheViewScrollsSideways) {
  const Servers servers(5);
  CNewCatalogButtonView* view = MakeView(servers, wxSize(300, 150));
  // Five buttons and the four gaps between them make 524 pixels, with no gap after the last, which
  // is more than the view's 300.
  EXPECT_EQ(view->GetVirtualSize().x, 108 * 4 + 92);
  EXPECT_TRUE(view->HasScrollbar(wxHORIZONTAL));
  EXPECT_FALSE(view->HasScrollbar(wxVERTICAL));
  // Scroll counts in scroll units. That 108 of them bring button 1 from x 108 to 0 shows that a
  // unit is one pixel.
  view->Scroll(108, 0);
  EXPECT_EQ(view->Buttons()[1]->GetPosition(), wxPoint(0, 0));
}

TEST_F(ViewTest, NamesAreWrappedAndCentredBeneathTheirButtons) {
  const Servers servers(4);  // "Second Recorder" is wider than a button
  CNewCatalogButtonView* view = MakeView(servers, wxSize(600, 200));
  // One column of 108 pixels for each server. Only the view draws here, not its child buttons, so
  // ink above y 92 would be a name in the wrong place.
  wxBitmap bitmap(108 * 4, 200, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  view->OnDraw(dc);
  dc.SelectObject(wxNullBitmap);
  const wxImage image = bitmap.ConvertToImage();
  // The start values lie beyond any real offset, so the first ink replaces them, and a column
  // without ink keeps its -1.
  std::vector<int> left(4, 1000), right(4, -1), bottom(4, -1);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) < 128) {
        const int column = x / 108;
        ASSERT_LT(x % 108, 92) << "ink between the buttons at " << x << "," << y;
        ASSERT_GE(y, 92) << "ink over the buttons at " << x << "," << y;
        left[column] = std::min(left[column], x % 108);
        right[column] = std::max(right[column], x % 108);
        bottom[column] = std::max(bottom[column], y);
      }
  EXPECT_EQ(right[2], -1) << "no name, no ink";
  // The margins are left and 91 - right: ink from 10 to 80 leaves 10 and 11, within the 2 pixels
  // allowed. Column 2 is skipped because it has no ink to measure.
  for (int column : {0, 1, 3})
    EXPECT_LE(std::abs(left[column] - (91 - right[column])), 2) << "centred: " << column;
  // Both heights count from y 92, just below the buttons, so ink further down than one character
  // height must belong to a second line.
  EXPECT_GT(bottom[3] - 92, view->GetCharHeight()) << "the long name takes two lines";
  EXPECT_LT(bottom[1] - 92, view->GetCharHeight()) << "the short name one";
}

TEST(ServerIconButton, DrawsRaisedOrSunkEdgesTheFaceAndThenThePluginsIcon) {
  const Servers servers(2);
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "button");
  auto* button = new ServerIconButton(frame, 5000, wxPoint(0, 0), servers.List()[1]);
  // Made after the servers, because it finds only a library that is already loaded.
  const LoadedPlugin recorder(CATALOG_TEST_RECORDER);
  const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  struct Case {
    int state;
    wxColour topLeft, bottomRight;
    const char* log;
  };
  for (const Case& c : {Case{ServerIconButton::kNormal, light, dark, "DrawServerIcon(surface, 0)\n"},
                        Case{ServerIconButton::kPushed, dark, light, "DrawServerIcon(surface, 1)\n"}}) {
    SCOPED_TRACE(c.state);
    button->SetState(c.state);
    recorder.ClearLog();
    wxBitmap bitmap(92, 92, 24);
    wxMemoryDC dc(bitmap);
    button->Draw(dc);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    const auto at = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    EXPECT_EQ(at(0, 0), c.topLeft);
    EXPECT_EQ(at(45, 0), c.topLeft);
    EXPECT_EQ(at(0, 45), c.topLeft);
    EXPECT_EQ(at(91, 45), c.bottomRight);
    EXPECT_EQ(at(45, 91), c.bottomRight);
    EXPECT_EQ(at(91, 91), c.bottomRight);
    // The edges are one pixel wide: a step inwards from either corner is already face.
    EXPECT_EQ(at(1, 1), face);
    EXPECT_EQ(at(90, 90), face);
    EXPECT_EQ(recorder.Log(), c.log);
  }
  delete frame;
}

TEST(ServerIconButton, TheDiskPluginsIconLandsCentredOnItsButton) {
  CTypedCatalogHelper disk(1, SNAPDECK_BUILD_DIR "/lib/libCorvaneDiskServer.so");
  ASSERT_TRUE(disk.IsLoaded());
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "button");
  auto* button = new ServerIconButton(frame, 5000, wxPoint(0, 0), &disk);
  wxBitmap bitmap(92, 92, 24);
  {
    // The DC has a block of its own so that it lets go of the bitmap before ConvertToImage reads
    // the pixels.
    wxMemoryDC dc(bitmap);
    button->Draw(dc);
  }
  // The button borrows disk, so its frame is deleted while disk still exists.
  delete frame;
  const wxImage image = bitmap.ConvertToImage();
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const auto isFace = [&](int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == face;
  };
  // Counts only inside the one-pixel edges, which are not face coloured either. Centring 80 in 92
  // leaves 6 on each side, so the icon may cover 6 to 85.
  int drawn = 0;
  for (int y = 0; y < 92; ++y)
    for (int x = 0; x < 92; ++x)
      if (!isFace(x, y) && x > 0 && y > 0 && x < 91 && y < 91) {
        ++drawn;
        EXPECT_TRUE(x >= 6 && x < 86 && y >= 6 && y < 86) << "outside the centred 80 x 80 square: " << x << "," << y;
      }
  // The check in the loop also passes for a blank button, so more than 640 of the square's 6400
  // pixels must differ from the face.
  EXPECT_GT(drawn, 80 * 80 / 10) << "the icon is drawn";
}

// The chooser as SDCS_CreateCatalog shows it, driven from its own event loop.
class ChooserTest : public ::testing::Test {
 protected:
  // Runs `drive` on the modal dialog once its loop runs.
  static void WhenTheDialogShows(std::function<void(wxDialog&)> drive) {
    // Must be queued before the call that shows the dialog, since that call blocks until the
    // dialog closes. The lambda then runs in the dialog's own event loop and keeps a copy of
    // drive, because this function has returned by then.
    wxTheApp->CallAfter([drive] {
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal()) {
          drive(*dialog);
          return;
        }
      ADD_FAILURE() << "no modal dialog";
    });
  }

  static void Press(wxDialog& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }

  // Lets the loop run until the recorder has drawn its icon, within a limit
  // that only a hung display reaches.
  static bool WaitForIcon(const LoadedPlugin& recorder, const char* line) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (recorder.Log().find(line) == std::string::npos) {
      if (std::chrono::steady_clock::now() > limit)
        return false;
      // The wait itself runs inside an event handler, so no paint reaches the buttons unless
      // events are let through here.
      wxYield();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  TestHive hive_;
  ManagerLibrary manager_;
};

TEST_F(ChooserTest, TheDialogShowsEveryServerAndNewAnswersTheFirstAtOnce) {
  WhenTheDialogShows([](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Create a Catalog");
    auto* prompt = dialog.FindWindow(NewCatalogDialog::kPromptId);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetLabel(), "Collect Files From:");
    ASSERT_NE(dialog.FindWindow(NewCatalogDialog::kButtonViewId), nullptr);
    for (int id = 5000; id < 5004; ++id)
      EXPECT_NE(dialog.FindWindow(id), nullptr) << id;
    EXPECT_EQ(dialog.FindWindow(5004), nullptr);
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "New");
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "Cancel");
    Press(dialog, wxID_OK);
  });
  EXPECT_EQ(SDCS(manager_, CreateCatalog)(0, 0), 0) << "the required-only plug-in makes catalog 0";
  EXPECT_EQ(SDCS(manager_, NumberOfImages)(0), 0);
}

TEST_F(ChooserTest, TheChosenServerMakesTheCatalogAndDrawsItsIconOnItsButton) {
  WhenTheDialogShows([](wxDialog& dialog) {
    // Looked up in here and not before the dialog, since the plug-ins need not be loaded yet when
    // this lambda is queued.
    const LoadedPlugin recorder(CATALOG_TEST_RECORDER);
    EXPECT_TRUE(WaitForIcon(recorder, "DrawServerIcon(surface, 0)"));
    Click(dialog.FindWindow(5001));
    EXPECT_TRUE(WaitForIcon(recorder, "DrawServerIcon(surface, 1)")) << "drawn pushed once selected";
    // Drops the drawing lines, so that the comparison after the dialog sees only the create.
    recorder.ClearLog();
    Press(dialog, wxID_OK);
  });
  EXPECT_EQ(SDCS(manager_, CreateCatalog)(0, 0), 0);
  EXPECT_EQ(LoadedPlugin(CATALOG_TEST_RECORDER).Log(), "CreateCatalog(0, 0)\n");
  EXPECT_EQ(SDCS(manager_, NumberOfImages)(0), 3) << "the recorder's catalog";
}

TEST_F(ChooserTest, CancelGivesNoCatalogAndAsksNoPlugin) {
  WhenTheDialogShows([](wxDialog& dialog) {
    // A server is picked first, so the missing catalog comes from Cancel and not from a missing
    // selection.
    Click(dialog.FindWindow(5001));
    LoadedPlugin(CATALOG_TEST_RECORDER).ClearLog();
    Press(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(SDCS(manager_, CreateCatalog)(0, 0), kNoCatalog);
  EXPECT_EQ(LoadedPlugin(CATALOG_TEST_RECORDER).Log(), "");
}

TEST(ChooserWithoutServers, NothingIsShown) {
  const TestHive hive(false);
  ManagerLibrary manager;
  bool shown = false;
  // An event loop would run this queued call, so shown stays false only if no dialog ran one.
  wxTheApp->CallAfter([&] { shown = true; });
  EXPECT_EQ(SDCS(manager, CreateCatalog)(0, 0), kNoCatalog);
  EXPECT_FALSE(shown) << "no event loop ran";
  // Runs the queued call while shown still exists, since the lambda holds a reference to it.
  wxYield();
}

}  // namespace
