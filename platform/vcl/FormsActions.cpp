// A form's part in actions: the idle-time update of its action lists and
// its controls' actions, the shortcuts of its action lists, and the search
// for a target that takes an action over (the focused control first); and
// the application's handlers that hear of every action's run and update.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// Every action list the component owns, and those of the components it
// owns in turn (a frame's), in ownership order; `visit` answers true to
// stop.
bool ForEachActionList(TComponent* owner, const std::function<bool(TCustomActionList*)>& visit) {
  for (Integer i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (auto* list = dynamic_cast<TCustomActionList*>(c)) {
      if (visit(list)) return true;
    } else if (ForEachActionList(c, visit)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool TApplication::ExecuteAction(TBasicAction* action) {
  bool handled = false;
  if (OnActionExecute) OnActionExecute(action, handled);
  return handled;
}

bool TApplication::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnActionUpdate) OnActionUpdate(action, handled);
  return handled;
}

void TCustomForm::UpdateActions() {
  if (ComponentState().Contains(csDesigning)) return;
  // The lists first; a control then updates only an action that no list
  // of the form has updated in this round.
  std::vector<TBasicAction*> done;
  ForEachActionList(this, [&](TCustomActionList* list) {
    for (Integer i = 0; i < list->ActionCount(); ++i) done.push_back(list->Actions(i));
    list->UpdateActions();
    return false;
  });
  std::vector<TControl*> stack{this};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    if (!c->Visible() && c != this) continue;
    if (TBasicAction* a = c->Action(); a && std::find(done.begin(), done.end(), a) == done.end()) {
      done.push_back(a);
      c->InitiateAction();
    }
    if (auto* w = dynamic_cast<TWinControl*>(c))
      for (Integer i = w->ControlCount() - 1; i >= 0; --i) stack.push_back(w->Controls(i));
  }
}

bool TCustomForm::IsShortCut(TMessage& message) {
  if (FMenu && FMenu->IsShortCut(message)) return true;
  return ForEachActionList(this, [&](TCustomActionList* list) { return list->IsShortCut(message); });
}

void TCustomForm::CMActionDispatch(TMessage& message) {
  auto* action = reinterpret_cast<TBasicAction*>(message.LParam);
  if (!action || ComponentState().Contains(csDesigning) || !Showing()) return;
  const bool execute = message.Msg == CM_ACTIONEXECUTE;
  auto offer = [&](TControl* c) { return c && (execute ? c->ExecuteAction(action) : c->UpdateAction(action)); };
  // The focused control, the form, then every visible control in the
  // order they stand in their parents.
  std::function<bool(TWinControl*)> traverse = [&](TWinControl* container) {
    if (!container->Showing()) return false;
    for (Integer i = 0; i < container->ControlCount(); ++i) {
      TControl* c = container->Controls(i);
      if (c->Visible() && offer(c)) return true;
      if (auto* w = dynamic_cast<TWinControl*>(c); w && traverse(w)) return true;
    }
    return false;
  };
  if (offer(ActiveControl()) || offer(this) || traverse(this)) message.Result = 1;
}
