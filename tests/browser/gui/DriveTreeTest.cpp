// The drive tree over a temporary folder standing as the machine's one
// volume: the items a user sees, folders made, renamed, dropped and deleted,
// folders that other programs make, and the folder the sheet is asked to
// show as the selection moves.

#include "browser/SDXDriveView.h"

#include <sys/stat.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "SheetTesting.h"
#include "browser/SDXDiskTreeDoc.h"
#include "platform/File.h"
#include "platform/PlatformTesting.h"

namespace {

using sheettest::Pump;
using sheettest::PumpUntil;
using sheettest::Services;

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : "|") + name;
  return text;
}

class DriveTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxScript();
    for (const char* folder : {"b", "a", "a/sub", "New Folder", "New Folder (1)", ".hidden", "Zoo"})
      ASSERT_EQ(mkdir((root_ / folder).c_str(), 0755), 0) << folder;
    WriteWholeFile(root_ / "picture.jpg", "jpeg");
    Services().shownDisk.clear();
    frame_ = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(400, 500));
    view_ = new SDXDriveView(frame_, std::make_unique<SDXDiskTreeDoc>(),
                             browser::VolumeList::FromMountInfo("40 1 8:1 / " + root_.Path() +
                                                                " rw - ext4 /dev/sdz1 rw\n"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    frame_->Show();
    Pump(50);
  }
  void TearDown() override {
    frame_->Destroy();
    Pump(20);
    platform::ClearMessageBoxScript();
  }

  wxTreeItemId Volume() const { return view_->FindLoadedItem(root_.Path()); }
  wxTreeItemId Item(const std::string& relative) const { return view_->FindLoadedItem(root_ / relative); }
  std::string Shown() const { return Joined(view_->ChildNames(Volume())); }
  static std::string MessagesShown() {
    std::string texts;
    for (const auto& box : platform::MessageBoxLog())
      texts += (texts.empty() ? "" : " | ") + box.text;
    return texts;
  }
  // Types `name` into the label editor of `item` and presses Enter.
  void TypeName(const wxTreeItemId& item, const std::string& name) {
    view_->EditLabel(item);
    ASSERT_TRUE(view_->GetEditControl());
    view_->GetEditControl()->SetValue(wxString::FromUTF8(name));
    view_->EndEditLabel(item, false);
    Pump(20);
  }

  TempFolder root_;
  wxFrame* frame_ = nullptr;
  SDXDriveView* view_ = nullptr;
};

TEST_F(DriveTreeTest, ShowsTheVolumeUnderTheRootAndReadsFoldersOnlyAsTheyOpen) {
  EXPECT_EQ(view_->GetItemText(view_->GetRootItem()), "My Computer");
  EXPECT_EQ(Joined(view_->ChildNames(view_->GetRootItem())), root_.Path().substr(root_.Path().rfind('/') + 1));
  ASSERT_TRUE(Volume().IsOk());
  EXPECT_TRUE(view_->ItemHasChildren(Volume()));
  EXPECT_EQ(Shown(), "");  // not read yet

  view_->Expand(Volume());
  EXPECT_EQ(Shown(), "a|b|New Folder|New Folder (1)|Zoo");
  EXPECT_TRUE(view_->ItemHasChildren(Item("a")));
  EXPECT_EQ(Joined(view_->ChildNames(Item("a"))), "");
  EXPECT_FALSE(view_->ItemHasChildren(Item("b")));
  EXPECT_EQ(view_->GetItemImage(Item("b")), SDXDriveView::kFolder);
  EXPECT_EQ(view_->GetItemImage(Item("b"), wxTreeItemIcon_Selected), SDXDriveView::kOpenFolder);

  view_->Expand(Item("a"));
  EXPECT_EQ(Joined(view_->ChildNames(Item("a"))), "sub");
  view_->Collapse(Item("a"));
  EXPECT_EQ(Joined(view_->ChildNames(Item("a"))), "");
  EXPECT_TRUE(view_->ItemHasChildren(Item("a")));
}

TEST_F(DriveTreeTest, NewFolderTakesTheFirstFreeNumberAndStartsEditingItsName) {
  view_->Expand(Volume());
  ASSERT_TRUE(view_->CanCreateFolder(Volume()));
  view_->CreateNewFolder(Volume());
  struct stat info;
  ASSERT_EQ(stat((root_ / "New Folder (2)").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(Shown(), "a|b|New Folder|New Folder (1)|New Folder (2)|Zoo");
  EXPECT_EQ(view_->GetSelection(), Item("New Folder (2)"));
  ASSERT_TRUE(view_->GetEditControl());
  EXPECT_EQ(view_->GetEditControl()->GetValue(), "New Folder (2)");

  view_->GetEditControl()->SetValue("Trip");
  view_->EndEditLabel(Item("New Folder (2)"), false);
  Pump(20);
  EXPECT_EQ(stat((root_ / "Trip").c_str(), &info), 0);
  EXPECT_TRUE(Item("Trip").IsOk());
}

TEST_F(DriveTreeTest, NewFolderInAClosedFolderOpensIt) {
  view_->Expand(Volume());
  view_->CreateNewFolder(Item("b"));
  EXPECT_TRUE(view_->IsExpanded(Item("b")));
  EXPECT_EQ(Joined(view_->ChildNames(Item("b"))), "New Folder");
  EXPECT_EQ(view_->GetSelection(), Item("b/New Folder"));
}

TEST_F(DriveTreeTest, ARenameThatCannotBeDoneKeepsTheOldName) {
  view_->Expand(Volume());
  const struct {
    const char* typed;
    const char* message;  // "" for the folder's own message
  } cases[] = {
      {"what?", "Unable to rename folder to %s/what?."},
      {"x/y", "Unable to rename folder to %s/x/y."},
      {"../x", "Unable to rename folder to %s/../x."},
      {"..", "Unable to rename folder to %s/..."},
      {"line\nbreak", "Unable to rename folder to %s/line\nbreak."},
      {"a", "A file or folder named a is there already."},
  };
  for (const auto& c : cases) {
    platform::ClearMessageBoxScript();
    TypeName(Item("b"), c.typed);
    std::string expected = c.message;
    if (const size_t at = expected.find("%s"); at != std::string::npos)
      expected.replace(at, 2, root_.Path());
    EXPECT_EQ(MessagesShown(), expected) << c.typed;
    EXPECT_EQ(Shown(), "a|b|New Folder|New Folder (1)|Zoo") << c.typed;
  }
  EXPECT_EQ(root_.Listing(), ".hidden New Folder New Folder (1) Zoo a b picture.jpg");
  EXPECT_EQ(Joined(view_->ChildNames(Item("a"))), "");
}

TEST_F(DriveTreeTest, ARenamedFolderOpensUnderItsNewNameAndKeepsItsOpenBranch) {
  view_->Expand(Volume());
  view_->Expand(Item("a"));
  ASSERT_TRUE(view_->Watchers().Watches(root_ / "a"));
  TypeName(Item("a"), "album");
  EXPECT_TRUE(PumpUntil([] { return !Services().shownDisk.empty(); }));
  EXPECT_EQ(Services().shownDisk, root_ / "album");
  EXPECT_EQ(view_->ItemPath(Item("album/sub")), root_ / "album/sub");
  EXPECT_TRUE(view_->Watchers().Watches(root_ / "album"));
  EXPECT_FALSE(view_->Watchers().Watches(root_ / "a"));
  EXPECT_EQ(MessagesShown(), "");
}

TEST_F(DriveTreeTest, AFolderIsNotDroppedOnItselfItsSubfolderOrItsParent) {
  view_->Expand(Volume());
  view_->Expand(Item("a"));
  const wxTreeItemId a = Item("a");
  for (const wxTreeItemId& target : {a, Item("a/sub"), Volume()})
    EXPECT_FALSE(view_->DropTreeFolder(a, target)) << view_->ItemPath(target);
  EXPECT_EQ(root_.Listing(), ".hidden New Folder New Folder (1) Zoo a b picture.jpg");

  EXPECT_TRUE(view_->DropTreeFolder(Item("b"), Item("a")));
  EXPECT_EQ(root_.Listing(), ".hidden New Folder New Folder (1) Zoo a picture.jpg");
  EXPECT_EQ(Joined(view_->ChildNames(Item("a"))), "b|sub");
  EXPECT_EQ(Shown(), "a|New Folder|New Folder (1)|Zoo");
}

TEST_F(DriveTreeTest, FilesDroppedOnAFolderOfTheSameVolumeAreMoved) {
  view_->Expand(Volume());
  EXPECT_TRUE(view_->DropFiles(Item("b"), {root_ / "picture.jpg"}));
  EXPECT_EQ(ReadWholeFile(root_ / "b/picture.jpg"), "jpeg");
  EXPECT_FALSE(platform::FileExists(root_ / "picture.jpg"));
  EXPECT_FALSE(view_->DropFiles(view_->GetRootItem(), {root_ / "b/picture.jpg"}));
}

TEST_F(DriveTreeTest, AFolderMadeByAnotherProgramAppearsAndOneRemovedGoes) {
  view_->Expand(Volume());
  ASSERT_TRUE(view_->Watchers().Watches(root_.Path()));
  ASSERT_EQ(std::system(("mkdir '" + (root_ / "Made Outside") + "'").c_str()), 0);
  EXPECT_TRUE(PumpUntil([this] { return Item("Made Outside").IsOk(); }, 5000));
  EXPECT_EQ(Shown(), "a|b|Made Outside|New Folder|New Folder (1)|Zoo");
  ASSERT_EQ(rmdir((root_ / "Zoo").c_str()), 0);
  EXPECT_TRUE(PumpUntil([this] { return !Item("Zoo").IsOk(); }, 5000));
  EXPECT_EQ(Shown(), "a|b|Made Outside|New Folder|New Folder (1)");
}

TEST_F(DriveTreeTest, ArrowKeysOpenOnlyTheFolderTheSelectionRestsOn) {
  view_->Expand(Volume());
  view_->SelectItem(Item("a"));
  ASSERT_TRUE(PumpUntil([this] { return Services().shownDisk == root_ / "a"; }));
  Services().shownDisk.clear();

  view_->SetFocus();
  const auto press = [this](int key) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = key;
    event.SetEventObject(view_);
    view_->GetEventHandler()->ProcessEvent(event);
  };
  press(WXK_DOWN);
  Pump(100);
  press(WXK_DOWN);
  EXPECT_EQ(view_->GetSelection(), Item("New Folder"));
  Pump(300);
  EXPECT_EQ(Services().shownDisk, "");  // still moving
  std::vector<std::string> opened;
  PumpUntil([&] {
    if (!Services().shownDisk.empty())
      opened.push_back(Services().shownDisk);
    return !opened.empty();
  });
  EXPECT_EQ(opened, std::vector<std::string>{root_ / "New Folder"});
  TextString last;
  Services().Settings().GetLastFolder(last);
  EXPECT_EQ(std::string(last.Text()), root_ / "New Folder");
}

TEST_F(DriveTreeTest, AClickOpensTheFolderWhenTheButtonIsReleased) {
  view_->Expand(Volume());
  Pump(20);
  wxRect label;
  ASSERT_TRUE(view_->GetBoundingRect(Item("b"), label, true));
  const auto mouse = [this, &label](wxEventType type) {
    wxMouseEvent event(type);
    event.SetPosition(label.GetPosition() + wxPoint(3, label.height / 2));
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    event.SetEventObject(view_);
    view_->GetEventHandler()->ProcessEvent(event);
  };
  mouse(wxEVT_LEFT_DOWN);
  EXPECT_EQ(view_->GetSelection(), Item("b"));
  Pump(100);
  EXPECT_EQ(Services().shownDisk, "");  // not while the button is down
  mouse(wxEVT_LEFT_UP);
  Pump(100);  // well inside the keys' half second
  EXPECT_EQ(Services().shownDisk, root_ / "b");
}

TEST_F(DriveTreeTest, SelectFolderOpensTheBranchesDownToIt) {
  view_->SelectFolder(root_ / "a/sub");
  EXPECT_EQ(view_->GetSelection(), Item("a/sub"));
  EXPECT_TRUE(view_->IsExpanded(Item("a")));
  EXPECT_TRUE(PumpUntil([this] { return Services().shownDisk == root_ / "a/sub"; }));
}

TEST_F(DriveTreeTest, AFolderSelectedAtStartStaysInViewWhileTheWindowTakesItsSize) {
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(mkdir((root_ / ("m" + std::to_string(100 + i))).c_str(), 0755), 0);
  view_->SelectFolder(root_ / "m125");
  const auto shown = [this] {
    wxRect rect;
    return view_->GetBoundingRect(view_->GetSelection(), rect, true) &&
           wxRect(view_->GetClientSize()).Contains(rect);
  };
  ASSERT_TRUE(PumpUntil(shown));
  frame_->SetSize(400, 160);
  EXPECT_TRUE(PumpUntil(shown));
  // Folders another program makes above it push it down.
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(mkdir((root_ / ("f" + std::to_string(100 + i))).c_str(), 0755), 0);
  EXPECT_TRUE(PumpUntil([&] { return view_->FindLoadedItem(root_ / "f119").IsOk(); }, 5000));
  EXPECT_TRUE(PumpUntil(shown));
}

TEST_F(DriveTreeTest, RefreshLaterRebuildsOnceAndSelectsTheFirstFolderAsked) {
  view_->RefreshLater(root_ / "a/sub");
  view_->RefreshLater(root_ / "b");  // one refresh waits already
  EXPECT_FALSE(Item("a").IsOk());
  EXPECT_TRUE(PumpUntil([this] { return Services().shownDisk == root_ / "a/sub"; }));
  EXPECT_EQ(view_->GetSelection(), Item("a/sub"));
  Pump(700);
  EXPECT_EQ(Services().shownDisk, root_ / "a/sub");
}

TEST_F(DriveTreeTest, TheWindowShowsOurPicturesBesideTheNames) {
  view_->Expand(Volume());
  view_->Refresh();
  Pump(200);
  const wxSize size = view_->GetClientSize();
  const std::vector<uint8_t> shot = sheettest::Screenshot(view_, size.x, size.y);
  ASSERT_EQ(shot.size(), static_cast<size_t>(size.x * size.y * 3));
  const auto count = [&](uint8_t r, uint8_t g, uint8_t b) {
    int n = 0;
    for (size_t i = 0; i + 2 < shot.size(); i += 3)
      n += shot[i] == r && shot[i + 1] == g && shot[i + 2] == b;
    return n;
  };
  EXPECT_GE(count(230, 190, 80), 5 * 60);  // five folders' yellow
  EXPECT_GE(count(40, 90, 180), 50);       // the computer's screen
  EXPECT_GE(count(180, 180, 190), 40);     // the drive
}

TEST_F(DriveTreeTest, GoUpOpensTheFolderAbove) {
  view_->SelectFolder(root_ / "a/sub");
  ASSERT_TRUE(view_->CanGoUp());
  view_->GoUp();
  EXPECT_EQ(view_->GetSelection(), Item("a"));
  EXPECT_TRUE(PumpUntil([this] { return Services().shownDisk == root_ / "a"; }));
  view_->GoUp();
  EXPECT_EQ(view_->GetSelection(), Volume());
  EXPECT_FALSE(view_->CanGoUp());
}

TEST_F(DriveTreeTest, AVolumeThatIsNotThereAsksUntilRetryFindsItOrCancelGoesBack) {
  const std::string card = root_ / "card";
  ASSERT_EQ(mkdir(card.c_str(), 0755), 0);
  auto* view = new SDXDriveView(frame_, std::make_unique<SDXDiskTreeDoc>(),
                                browser::VolumeList::FromMountInfo(
                                    "40 1 8:1 / " + root_.Path() + " rw - ext4 /dev/sdz1 rw\n"
                                    "41 40 8:17 / " + card + " rw - vfat /dev/sdy1 rw\n"));
  view->SetSize(0, 0, 300, 400);
  const wxTreeItemId cardItem = view->FindLoadedItem(card);
  ASSERT_TRUE(cardItem.IsOk());
  view->SelectPath(root_ / "a", true);
  ASSERT_TRUE(PumpUntil([&] { return Services().shownDisk == root_ / "a"; }));
  ASSERT_EQ(rmdir(card.c_str()), 0);

  // Retry, Retry once the card is back.
  int asked = 0;
  platform::SetMessageBoxPresenter([&](const char*, const char*, unsigned, void*) {
    if (++asked == 2)
      mkdir(card.c_str(), 0755);
    return platform::kIdRetry;
  });
  view->SelectItem(cardItem);
  EXPECT_TRUE(PumpUntil([&] { return Services().shownDisk == card; }));
  EXPECT_EQ(asked, 2);
  const auto shown = platform::MessageBoxLog();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "The device " + card + "  is not ready.  Please insert disk into drive");
  EXPECT_EQ(shown[0].style, platform::kMbRetryCancel | platform::kMbIconError);

  // Cancel: back to the folder opened before.
  view->SelectPath(root_ / "a", true);
  ASSERT_TRUE(PumpUntil([&] { return Services().shownDisk == root_ / "a"; }));
  ASSERT_EQ(rmdir(card.c_str()), 0);
  platform::SetMessageBoxPresenter([](const char*, const char*, unsigned, void*) { return platform::kIdCancel; });
  Services().shownDisk.clear();
  view->SelectItem(cardItem);
  EXPECT_TRUE(PumpUntil([&] { return view->GetSelection() == view->FindLoadedItem(root_ / "a"); }));
  Pump(700);
  EXPECT_EQ(Services().shownDisk, root_ / "a");
  platform::SetMessageBoxPresenter(nullptr);
  view->Destroy();
}

TEST_F(DriveTreeTest, DeletingAFolderAsksFirstAndSelectsTheOneAbove) {
  view_->Expand(Volume());
  platform::QueueMessageBoxAnswer(platform::kIdNo);
  view_->DeleteFolder(root_ / "b");
  EXPECT_TRUE(platform::FileExists(root_ / "b"));
  EXPECT_TRUE(Item("b").IsOk());

  platform::QueueMessageBoxAnswer(platform::kIdYes);
  view_->DeleteFolder(root_ / "b");
  EXPECT_FALSE(platform::FileExists(root_ / "b"));
  EXPECT_EQ(Shown(), "a|New Folder|New Folder (1)|Zoo");
  EXPECT_EQ(view_->GetSelection(), Item("a"));
  EXPECT_FALSE(view_->CanDelete(Volume()));
  EXPECT_FALSE(view_->CanRename(Volume()));
}

}  // namespace

namespace {

std::string MountLine(int id, const std::string& mountPoint, const std::string& source) {
  return std::to_string(id) + " 1 8:" + std::to_string(id) + " / " + mountPoint + " rw - ext4 " + source + " rw\n";
}

TEST_F(DriveTreeTest, ADriveMountedOrTakenAwayComesAndGoesWithoutDisturbingTheOthers) {
  TempFolder card;
  ASSERT_EQ(mkdir((card / "DCIM").c_str(), 0755), 0);
  const std::string cardName = card.Path().substr(card.Path().rfind('/') + 1);
  const std::string rootName = root_.Path().substr(root_.Path().rfind('/') + 1);
  const ScopedEnv home("HOME", root_ / "b");
  view_->SelectFolder(root_ / "a/sub");
  ASSERT_EQ(view_->GetSelection(), Item("a/sub"));

  view_->UpdateVolumes(browser::VolumeList::FromMountInfo(MountLine(40, root_.Path(), "/dev/sdz1") +
                                                          MountLine(41, card.Path(), "/dev/sdy1")));
  std::vector<std::string> both = {rootName, cardName};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(Joined(view_->ChildNames(view_->GetRootItem())), Joined(both));
  EXPECT_EQ(view_->GetSelection(), Item("a/sub")) << "the other drive keeps its open branch and selection";
  view_->SelectFolder(card / "DCIM");
  ASSERT_TRUE(view_->FindLoadedItem(card / "DCIM").IsOk());

  // The card taken away while its folder is selected: home is selected.
  view_->UpdateVolumes(
      browser::VolumeList::FromMountInfo(MountLine(40, root_.Path(), "/dev/sdz1")));
  EXPECT_EQ(Joined(view_->ChildNames(view_->GetRootItem())), rootName);
  EXPECT_FALSE(view_->FindLoadedItem(card / "DCIM").IsOk());
  EXPECT_EQ(view_->GetSelection(), Item("b"));
  EXPECT_TRUE(PumpUntil([this] { return Services().shownDisk == root_ / "b"; }));

  // Another device mounted where the first was: its folders are read anew.
  view_->SelectFolder(root_ / "a/sub");
  ASSERT_EQ(mkdir((root_ / "c").c_str(), 0755), 0);  // before its watcher could tell
  view_->UpdateVolumes(
      browser::VolumeList::FromMountInfo(MountLine(42, root_.Path(), "/dev/sdx1")));
  EXPECT_TRUE(Item("c").IsOk());
  EXPECT_EQ(view_->GetSelection(), Item("a/sub")) << "selected again once read";
}

TEST(DriveTreeMounts, TheTreeLooksAtTheMountTableOnItsOwn) {
  TempFolder root, card;
  const std::string cardName = card.Path().substr(card.Path().rfind('/') + 1);
  WriteWholeFile(root / "mountinfo", MountLine(40, root.Path(), "/dev/sdz1"));
  const ScopedEnv standIn(browser::VolumeList::kMountInfoVariable, root / "mountinfo");
  auto* frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(300, 300));
  auto* view = new SDXDriveView(frame, std::make_unique<SDXDiskTreeDoc>(), browser::VolumeList::Current());
  frame->Show();
  const auto names = [&] { return Joined(view->ChildNames(view->GetRootItem())); };
  EXPECT_EQ(names().find(cardName), std::string::npos);
  WriteWholeFile(root / "mountinfo", MountLine(40, root.Path(), "/dev/sdz1") + MountLine(41, card.Path(), "/dev/sdy1"));
  EXPECT_TRUE(PumpUntil([&] { return names().find(cardName) != std::string::npos; }, 5000)) << names();
  frame->Destroy();
  Pump(20);
}

}  // namespace
