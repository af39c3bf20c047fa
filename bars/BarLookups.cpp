// The small lookups of the bar unit that walk between windows, forms,
// controls and bar managers, and the text and value helpers the bars share.
#include <algorithm>

#include "bars/Bar.h"
#include "containers/Container.h"
#include "kit/controls/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Processes.h"

namespace bars {

namespace {

// GetParent answers the owner of a popup or owned window as well as the parent of a child. Walks
// that test this style therefore stop at the top-level window instead of passing on to its owner.
bool IsChildWindow(HWND AWnd) { return (static_cast<DWORD>(GetWindowLong(AWnd, GWL_STYLE)) & WS_CHILD) != 0; }

// The control itself when it is windowed, else its parent; nil when neither.
TWinControl* WindowedControlOf(TControl* AControl) {
  if (!AControl) return nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) return w;
  return AControl->Parent();
}

// The window of a windowed control, made when that is allowed: a control
// without a parent can only have a window of its own when it is a form.
HWND WindowOf(TWinControl* AControl) {
  if (!AControl) return nullptr;
  // Handle() makes a missing window, so an existing one is taken first and the form rule matters
  // only for a window still to be made.
  if (AControl->HandleAllocated()) return AControl->Handle();
  if (!AControl->Parent() && !dynamic_cast<TCustomForm*>(AControl)) return nullptr;
  return AControl->Handle();
}

// The component itself when it is windowed, else the first windowed owner.
TWinControl* WindowedOwnerOf(TComponent* AComponent) {
  for (TComponent* c = AComponent; c; c = c->Owner())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Object links

TObject* ObjectOfObjectLink(kit::TwkObjectLink* ALink) { return ALink ? ALink->Ref : nullptr; }

// The caller's variable is cleared before the link is removed, so whatever runs during the removal
// already finds nil there. A nil link is left alone, which makes a second call harmless.
void FreeAndNilObjectLink(kit::TwkObjectLink*& ALink) {
  kit::TwkObjectLink* link = ALink;
  ALink = nullptr;
  if (link) kit::wkRemoveObjectLink(link);
}

// ---------------------------------------------------------------------------
// Windows and forms

TWinControl* FindVCLParentOfChildWindow(HWND AWnd) {
  // The search starts at AWnd itself. The control lookup comes before the style test so that a
  // top-level form still counts as a result; only the step beyond it, to its owner, is refused.
  for (HWND h = AWnd; h; h = GetParent(h)) {
    if (TWinControl* c = FindControl(h)) return c;
    if (!IsChildWindow(h)) break;
  }
  return nullptr;
}

// Without the child style test the climb also crosses from an owned popup to its owner, so a
// window with no control of its own can resolve to a control behind that owner.
TWinControl* FindVCLControlOfWindow(HWND AWnd) {
  for (HWND h = AWnd; h; h = GetParent(h))
    if (TWinControl* c = FindControl(h)) return c;
  return nullptr;
}

bool IsWindowOrParentFocused(HWND AWnd) {
  const HWND focus = GetFocus();
  if (!focus) return false;
  for (HWND h = AWnd; h; h = GetParent(h))
    if (h == focus) return true;
  return false;
}

// Starts one step up, so a window is not its own parent; owners count as parents here too.
bool IsWindowParentOf(HWND AWnd, HWND AParent) {
  if (!AWnd || !AParent) return false;
  for (HWND h = GetParent(AWnd); h; h = GetParent(h))
    if (h == AParent) return true;
  return false;
}

bool IsWindowOfOtherProcess(HWND AWnd) {
  if (!AWnd) return true;
  // Stays 0 when the handle is no longer valid, and as no running program has that id, a dead
  // window counts as foreign, like a null one.
  DWORD process = 0;
  GetWindowThreadProcessId(AWnd, &process);
  return process != GetCurrentProcessId();
}

void ActivateTopLevelWindowOf(HWND AWnd) {
  if (HWND top = containers::FindNonChildAncestorWindow(AWnd)) SetActiveWindow(top);
}

TCustomForm* GetActiveFormOrMDIChild() {
  const HWND active = GetActiveWindow();
  if (!active || !kit::wkIsWindowReallyEnabled(active)) return nullptr;
  auto* form = dynamic_cast<TCustomForm*>(FindControl(active));
  // An MDI child is a child window and so is never the active window itself; the frame is, and has
  // to be asked for its child.
  if (form && form->FormStyle() == fsMDIForm && form->ActiveMDIChild()) return form->ActiveMDIChild();
  return form;
}

TCustomForm* FindFormAboveControl(TControl* AControl, TqmBarFormKind AFormKind) {
  HWND h = WindowOf(WindowedControlOf(AControl));
  TCustomForm* result = nullptr;
  while (h) {
    // Each form met replaces the one before. For a control on form A embedded in top-level form B,
    // Nearest stops at A, while the outermost search goes on and ends with B. The form is recorded
    // before the style test, or B would be missed.
    if (auto* form = dynamic_cast<TCustomForm*>(FindControl(h))) result = form;
    if (!IsChildWindow(h)) break;
    if (result && (AFormKind == TqmBarFormKind::Nearest ||
                   (AFormKind == TqmBarFormKind::MDIChildOrOutermost && result->FormStyle() == fsMDIChild)))
      break;
    h = GetParent(h);
  }
  return result;
}

TCustomForm* GetComponentNearestForm(TComponent* AComponent) {
  return FindFormAboveControl(WindowedOwnerOf(AComponent), TqmBarFormKind::Nearest);
}

TCustomForm* GetBarManagerOwnerForm(TqmBarManager* AManager, TqmBarFormKind AFormKind) {
  return AManager ? FindFormAboveControl(AManager->Owner(), AFormKind) : nullptr;
}

void CancelActiveFormMode() {
  auto* form = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()));
  if (form && form->HandleAllocated()) SendMessage(form->Handle(), WM_CANCELMODE, 0, 0);
}

// TranslateMessage posts the character before the key down is dispatched, so a key that has
// already been handled would otherwise still arrive as typed text.
void KillPendingCharMessages(HWND AWnd) {
  if (kit::TqmMessagesController* messages = kit::qmGlobalMessagesController())
    messages->KillMessages(AWnd, WM_CHAR, WM_CHAR);
}

bool IsLoadingAsAncestor(TComponent* AComponent) {
  if (!AComponent) return false;
  // All three together hold only in the gap where an inherited component has had its properties
  // read but its loading has not ended.
  const TComponentState state = AComponent->ComponentState();
  return state.Contains(csLoading) && state.Contains(csAncestor) && !state.Contains(csReading);
}

// ---------------------------------------------------------------------------
// Bar managers

TqmBarManager* ResolveBarManager(TObject* AObject) {
  if (!AObject) return nullptr;
  if (auto* manager = dynamic_cast<TqmBarManager*>(AObject)) return manager;
  // An object that is no manager is taken as a possible owner: the first listed manager it owns is
  // the answer. The qualified Owner() compares the plain component owner, not the manager's own
  // windowed version.
  if (TqmBarManagerList* list = BarManagerList())
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetBarManager(i)->TComponent::Owner() == AObject) return list->GetBarManager(i);
  return nullptr;
}

TqmBarManager* FindBarManagerForComponent(TComponent* AComponent) {
  TWinControl* control = WindowedOwnerOf(AComponent);
  if (!control || !control->HandleAllocated()) return nullptr;
  if (TqmBarManager* manager = ResolveBarManager(control)) return manager;
  HWND h = control->Handle();
  // Climbs control by control, skipping windows that have no VCL control, and ends once a
  // top-level window has been tried. No window is made on the way: a component whose control has
  // no handle gets nil.
  while (IsChildWindow(h)) {
    TWinControl* parent = FindVCLParentOfChildWindow(GetParent(h));
    if (!parent) break;
    if (TqmBarManager* manager = ResolveBarManager(parent)) return manager;
    h = parent->Handle();
  }
  return nullptr;
}

TqmBarManager* BarManagerOfWindow(HWND AWnd) { return AWnd ? ResolveBarManager(FindControl(AWnd)) : nullptr; }

bool IsWindowAboveBarManager(TqmBarManager* AManager, HWND AWnd) {
  if (!AManager || !AWnd || !AManager->Owner() || !AManager->Owner()->HandleAllocated()) return false;
  for (HWND h = AManager->Owner()->Handle(); h; h = GetParent(h)) {
    if (h == AWnd) return true;
    if (!IsChildWindow(h)) break;
  }
  return false;
}

bool IsControlInsideControl(TControl* AParent, TControl* AControl) {
  if (!AParent || !AControl) return false;
  auto* parent = dynamic_cast<TWinControl*>(AParent);
  auto* control = dynamic_cast<TWinControl*>(AControl);
  // With both windows present Windows decides, which also covers nesting that the Parent chain
  // does not show. Graphic controls and controls without a window yet fall back to that chain.
  // Either way a control is inside itself.
  if (parent && control && parent->HandleAllocated() && control->HandleAllocated())
    return parent->Handle() == control->Handle() || IsChild(parent->Handle(), control->Handle());
  for (TControl* c = AControl; c; c = c->Parent())
    if (c == AParent) return true;
  return false;
}

bool IsControlInsideManagerOwner(TqmBarManager* AManager, TControl* AControl) {
  return AManager && IsControlInsideControl(AManager->Owner(), AControl);
}

bool IsWindowInsideControl(TControl* AControl, HWND AWnd) {
  if (!AControl || !AWnd) return false;
  auto* control = dynamic_cast<TWinControl*>(AControl);
  // Comparing windows directly also covers those without a VCL control; the lookup below needs a
  // control at or above AWnd.
  if (control && control->HandleAllocated()) return kit::wkIsSameOrChildWindow(control->Handle(), AWnd);
  return IsControlInsideControl(AControl, FindVCLControlOfWindow(AWnd));
}

// ---------------------------------------------------------------------------
// Text and values

int GetAccelCharPos(String& AText, bool AModify) {
  int result = 0;
  // 1-based as the position it answers; the last character is never a mark.
  for (int i = 1; i < static_cast<int>(AText.size()); ++i) {
    if (AText[static_cast<size_t>(i - 1)] != u'&') continue;
    // Either way place i then holds the character after the mark: "&File" gives 2 unmodified, or 1
    // with the text cut to "File". A doubled mark is a literal one and sets no result, so "A&&B"
    // gives 0, and becomes "A&B" when modified. With several marks the last one wins.
    if (AModify)
      AText.erase(static_cast<size_t>(i - 1), 1);
    else
      ++i;
    if (AText[static_cast<size_t>(i - 1)] != u'&') result = i;
  }
  return result;
}

String StripBarAccelChars(const String& AText) { return kit::wkStripAccelChars(AText); }

String ShortCutToHintSuffix(TShortCut AShortCut) {
  // Ctrl+S gives " (Ctrl+S)", ready to append to a hint; a shortcut without text adds nothing, not
  // even the brackets.
  const String text = ShortCutToText(AShortCut);
  return text.empty() ? String() : u" (" + text + u")";
}

TShortCut ShortCutFromKeyMessage(Word AKey, LPARAM AKeyData) {
  if (AKey == 0) return 0;
  // The shift flags lie above the key code's byte, so adding works like combining bits:
  // Ctrl+Shift+S is 0x53 + 0x2000 + 0x4000 = 0x6053. A negative key state means the key is down.
  TShortCut result = AKey;
  if (GetKeyState(VK_SHIFT) < 0) result += scShift;
  if (GetKeyState(VK_CONTROL) < 0) result += scCtrl;
  // Bit 29, the context code: Alt is down.
  if ((static_cast<uint64_t>(AKeyData) & (1u << 29)) != 0) result += scAlt;
  return result;
}

TqmBarItemVisible BoolToItemVisible(bool AValue) { return AValue ? ivAlways : ivNever; }

uint8_t HighestViewLevelOf(const TqmBarItemViewLevels& AViewLevels) {
  // Highest means last in the enumeration's order. The plain int can step below the first level
  // and so end the loop; an empty set gives 255.
  for (int level = ivlControlOnly; level >= ivlLargeIconWithText; --level)
    if (AViewLevels.Contains(static_cast<TqmBarItemViewLevel>(level))) return static_cast<uint8_t>(level);
  return 255;
}

void EnumTypeToStringArray(PTypeInfo ATypeInfo, std::vector<String>& AArray) {
  // Cleared before the type is checked, so a nil or unsuitable type leaves an empty array, not the
  // old names. Entry i names the value MinValue + i.
  AArray.clear();
  if (!ATypeInfo || ATypeInfo->Kind != tkEnumeration) return;
  const auto* data = GetTypeData<TEnumTypeInfo>(ATypeInfo);
  for (int value = data->MinValue; value <= data->MaxValue; ++value) AArray.push_back(GetEnumName(ATypeInfo, value));
}

void SetTypeToStringArray(PTypeInfo ATypeInfo, std::vector<String>& AArray) {
  AArray.clear();
  // A set type yields the names of all values its element type has, whatever a particular set
  // contains: TqmBarUserDefines gives udCaption to udWidth.
  if (ATypeInfo && ATypeInfo->Kind == tkSet)
    EnumTypeToStringArray(GetTypeData<TSetTypeInfo>(ATypeInfo)->CompType, AArray);
}

}  // namespace bars
