#include <gtest/gtest.h>

#include "AppTesting.h"

using namespace apptest;

namespace {

wxMenuBar* MenusTitled(const char* title) {
  auto* menus = new wxMenuBar;
  menus->Append(new wxMenu, title);
  return menus;
}

bool Shows(const char* title) {
  wxMenuBar* menus = App().MainFrame()->GetMenuBar();
  return menus && menus->FindMenu(title) != wxNOT_FOUND;
}

TEST(KindMenus, ThePagesKindsMenusWhileItIsSelectedTheFramesOwnOtherwise) {
  SDXAppFrameWindow* frame = App().MainFrame();
  frame->SetKindMenus(0, [] { return MenusTitled("Main"); });
  EXPECT_TRUE(Shows("Main"));
  frame->SetKindMenus(kImageDocumentKind, [] { return MenusTitled("Picture"); });

  wxDocument* doc = App().NewDocument(kImageDocumentKind);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(PumpUntil([] { return Shows("Picture"); }));
  EXPECT_FALSE(Shows("Main"));
  EXPECT_EQ(frame->ShownMenuKind(), kImageDocumentKind);

  ASSERT_TRUE(static_cast<SDXDocFrameWindow*>(ViewOf(doc)->GetFrame())->ClosePage());
  EXPECT_TRUE(PumpUntil([] { return Shows("Main"); }));
  EXPECT_FALSE(Shows("Picture"));
  EXPECT_EQ(frame->ShownMenuKind(), 0u);
}

}  // namespace
