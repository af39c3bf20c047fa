#pragma once
// The dialog that asks for a unit's new name, with the options of a rename
// run. It validates only: the caller fills it, shows it and reads it back.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace app {

class TfrmRenameUnit : public TForm {
  QM_CLASS(TfrmRenameUnit, TForm)
 public:
  explicit TfrmRenameUnit(TComponent* owner);

  // All owned by the form.
  TLabel* lblNewName = nullptr;
  TEdit* edtNewName = nullptr;
  TCheckBox* chkPromptBeforeUpdate = nullptr;
  TCheckBox* chkDummyRun = nullptr;
  TCheckBox* chkRenameHistoryFiles = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;

  void edtNewNameChange(TObject* Sender);
  void edtNewNameKeyPress(TObject* Sender, Char& Key);
};

}  // namespace app
