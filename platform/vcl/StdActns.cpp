/*
 * Five actions that drive whichever edit window holds the keyboard focus, using window messages
 * rather than control methods. HandlesTarget first decides whether a target fits the focus,
 * UpdateTarget then sets the enabled state through the subclass's CanWork, and ExecuteTarget runs
 * its Work. Each step asks for the focus again, so no window handle is kept between calls. The
 * only lasting link is the optional Control.
 */
#include "platform/vcl/StdActns.h"

#include "platform/vcl/Controls.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WinEdit.h"

namespace {

// Selected characters: a selection from 3 to 8 gives 5, a bare caret 0. The positions come back
// through pointers because EM_GETSEL's return value holds just 16 bits for each.
DWORD SelectionLength(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return end > start ? end - start : 0;
}

bool ReadOnly(HWND edit) { return (GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY) != 0; }

}  // namespace

HWND TEditAction::FocusedEdit() {
  HWND focus = GetFocus();
  // An edit window says so by taking EM_SETSEL.
  if (!focus || (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) == 0) return nullptr;
  return focus;
}

// HandleAllocated is tested before Handle is used. Without Control, a focused window nested in the
// target also counts; with Control set, the focus must be on that control's own window.
bool TEditAction::HandlesTarget(TObject* target) {
  auto* control = dynamic_cast<TWinControl*>(target);
  if (!control || !control->HandleAllocated()) return false;
  if (FControl && control != FControl) return false;
  HWND edit = FocusedEdit();
  if (!edit) return false;
  HWND own = control->Handle();
  return edit == own || (!FControl && IsChild(own, edit));
}

void TEditAction::UpdateTarget(TObject*) {
  HWND edit = FocusedEdit();
  SetEnabled(edit && CanWork(edit));
}

void TEditAction::ExecuteTarget(TObject*) {
  if (HWND edit = FocusedEdit()) Work(edit);
}

// Leaves the old control's notification list before joining the new one's, so Notification can
// clear FControl when the control is destroyed.
void TEditAction::SetControl(TWinControl* value) {
  if (value == FControl) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = value;
  if (value) value->FreeNotification(this);
}

void TEditAction::Notification(TComponent* component, TOperation operation) {
  TAction::Notification(component, operation);
  if (operation == opRemove && component == FControl) FControl = nullptr;
}

bool TEditSelectAll::CanWork(HWND edit) { return GetWindowTextLength(edit) > 0; }
void TEditSelectAll::Work(HWND edit) { SendMessage(edit, EM_SETSEL, 0, -1); }

bool TEditCopy::CanWork(HWND edit) { return SelectionLength(edit) > 0; }
void TEditCopy::Work(HWND edit) { SendMessage(edit, WM_COPY, 0, 0); }

bool TEditCut::CanWork(HWND edit) { return SelectionLength(edit) > 0 && !ReadOnly(edit); }
void TEditCut::Work(HWND edit) { SendMessage(edit, WM_CUT, 0, 0); }

bool TEditPaste::CanWork(HWND edit) {
  return !ReadOnly(edit) && (IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT));
}
void TEditPaste::Work(HWND edit) { SendMessage(edit, WM_PASTE, 0, 0); }

bool TEditDelete::CanWork(HWND edit) { return SelectionLength(edit) > 0 && !ReadOnly(edit); }
void TEditDelete::Work(HWND edit) { SendMessage(edit, WM_CLEAR, 0, 0); }

void InitializeStdActnsUnit() {
  RegisterClasses({TEditSelectAll::StaticClass(), TEditCopy::StaticClass(), TEditCut::StaticClass(),
                   TEditPaste::StaticClass(), TEditDelete::StaticClass()});
}

void FinalizeStdActnsUnit() {
  UnRegisterClasses({TEditSelectAll::StaticClass(), TEditCopy::StaticClass(), TEditCut::StaticClass(),
                     TEditPaste::StaticClass(), TEditDelete::StaticClass()});
}

QM_CLASS_IMPL(TEditAction)
QM_CLASS_IMPL(TEditSelectAll)
QM_CLASS_IMPL(TEditCopy)
QM_CLASS_IMPL(TEditCut)
QM_CLASS_IMPL(TEditPaste)
QM_CLASS_IMPL(TEditDelete)
