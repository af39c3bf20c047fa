#include "app/frmRenameUnitU.h"

#include "app/UsesRewrite.h"
#include "app/internal/DialogParts.h"

namespace app {

QM_CLASS_INFO(TfrmRenameUnit, "frmRenameUnitU") {}

TfrmRenameUnit::TfrmRenameUnit(TComponent* owner) : TForm(owner) {
  using namespace app_detail;
  SetCaption(u"Rename Unit");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(320);
  SetClientHeight(172);

  lblNewName = AddLabel(this, u"New Unit Name:", 8, 10);
  edtNewName = AddEdit(this, 8, 28, 304);
  edtNewName->OnChange = [this](TObject* Sender) { edtNewNameChange(Sender); };
  edtNewName->OnKeyPress = [this](TObject* Sender, Char& Key) { edtNewNameKeyPress(Sender, Key); };
  TRunOptionBoxes boxes = AddRunOptionBoxes(this, 8, 60);
  chkPromptBeforeUpdate = boxes.Prompt;
  chkDummyRun = boxes.Dummy;
  chkRenameHistoryFiles = boxes.History;
  AddOkCancel(this, 172, btnOK, btnCancel);
  SetActiveControl(edtNewName);
}

// A name that is no unit name could never be written into a uses clause,
// so OK waits for a valid one rather than only for some text.
void TfrmRenameUnit::edtNewNameChange(TObject* /*Sender*/) {
  btnOK->SetEnabled(IsValidUnitName(edtNewName->Text()));
}

void TfrmRenameUnit::edtNewNameKeyPress(TObject* /*Sender*/, Char& Key) {
  if (Key == u' ') Key = 0;
}

}  // namespace app
