// The bars' accessibility base as the keyboard uses it: the tree walks,
// the moves by arrow and by Tab, and the navigation selection the unit's
// controller keeps.
#include "bars/BarAccessibility.h"

#include "bars/internal/Navigation.h"
#include "kit/core/Core.h"

namespace bars {

using namespace containers;

namespace {

TOwned<TqmBarNavigationController> gNavigationController;

Ref<IqmBarAccessibilityHelper> InterfaceOf(TqmBarAccessibilityHelper* AObject) {
  return Ref<IqmBarAccessibilityHelper>(AObject);
}

bool Overlap(Integer ALow1, Integer AHigh1, Integer ALow2, Integer AHigh2) { return ALow1 < AHigh2 && ALow2 < AHigh1; }

// Whether R, an element's screen bounds, lies in the direction from the
// bounds B: beside it across the direction, and for up and down wholly
// beyond it.
bool LiesInDirection(const TRect& B, const TRect& R, TwkAccessibilityNavigationDirection ADirection) {
  const bool sideways = ADirection == andLeft || ADirection == andRight;
  if (sideways ? !Overlap(B.Top, B.Bottom, R.Top, R.Bottom) : !Overlap(B.Left, B.Right, R.Left, R.Right)) return false;
  switch (ADirection) {
    case andUp: return R.Bottom <= B.Top;
    case andDown: return R.Top >= B.Bottom;
    case andLeft:
    case andRight: return !(R.Left == B.Left && R.Right == B.Right);
    default: return true;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The tree

TqmBarAccessibilityHelper* TqmBarAccessibilityHelper::InternalGetChild(Integer AIndex) {
  return dynamic_cast<TqmBarAccessibilityHelper*>(GetChild(AIndex));
}

TqmBarAccessibilityHelper* TqmBarAccessibilityHelper::GetBarParent() {
  return dynamic_cast<TqmBarAccessibilityHelper*>(Parent());
}

Ref<IqmBarAccessibilityHelper> TqmBarAccessibilityHelper::GetRootBarHelper() {
  return InterfaceOf(dynamic_cast<TqmBarAccessibilityHelper*>(GetRootHelper()));
}

TqmBarAccessibilityHelper* TqmBarAccessibilityHelper::GetFirstSelectableObject() {
  if (!Visible()) return nullptr;
  if (Selectable()) return this;
  for (Integer i = 0; i < ChildCount(); ++i)
    if (TqmBarAccessibilityHelper* child = InternalGetChild(i))
      if (TqmBarAccessibilityHelper* found = child->GetFirstSelectableObject()) return found;
  return nullptr;
}

// The mirror of GetFirstSelectableObject, for Shift+Tab: the children from
// the last one.
TqmBarAccessibilityHelper* TqmBarAccessibilityHelper::GetLastSelectableObject() {
  if (!Visible()) return nullptr;
  if (Selectable()) return this;
  for (Integer i = ChildCount() - 1; i >= 0; --i)
    if (TqmBarAccessibilityHelper* child = InternalGetChild(i))
      if (TqmBarAccessibilityHelper* found = child->GetLastSelectableObject()) return found;
  return nullptr;
}

TqmBarManager* TqmBarAccessibilityHelper::GetHelperBarManager() { throw kit::EqmException(String()); }

Ref<IqmBarAccessibilityHelper> TqmBarAccessibilityHelper::GetBarControlHelper() { throw kit::EqmException(String()); }

Ref<IqmBarAccessibilityHelper> TqmBarAccessibilityHelper::GetDefaultSelectableObject(
    TwkAccessibilityNavigationDirection ADirection) {
  (void)ADirection;
  return InterfaceOf(GetFirstSelectableObject());
}

// ---------------------------------------------------------------------------
// Arrow keys

void TqmBarAccessibilityHelper::CollectNavigationCandidates(TqmBarAccessibilityHelper* AObject,
                                                            TqmBarAccessibilityHelper* ASkipped,
                                                            TwkAccessibilityNavigationDirection ADirection,
                                                            const TRect& ABounds,
                                                            std::vector<TqmBarAccessibilityHelper*>& ACandidates) {
  if (!AObject || AObject == ASkipped || !AObject->Visible()) return;
  if (AObject->Selectable() && LiesInDirection(ABounds, AObject->ScreenBounds(), ADirection))
    ACandidates.push_back(AObject);
  for (Integer i = 0; i < AObject->ChildCount(); ++i)
    CollectNavigationCandidates(AObject->InternalGetChild(i), ASkipped, ADirection, ABounds, ACandidates);
}

Ref<IqmBarAccessibilityHelper> TqmBarAccessibilityHelper::GetNextSelectableInDirection(
    TwkAccessibilityNavigationDirection ADirection) {
  // The move starts from the selected object; before there is one, from
  // this object, which then is the one passed over.
  TqmBarAccessibilityHelper* source = this;
  if (TqmBarNavigationController* controller = GetBarNavigationController())
    if (controller->GetSelectedObject()) source = controller->GetSelectedObject()->GetBarHelperObject();
  std::vector<TqmBarAccessibilityHelper*> candidates;
  CollectNavigationCandidates(dynamic_cast<TqmBarAccessibilityHelper*>(GetRootHelper()), source, ADirection,
                              ScreenBounds(), candidates);
  return InterfaceOf(FindNearestAccessibleInDirection(source, candidates, ADirection, false));
}

TqmBarAccessibilityHelper* FindNearestAccessibleInDirection(TqmBarAccessibilityHelper* ASource,
                                                            const std::vector<TqmBarAccessibilityHelper*>& ACandidates,
                                                            TwkAccessibilityNavigationDirection ADirection, bool AWrap) {
  if (!ASource) return nullptr;
  std::vector<TRect> bounds;
  bounds.reserve(ACandidates.size());
  for (TqmBarAccessibilityHelper* candidate : ACandidates) bounds.push_back(candidate->ScreenBounds());
  const int index = bars_detail::NearestBoundsInDirection(ASource->ScreenBounds(), bounds, ADirection, AWrap);
  return index < 0 ? nullptr : ACandidates[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------
// Tab

Ref<IqmBarAccessibilityHelper> TqmBarAccessibilityHelper::GetNextLogicalObject(TShiftState AShift) {
  TqmBarAccessibilityHelper* parent = GetBarParent();
  if (!parent) return InterfaceOf(StepLogicalChild(-1, !AShift.Contains(ssShift)));
  return parent->GetNextLogicalChild(parent->GetLogicalChildIndex(this), AShift);
}

Ref<IqmBarAccessibilityHelper> TqmBarAccessibilityHelper::GetNextLogicalChild(Integer AIndex, TShiftState AShift) {
  return InterfaceOf(StepLogicalChild(AIndex, !AShift.Contains(ssShift)));
}

TqmBarAccessibilityHelper* TqmBarAccessibilityHelper::StepLogicalChild(Integer AIndex, bool AForward) {
  const Integer count = GetLogicalChildCount();
  // From the root itself (-1 or the count) the walk starts at the near end.
  if (AIndex < -1 || AIndex > count) AIndex = AForward ? -1 : count;
  for (;;) {
    AIndex += AForward ? 1 : -1;
    if (AIndex >= 0 && AIndex < count) {
      TqmBarAccessibilityHelper* child = GetLogicalChild(AIndex);
      if (!child || !child->Visible()) continue;
      if (child->Selectable()) return child;
      if (TqmBarAccessibilityHelper* inner =
              AForward ? child->GetFirstSelectableObject() : child->GetLastSelectableObject())
        return inner;
      continue;
    }
    if (TqmBarAccessibilityHelper* parent = GetBarParent())
      return parent->StepLogicalChild(parent->GetLogicalChildIndex(this), AForward);
    // Past either end of the whole tree: around to the other end, nil when
    // nothing in it can be selected.
    return AForward ? GetFirstSelectableObject() : GetLastSelectableObject();
  }
}

// ---------------------------------------------------------------------------
// The navigation selection

void TqmBarAccessibilityHelper::MakeNavigationSelection(bool ASetFocus) {
  (void)ASetFocus;
  if (TqmBarNavigationController* controller = GetBarNavigationController())
    controller->SetSelection(InterfaceOf(this), InterfaceOf(GetBarParent()));
}

void TqmBarAccessibilityHelper::ClearNavigationSelection() {
  if (TqmBarNavigationController* controller = GetBarNavigationController()) controller->SetSelection(nullptr, nullptr);
}

bool TqmBarAccessibilityHelper::IsNavigationSelected() {
  TqmBarNavigationController* controller = GetBarNavigationController();
  return controller && controller->GetSelectedObject() == static_cast<IqmBarAccessibilityHelper*>(this);
}

void TqmBarAccessibilityHelper::OwnerObjectDestroyed() {
  TwkAccessibilityHelper::OwnerObjectDestroyed();
  if (TqmBarNavigationController* controller = GetBarNavigationController()) controller->UnassignObject(this);
}

void TqmBarNavigationController::SetSelection(const Ref<IqmBarAccessibilityHelper>& AObject,
                                              const Ref<IqmBarAccessibilityHelper>& AParent) {
  FSelectedObject = AObject;
  FSelectedObjectParent = AParent;
}

void TqmBarNavigationController::ChangeSelectedObject(const Ref<IqmBarAccessibilityHelper>& AObject) {
  if (AObject)
    AObject->MakeNavigationSelection(true);
  else
    SetSelection(nullptr, nullptr);
}

void TqmBarNavigationController::SetKeyTipsShowingState(const Ref<IqmBarAccessibilityHelper>& AContainer) {
  FKeyTipsContainer = AContainer;
}

void TqmBarNavigationController::StopKeyboardHandling() {
  SetSelection(nullptr, nullptr);
  FKeyTipsContainer = nullptr;
}

void TqmBarNavigationController::UnassignObject(IqmBarAccessibilityHelper* AObject) {
  if (!AObject) return;
  // The references are let go only on the way out: the last of them may
  // free the object, and the comparisons must not outlive it.
  Ref<IqmBarAccessibilityHelper> released[3];
  if (FSelectedObject == AObject) released[0] = std::move(FSelectedObject);
  if (FSelectedObjectParent == AObject) released[1] = std::move(FSelectedObjectParent);
  if (FKeyTipsContainer == AObject) released[2] = std::move(FKeyTipsContainer);
}

TqmBarNavigationController* GetBarNavigationController() { return gNavigationController.get(); }

void InitializeBarAccessibilityUnit() { gNavigationController = MakeOwned<TqmBarNavigationController>(); }

void FinalizeBarAccessibilityUnit() { gNavigationController.reset(); }

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarAccessibilityHelper)
QM_CLASS_IMPL(bars::TqmBarNavigationController)
