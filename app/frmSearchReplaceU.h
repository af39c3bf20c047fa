#pragma once
// The dialog that asks for a pattern and its replacement, with a test field
// that shows what the replacement makes of a name, and the options of a
// run. It validates only: the caller fills it, shows it and reads it back.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace app {

class TfrmSearchAndReplace : public TForm {
  QM_CLASS(TfrmSearchAndReplace, TForm)
 public:
  explicit TfrmSearchAndReplace(TComponent* owner);

  // All owned by the form. edtResult's tag is 1 while the pattern is
  // invalid.
  TEdit* edtSearch = nullptr;
  TEdit* edtReplace = nullptr;
  TEdit* edtTest = nullptr;
  TEdit* edtResult = nullptr;
  TCheckBox* chkPromptBeforeUpdate = nullptr;
  TCheckBox* chkDummyRun = nullptr;
  TCheckBox* chkRenameHistoryFiles = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;

  // Shows what the replacement makes of the test text, or that the
  // pattern is invalid; then enables OK when the run could go.
  void UpdateTestResult();
  void EditChange(TObject* Sender);
  void EditKeyPress(TObject* Sender, Char& Key);

 protected:
  void DoShow() override;
};

}  // namespace app
