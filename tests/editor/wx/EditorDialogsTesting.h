#pragma once
// Shared helper of the editor dialog tests: a picture model whose commands
// run the installed dialogs.

#include <gtest/gtest.h>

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

}  // namespace dialogtest
