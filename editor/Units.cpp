// The units of the editor library, in their start-up order.
#include "editor/Highlighter.h"
#include "editor/HighlighterPas.h"
#include "editor/KeyCmds.h"
#include "editor/SrcEdit.h"
#include "editor/TextDrawer.h"
#include "platform/rtl/Startup.h"

void RegisterUnits_editor() {
  // The class list first: the Pascal highlighter enters itself in it.
  RegisterUnit("editor.Highlighter", &editor::InitializeHighlighterList, &editor::FinalizeHighlighterList);
  RegisterUnit("editor.HighlighterPas", &editor::RegisterPascalHighlighter, nullptr);
  RegisterUnit("editor.KeyCmds", &editor::RegisterKeyCmdsUnit, &editor::UnregisterKeyCmdsUnit);
  // Its end frees the shared fonts that no editor holds any more.
  RegisterUnit("editor.TextDrawer", nullptr, &editor::FinalizeTextDrawerUnit);
  // Its end frees the shared scroll hint.
  RegisterUnit("editor.SrcEdit", &editor::RegisterSrcEditUnit, &editor::FinalizeSrcEditUnit);
}
