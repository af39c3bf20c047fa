// What a tab answers through its view info, the tab view infos, their list
// and the buttons drawn on tabs.
#include <algorithm>

#include "containers/PC.h"
#include "containers/PCStrings.h"
#include "containers/internal/PC.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/StdCtrls.h"

namespace containers {

TwkTabViewInfo* TwkTab::ViewInfo() const { return FViewInfo; }

// A tab has no view info while it is hidden or while no control shows it. It then answers with an
// empty rectangle, false or -1, so callers need no check of their own.
TRect TwkTab::FullRect() const { return FViewInfo ? FViewInfo->FullRect() : TRect{}; }
bool TwkTab::HotTrack() const { return FViewInfo && FViewInfo->IsHotTrack(); }
bool TwkTab::IsMainTab() const { return FViewInfo && FViewInfo->IsMainTab(); }
bool TwkTab::Pressed() const { return FViewInfo && FViewInfo->IsPressed(); }
bool TwkTab::Tracking() const { return FViewInfo && FViewInfo->IsTracking(); }
Integer TwkTab::VisibleIndex() const { return FViewInfo ? FViewInfo->VisibleIndex() : -1; }
TRect TwkTab::VisibleRect() const { return FViewInfo ? FViewInfo->VisibleRect() : TRect{}; }
// Goes by what is on screen: a tab whose Visible is on but which is scrolled out has an empty
// rectangle and gives false here.
bool TwkTab::RealVisible() const {
  const TRect r = VisibleRect();
  return r.Right > r.Left && r.Bottom > r.Top;
}
Integer TwkTab::VisibleRow() const { return FViewInfo ? FViewInfo->VisibleRow() : -1; }

TClass TwkPCNewButton::GetViewInfoClass() const { return TwkPCNewButtonViewInfo::StaticClass(); }
TClass TwkTabs::GetTabsViewInfoClass() const { return TwkTabsViewInfo::StaticClass(); }

// Takes an index among the shown tabs, not one into the collection. Gives null when out of range
// or when no control shows the tabs.
TwkTab* TwkTabs::GetVisibleTab(Integer ATabVisibleIndex) const {
  if (!FViewInfos || ATabVisibleIndex < 0 || ATabVisibleIndex >= FViewInfos->ViewInfoCount()) return nullptr;
  return FViewInfos->ViewInfo(ATabVisibleIndex)->Tab();
}

// Counts the new button too when it is shown as a tab, as it has an entry in the same list.
Integer TwkTabs::VisibleTabsCount() const { return FViewInfos ? FViewInfos->ViewInfoCount() : 0; }

// By default the hint repeats the caption, which helps only when the caption is cut off on the
// tab. Without a view info it is not shown.
void TwkCustomTabControlProperties::GetDefaultTabHint(TwkTab* ATab, bool& ACanShow, String& AHint) {
  AHint = ATab->Caption();
  ACanShow = ATab->ViewInfo() && ATab->ViewInfo()->IsTextTooLong();
}

// ---------------------------------------------------------------------------
// Tab buttons

TwkPCCustomTabButtonViewInfo::~TwkPCCustomTabButtonViewInfo() { GetControlViewInfo()->NotifyButtonDestroying(this); }

// Parts of a tab are laid out in control coordinates until a painter paints
// tabs natively.
TRect TwkPCCustomTabButtonViewInfo::GetAbsoluteBounds() const { return Bounds(); }

TwkCustomTabControlViewInfo* TwkPCCustomTabButtonViewInfo::GetControlViewInfo() const {
  return FTabViewInfo->GetControlViewInfo();
}

// Disabled is worked out on each call and the stored state is left alone, so the button shows its
// old state again once the tab can be used.
TwkPCNavigatorButtonState TwkPCCustomTabButtonViewInfo::GetState() const {
  return GetControlViewInfo()->CanAccessTab(FTabViewInfo->VisibleIndex()) ? TwkPCCustomButtonViewInfo::GetState()
                                                                          : nbsDisabled;
}

// The button's own Enabled comes first, then the tab's; either can disable it.
TwkPCNavigatorButtonState TwkPCTabButtonViewInfo::GetState() const {
  return FButton->Enabled() ? TwkPCCustomTabButtonViewInfo::GetState() : nbsDisabled;
}

// With images assigned, the width is the image plus the painter's margins, so 3 + 16 + 3 gives 22.
// Otherwise the painter's fixed size is used.
Integer TwkPCTabButtonViewInfo::GetWidth() const {
  TwkCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TwkPCImageList* images = viewInfo->Properties()->CustomButtons()->TabImageList();
  if (images->IsImagesAssigned()) {
    TRect margins{};
    viewInfo->Painter()->GetTabButtonContentMargins(margins);
    return margins.Left + images->BaseImageSize().cx + margins.Right;
  }
  TSize size{};
  viewInfo->Painter()->GetTabButtonSize(size);
  return size.cx;
}

void TwkPCTabCloseButtonViewInfo::ExecuteClick() {
  // The properties expect the collection index, which differs from the visible index once tabs are
  // hidden.
  GetControlViewInfo()->Properties()->TabCloseButtonClick(TabViewInfo()->Index());
}

Integer TwkPCTabCloseButtonViewInfo::GetWidth() const {
  TwkCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TSize size{};
  viewInfo->Painter()->GetTabButtonSize(size);
  // A taller button keeps its proportions.
  return size.cy >= viewInfo->TabButtonHeight() ? size.cx : MulDiv(size.cx, viewInfo->TabButtonHeight(), size.cy);
}

// Stops at the first button that claims the point.
bool TwkPCButtonViewInfos::GetHitTest(TwkCustomTabControlHitTest* AHitTest) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->CheckHitTest(AHitTest)) return true;
  return false;
}

// Told apart by hit code, so the cast holds as long as no other kind of tab button answers with
// that code.
TwkPCTabCloseButtonViewInfo* TwkPCButtonViewInfos::GetCloseButtonInfo() const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->GetHitTestCode() == wkPCTabCloseButtonHitCode) return static_cast<TwkPCTabCloseButtonViewInfo*>(Items(i));
  return nullptr;
}

// ---------------------------------------------------------------------------
// TwkTabViewInfo

TwkTabViewInfo::TwkTabViewInfo(TwkTab* ATab, TwkTabsViewInfo* ATabsViewInfo)
    : FButtonInfos(std::make_unique<TwkPCButtonViewInfos>(this)), FTab(ATab), FTabsViewInfo(ATabsViewInfo) {
  // The tab points back at its view info and calls it when destroyed. Both ties are undone in the
  // destructor, or in TabDestroyed if the tab goes first.
  FTab->FViewInfo = this;
  FTab->DestroyHandlers().Add(kit::TwkEventHandler(this, &TwkTabViewInfo::TabDestroyed));
}

TwkTabViewInfo::~TwkTabViewInfo() {
  // First of all, while this object is still whole, so that the controller drops its pointers to
  // it.
  GetControlViewInfo()->NotifyTabDestroying(this);
  // FTab is null when the tab itself was destroyed; its handler list must not be touched then.
  if (FTab) {
    FTab->DestroyHandlers().Remove(kit::TwkEventHandler(this, &TwkTabViewInfo::TabDestroyed));
    FTab->FViewInfo = nullptr;
  }
  // Done here and not left to the member's own destructor, because the buttons' destructors reach
  // the control view info through this tab.
  FButtonInfos->Clear();
}

TwkCustomTabControlViewInfo* TwkTabViewInfo::GetControlViewInfo() const { return FTabsViewInfo->ControlViewInfo(); }

TwkCustomTabControlProperties* TwkTabViewInfo::Properties() const { return GetControlViewInfo()->Properties(); }

TwkPCCustomPainter* TwkTabViewInfo::Painter() const { return GetControlViewInfo()->Painter(); }

String TwkTabViewInfo::GetHint() {
  String hint;
  if (FTab) Properties()->GetTabHint(FTab, hint);
  return hint;
}

// Needs both the control and the tab to be enabled.
bool TwkTabViewInfo::ActuallyEnabled() const { return GetControlViewInfo()->IControl()->ControlEnabled() && Enabled(); }

// The new button is never active, whatever its index.
bool TwkTabViewInfo::IsActive() const { return FTab && !IsNewTabButton() && Index() == Properties()->TabIndex(); }

// The tab keeps none of these states itself. The control view info holds one index per state, so
// at most one tab has each. The main tab also counts as focused while no other tab is.
bool TwkTabViewInfo::IsHotTrack() const { return GetControlViewInfo()->HotTrackTabVisibleIndex() == FVisibleIndex; }
bool TwkTabViewInfo::IsFocused() const { return GetControlViewInfo()->FocusedTabVisibleIndex() == FVisibleIndex; }
bool TwkTabViewInfo::IsMainTab() const { return GetControlViewInfo()->MainTabVisibleIndex() == FVisibleIndex; }
bool TwkTabViewInfo::IsPressed() const { return GetControlViewInfo()->PressedTabVisibleIndex() == FVisibleIndex; }
bool TwkTabViewInfo::IsTracking() const { return GetControlViewInfo()->TrackingTabVisibleIndex() == FVisibleIndex; }

bool TwkTabViewInfo::ActuallyVisible() const {
  // With several rows nothing is scrolled, so there is no range to check.
  if (Properties()->MultiLine()) return true;
  Integer first = 0, last = 0;
  GetControlViewInfo()->InitializeVisibleTabRange(first, last);
  return FVisibleIndex >= first && FVisibleIndex <= last;
}

// True if either the close button or the custom buttons come and go with the mouse. Caption
// alignment is switched off then, as ArrangeImageAndText would otherwise move the text on each
// hover.
bool TwkTabViewInfo::IsButtonsOnDemandMode() const {
  return Properties()->CloseButtonMode() == cbmActiveAndHoverTabs ||
         Properties()->CustomButtons()->Mode() == cbmActiveAndHoverTabs;
}

// The hover mode depends on the control's hot tab, so the answer changes when that does;
// SetHotTrackTabVisibleIndex rebuilds the buttons for this reason.
bool TwkTabViewInfo::IsButtonShownByMode(TwkPCButtonMode AMode) const {
  switch (AMode) {
    case cbmNone: return false;
    case cbmEveryTab: return true;
    case cbmActiveTab: return IsActive();
    case cbmActiveAndHoverTabs: return IsActive() || IsHotTrack();
  }
  return false;
}

// The button can refuse single tabs by index; the mode it is checked against is shared by all
// custom buttons.
bool TwkTabViewInfo::HasButton(TwkPCButton* AButton) {
  return AButton->CanShow(Index()) && IsButtonShownByMode(Properties()->CustomButtons()->Mode());
}

bool TwkTabViewInfo::HasCloseButton() {
  return FTab && Properties()->IsTabCloseButtonAllowed(FTab) && IsButtonShownByMode(Properties()->CloseButtonMode());
}

// Builds the list from nothing. The close button goes in first and ArrangeButtons starts at the
// edge, so it ends up outermost. The new buttons have no bounds until CalculateParts runs.
void TwkTabViewInfo::CreateButtonInfos() {
  FButtonInfos->Clear();
  if (HasCloseButton()) FButtonInfos->Add(NewObject<TwkPCTabCloseButtonViewInfo>(this));
  TwkPCButtons* buttons = Properties()->CustomButtons()->Buttons();
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TwkPCButton* button = buttons->Items(i);
    // Buttons placed only in the header are left out here.
    if (button->Visible() && button->Position() != pcbpHeader && HasButton(button))
      FButtonInfos->Add(NewObject<TwkPCTabButtonViewInfo>(this, button));
  }
}

// The tab goes: the list frees this view info at once, so nothing keeps
// pointing at the tab.
void TwkTabViewInfo::TabDestroyed(TObject*, const void*) {
  // Cleared before the view info is removed, so that its destructor does not take a handler off
  // the tab that is just calling it.
  FTab->FViewInfo = nullptr;
  FTab = nullptr;
  GetControlViewInfo()->ForgetTab(FVisibleIndex);
  // Frees this object, so it must stay the last statement.
  FTabsViewInfo->RemoveViewInfo(this);
}

// Actions

bool TwkTabViewInfo::AllowsMultiSelection() {
  // The property alone is not enough: the painter's class must accept multiple selection too.
  return Properties()->MultiSelect() && wkPCMultiSelectionAccepted(Painter()->PainterClass());
}

// Ctrl never makes the clicked tab the main one: on the main tab it leaves no tab selected, on
// another it flips that tab's Selected. A plain click makes the tab the selected one.
void TwkTabViewInfo::SelectTab(bool ACtrl) {
  if (ACtrl && AllowsMultiSelection()) {
    if (IsMainTab())
      GetControlViewInfo()->SetTabIndex(-1);
    else if (FTab)
      FTab->SetSelected(!FTab->Selected());
    return;
  }
  GetControlViewInfo()->SetTabIndex(Index());
}

void TwkTabViewInfo::FocusTab() { GetControlViewInfo()->SetFocusedTabVisibleIndex(FVisibleIndex); }

// The controller's tab click: the properties' OnTabClick.
void TwkTabViewInfo::ClickTab(TShiftState AShift) { Properties()->FireTabClick(FVisibleIndex, AShift); }

// The controller's activation of a tab: select, focus and click in turn,
// each while the tab still stands.
void TwkTabViewInfo::ActivateByAccelerator() {
  if (!GetControlViewInfo()->CanAccessTab(FVisibleIndex)) return;
  // The control and the index are copied first because handlers run by selecting or focusing may
  // free this view info. The checks that follow read only these copies and compare addresses.
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  const Integer index = FVisibleIndex;
  TrySelect(false);
  if (!control->IsValidVisibleIndex(index) || control->TabsViewInfo()->ViewInfo(index) != this) return;
  TryFocus();
  if (!control->IsValidVisibleIndex(index) || control->TabsViewInfo()->ViewInfo(index) != this) return;
  TryClick(TShiftState{});
}

// The three Try methods ask whether the tab takes the action before doing it, so callers may use
// them on any tab, including the new button.
void TwkTabViewInfo::TrySelect(bool ACtrl) {
  if (IsActivatable()) SelectTab(ACtrl);
}

void TwkTabViewInfo::TryFocus() {
  if (IsFocusable()) FocusTab();
}

void TwkTabViewInfo::TryClick(TShiftState AShift) {
  if (IsClickable()) ClickTab(AShift);
}

// A match counts as handled even if the tab then declines to be selected, focused or clicked, so
// the search in FindAcceleratorTab stops here. Tabs that cannot be used do not claim the key.
bool TwkTabViewInfo::HandleAccelerator(Char AKey) {
  if (!IsAccel(AKey, Caption()) || !GetControlViewInfo()->CanAccessTab(FVisibleIndex)) return false;
  ActivateByAccelerator();
  return true;
}

bool TwkTabViewInfo::IsPressable() { return wkPCTabPressable(Painter()->PainterClass()); }
bool TwkTabViewInfo::IsVisibleForGoDialog() { return GetControlViewInfo()->CanAccessTab(FVisibleIndex); }
Integer TwkTabViewInfo::GetDefinedWidth() { return Properties()->TabWidth(); }
void TwkTabViewInfo::CorrectTabNormalWidth(Integer& AWidth) { Painter()->AdjustTabNormalWidth(AWidth); }

// A click on the new button does not raise the normal tab click.
void TwkPCNewButtonViewInfo::ClickTab(TShiftState) { Properties()->NewTabButtonClick(); }
Integer TwkPCNewButtonViewInfo::GetDefinedWidth() { return Properties()->NewButton()->Width(); }

// Hit test

bool TwkTabViewInfo::ContainsPoint(const TPoint& P) const {
  // The same test as VisibleIndexOfTabAt: right and bottom edges are outside, and the painter
  // settles the shape.
  const TRect r = VisibleRect();
  return P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom &&
         Painter()->IsPointInTab(FVisibleIndex, P.X, P.Y);
}

// The tab is entered first and its buttons are asked last, so a button under the point has the
// final say while the hit tab stays this one. At design time buttons are ignored.
void TwkTabViewInfo::FillHitTest(TwkCustomTabControlHitTest* AHitTest) {
  TwkPCCustomElementViewInfo::FillHitTest(AHitTest);
  AHitTest->SetHitTab(this);
  if (!GetControlViewInfo()->IsDesigning()) FButtonInfos->GetHitTest(AHitTest);
}

// ---------------------------------------------------------------------------
// A tab's rectangles and parts

namespace {

TRect Intersection(const TRect& a, const TRect& b) {
  const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
  // Rectangles that do not meet give all zeros instead of crossed edges. Spans 0 to 50 and 60 to
  // 90 would otherwise yield left 60 and right 50.
  return r.Right > r.Left && r.Bottom > r.Top ? r : TRect{};
}

Integer Width(const TRect& r) { return r.Right - r.Left; }
Integer Height(const TRect& r) { return r.Bottom - r.Top; }

}  // namespace

TRect TwkTabViewInfo::NormalRect() const {
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  const bool rotate = control->ActuallyRotate();
  const Integer height = FTabsViewInfo->TabNormalHeight();
  // Rotated tabs all take the row's height on this side, whatever their own width, so they line
  // up.
  const Integer across = rotate ? control->RowHeight() : FNormalWidth;
  Integer w = 0, h = 0;
  // Vertical text swaps the sides. A tab of width 80 and height 20 at (5, 10), not rotated, covers
  // (5, 10) to (25, 90).
  if (control->IsVerticalText()) {
    w = height;
    h = across;
  } else {
    w = across;
    h = height;
  }
  return TRect{FNormalPosition.X, FNormalPosition.Y, FNormalPosition.X + w, FNormalPosition.Y + h};
}

// Offsets are amounts to grow by on each side, asked for by index, so the painter can answer
// differently for each tab.
TRect TwkTabViewInfo::FullRect() const {
  TRect r = NormalRect(), offsets{};
  Painter()->GetTabFullRectOffsets(FVisibleIndex, offsets);
  return TRect{r.Left - offsets.Left, r.Top - offsets.Top, r.Right + offsets.Right, r.Bottom + offsets.Bottom};
}

TRect TwkTabViewInfo::VisibleRect() const {
  // A tab outside the scroll range gets an empty rectangle, so it cannot be hit or count as really
  // visible.
  if (!ActuallyVisible()) return TRect{};
  return Intersection(FullRect(), GetControlViewInfo()->GetTabPartRect(this));
}

// The normal width runs along the row unless tabs are rotated, when their height does.
Integer TwkTabViewInfo::GetLengthAlongRow() const {
  return GetControlViewInfo()->ActuallyRotate() ? FTabsViewInfo->TabNormalHeight() : FNormalWidth;
}

// The part of a tab that starts scrolling during a drag query: a quarter of its length but at
// least 4, so 80 gives 20 and 10 gives 4. It lies at the leading edge, which is the right or the
// bottom one in reversed rows.
TRect TwkTabViewInfo::GetScrollZoneRect() const {
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  TRect r = NormalRect();
  // A last tab that is cut off counts as a whole, as little of it may be in view.
  if (FVisibleIndex == control->LastTabVisibleIndex() && !control->IsLastTabFullyVisible()) return r;
  const TwkTabPosition position = control->TabPosition();
  if (position == tpTop || position == tpBottom) {
    const Integer zone = std::max<Integer>(4, Width(r) / 4);
    if (control->IsRightToLeftAlignment())
      r.Left = r.Right - zone;
    else
      r.Right = r.Left + zone;
  } else {
    const Integer zone = std::max<Integer>(4, Height(r) / 4);
    if (control->IsBottomToTopAlignment())
      r.Top = r.Bottom - zone;
    else
      r.Bottom = r.Top + zone;
  }
  return r;
}

TwkTabPosition TwkTabViewInfo::PaintingPosition() const {
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  // Rows can be split between the two sides of the control. With a near part of 2 rows, rows 0 and
  // 1 are painted at the top or left, and row 2 at the bottom or right.
  const bool nearPart = FVisibleRow < control->TopOrLeftPartRowCount();
  const TwkTabPosition position = control->TabPosition();
  if (position == tpTop || position == tpBottom) return nearPart ? tpTop : tpBottom;
  return nearPart ? tpLeft : tpRight;
}

Integer TwkTabViewInfo::PaintingPositionIndex() const {
  // Rows follow the numeric order of TwkTabPosition, so reordering that enum would break the
  // lookup. The columns stand for no quarter turn, plus 90 and minus 90.
  static constexpr Integer kIndex[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};
  const kit::TwkRotationAngle rotation = TextRotation();
  const Integer column = rotation == kit::raPlus90 ? 1 : rotation == kit::raMinus90 ? 2 : 0;
  return kIndex[PaintingPosition()][column];
}

// Turns the combined position and rotation into the angle relative to the painted side. The index
// from the third row with minus 90 is 5, for example, which gives ra180. The cases must match the
// table above.
kit::TwkRotationAngle TwkTabViewInfo::GetRelativeTextRotationAngle() const {
  switch (PaintingPositionIndex()) {
    case 2: case 9: case 12: return kit::raPlus90;
    case 3: case 6: case 11: return kit::raMinus90;
    case 5: case 7: case 10: return kit::ra180;
    default: return kit::ra0;
  }
}

kit::TwkRotationAngle TwkTabViewInfo::TextRotation() const { return wkPCEffectiveTextRotation(GetControlViewInfo()); }
bool TwkTabViewInfo::VerticalText() const { return wkPCEffectiveVerticalText(GetControlViewInfo()); }

void TwkTabViewInfo::CalculateNormalWidth() { FNormalWidth = Painter()->CalculateTabNormalWidth(this); }

// Depends on FIsTextTooLong, so the flag must be settled before the content rectangle is built.
void TwkTabViewInfo::GetContentHorzOffsets(Integer& AStart, Integer& AEnd) const {
  if (FIsTextTooLong)
    Painter()->GetTruncatedTabContentHorzOffsets(FVisibleIndex, AStart, AEnd);
  else
    Painter()->GetTabContentHorzOffsets(FVisibleIndex, AStart, AEnd);
}

TRect TwkTabViewInfo::GetContentBaseRect() const {
  const TRect full = FullRect();
  // Without native painting, parts are in control coordinates. With it, they are relative to the
  // tab with the text laid flat: a tab 20 wide and 80 high with vertical text gives 0, 0, 80, 20.
  // PartRectToControl turns them back.
  if (!GetControlViewInfo()->IsNativePainting()) return full;
  return GetControlViewInfo()->IsVerticalText() ? TRect{0, 0, Height(full), Width(full)}
                                                : TRect{0, 0, Width(full), Height(full)};
}

Integer TwkTabViewInfo::ImageAreaLength(bool& AReserved) const {
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  // Rotated tabs keep the image room even without an image of their own, as long as the painter
  // has images, so that captions of stacked tabs start at the same place.
  AReserved = HasImage() || (Painter()->HasTabImages() && control->ActuallyRotate());
  return AReserved ? control->GetImageAreaWidth() + Painter()->GetTabImageTextSpacing(FVisibleIndex) : 0;
}

// Takes margins, image room and button room off the length and compares the rest with the caption.
// Of 100, with margins 4 + 4, image 20 and buttons 16, 56 remain, so a caption 60 wide is too
// long.
void TwkTabViewInfo::CheckTextTooLong(kit::TwkCanvas* ACanvas) {
  const TRect base = GetContentBaseRect();
  Integer length = VerticalText() ? Height(base) : Width(base);
  Integer start = 0, end = 0;
  GetContentHorzOffsets(start, end);
  bool reserved = false;
  length -= start + end + ImageAreaLength(reserved);
  if (HasButtons()) length -= Painter()->GetTabButtonsAreaWidth(FVisibleIndex);
  // The accelerator mark is not drawn as text and must not count towards the width.
  FIsTextTooLong = length < ACanvas->TextWidth(kit::wkStripAccelChars(Caption()));
}

void TwkTabViewInfo::CalculateContentRect() {
  FContentRect = GetContentBaseRect();
  Integer start = 0, end = 0;
  GetContentHorzOffsets(start, end);
  // Start and end follow the reading direction. At minus 90 the text runs downward, so the start
  // is at the top; at plus 90 it runs upward, so the start is at the bottom.
  switch (TextRotation()) {
    case kit::raMinus90:
      FContentRect.Top += start;
      FContentRect.Bottom -= end;
      break;
    case kit::raPlus90:
      FContentRect.Bottom -= start;
      FContentRect.Top += end;
      break;
    default:
      FContentRect.Left += start;
      FContentRect.Right -= end;
      break;
  }
}

// Centres a part across the text and leaves its edges along the text as in R. From 0 to 24 with
// offsets of 2 and a height of 16, 4 are free, so the part lies from 4 to 20. AOffsets is a copy
// the painter may correct.
TRect TwkTabViewInfo::PlacePartAcrossTab(const TRect& R, Integer AHeight, TRect AOffsets) const {
  Painter()->CorrectTabPartOffsets(FVisibleIndex, AOffsets);
  const Integer t = AOffsets.Top, b = AOffsets.Bottom;
  TRect part = R;
  switch (TextRotation()) {
    case kit::raPlus90: {
      // Text turned by plus 90 has its top on the left, so the top offset is taken from the left
      // edge.
      const Integer left = R.Left + t, free = (R.Right - b) - left - AHeight;
      part.Left = left + free / 2;
      part.Right = part.Left + AHeight;
      break;
    }
    case kit::raMinus90: {
      // At minus 90 the top of the text is on the right. Measuring from there puts an odd spare
      // pixel on the same side of the text as in the other cases.
      const Integer right = R.Right - t, free = right - (R.Left + b) - AHeight;
      part.Right = right - free / 2;
      part.Left = part.Right - AHeight;
      break;
    }
    default: {
      const Integer top = R.Top + t, free = (R.Bottom - b) - top - AHeight;
      part.Top = top + free / 2;
      part.Bottom = part.Top + AHeight;
      if (GetControlViewInfo()->IsNativePainting() && IsMainTab() && GetRelativeTextRotationAngle() == kit::ra180) {
        // Both edges move together, so the part keeps its height.
        ++part.Top;
        ++part.Bottom;
      }
      break;
    }
  }
  return part;
}

// Sets only the edges along the row; those across it come from CalculateParts and must already be
// in place.
void TwkTabViewInfo::ArrangeButtons() {
  TRect offsets{};
  Painter()->GetTabContentOffsets(FVisibleIndex, offsets);
  const Integer spacing = Painter()->GetTabButtonsSpacing();
  const bool first = IsButtonsPlacedFirst();
  const bool vertical = VerticalText();
  // Forward: downward or rightward from the near edge; else from the far edge back.
  const bool forward = vertical ? first != (TextRotation() == kit::raPlus90) : first;
  // The right offset is the margin at whichever edge the buttons start from. With content 0 to
  // 100, offset 4, spacing 2 and two buttons 12 wide placed last, they get 84 to 96 and 70 to 82.
  Integer position = vertical ? (forward ? FContentRect.Top + offsets.Right : FContentRect.Bottom - offsets.Right)
                              : (forward ? FContentRect.Left + offsets.Right : FContentRect.Right - offsets.Right);
  for (Integer i = 0; i < ButtonsCount(); ++i) {
    TwkPCCustomTabButtonViewInfo* button = FButtonInfos->Items(i);
    const Integer w = button->GetWidth();
    TRect r = button->Bounds();
    const Integer lo = forward ? position : position - w;
    if (vertical) {
      r.Top = lo;
      r.Bottom = lo + w;
    } else {
      r.Left = lo;
      r.Right = lo + w;
    }
    button->SetBounds(r);
    // When going backward, position is the far edge of the next button, not its near one.
    position = forward ? position + w + spacing : position - w - spacing;
  }
}

TRect TwkTabViewInfo::GetContentRectWithoutButtons() const {
  TRect r = FContentRect;
  if (!HasButtons()) return r;
  const Integer w = Painter()->GetTabButtonsAreaWidth(FVisibleIndex);
  const bool first = IsButtonsPlacedFirst();
  if (VerticalText()) {
    // Must pick the same side as ArrangeButtons, where buttons start at the bottom under just this
    // condition; otherwise the caption would run under them.
    if (first == (TextRotation() == kit::raPlus90))
      r.Bottom -= w;
    else
      r.Top += w;
  } else if (first) {
    r.Left += w;
  } else {
    r.Right -= w;
  }
  return r;
}

// Sets only the edges along the text; the others were set by PlacePartAcrossTab. R is a copy that
// is narrowed by the margins for an image without caption.
void TwkTabViewInfo::CenterImageAlone(TRect R) {
  Integer start = 0, end = 0;
  Painter()->GetTabImageAloneOffsets(FVisibleIndex, start, end);
  const Integer w = GetControlViewInfo()->GetTabImageSize().cx;
  switch (TextRotation()) {
    case kit::raMinus90:
      R.Top += start;
      R.Bottom -= end;
      FImageRect.Top = R.Top + (Height(R) - w) / 2;
      FImageRect.Bottom = FImageRect.Top + w;
      break;
    case kit::raPlus90:
      R.Bottom -= start;
      R.Top += end;
      // The two ways differ only when the spare room is odd. With height 21 and an image of 16,
      // the gap above is 2 when measured from the top and 3 when measured from the bottom.
      if (IsPressable()) {
        FImageRect.Top = R.Top + (Height(R) - w) / 2;
        FImageRect.Bottom = FImageRect.Top + w;
      } else {
        FImageRect.Bottom = R.Bottom - (Height(R) - w) / 2;
        FImageRect.Top = FImageRect.Bottom - w;
      }
      break;
    default:
      R.Left += start;
      R.Right -= end;
      FImageRect.Left = R.Left + (Width(R) - w) / 2;
      FImageRect.Right = FImageRect.Left + w;
      break;
  }
}

// The caption's width once cut with an end ellipsis to ALimit: 0 when not
// even the ellipsis fits or no character of the caption is left.
static Integer EllipsisTextWidth(kit::TwkCanvas* ACanvas, const String& AText, Integer ALimit) {
  const Integer whole = ACanvas->TextWidth(AText);
  if (whole <= ALimit) return whole;
  // Drops one character at a time from the end and measures again with the dots, as widths vary by
  // character. "Settings" is tried as "Setting...", then "Settin...", and so on.
  for (size_t n = AText.size(); n-- > 0;) {
    if (n == 0) return 0;
    const Integer w = ACanvas->TextWidth(AText.substr(0, n) + u"...");
    if (w <= ALimit) return w;
  }
  // Reached only for an empty caption with a negative limit.
  return 0;
}

void TwkTabViewInfo::ArrangeImageAndText(TRect R, kit::TwkCanvas* ACanvas) {
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  const kit::TwkRotationAngle rotation = TextRotation();
  const Integer length = rotation == kit::ra0 ? Width(R) : Height(R);
  bool reserved = false;
  const Integer area = ImageAreaLength(reserved);
  // Room is kept for an image this tab does not have, which is only so on rotated tabs.
  const bool forRotated = !HasImage() && reserved;
  const Integer textWidth = EllipsisTextWidth(ACanvas, kit::wkStripAccelChars(Caption()), length - area);
  // Nothing can be shown, so rectangles set earlier across the tab are cleared as well.
  if (area + textWidth <= 0) {
    FImageRect = TRect{};
    FTextRect = TRect{};
    return;
  }
  // Image and text move as one block. With length 100, image room 20 and text 40, centring shifts
  // by 20 and the text starts at 40. A caption that is too long fills the room and stays at the
  // start.
  const bool aligned = !FIsTextTooLong && !IsButtonsOnDemandMode() && !forRotated;
  const Integer shift = aligned ? GetCaptionAlignmentOffset(length, area + textWidth) : 0;
  Integer textStart = area;
  // With reserved but empty image room, only the text is aligned, within what lies beyond that
  // room.
  if (forRotated && !FIsTextTooLong) textStart += GetCaptionAlignmentOffset(length - area, textWidth);
  const Integer imageStart = Properties()->ImageBorder(), imageWidth = control->GetTabImageSize().cx;
  const bool image = Painter()->TabHasImage(FVisibleIndex);
  switch (rotation) {
    case kit::raPlus90: {
      // Text at plus 90 runs upward, so all distances are taken off the bottom edge.
      const Integer base = R.Bottom - shift;
      if (image) {
        FImageRect.Bottom = base - imageStart;
        FImageRect.Top = FImageRect.Bottom - imageWidth;
      }
      FTextRect.Bottom = base - textStart;
      FTextRect.Top = FTextRect.Bottom - textWidth;
      break;
    }
    case kit::raMinus90: {
      const Integer base = R.Top + shift;
      if (image) {
        FImageRect.Top = base + imageStart;
        FImageRect.Bottom = FImageRect.Top + imageWidth;
      }
      FTextRect.Top = base + textStart;
      FTextRect.Bottom = FTextRect.Top + textWidth;
      break;
    }
    default: {
      const Integer base = R.Left + shift;
      if (image) {
        FImageRect.Left = base + imageStart;
        FImageRect.Right = FImageRect.Left + imageWidth;
      }
      FTextRect.Left = base + textStart;
      FTextRect.Right = FTextRect.Left + textWidth;
      break;
    }
  }
}

// Gives the distance from the start of the text direction. ANeeded is the length of what is being
// placed: the text alone, or the text with its image room.
Integer TwkTabViewInfo::GetCaptionAlignmentOffset(Integer AAvailable, Integer ANeeded) const {
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  const TAlignment alignment = Properties()->TabCaptionAlignment();
  if (alignment == taCenter) return (AAvailable - ANeeded) / 2;
  if (control->ActuallyRotate() && const_cast<TwkTabViewInfo*>(this)->GetDefinedWidth() <= 0 &&
      control->GetRotatedTabsMaxWidth() <= 0) {
    // Rotated tabs sized by their captions align inside a block as wide as the widest caption, and
    // the block is centred. With 100 available, widest 60 and 40 needed, left gives 20 and right
    // gives 40.
    const Integer widest = control->MaxTabCaptionWidth();
    const Integer x = (AAvailable - widest) / 2;
    return alignment == taLeftJustify ? x : widest + x - ANeeded;
  }
  return alignment == taRightJustify ? AAvailable - ANeeded : 0;
}

void TwkTabViewInfo::CalculateParts() {
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  if (!control->IsTabsVisible()) return;
  FImageRect = TRect{};
  FTextRect = TRect{};
  // Reset before measuring, so that CheckTextTooLong works with the margins for a whole caption.
  FIsTextTooLong = false;
  kit::TwkCanvas* canvas = control->Canvas();
  // The font's handlers may change the tabs, this one's view info freed
  // with them: only locals are read until the list is known to stand.
  TwkTabsViewInfo* list = FTabsViewInfo;
  TwkTabs* tabs = list->Tabs();
  const uint64_t version = tabs ? tabs->StructureVersion() : 0;
  const Integer count = list->ViewInfoCount(), index = FVisibleIndex;
  control->PrepareTabCanvasFont(this, canvas);
  // The order matters: the tabs pointer is compared before it is used, and an equal count proves
  // the index still valid before the entry is read. The last test compares addresses only.
  if (list->Tabs() != tabs || (tabs && tabs->StructureVersion() != version) || list->ViewInfoCount() != count ||
      list->ViewInfo(index) != this)
    return;
  // Sets the flag that decides which margins CalculateContentRect takes.
  CheckTextTooLong(canvas);
  CalculateContentRect();
  TRect offsets{};
  if (HasButtons()) {
    Painter()->GetTabContentOffsets(FVisibleIndex, offsets);
    // First every part is placed across the tab, then the Arrange methods set the edges along it.
    for (Integer i = 0; i < ButtonsCount(); ++i)
      FButtonInfos->Items(i)->SetBounds(PlacePartAcrossTab(FContentRect, control->TabButtonHeight(), offsets));
  }
  if (Painter()->TabHasImage(FVisibleIndex)) {
    Painter()->GetTabImageMargins(FVisibleIndex, offsets);
    FImageRect = PlacePartAcrossTab(FContentRect, control->GetTabImageSize().cy, offsets);
  }
  if (HasCaption()) {
    Painter()->GetTabTextMargins(FVisibleIndex, offsets);
    // Measured on a fixed sample with a capital and a descender, so captions sit at the same
    // height whatever letters they hold.
    FTextRect = PlacePartAcrossTab(FContentRect, canvas->TextHeight(u"Zg"), offsets);
  }
  if (HasButtons()) ArrangeButtons();
  if (HasCaption())
    ArrangeImageAndText(GetContentRectWithoutButtons(), canvas);
  else if (Painter()->TabHasImage(FVisibleIndex))
    CenterImageAlone(GetContentRectWithoutButtons());
}

// Undoes the flat, tab-relative layout of GetContentBaseRect. For a tab at (100, 0) to (120, 80),
// not the main one, part (10, 2) to (30, 18) at plus 90 becomes (102, 50) to (118, 70).
TRect TwkTabViewInfo::PartRectToControl(const TRect& R) const {
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  if (!control->IsNativePainting()) return R;
  TRect base = FullRect();
  // The main tab's base is one pixel longer on the side opposite its painting position, which
  // moves the origin or the far edge used below.
  if (IsMainTab()) {
    switch (PaintingPosition()) {
      case tpTop: ++base.Bottom; break;
      case tpBottom: --base.Top; break;
      case tpLeft: ++base.Right; break;
      case tpRight: --base.Left; break;
    }
  }
  const Integer w = Width(base), h = Height(base);
  TRect r = R;
  switch (control->GetTextRotationAngle()) {
    case kit::raPlus90: r = TRect{R.Top, h - R.Right, R.Bottom, h - R.Left}; break;
    case kit::raMinus90: r = TRect{w - R.Bottom, R.Left, w - R.Top, R.Right}; break;
    default: break;
  }
  return TRect{r.Left + base.Left, r.Top + base.Top, r.Right + base.Left, r.Bottom + base.Top};
}

// ---------------------------------------------------------------------------
// TwkTabsViewInfo

TwkTabsViewInfo::TwkTabsViewInfo(TwkTabs* ATabs, TwkCustomTabControlViewInfo* AControlViewInfo)
    : FControlViewInfo(AControlViewInfo), FTabs(ATabs) {
  FTabs->FViewInfos = this;
  // The control view info creates this list in its own constructor, so building may use only what
  // already works at that point, such as its properties.
  BuildViewInfos();
  FTabs->ChangedHandlers().Add(kit::TwkEventHandler(this, &TwkTabsViewInfo::TabListChanged));
  FTabs->DestroyHandlers().Add(kit::TwkEventHandler(this, &TwkTabsViewInfo::TabsDestroyed));
}

TwkTabsViewInfo::~TwkTabsViewInfo() {
  // FTabs is null once the collection has been destroyed, and then there is nothing to detach
  // from.
  if (FTabs) {
    FTabs->ChangedHandlers().Remove(kit::TwkEventHandler(this, &TwkTabsViewInfo::TabListChanged));
    FTabs->DestroyHandlers().Remove(kit::TwkEventHandler(this, &TwkTabsViewInfo::TabsDestroyed));
    FTabs->FViewInfos = nullptr;
  }
  // Freed in the body, as the destructors of tabs and buttons still reach the control view info
  // through this list.
  ClearViewInfos();
}

void TwkTabsViewInfo::BuildViewInfos() {
  if (!FTabs) return;
  // Hidden tabs get no entry. This is why visible and collection indexes drift apart and why a
  // hidden tab has no view info.
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    TwkTab* tab = FTabs->Tabs(i);
    if (tab->Visible()) FViewInfos.Add(NewObject<TwkTabViewInfo>(tab, this));
  }
  TwkPCNewButton* newButton = FTabs->NewButton();
  // The new button comes after all tabs and is left out at design time.
  if (newButton && newButton->Visible() && !FControlViewInfo->IsDesigning() &&
      FControlViewInfo->Properties()->NewButtonMode() == nbmTab)
    FViewInfos.Add(NewObject<TwkPCNewButtonViewInfo>(newButton, this));
  Renumber(0);
}

void TwkTabsViewInfo::ClearViewInfos() { FViewInfos.Clear(); }

void TwkTabsViewInfo::RebuildViewInfosIfNeeded() {
  if (FControlViewInfo->Properties()->IsLockedForUpdate()) {
    // A rebuild asked for during an update lock is put off. The flag makes the first call after
    // the lock carry it out.
    FNeedRecreateViewInfos = true;
    return;
  }
  if (!FNeedRecreateViewInfos) return;
  FNeedRecreateViewInfos = false;
  ClearViewInfos();
  BuildViewInfos();
}

// Afterwards the new buttons lack bounds until CalculateTabParts has run.
void TwkTabsViewInfo::RebuildButtonInfos() {
  for (Integer i = 0; i < ViewInfoCount(); ++i) ViewInfo(i)->CreateButtonInfos();
}

// Passes over trailing entries with a negative Index, which stand for no tab of the collection. -1
// if none is left.
Integer TwkTabsViewInfo::GetLastTabVisibleIndex() const {
  for (Integer i = ViewInfoCount() - 1; i >= 0; --i)
    if (ViewInfo(i)->Index() >= 0) return i;
  return -1;
}

Integer TwkTabsViewInfo::GetTabDefaultHeight() const { return FControlViewInfo->Properties()->TabHeight(); }

// Both loops call handlers (the image index, the tab font) that may change
// the tabs: they go by index and stop at the first change of the list.
void TwkTabsViewInfo::CalculateNormalSizes() {
  const uint64_t version = FTabs ? FTabs->StructureVersion() : 0;
  const Integer count = ViewInfoCount();
  FTabNormalHeight = FControlViewInfo->Painter()->CalculateTabNormalHeight();
  for (Integer i = 0; i < ViewInfoCount(); ++i) {
    TwkTabViewInfo* tab = ViewInfo(i);
    const Integer width = FControlViewInfo->Painter()->CalculateTabNormalWidth(tab);
    // Checked before the width is stored, since measuring may have freed the tab. Returning leaves
    // the remaining widths as they were.
    if (!FTabs || FTabs->StructureVersion() != version || ViewInfoCount() != count || ViewInfo(i) != tab) return;
    tab->SetNormalWidth(width);
  }
}

void TwkTabsViewInfo::CalculateTabParts() {
  const uint64_t version = FTabs ? FTabs->StructureVersion() : 0;
  const Integer count = ViewInfoCount();
  for (Integer i = 0; i < ViewInfoCount(); ++i) {
    // CalculateParts protects itself against handlers, but the list has to be checked again before
    // the next index is used.
    ViewInfo(i)->CalculateParts();
    if (!FTabs || FTabs->StructureVersion() != version || ViewInfoCount() != count) return;
  }
}

bool TwkTabsViewInfo::HitTestTabs(TwkCustomTabControlHitTest* AHitTest) {
  for (Integer i = 0; i < ViewInfoCount(); ++i)
    if (ViewInfo(i)->CheckHitTest(AHitTest)) return true;
  return false;
}

// The first tab that takes the key wins, so with equal accelerators the earlier tab is chosen.
bool TwkTabsViewInfo::FindAcceleratorTab(Char AKey) {
  for (Integer i = 0; i < ViewInfoCount(); ++i)
    if (ViewInfo(i)->HandleAccelerator(AKey)) return true;
  return false;
}

void TwkTabsViewInfo::NotifyTabChanged(TwkTabViewInfo* ATab, TwkPCTabChange AKind) {
  FControlViewInfo->NotifyTabChanged(ATab->VisibleIndex(), AKind);
}

// Picks up after the main tab was hidden. If tab 2 was main, the tab after it has moved to visible
// index 2 and, if the main index still says 2, is selected now. With no tab at that place the
// selection is left alone.
void TwkTabsViewInfo::ApplyPendingTabIndex() {
  const Integer main = FControlViewInfo->MainTabVisibleIndex();
  if (FNeedCheckTabIndex && FControlViewInfo->IsValidVisibleIndex(main))
    FControlViewInfo->SetTabIndex(ViewInfo(main)->Index());
  FNeedCheckTabIndex = false;
}

void TwkTabsViewInfo::RemoveViewInfo(TwkTabViewInfo* AViewInfo) {
  // Read first, as the next line frees the view info.
  const Integer index = AViewInfo->VisibleIndex();
  FViewInfos.FreeAndDelete(index);
  Renumber(index);
}

// Keeps the rule that a view info's FVisibleIndex is its place in the list. Entries before AFrom
// have not moved, so they are skipped.
void TwkTabsViewInfo::Renumber(Integer AFrom) {
  for (Integer i = AFrom; i < ViewInfoCount(); ++i) ViewInfo(i)->FVisibleIndex = i;
}

void TwkTabsViewInfo::TabListChanged(TObject*, const void* AEventArgs) {
  const auto* args = static_cast<const TwkPCTabsChangedEventArgs*>(AEventArgs);
  const bool layout = args->Kind == tcLayout || args->Kind == tcVisible;
  // A tab that becomes visible has no view info yet; this flag gets it one at the next rebuild.
  if (layout) FNeedRecreateViewInfos = true;
  // A hidden tab's view info goes at once, so that nothing reaches it
  // before the next layout.
  if (args->Kind == tcVisible && args->Tab && args->Tab->ViewInfo()) {
    TwkTabViewInfo* viewInfo = args->Tab->ViewInfo();
    // Has to be asked before the removal below, which frees viewInfo.
    if (FControlViewInfo->Properties()->SelectedTabMustBeVisible() && viewInfo->IsMainTab())
      FNeedCheckTabIndex = true;
    RemoveViewInfo(viewInfo);
  }
  // During a lock nothing is requested, but the flags set above remain for later.
  if (FControlViewInfo->Properties()->IsLockedForUpdate()) return;
  // A change of layout needs a full recalculation, any other change only a notice for the one tab,
  // if it is shown.
  if (layout)
    FControlViewInfo->IControl()->RequestRecalculation();
  else if (args->Tab && args->Tab->ViewInfo())
    NotifyTabChanged(args->Tab->ViewInfo(), args->Kind);
}

void TwkTabsViewInfo::TabsDestroyed(TObject*, const void*) {
  // The view infos go while FTabs is still set. Clearing FTabs afterwards keeps the destructor
  // from taking its handlers off a collection that no longer exists.
  ClearViewInfos();
  FTabs->FViewInfos = nullptr;
  FTabs = nullptr;
}

// ---------------------------------------------------------------------------
// The control view info's side of tabs and tab buttons

TwkCustomTabControlViewInfo::TwkCustomTabControlViewInfo(IwkTabControl* AControl)
    : FIControl(AControl), FTabsViewInfo(MakeOwned<TwkTabsViewInfo>(Properties()->Tabs(), this)) {}

TwkCustomTabControlViewInfo::~TwkCustomTabControlViewInfo() {
  // Freed explicitly while this object is whole: the destructors of tabs and their buttons call
  // back into it.
  FTabsViewInfo.reset();
  FNavigatorButtonInfos.Clear();
}

bool TwkCustomTabControlViewInfo::HasTabButtons() const {
  return Properties()->CloseButtonMode() != cbmNone || Properties()->CustomButtons()->Mode() != cbmNone;
}

// The taller of the painter's button and an image with its margins, so 15 against 2 + 16 + 2 gives
// 20. It is 0 when neither kind of button is in use.
void TwkCustomTabControlViewInfo::CalculateTabButtonHeight() {
  FTabButtonHeight = 0;
  if (!HasTabButtons()) return;
  TSize size{};
  Painter()->GetTabButtonSize(size);
  FTabButtonHeight = size.cy;
  TwkPCImageList* images = Properties()->CustomButtons()->TabImageList();
  if (!images->IsImagesAssigned()) return;
  TRect margins{};
  Painter()->GetTabButtonContentMargins(margins);
  FTabButtonHeight = std::max(FTabButtonHeight, margins.Top + images->BaseImageSize().cy + margins.Bottom);
}

// Also turns away -1, the value for no tab, so the state indexes can be passed in unchecked.
bool TwkCustomTabControlViewInfo::IsValidVisibleIndex(Integer Index) const {
  return Index >= 0 && Index < FTabsViewInfo->ViewInfoCount();
}

// At design time any existing tab can be reached, even a disabled one. The index is checked first,
// so -1 gives false.
bool TwkCustomTabControlViewInfo::CanAccessTab(Integer AVisibleIndex) const {
  if (!IsValidVisibleIndex(AVisibleIndex)) return false;
  return FTabsViewInfo->ViewInfo(AVisibleIndex)->ActuallyEnabled() || Properties()->AllowDisabledTabAccess() ||
         IsDesigning();
}

}  // namespace containers

namespace containers_detail {

bool TabViewInfoAcceptsMultiSelection(containers::TwkTabViewInfo*) { return false; }

}  // namespace containers_detail

QM_CLASS_IMPL(containers::TwkPCCustomTabButtonViewInfo)
QM_CLASS_IMPL(containers::TwkPCTabButtonViewInfo)
QM_CLASS_IMPL(containers::TwkPCTabCloseButtonViewInfo)
QM_CLASS_IMPL(containers::TwkTabViewInfo)
QM_CLASS_IMPL(containers::TwkPCNewButtonViewInfo)
QM_CLASS_IMPL(containers::TwkTabsViewInfo)
