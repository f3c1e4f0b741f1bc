#include "framework/hooks/AppHooks.h"
#include "framework/hooks/EditorServices.h"

namespace {
UndoTrimHandler g_handler = nullptr;  // interface thread only
EditorServices* g_services = nullptr;  // interface thread only
}  // namespace

int32_t UndoTrimCallback(int32_t reason) { return g_handler ? g_handler(reason) : 0; }

void SetUndoTrimHandler(UndoTrimHandler handler) { g_handler = handler; }

EditorServices* GetEditorServices() { return g_services; }

void SetEditorServices(EditorServices* services) { g_services = services; }
