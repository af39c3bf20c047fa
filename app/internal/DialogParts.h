#pragma once
// The controls the rename and search-and-replace dialogs share, placed in
// code: the three run options and the OK and Cancel pair.

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace app_detail {

TLabel* AddLabel(TForm* Form, const String& Caption, Integer Left, Integer Top);
TEdit* AddEdit(TForm* Form, Integer Left, Integer Top, Integer Width);

struct TRunOptionBoxes {
  TCheckBox* Prompt;   // "Prompt before updating uses clauses", checked
  TCheckBox* Dummy;    // "Dummy Run - No files will be updated", unchecked
  TCheckBox* History;  // "Rename files in the "__history" folder", checked
};
TRunOptionBoxes AddRunOptionBoxes(TForm* Form, Integer Left, Integer Top);
// OK (default, disabled until the input is valid) and Cancel at the lower
// right of a client area `ClientHeight` high.
void AddOkCancel(TForm* Form, Integer ClientHeight, TButton*& Ok, TButton*& Cancel);

}  // namespace app_detail
