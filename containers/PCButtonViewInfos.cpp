// The element and button view infos: bounds, states, widths, clicks and
// hints of the buttons of a tab control's header.
#include <algorithm>
#include <initializer_list>

#include "containers/PC.h"
#include "containers/PCStrings.h"
#include "kit/core/Classes.h"
#include "platform/rtl/Format.h"

namespace containers {

// Works out what lies under the mouse in a tab control's header and builds, measures and describes
// its buttons. A hit test asks an element whether it contains the point, and the element then
// records its code bit and itself. CreateNavigatorButtons rebuilds the button list from the
// properties, then sets the common height and the states, and the width methods read that height.
// The view info also holds plain pointers to the hot and pressed buttons, so a header button
// reports its own destruction to have them cleared.
bool TwkPCCustomElementViewInfo::CheckHitTest(TwkCustomTabControlHitTest* AHitTest) {
  if (!ContainsPoint(AHitTest->HitPoint())) return false;
  FillHitTest(AHitTest);
  return true;
}

// The right and bottom edges are outside: with Left 10 and Right 30, X 10 hits and X 30 misses, so
// two elements that share an edge do not both claim it. An empty rectangle contains no point.
bool TwkPCCustomElementViewInfo::ContainsPoint(const TPoint& P) const {
  return P.X >= FBounds.Left && P.X < FBounds.Right && P.Y >= FBounds.Top && P.Y < FBounds.Bottom;
}

// Adds its bit to whatever flags are already set, while the hit object is replaced, so the last
// element to fill the hit test becomes the hit object.
void TwkPCCustomElementViewInfo::FillHitTest(TwkCustomTabControlHitTest* AHitTest) {
  AHitTest->SetBitState(GetHitTestCode(), true);
  AHitTest->SetHitObject(this);
}

// Ignores the point and relies on the controller's last hit test, which must therefore be current
// when a hint is asked for. Without a controller there is no hint.
bool TwkPCCustomElementViewInfo::HasHintPoint(const TPoint&) {
  TwkCustomTabControlController* controller = GetControlViewInfo()->IControl()->ControlController();
  return controller && controller->HitTest()->HitObject() == this;
}

// ---------------------------------------------------------------------------
// TwkPCCustomButtonViewInfo

void TwkPCCustomButtonViewInfo::PerformClick() {
  if (IsClickable()) ExecuteClick();
}

String TwkPCCustomButtonViewInfo::GetHint() {
  String hint;
  GetControlViewInfo()->Properties()->GetButtonHint(this, hint);
  return hint;
}

// Same half-open test as the base element, but against the absolute bounds, the rectangle that
// InvalidateButton repaints too.
bool TwkPCCustomButtonViewInfo::ContainsPoint(const TPoint& P) const {
  const TRect r = GetAbsoluteBounds();
  return P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom;
}

void TwkPCCustomButtonViewInfo::InvalidateButton() { GetControlViewInfo()->InvalidateRect(GetAbsoluteBounds(), false); }

void TwkPCCustomButtonViewInfo::SetState(TwkPCNavigatorButtonState Value) {
  // An unchanged state returns early, so repeated mouse moves over one button cause no repaint.
  if (FState == Value) return;
  FState = Value;
  InvalidateButton();
}

// ---------------------------------------------------------------------------
// Header buttons

TwkPCCustomHeaderButtonViewInfo::~TwkPCCustomHeaderButtonViewInfo() {
  // Runs while the view info may still point at this button as hot or pressed. The view info must
  // outlive its header buttons for this call.
  FTabControlViewInfo->NotifyButtonDestroying(this);
}

bool TwkPCCustomHeaderButtonViewInfo::CanHotTrack() const { return !GetControlViewInfo()->IsDesigning(); }

TwkPCNavigatorButtonState TwkPCHeaderButtonViewInfo::GetState() const {
  // A disabled custom button reports nbsDisabled whatever hot or pressed state is stored; that
  // state shows again once the button is enabled.
  return FButton->Enabled() ? TwkPCCustomHeaderButtonViewInfo::GetState() : nbsDisabled;
}

Integer TwkPCHeaderButtonViewInfo::GetWidth() const {
  TwkCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TwkPCImageList* images = viewInfo->Properties()->CustomButtons()->HeaderImageList();
  // Without images there is no content to measure, so the button takes the width of the painter's
  // close button.
  if (!images->IsImagesAssigned()) return viewInfo->Painter()->GetNavigatorButtonWidth(nbClose);
  TRect margins{};
  viewInfo->Painter()->GetHeaderButtonContentMargins(margins);
  return margins.Left + images->BaseImageSize().cx + margins.Right;
}

bool TwkPCNavigatorButtonViewInfo::CanHotTrack() const {
  // The two scroll arrows hot-track even at design time, when the base class refuses it for other
  // buttons.
  return TwkPCCustomHeaderButtonViewInfo::CanHotTrack() || FButtonType == nbTopLeft || FButtonType == nbBottomRight;
}

void TwkPCNavigatorButtonViewInfo::ExecuteClick() {
  // The arrows scroll through the controller as they are pressed.
  TwkCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TwkCustomTabControlController* controller = viewInfo->IControl()->ControlController();
  if (FButtonType == nbGoDialog) {
    // Marked as pressed before the dialog opens, and even when there is no controller to open one.
    viewInfo->SetPressedNavigatorButton(this);
    if (controller) controller->OpenGoDialog();
  } else if (FButtonType == nbClose && controller) {
    controller->CloseActiveTab();
  }
}

// Scales the painter's width when images have made the header taller. With a width of 16, a
// painter height of 18 and a header height of 27, the result is 16 * 27 / 18 = 24.
Integer TwkPCNavigatorButtonViewInfo::GetWidth() const {
  TwkCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  const Integer w = viewInfo->Painter()->GetNavigatorButtonWidth(FButtonType);
  const Integer h = viewInfo->Painter()->GetHeaderButtonHeight();
  // A taller header keeps the button's proportions.
  return h >= viewInfo->HeaderButtonHeight() ? w : MulDiv(w, viewInfo->HeaderButtonHeight(), h);
}

// ---------------------------------------------------------------------------
// The control view info's side of the header buttons

void TwkCustomTabControlViewInfo::CalculateHeaderButtonHeight() {
  FHeaderButtonHeight = Painter()->GetHeaderButtonHeight();
  TwkPCImageList* images = Properties()->CustomButtons()->HeaderImageList();
  if (!images->IsImagesAssigned()) return;
  TRect margins{};
  Painter()->GetHeaderButtonContentMargins(margins);
  // Images can raise the common height but not lower it: a painter height of 18 with margins of 3
  // and 3 around 16 pixel images gives max(18, 22) = 22.
  FHeaderButtonHeight = std::max(FHeaderButtonHeight, margins.Top + images->BaseImageSize().cy + margins.Bottom);
}

void TwkCustomTabControlViewInfo::UpdateNavigatorButtons(bool AAllFit) {
  FNavigatorButtons = Properties()->GetNavigatorButtons(AAllFit);
}

// For tabs at the left or right the top positions reverse the order; for tabs at the top or bottom
// the left positions do.
bool TwkCustomTabControlViewInfo::AreNavigatorButtonsReversed() const {
  const TwkPCNavigatorPosition position = Properties()->NavigatorPosition();
  if (Properties()->TabPosition() == tpLeft || Properties()->TabPosition() == tpRight)
    return position == npLeftTop || position == npRightTop;
  return position == npLeftTop || position == npLeftBottom;
}

void TwkCustomTabControlViewInfo::CreateNavigatorButtons() {
  // The list is rebuilt from scratch, so pointers to earlier button infos must not be kept across
  // this call.
  FNavigatorButtonInfos.Clear();
  auto addCustomButtons = [this] {
    TwkPCButtons* buttons = Properties()->CustomButtons()->Buttons();
    for (Integer i = 0; i < buttons->Count(); ++i) {
      TwkPCButton* button = buttons->Items(i);
      // Buttons placed on the tabs themselves are left out of the header.
      if (button->Visible() && button->Position() != pcbpTabs)
        FNavigatorButtonInfos.Add(NewObject<TwkPCHeaderButtonViewInfo>(this, button));
    }
  };
  auto addNavigatorButtons = [this](std::initializer_list<TwkPCNavigatorButton> AOrder) {
    for (TwkPCNavigatorButton kind : AOrder)
      if (FNavigatorButtons.Contains(kind)) FNavigatorButtonInfos.Add(NewObject<TwkPCNavigatorButtonViewInfo>(this, kind));
  };
  // Reversing swaps the ends, so the close button comes first instead of last and the custom
  // buttons follow the navigator ones. The arrows keep top-left before bottom-right in both
  // orders.
  if (AreNavigatorButtonsReversed()) {
    addNavigatorButtons({nbClose, nbTopLeft, nbBottomRight, nbGoDialog});
    addCustomButtons();
  } else {
    addCustomButtons();
    addNavigatorButtons({nbGoDialog, nbTopLeft, nbBottomRight, nbClose});
  }
  CalculateHeaderButtonHeight();
  UpdateNavigatorButtonStates();
}

TwkPCNavigatorButtonViewInfo* TwkCustomTabControlViewInfo::GetNavigatorButtonInfoByType(
    TwkPCNavigatorButton AKind) const {
  for (Integer i = 0; i < NavigatorButtonCount(); ++i) {
    TwkPCCustomHeaderButtonViewInfo* button = GetNavigatorButtonInfos(i);
    // The cast relies on this test: custom buttons share the list but are a different class. The
    // result is null when the kind is not currently shown.
    if (button->IsNavigatorButton(TwkPCNavigatorButtons{AKind})) return static_cast<TwkPCNavigatorButtonViewInfo*>(button);
  }
  return nullptr;
}

Integer TwkCustomTabControlViewInfo::GetHeaderButtonsDistance(TwkPCCustomHeaderButtonViewInfo* AButton1,
                                                              TwkPCCustomHeaderButtonViewInfo* AButton2) const {
  // Spacing is defined between navigator kinds, so a custom button is measured as if it were
  // nbGoDialog.
  auto kind = [](TwkPCCustomHeaderButtonViewInfo* AButton) {
    return AButton->IsNavigatorButton() ? static_cast<TwkPCNavigatorButtonViewInfo*>(AButton)->ButtonType()
                                        : nbGoDialog;
  };
  return Painter()->NavigatorButtonSpacing(kind(AButton1), kind(AButton2));
}

// Clears every one of the four hot and pressed pointers that matches, since one button can be both
// hot and pressed.
void TwkCustomTabControlViewInfo::NotifyButtonDestroying(TwkPCCustomButtonViewInfo* AButton) {
  NotifyElementDestroying(AButton);
  if (FHotTrackTabButton == AButton) FHotTrackTabButton = nullptr;
  if (FPressedTabButton == AButton) FPressedTabButton = nullptr;
  if (FHotTrackNavigatorButton == AButton) FHotTrackNavigatorButton = nullptr;
  if (FPressedNavigatorButton == AButton) FPressedNavigatorButton = nullptr;
}

// ---------------------------------------------------------------------------
// Button hints

void TwkCustomTabControlProperties::GetButtonHint(TwkPCCustomButtonViewInfo* AButtonViewInfo, String& AHint) {
  // Cleared first, so a disabled hint option or an unknown code leaves an empty hint rather than
  // the caller's old text.
  AHint = String();
  if (!ShowButtonHints) return;
  // The hit test code serves as the type tag for the casts below, so a class that returns one of
  // these codes must be the class cast to.
  switch (AButtonViewInfo->GetHitTestCode()) {
    case wkPCTabCloseButtonHitCode: AHint = kit::wkGetResString(&swkPCDefaultHintTabCloseButton); break;
    case wkPCHeaderButtonHitCode: AHint = static_cast<TwkPCHeaderButtonViewInfo*>(AButtonViewInfo)->Button()->Hint(); break;
    case wkPCNavigatorButtonHitCode:
      switch (static_cast<TwkPCNavigatorButtonViewInfo*>(AButtonViewInfo)->ButtonType()) {
        case nbTopLeft: AHint = kit::wkGetResString(&swkPCDefaultHintTopLeftButton); break;
        case nbBottomRight: AHint = kit::wkGetResString(&swkPCDefaultHintBottomRightButton); break;
        case nbGoDialog: AHint = kit::wkGetResString(&swkPCDefaultHintGoDialogButton); break;
        case nbClose: AHint = kit::wkGetResString(&swkPCDefaultHintCloseButton); break;
      }
      break;
    default: break;
  }
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPCCustomElementViewInfo)
QM_CLASS_IMPL(containers::TwkPCCustomButtonViewInfo)
QM_CLASS_IMPL(containers::TwkPCCustomHeaderButtonViewInfo)
QM_CLASS_IMPL(containers::TwkPCHeaderButtonViewInfo)
QM_CLASS_IMPL(containers::TwkPCNavigatorButtonViewInfo)
QM_CLASS_IMPL(containers::TwkCustomTabControlViewInfo)
QM_CLASS_IMPL(containers::TwkPCCustomPainter)
