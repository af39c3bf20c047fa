#pragma once
// What the control sources share among themselves and with the forms unit:
// the control that holds the mouse, the drag under way, and the hook the
// application sets to take exceptions raised inside a window procedure.

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forward.h"
#include "platform/vcl/internal/Graphics.h"

namespace vcl_detail {

TControl* CaptureControl();
// Captures the mouse for a control: its own window, or its parent's for a
// graphic control, whose mouse messages the parent then passes on.
void SetCaptureControl(TControl* control);
// Forgets a control that goes: capture, mouse-over and drag references.
void ControlGone(TControl* control);
bool DragControlIs(TControl* control);
// A control that goes stops being the target a drag is over.
void DragTargetGone(TControl* control);
// While a drag is under way, a mouse or Escape message to the capturing
// window steers it; true when it was taken.
bool DragMessage(HWND hwnd, TMessage& message);

// Set by the forms unit: what an exception leaving a window procedure goes
// to; without it the exception passes on to the window layer.
using TExceptionSink = void (*)(TObject* sender);
void SetExceptionSink(TExceptionSink sink);
TExceptionSink ExceptionSink();

// The parts of a hint "short|long": the pop-up shows the short one, the
// application's Hint (a status line) the long one; a hint without a "|"
// is both.
String ShortHint(const String& hint);
String LongHint(const String& hint);

// A hidden top-level window of a class of its own (registered on first
// use) that the library's own messages go to: the application's, the pop-up
// menus' owner.
HWND CreateUtilityWindow(const char16_t* className, WNDPROC proc, const String& title = String());

// Where controls and forms hand messages to their menus (the menus unit):
// a WM_CONTEXTMENU that opens the control's pop-up menu; a key that is the
// shortcut of an item of the control's (or a parent's) pop-up menu or of
// its form; a form's WM_COMMAND, WM_INITMENUPOPUP or WM_MENUSELECT for its
// main menu. Each answers whether it took the message.
bool ContextPopup(TControl* control, TMessage& message);
bool IsMenuKey(TWinControl* control, TMessage& message);
bool FormMenuMessage(TMainMenu* menu, TMessage& message);

}  // namespace vcl_detail
