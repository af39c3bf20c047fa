#pragma once
// What the dialogs' sources share: the gap between their controls and how
// a dialog runs, with a responder or as a form.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/vcl/Dialogs.h"

namespace dialogs_detail {

constexpr Integer kGap = 8;

// How every dialog with a responder behind it runs: OnShow; then, with a
// responder, its answers until `accept` takes one (true) or a Cancel comes,
// a refused answer keeping the dialog open for the next; without one, the
// form `makeForm` builds, shown modally; OnClose. `accept` throws for an
// answer of the wrong sort.
template <class MakeForm>
bool RunDialog(TCommonDialog* dialog, const String& what, const std::function<bool(const TDialogAnswer&)>& accept,
               MakeForm makeForm) {
  if (dialog->OnShow) dialog->OnShow(dialog);
  bool accepted = false;
  if (TDialogResponder* r = TDialogResponder::Current()) {
    for (;;) {
      TDialogAnswer a = r->Take(what);
      if (a.Kind == TDialogAnswer::Cancel) break;
      if (accept(a)) {
        accepted = true;
        break;
      }
    }
  } else {
    auto form = makeForm();
    accepted = form->ShowModal() == mrOk;
  }
  if (dialog->OnClose) dialog->OnClose(dialog);
  return accepted;
}

}  // namespace dialogs_detail
