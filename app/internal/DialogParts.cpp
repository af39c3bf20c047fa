/*
 * Creates the dialogs' controls at given pixel positions, with the form passed as owner and also
 * set as parent, which a control needs to be displayed.
 */
#include "app/internal/DialogParts.h"

namespace app_detail {

TLabel* AddLabel(TForm* Form, const String& Caption, Integer Left, Integer Top) {
  auto* label = NewObject<TLabel>(Form);
  label->SetParent(Form);
  label->SetLeft(Left);
  label->SetTop(Top);
  label->SetCaption(Caption);
  return label;
}

TEdit* AddEdit(TForm* Form, Integer Left, Integer Top, Integer Width) {
  auto* edit = NewObject<TEdit>(Form);
  edit->SetParent(Form);
  edit->SetBounds(Left, Top, Width, 22);
  return edit;
}

namespace {
TCheckBox* AddCheckBox(TForm* Form, const String& Caption, bool Checked, Integer Left, Integer Top) {
  auto* box = NewObject<TCheckBox>(Form);
  box->SetParent(Form);
  box->SetBounds(Left, Top, 300, 20);
  box->SetCaption(Caption);
  box->SetChecked(Checked);
  return box;
}
}  // namespace

// The boxes stand 24 apart: a Top of 156 puts them at 156, 180 and 204.
TRunOptionBoxes AddRunOptionBoxes(TForm* Form, Integer Left, Integer Top) {
  return {AddCheckBox(Form, u"Prompt before updating uses clauses", true, Left, Top),
          AddCheckBox(Form, u"Dummy Run - No files will be updated", false, Left, Top + 24),
          AddCheckBox(Form, u"Rename files in the \"__history\" folder", true, Left, Top + 48)};
}

void AddOkCancel(TForm* Form, Integer ClientHeight, TButton*& Ok, TButton*& Cancel) {
  // A height of 276 gives 242, so the 26 high buttons end 8 above the lower edge.
  const Integer top = ClientHeight - 34;
  Ok = NewObject<TButton>(Form);
  Ok->SetParent(Form);
  // Reads the form's current width, so the caller must set that first. At 360, OK spans 190 to 268
  // and Cancel 274 to 352.
  Ok->SetBounds(Form->ClientWidth() - 170, top, 78, 26);
  Ok->SetCaption(u"&OK");
  Ok->SetDefault(true);
  // A modal result closes a modally shown form without a click handler.
  Ok->SetModalResult(mrOk);
  Ok->SetEnabled(false);
  Cancel = NewObject<TButton>(Form);
  Cancel->SetParent(Form);
  Cancel->SetBounds(Form->ClientWidth() - 86, top, 78, 26);
  Cancel->SetCaption(u"&Cancel");
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);
}

}  // namespace app_detail
