#pragma once
// The standard edit actions: select all, copy, cut, paste and delete on the
// edit window that has the keyboard focus. They speak to it through the
// edit control's messages (EM_SETSEL, WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR),
// so they serve the window layer's EDIT windows and every control built on
// them alike, and each enables itself by what the edit window can do now.

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forward.h"

// An action on the focused edit window. A target takes it when the focus
// is in an edit window that is the target's own window or lies inside it;
// with Control set, only that control's window counts.
class TEditAction : public TAction {
  QM_CLASS(TEditAction, TAction)
 public:
  explicit TEditAction(TComponent* owner) : TAction(owner) {}
  bool HandlesTarget(TObject* target) override;
  void UpdateTarget(TObject* target) override;
  void ExecuteTarget(TObject* target) override;
  TWinControl* Control() const { return FControl; }
  void SetControl(TWinControl* value);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  // The focused edit window the action works on (checked by HandlesTarget).
  static HWND FocusedEdit();
  // Whether the action can work on the edit window now.
  virtual bool CanWork(HWND edit) = 0;
  virtual void Work(HWND edit) = 0;

 private:
  TWinControl* FControl = nullptr;  // borrowed: cleared when it goes, through FreeNotification
};

class TEditSelectAll : public TEditAction {
  QM_CLASS(TEditSelectAll, TEditAction)
 public:
  explicit TEditSelectAll(TComponent* owner) : TEditAction(owner) {}

 protected:
  bool CanWork(HWND edit) override;
  void Work(HWND edit) override;
};

class TEditCopy : public TEditAction {
  QM_CLASS(TEditCopy, TEditAction)
 public:
  explicit TEditCopy(TComponent* owner) : TEditAction(owner) {}

 protected:
  bool CanWork(HWND edit) override;
  void Work(HWND edit) override;
};

class TEditCut : public TEditAction {
  QM_CLASS(TEditCut, TEditAction)
 public:
  explicit TEditCut(TComponent* owner) : TEditAction(owner) {}

 protected:
  bool CanWork(HWND edit) override;
  void Work(HWND edit) override;
};

class TEditPaste : public TEditAction {
  QM_CLASS(TEditPaste, TEditAction)
 public:
  explicit TEditPaste(TComponent* owner) : TEditAction(owner) {}

 protected:
  bool CanWork(HWND edit) override;
  void Work(HWND edit) override;
};

class TEditDelete : public TEditAction {
  QM_CLASS(TEditDelete, TEditAction)
 public:
  explicit TEditDelete(TComponent* owner) : TEditAction(owner) {}

 protected:
  bool CanWork(HWND edit) override;
  void Work(HWND edit) override;
};

void InitializeStdActnsUnit();
void FinalizeStdActnsUnit();
