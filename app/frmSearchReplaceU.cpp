/*
 * Builds the dialog in code and previews the replacement on a test text while the user types. A
 * change in a field runs EditChange, which recomputes the result and then decides whether OK is
 * available. The result field's tag carries the outcome between the two steps.
 */
#include "app/frmSearchReplaceU.h"

#include "app/internal/DialogParts.h"
#include "platform/rtl/RegularExpressions.h"

namespace app {

QM_CLASS_INFO(TfrmSearchAndReplace, "frmSearchReplaceU") {}

TfrmSearchAndReplace::TfrmSearchAndReplace(TComponent* owner) : TForm(owner) {
  using namespace app_detail;
  SetCaption(u"Search and Replace Unit Names");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(276);

  AddLabel(this, u"Search for (supports regular expressions):", 8, 10);
  edtSearch = AddEdit(this, 8, 28, 344);
  AddLabel(this, u"Replace with:", 8, 58);
  edtReplace = AddEdit(this, 8, 76, 344);
  AddLabel(this, u"Test:", 8, 106);
  edtTest = AddEdit(this, 8, 124, 168);
  AddLabel(this, u"Result:", 184, 106);
  edtResult = AddEdit(this, 184, 124, 168);
  edtResult->SetReadOnly(true);
  // The result field shares these handlers, so writing its text in code reaches EditChange as
  // well.
  for (TEdit* edit : {edtSearch, edtReplace, edtTest, edtResult}) {
    edit->OnChange = [this](TObject* Sender) { EditChange(Sender); };
    edit->OnKeyPress = [this](TObject* Sender, Char& Key) { EditKeyPress(Sender, Key); };
  }
  TRunOptionBoxes boxes = AddRunOptionBoxes(this, 8, 156);
  chkPromptBeforeUpdate = boxes.Prompt;
  chkDummyRun = boxes.Dummy;
  chkRenameHistoryFiles = boxes.History;
  AddOkCancel(this, 276, btnOK, btnCancel);
  SetActiveControl(edtSearch);
}

// Computes the result before the form appears, since the fields may have been filled before it is
// shown.
void TfrmSearchAndReplace::DoShow() {
  UpdateTestResult();
  TForm::DoShow();
}

// With search ^Old, replacement New and test text OldUtils, the result reads NewUtils.
void TfrmSearchAndReplace::UpdateTestResult() {
  try {
    // Computed into a local first: a pattern that raises goes to the handler before the result
    // field is touched.
    const String result = TRegEx::Replace(edtTest->Text(), edtSearch->Text(), edtReplace->Text());
    edtResult->Font()->SetColor(clWindowText);
    edtResult->SetText(result);
    edtResult->SetTag(0);
  } catch (const std::exception&) {
    edtResult->Font()->SetColor(clRed);
    // A blank search that raises shows nothing instead of an error, as nothing has been entered
    // yet.
    edtResult->SetText(edtSearch->Text().empty() ? String() : String(u"Invalid Regular Expression"));
    edtResult->SetTag(1);
  }
}

// Setting the result fires its change event too; the guard keeps that from
// computing the result again from inside its own update.
void TfrmSearchAndReplace::EditChange(TObject* Sender) {
  if (Sender != edtResult) UpdateTestResult();
  // An empty replacement would delete every matching name.
  btnOK->SetEnabled(!edtSearch->Text().empty() && !edtReplace->Text().empty() && edtResult->Tag() == 0);
}

// Zeroing the key drops a typed space before it enters the field.
void TfrmSearchAndReplace::EditKeyPress(TObject* /*Sender*/, Char& Key) {
  if (Key == u' ') Key = 0;
}

}  // namespace app
