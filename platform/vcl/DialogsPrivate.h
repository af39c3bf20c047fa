#pragma once
// What the dialogs' sources share: the gap between their controls and the
// painted list their forms show entries in.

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

// A plain painted list for the dialogs: one line per entry, a selection of
// one or (multi-select) several entries, Enter and a double click for the
// caller.
class TDialogList : public TCustomControl {
  QM_CLASS(TDialogList, TCustomControl)
 public:
  explicit TDialogList(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetColor(clWindow);
  }
  std::vector<String> Items;
  std::vector<bool> Selected;
  Integer ItemIndex = -1;
  bool MultiSelect = false;
  std::function<void()> OnChoose;  // Enter or a double click on an entry
  std::function<void()> OnSelect;  // the selection changed

  void SetItems(std::vector<String> items) {
    Items = std::move(items);
    Selected.assign(Items.size(), false);
    ItemIndex = -1;
    FTop = 0;
    Invalidate();
  }

 protected:
  Integer LineHeight() {
    Canvas()->Font()->Assign(Font());
    return Canvas()->TextHeight(u"Wg") + 2;
  }
  void Paint() override {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetColor(clWindow);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
    const Integer h = LineHeight();
    for (size_t i = static_cast<size_t>(FTop); i < Items.size(); ++i) {
      const Integer y = (static_cast<Integer>(i) - FTop) * h;
      if (y > ClientHeight()) break;
      const TRect r = Rect(0, y, ClientWidth(), y + h);
      const bool sel = Selected[i];
      c->Brush()->SetColor(sel ? clHighlight : clWindow);
      c->FillRect(r);
      c->Font()->SetColor(sel ? clHighlightText : clWindowText);
      c->Brush()->SetStyle(bsClear);
      c->TextOut(4, y + 1, Items[i]);
      c->Brush()->SetStyle(bsSolid);
    }
  }
  void Choose(Integer index, TShiftState shift) {
    if (index < 0 || index >= static_cast<Integer>(Items.size())) return;
    if (!(MultiSelect && shift.Contains(ssCtrl))) Selected.assign(Items.size(), false);
    Selected[static_cast<size_t>(index)] = !(MultiSelect && shift.Contains(ssCtrl)) || !Selected[static_cast<size_t>(index)];
    ItemIndex = index;
    const Integer visible = std::max<Integer>(1, ClientHeight() / LineHeight());
    if (ItemIndex < FTop) FTop = ItemIndex;
    if (ItemIndex >= FTop + visible) FTop = ItemIndex - visible + 1;
    Invalidate();
    if (OnSelect) OnSelect();
  }
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override {
    TCustomControl::MouseDown(button, shift, x, y);
    if (CanFocus()) SetFocus();
    if (button != mbLeft) return;
    Choose(FTop + y / LineHeight(), shift);
    if (shift.Contains(ssDouble) && OnChoose) OnChoose();
  }
  void KeyDown(Word& key, TShiftState shift) override {
    TCustomControl::KeyDown(key, shift);
    const Integer n = static_cast<Integer>(Items.size());
    if (key == VK_DOWN && ItemIndex + 1 < n) {
      Choose(ItemIndex + 1, {});
      key = 0;
    } else if (key == VK_UP && ItemIndex > 0) {
      Choose(ItemIndex - 1, {});
      key = 0;
    } else if (key == VK_RETURN && ItemIndex >= 0 && OnChoose) {
      key = 0;
      OnChoose();
    }
  }
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_GETDLGCODE) {
      message.Result = DLGC_WANTARROWS;
      return;
    }
    TCustomControl::WndProc(message);
  }

 private:
  Integer FTop = 0;
};

}  // namespace dialogs_detail
