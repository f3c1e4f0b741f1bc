#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <algorithm>

#include "AppTesting.h"
#include "framework/dialogs/OpenImageDialog.h"
#include "framework/docview/SDXDocFrameWindow.h"

using namespace apptest;

namespace {

class DocumentPages : public ::testing::Test {
 protected:
  void TearDown() override {
    App().CloseAllDocuments();
    Pump(20);
  }

  std::string WritePicture(const std::string& name, int16_t width, int16_t height, int seed,
                           FileFormatId format = kFileFormatBmp) {
    const std::string path = folder_ / name;
    auto picture = MakePicture(width, height, seed);
    EXPECT_TRUE(picture && WritePictureFile(path, *picture, format));
    pictures_.push_back(std::move(picture));
    return path;
  }

  static wxNotebook* Pages() { return App().MainFrame()->Pages(); }

  TempFolder folder_;
  std::vector<std::unique_ptr<GlobalMemoryImage>> pictures_;
};

}  // namespace

TEST_F(DocumentPages, TwoDocumentsPaintTheirPicturesInPages) {
  const std::string first = WritePicture("first.bmp", 90, 70, 1);
  const std::string second = WritePicture("second.bmp", 80, 60, 77);
  wxDocument* a = App().OpenImagePath(PathName(first.c_str()));
  wxDocument* b = App().OpenImagePath(PathName(second.c_str()));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(Pages()->GetPageCount(), 2u);
  EXPECT_EQ(Pages()->GetPageText(0), wxString(first));
  EXPECT_EQ(Pages()->GetPageText(1), wxString(second));

  for (size_t i = 0; i < 2; ++i) {
    wxDocument* doc = i == 0 ? a : b;
    Image& source = *pictures_[i];
    static_cast<SDXDocFrameWindow*>(ViewOf(doc)->GetFrame())->ActivateFrame();
    ViewCanvas* canvas = ViewOf(doc)->Canvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      return canvas->GetClientSize().x >= source.Width() && canvas->GetClientSize().y >= source.Height();
    })) << "page " << i;
    const ShortRect whole(0, 0, source.Width(), source.Height());
    const std::vector<uint8_t> want = PixelsOf(source, whole);
    std::vector<uint8_t> got;
    PumpUntil([&] {
      got = Screenshot(canvas, whole.right, whole.bottom);
      return got == want;
    });
    EXPECT_TRUE(got == want) << "page " << i;
  }
}

TEST_F(DocumentPages, OpeningAnOpenPathActivatesIt) {
  const std::string path = WritePicture("same.bmp", 40, 30, 5);
  const std::string other = WritePicture("other.bmp", 40, 30, 9);
  wxDocument* doc = App().OpenImagePath(PathName(path.c_str()));
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(App().OpenImagePath(PathName(other.c_str())), nullptr);
  EXPECT_EQ(Pages()->GetSelection(), 1);
  EXPECT_EQ(App().OpenImagePath(PathName(path.c_str())), doc);
  EXPECT_EQ(Pages()->GetPageCount(), 2u);
  EXPECT_EQ(Pages()->GetSelection(), 0);
  EXPECT_EQ(App().FindOpenDocument(wxString(path), 0x1000C), doc);
  EXPECT_EQ(App().FindOpenDocument(wxString(folder_ / "SAME.bmp"), kImageDocumentKind), nullptr);  // paths compare exactly
}

TEST_F(DocumentPages, UnreadableFilesGiveNoDocument) {
  const std::string text = folder_ / "notes.bmp";
  WriteWholeFile(text, "not a picture");
  platform::ClearMessageBoxScript();
  EXPECT_EQ(App().OpenImagePath(PathName(text.c_str())), nullptr);
  EXPECT_EQ(App().OpenDocumentFile(wxString(folder_ / "missing.bmp")), nullptr);
  const auto shown = platform::MessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Cannot open file " + (folder_ / "missing.bmp"));
  EXPECT_EQ(Pages()->GetPageCount(), 0u);
}

TEST_F(DocumentPages, OpenThroughTheDialogGivesADocumentEachTime) {
  const std::string path = WritePicture("chosen.jpg", 64, 48, 3, kFileFormatJpeg);
  for (int round = 0; round < 2; ++round) {
    bool sawPreview = false;
    App().CallAfter([&] {
      OpenImageDialog* dialog = OpenImageDialog::Current();
      ASSERT_NE(dialog, nullptr);
      dialog->SelectPath(path);
      PumpUntil([&] { return dialog->SelectedPath() == path; });
      sawPreview = PumpUntil([&] { return dialog->PreviewShown(); }, 4000);
      dialog->Confirm();
    });
    wxDocument* doc = App().OpenThroughDialog();
    ASSERT_NE(doc, nullptr) << round;
    EXPECT_EQ(doc->GetFilename(), wxString(path));
    EXPECT_TRUE(sawPreview) << round;
  }
  // The open command does not look for a document already open on the file.
  EXPECT_EQ(Pages()->GetPageCount(), 2u);
  EXPECT_STREQ(App().GetCurrentFolder().Text(), folder_.Path().c_str());
}

TEST_F(DocumentPages, TheNameChosenLastIsOpened) {
  const std::string selected = WritePicture("selected.bmp", 20, 10, 3);
  const std::string typed = WritePicture("typed.bmp", 30, 15, 4);
  App().CallAfter([&] {
    OpenImageDialog* dialog = OpenImageDialog::Current();
    ASSERT_NE(dialog, nullptr);
    dialog->SelectPath(selected);
    PumpUntil([&] { return dialog->SelectionFile() && dialog->CurrentPath() == selected; });
    dialog->SelectPath(typed);
    PumpUntil([&] { return dialog->SelectedPath() == typed; });
    dialog->Confirm();
  });
  wxDocument* doc = App().OpenThroughDialog();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetFilename(), wxString(typed));
}

TEST_F(DocumentPages, CancelledOrUnknownChoiceGivesNothing) {
  const std::string text = folder_ / "notes.txt";
  WriteWholeFile(text, "not a picture");
  platform::ClearMessageBoxScript();
  App().CallAfter([&] {
    OpenImageDialog* dialog = OpenImageDialog::Current();
    ASSERT_NE(dialog, nullptr);
    dialog->SelectPath(text);
    PumpUntil([&] { return dialog->SelectedPath() == text; });
    dialog->Confirm();  // refused: the dialog stays
    dialog->Cancel();
  });
  EXPECT_EQ(App().OpenThroughDialog(), nullptr);
  const auto shown = platform::MessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Unknown file type or invalid file format");
}

TEST_F(DocumentPages, RecentFileEntriesOpenAndThoseThatCannotLeaveTheList) {
  const std::string kept = WritePicture("kept.bmp", 20, 10, 3);
  const std::string gone = folder_ / "gone.bmp";
  struct Case {
    std::string path;
    bool opens;
  };
  const Case cases[] = {{kept, true}, {gone, false}};
  for (const Case& c : cases) {
    App().AddToRecentFileList(wxString(c.path));
    ASSERT_EQ(App().RecentFiles().front(), c.path);
    platform::ClearMessageBoxScript();
    wxCommandEvent command(wxEVT_MENU, wxID_FILE1);
    App().DocManager()->ProcessEvent(command);
    const std::vector<std::string> recent = App().RecentFiles();
    const bool listed = std::find(recent.begin(), recent.end(), c.path) != recent.end();
    EXPECT_EQ(listed, c.opens) << c.path;
    EXPECT_EQ(App().FindOpenDocument(wxString(c.path), kImageDocumentKind) != nullptr, c.opens) << c.path;
    EXPECT_EQ(platform::MessageBoxLog().size(), c.opens ? 0u : 1u) << c.path;
  }
}

TEST_F(DocumentPages, OpenDialogShowsTheClipboardButtonAndHidesTheResolutionControls) {
  struct Case {
    int id;
    const char* label;
    bool shown;
  };
  const Case cases[] = {
      {OpenImageDialog::kClipboardButtonId, "&Clipboard", true},
      {OpenImageDialog::kThumbnailButtonId, "Show Thumbnail", false},
      {OpenImageDialog::kResolutionLabelId, "&PCD Resolution:", false},
      {OpenImageDialog::kResolutionComboId, "", false},
  };
  struct Seen {
    bool exists = false;
    bool shown = false;
    std::string label;
  };
  std::vector<Seen> seen;
  bool openAfterClick = false;
  App().CallAfter([&] {
    OpenImageDialog* dialog = OpenImageDialog::Current();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
      wxWindow* control = dialog->Window()->FindWindow(c.id);
      seen.push_back(control ? Seen{true, control->IsShown(), control->GetLabel().utf8_str().data()} : Seen{});
    }
    // The clipboard button has no action: the dialog stays.
    if (wxWindow* button = dialog->Window()->FindWindow(OpenImageDialog::kClipboardButtonId)) {
      wxCommandEvent click(wxEVT_BUTTON, button->GetId());
      click.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(click);
    }
    Pump(50);
    openAfterClick = OpenImageDialog::Current() == dialog && dialog->Window()->IsModal();
    dialog->Cancel();
  });
  EXPECT_EQ(App().OpenThroughDialog(), nullptr);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i].exists) << cases[i].id;
    EXPECT_EQ(seen[i].shown, cases[i].shown) << cases[i].id;
    if (*cases[i].label) {
      EXPECT_EQ(seen[i].label, cases[i].label) << cases[i].id;
    }
  }
  EXPECT_TRUE(openAfterClick);
  EXPECT_EQ(Pages()->GetPageCount(), 0u);
}

TEST_F(DocumentPages, ContentIsCentredInThePage) {
  const std::string path = WritePicture("centred.bmp", 40, 30, 2);
  wxDocument* doc = App().OpenImagePath(PathName(path.c_str()));
  ASSERT_NE(doc, nullptr);
  auto* frame = static_cast<PictureFrame*>(ViewOf(doc)->GetFrame());
  ViewCanvas* canvas = ViewOf(doc)->Canvas();
  ASSERT_TRUE(PumpUntil([&] { return frame->InnerArea().width > 200; }));
  const wxRect inner = frame->InnerArea();
  struct Case {
    wxSize content;
  };
  const Case cases[] = {{{100, 80}}, {{101, 81}}, {{inner.width + 300, inner.height + 41}}};
  for (const Case& c : cases) {
    frame->contentSize = c.content;
    frame->RecalcLayout();
    const wxRect placed = canvas->GetRect();
    EXPECT_EQ(placed.GetSize(), c.content);
    // Equal parts either side (the division truncates toward zero).
    EXPECT_EQ(placed.x, inner.x + (inner.width - c.content.x) / 2) << c.content.x;
    EXPECT_EQ(placed.y, inner.y + (inner.height - c.content.y) / 2) << c.content.y;
  }
}

TEST_F(DocumentPages, ARefusedFitIsTriedAgainAtTheNextLayout) {
  const std::string path = WritePicture("fit.bmp", 40, 30, 2);
  wxDocument* doc = App().OpenImagePath(PathName(path.c_str()));
  ASSERT_NE(doc, nullptr);
  auto* frame = static_cast<PictureFrame*>(ViewOf(doc)->GetFrame());
  ASSERT_TRUE(PumpUntil([&] { return frame->IsLaidOut(); }));
  const int fitted = frame->fits;
  frame->RecalcLayout();
  EXPECT_EQ(frame->fits, fitted);  // laid out: no second fit
  frame->acceptFit = false;
  frame->FitToContent();
  EXPECT_FALSE(frame->IsLaidOut());
  frame->RecalcLayout();
  EXPECT_EQ(frame->fits, fitted + 2);  // the refused fit is tried again
  frame->acceptFit = true;
  frame->RecalcLayout();
  EXPECT_TRUE(frame->IsLaidOut());
  const int settled = frame->fits;
  frame->RecalcLayout();
  EXPECT_EQ(frame->fits, settled);
}

TEST_F(DocumentPages, AFitWantsAtMostWhatThePageShows) {
  const std::string path = WritePicture("wanted.bmp", 40, 30, 2);
  wxDocument* doc = App().OpenImagePath(PathName(path.c_str()));
  ASSERT_NE(doc, nullptr);
  auto* frame = static_cast<PictureFrame*>(ViewOf(doc)->GetFrame());
  ASSERT_TRUE(PumpUntil([&] { return frame->IsLaidOut() && frame->InnerArea().width > 200; }));
  const wxRect inner = frame->InnerArea();
  struct Case {
    wxSize wanted;
    wxSize kept;
  };
  const Case cases[] = {
      {{100, 80}, {100, 80}},
      {{inner.width + 500, 80}, {inner.width, 80}},
      {{100, inner.height + 500}, {100, inner.height}},
      {{inner.width * 3, inner.height * 3}, {inner.width, inner.height}},
  };
  for (const Case& c : cases) {
    frame->wantedSize = c.wanted;
    frame->FitToContent();
    const ShortRect& kept = frame->WantedContent();
    EXPECT_EQ(kept.left, inner.x) << c.wanted.x << "x" << c.wanted.y;
    EXPECT_EQ(kept.top, inner.y) << c.wanted.x << "x" << c.wanted.y;
    EXPECT_EQ(kept.right - kept.left, c.kept.x) << c.wanted.x << "x" << c.wanted.y;
    EXPECT_EQ(kept.bottom - kept.top, c.kept.y) << c.wanted.x << "x" << c.wanted.y;
  }
}

TEST_F(DocumentPages, MainWindowCommandsReachTheApplication) {
  const std::string path = WritePicture("command.bmp", 16, 12, 8);
  App().CallAfter([&] {
    OpenImageDialog* dialog = OpenImageDialog::Current();
    ASSERT_NE(dialog, nullptr);
    dialog->SelectPath(path);
    PumpUntil([&] { return dialog->SelectedPath() == path; });
    dialog->Confirm();
  });
  wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
  App().MainFrame()->GetEventHandler()->ProcessEvent(open);
  ASSERT_EQ(Pages()->GetPageCount(), 1u);

  wxUpdateUIEvent update(kCloseAllCommand);
  App().MainFrame()->GetEventHandler()->ProcessEvent(update);
  EXPECT_TRUE(update.GetEnabled());
  wxCommandEvent closeAll(wxEVT_MENU, kCloseAllCommand);
  App().MainFrame()->GetEventHandler()->ProcessEvent(closeAll);
  Pump(20);
  EXPECT_EQ(Pages()->GetPageCount(), 0u);
  wxUpdateUIEvent after(kCloseAllCommand);
  App().MainFrame()->GetEventHandler()->ProcessEvent(after);
  EXPECT_FALSE(after.GetEnabled());
}
