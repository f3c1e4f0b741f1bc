#pragma once
// Shared helpers of the editor dialog tests: a picture model whose commands
// run the installed dialogs, and the OK button pressed as the user does.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/commands/ImageCommandRegistry.h"
#include "editor/core/commands/ParameterDialog.h"
#include "editor/core/commands/RegisterImageCommands.h"
#include "editor/core/commands/TemplateSuperimposeCommand.h"
#include "editor/core/document/ImageDocumentHost.h"
#include "editor/core/document/ImageDocumentModel.h"
#include "editor/dialogs/EditorDialogs.h"

namespace dialogtest {

// A document whose image commands run their dialogs.
class DocumentWithDialogs : public editortest::MaskTest {
 protected:
  void SetUp() override {
    MaskTest::SetUp();
    ASSERT_TRUE(RegisterImageCommands(registry_));
    services_.registry = &registry_;
    InstallEditorDialogs();
  }
  void TearDown() override {
    SetParameterDialogMaker(nullptr);
    TemplateSuperimposeCommand::SetDialog(nullptr);
    registry_.DeleteCommands();
    MaskTest::TearDown();
  }

  editortest::FakeEditorServices services_;
  ImageCommandRegistry registry_;
  ImageDocumentHost host_;
  ImageDocumentModel model_{host_};
};

// Presses the dialog's OK button, so OK's own check runs.
inline void PressOk(wxDialog& dialog) {
  wxWindow* ok = dialog.FindWindow(wxID_OK);
  ASSERT_NE(ok, nullptr);
  wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
  event.SetEventObject(ok);
  ok->GetEventHandler()->ProcessEvent(event);
}

// Runs `drive` on the dialog of type T once its modal loop runs.
template <typename T, typename Drive>
void WhenShown(Drive drive) {
  wxTheApp->CallAfter([drive] {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) {
        drive(*dialog);
        return;
      }
  });
}

}  // namespace dialogtest
