#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "editor/dialogs/AddTextDialog.h"

namespace {

TEST(AddTextDialogTest, StartsFromTheStyleAndGivesTheChosenFontTextAndSize) {
  AddTextDialog dialog(nullptr);
  EXPECT_NE(dialog.Faces()->FindString("DejaVu Sans"), wxNOT_FOUND) << "faces from the font enumerator";
  EXPECT_EQ(dialog.GetFaceName(), "Liberation Serif") << "Times New Roman resolves to its metric twin";

  dialog.SetText("first\r\n\r\nthird");
  EXPECT_EQ(dialog.TextBox()->GetNumberOfLines(), 3);
  dialog.SetInitialFont(TextStyle{.face = "DejaVu Sans", .bold = true}, 240);
  EXPECT_EQ(dialog.GetFaceName(), "DejaVu Sans");
  EXPECT_EQ(dialog.Size()->GetValue(), "24");
  EXPECT_TRUE(dialog.Bold()->GetValue());

  dialog.Size()->SetValue("10.5");
  dialog.TextBox()->SetValue("one\ntwo");
  EXPECT_EQ(dialog.PointTenths(), 105);
  EXPECT_EQ(dialog.GetText(), "one\r\ntwo");
  TextStyle chosen;
  dialog.GetCurrentFont(chosen);
  EXPECT_EQ(chosen.face, "DejaVu Sans");
  EXPECT_EQ(chosen.height, 14) << "10.5 points at 96 dots per inch";
  EXPECT_TRUE(chosen.bold);
  EXPECT_FALSE(chosen.italic);

  dialog.Size()->SetValue("big");
  EXPECT_EQ(dialog.PointTenths(), 0);
}

}  // namespace
