#pragma once
// The editor's parameter dialogs by the ids the commands ask for them.

#include <cstdint>
#include <memory>

#include "editor/core/commands/ParameterDialog.h"

// Null for an id without a dialog here.
std::unique_ptr<ParameterDialog> MakeEditorDialog(int32_t dialogId);

// Makes the commands run these dialogs, the template dialog included.
void InstallEditorDialogs();
