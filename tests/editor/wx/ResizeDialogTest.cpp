#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "ScreenTesting.h"
#include "editor/core/commands/geometry/ResizeCommand.h"
#include "editor/dialogs/ResizeDialog.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "platform/MessageBox.h"

namespace {

// Typing: the text changes and the spin tells of it.
void Type(wxSpinCtrl* spin, const char* text) {
  spin->SetValue(text);
  wxCommandEvent event(wxEVT_TEXT, spin->GetId());
  event.SetString(text);
  event.SetEventObject(spin);
  spin->GetEventHandler()->ProcessEvent(event);
  screentest::Pump(20);
}

void Click(wxCheckBox* box) {
  box->SetValue(!box->GetValue());
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetInt(box->GetValue());
  event.SetEventObject(box);
  box->GetEventHandler()->ProcessEvent(event);
}

TEST(ResizeDialogTest, KeepsTheRatioFromTheSideEditedLastAndGivesTheBlock) {
  GlobalMemoryImage picture;
  ASSERT_EQ(picture.Create(kImageRgb, 640, 480, nullptr), kStatusOk);
  ResizeCommand command;
  ResizeDialog dialog(nullptr);
  dialog.SetCommand(command, &picture);
  const ResizeParams opened{.width = 640, .height = 480, .keepAspect = 1};
  dialog.SetParams(&opened);
  EXPECT_EQ(dialog.CurrentWidth()->GetLabel(), "640");
  EXPECT_TRUE(dialog.KeepAspect()->GetValue());

  Type(dialog.WidthEdit(), "320");
  EXPECT_EQ(dialog.HeightEdit()->GetTextValue(), "240");

  Click(dialog.KeepAspect());
  Type(dialog.HeightEdit(), "300");
  EXPECT_EQ(dialog.WidthEdit()->GetTextValue(), "320") << "unlocked: the width stays";
  Click(dialog.KeepAspect());
  EXPECT_EQ(dialog.WidthEdit()->GetTextValue(), "400") << "locked again: from the height typed last";

  ASSERT_TRUE(dialog.AcceptValues());
  ResizeParams block{};
  dialog.GetParams(&block);
  EXPECT_EQ(block.width, 400);
  EXPECT_EQ(block.height, 300);
  EXPECT_EQ(block.keepAspect, 1);

  platform::ClearMessageBoxScript();
  Type(dialog.HeightEdit(), "7");
  EXPECT_FALSE(dialog.AcceptValues()) << "below the spins' range";
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, "Please enter an integer between 8 and 8192.");
  platform::ClearMessageBoxScript();
}

}  // namespace
