// A control's action: the link that makes the control show its action's
// caption, enabled state, hint and visibility and run it when clicked.

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* value) {
  if (!value) {
    FActionLink.reset();
    FControlStyle.Exclude(csActionClient);
    return;
  }
  FControlStyle.Include(csActionClient);
  if (!FActionLink) FActionLink.reset(CreateActionLink());
  // Later changes reach the control property by property, through the
  // link's setters, so that a value of the control's own survives them.
  FActionLink->SetAction(value);
  // An action read from a form file meets a control that may have been
  // given values of its own: those stay.
  ActionChange(value, value->ComponentState().Contains(csLoading));
}

TControlActionLink* TControl::CreateActionLink() { return NewObject<TControlActionLink>(static_cast<TObject*>(this)); }

void TControl::ActionChange(TObject* sender, bool checkDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  if (!checkDefaults || Caption().empty() || Caption() == Name()) SetCaption(action->Caption());
  if (!checkDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!checkDefaults || Hint().empty()) SetHint(action->Hint());
  if (!checkDefaults || Visible()) SetVisible(action->Visible());
  if (!checkDefaults || HelpContext() == 0) SetHelpContext(action->HelpContext());
  if (!checkDefaults || HelpKeyword().empty()) SetHelpKeyword(action->HelpKeyword());
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// ---------------------------------------------------------------------------
// TControlActionLink

void TControlActionLink::AssignClient(TObject* client) { FClient = dynamic_cast<TControl*>(client); }

bool TControlActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient && FClient->Caption() == CustomAction()->Caption();
}
bool TControlActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient && FClient->Enabled() == CustomAction()->Enabled();
}
bool TControlActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient && FClient->Hint() == CustomAction()->Hint();
}
bool TControlActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient && FClient->Visible() == CustomAction()->Visible();
}
bool TControlActionLink::IsHelpLinked() {
  return TActionLink::IsHelpLinked() && FClient && FClient->HelpContext() == CustomAction()->HelpContext() &&
         FClient->HelpKeyword() == CustomAction()->HelpKeyword();
}

void TControlActionLink::SetCaption(const String& value) {
  if (IsCaptionLinked()) FClient->SetCaption(value);
}
void TControlActionLink::SetEnabled(bool value) {
  if (IsEnabledLinked()) FClient->SetEnabled(value);
}
void TControlActionLink::SetHint(const String& value) {
  if (IsHintLinked()) FClient->SetHint(value);
}
void TControlActionLink::SetVisible(bool value) {
  if (IsVisibleLinked()) FClient->SetVisible(value);
}
void TControlActionLink::SetHelpContext(Integer value) {
  if (IsHelpLinked()) FClient->SetHelpContext(value);
}
void TControlActionLink::SetHelpKeyword(const String& value) {
  if (IsHelpLinked()) FClient->SetHelpKeyword(value);
}
