// The painter base: the answers every style starts from and the painting
// skeleton (tabs area, page, frame, background) the styles fill in.
#include <algorithm>
#include <vector>

#include "containers/PC.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/ThemeManager.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/GdiText.h"

namespace containers {

namespace {

// The visual style's text colour property.
constexpr Integer wkPCThemeTextColorProperty = 3803;

constexpr Integer wkPCLeftBorder = 1, wkPCTopBorder = 2, wkPCRightBorder = 4, wkPCBottomBorder = 8;

bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

TRect OrEmpty(const TRect& R) { return IsEmptyRect(R) ? TRect{} : R; }

// The frame sides of the four tab positions, as bits of GetFrameBorders.
Integer TabSideBorder(TwkTabPosition APosition) {
  switch (APosition) {
    case tpTop: return wkPCTopBorder;
    case tpBottom: return wkPCBottomBorder;
    case tpLeft: return wkPCLeftBorder;
    case tpRight: return wkPCRightBorder;
  }
  return 0;
}

Integer OppositeBorder(Integer ABorder) {
  switch (ABorder) {
    case wkPCTopBorder: return wkPCBottomBorder;
    case wkPCBottomBorder: return wkPCTopBorder;
    case wkPCLeftBorder: return wkPCRightBorder;
    default: return wkPCLeftBorder;
  }
}

kit::TwkButtonState ToLookAndFeelState(TwkPCNavigatorButtonState AState) {
  switch (AState) {
    case nbsPressed: return kit::wkbsPressed;
    case nbsHotTrack: return kit::wkbsHot;
    case nbsDisabled: return kit::wkbsDisabled;
    default: return kit::wkbsNormal;
  }
}

TRect Transposed(const TRect& R) { return TRect{R.Top, R.Left, R.Bottom, R.Right}; }

TRect NegatedX(const TRect& R) { return TRect{-R.Right, R.Top, -R.Left, R.Bottom}; }

TRect CenteredRect(const TRect& ABounds, const TSize& ASize) {
  const Integer x = ABounds.Left + (ABounds.Width() - ASize.cx) / 2;
  const Integer y = ABounds.Top + (ABounds.Height() - ASize.cy) / 2;
  return TRect{x, y, x + ASize.cx, y + ASize.cy};
}

}  // namespace

TRect wkPCDeflateRectByTabMargins(const TRect& ARect, const TRect& AMargins, TwkTabPosition ATabPosition) {
  const TRect m = wkPCRotateMargins(AMargins, ATabPosition);
  return TRect{ARect.Left + m.Left, ARect.Top + m.Top, ARect.Right - m.Right, ARect.Bottom - m.Bottom};
}

// ---------------------------------------------------------------------------
// Image lists and what the view info answers

TwkPCImageList* TwkPCCustomPainter::ImagePainter() const { return FViewInfo->Properties()->InnerImages(); }

TwkPCImageList* TwkPCCustomPainter::TabButtonImagePainter() const {
  return FViewInfo->Properties()->CustomButtons()->TabImageList();
}

TwkPCImageList* TwkPCCustomPainter::HeaderButtonImagePainter() const {
  return FViewInfo->Properties()->CustomButtons()->HeaderImageList();
}

TwkTabViewInfo* TwkPCCustomPainter::GetTabViewInfo(Integer AVisibleIndex) const {
  return FViewInfo->TabsViewInfo()->ViewInfo(AVisibleIndex);
}

kit::TwkRotationAngle TwkPCCustomPainter::TabTextRotation() {
  return PaintsNatively() ? kit::ra0 : FViewInfo->GetTextRotationAngle();
}

bool TwkPCCustomPainter::CanPaintParentBackground() { return FViewInfo->IControl()->ParentBackgroundPaintable(); }

void TwkPCCustomPainter::CorrectTabPartOffsets(Integer AVisibleIndex, TRect& AOffsets) {
  TwkPCPainterClass painterClass = PainterClass();
  if (wkPCTabPressable(painterClass)) {
    if (IsTabDrawnActive(AVisibleIndex) != (TabTextRotation() == kit::raMinus90)) {
      ++AOffsets.Top;
      --AOffsets.Bottom;
    }
  } else if (FViewInfo->ActuallyRotate()) {
    AOffsets.Top = 0;
    AOffsets.Bottom = 0;
  }
  if (wkPCMainTabBoundWithClient(painterClass) &&
      GetTabViewInfo(AVisibleIndex)->GetRelativeTextRotationAngle() == kit::ra180)
    std::swap(AOffsets.Top, AOffsets.Bottom);
}

void TwkPCCustomPainter::GetLookAndFeelTabButtonMargins(TRect& AMargins) {
  AMargins = PaintsNatively() ? TRect{1, 1, 1, 1} : TRect{};
}

// ---------------------------------------------------------------------------
// Painting skeleton

void TwkPCCustomPainter::Paint(kit::TwkCanvas* ACanvas) {
  PaintContent(ACanvas);
  PaintControlBackground(ACanvas);
}

void TwkPCCustomPainter::PaintContent(kit::TwkCanvas* ACanvas) {
  const bool tabsFirst = PaintTabsBeforePage();
  if (tabsFirst && FViewInfo->IsTabsVisible()) PaintTabsArea(ACanvas);
  PaintPageClientArea(ACanvas);
  PaintPageFrameArea(ACanvas);
  if (!tabsFirst && FViewInfo->IsTabsVisible()) PaintTabsArea(ACanvas);
}

void TwkPCCustomPainter::PaintControlBackground(kit::TwkCanvas* ACanvas) {
  const TRect bounds = FViewInfo->GetControlBounds();
  if (PaintsNatively() && FViewInfo->IControl()->ControlParentBackground()) {
    if (CanPaintParentBackground())
      kit::wkDrawParentImage(FViewInfo->IControl()->ControlInstance(), ACanvas->Canvas(), bounds, false);
  } else {
    FillBackgroundArea(ACanvas, bounds);
  }
}

void TwkPCCustomPainter::PaintTabsArea(kit::TwkCanvas* ACanvas) {
  const TwkTabPosition position = FViewInfo->TabPosition();
  const bool sideways = position == tpLeft || position == tpRight;
  if (!sideways || FViewInfo->TabsPosition().NormalRowWidth >= 1) PaintHeaderButtons(ACanvas);
  if (HasTabsAreaToPaint(ACanvas)) PaintTabs(ACanvas);
}

bool TwkPCCustomPainter::HasTabsAreaToPaint(kit::TwkCanvas* ACanvas) {
  TRect page{};
  CalculatePageClientArea(page);
  const Integer w = FViewInfo->Width(), h = FViewInfo->Height();
  const TRect bands[] = {{0, 0, page.Left, h}, {0, 0, w, page.Top}, {page.Right, 0, w, h}, {0, page.Bottom, w, h}};
  return std::any_of(std::begin(bands), std::end(bands),
                     [&](const TRect& r) { return !IsEmptyRect(r) && ACanvas->RectVisible(r); });
}

void TwkPCCustomPainter::PaintPageClientArea(kit::TwkCanvas* ACanvas) {
  PaintPageBackground(ACanvas);
  TRect page{};
  CalculatePageClientArea(page);
  ACanvas->ExcludeClipRect(page);
}

void TwkPCCustomPainter::PaintPageFrameArea(kit::TwkCanvas* ACanvas) {
  if (IsFrameShown()) DrawPageFrame(ACanvas);
  TRect frame{};
  CalculatePageFrameArea(frame);
  ACanvas->ExcludeClipRect(frame);
}

void TwkPCCustomPainter::FillBackgroundArea(kit::TwkCanvas* ACanvas, const TRect& ARect) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->FillRect(ARect, GetBackgroundColor());
}

void TwkPCCustomPainter::PaintPageBackground(kit::TwkCanvas* ACanvas) {
  TRect page{};
  GetPageDisplayRect(page);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->FillRect(page, GetPageColor());
}

void TwkPCCustomPainter::FillTabBackground(kit::TwkCanvas* ACanvas, const TRect& ARect, Integer, TColor AColor) {
  ACanvas->FillRect(ARect, AColor);
}

// ---------------------------------------------------------------------------
// One tab's content

void TwkPCCustomPainter::PaintTabContent(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  FViewInfo->PrepareTabCanvasFont(tab, ACanvas);
  const TColor background = GetTabBodyColor(AVisibleIndex);
  const bool enabled = tab->ActuallyEnabled();
  const TImageIndex imageIndex = tab->ImageIndex();
  auto validIn = [imageIndex](TCustomImageList* AList) {
    return AList && imageIndex >= 0 && imageIndex < AList->Count();
  };
  TwkPCImageList* images = ImagePainter();
  const bool drawImage = tab->IsHotTrack() && images->BaseHotImages() ? validIn(images->BaseHotImages())
                                                                      : validIn(images->BaseImages());
  if (drawImage) DrawTabImage(ACanvas, tab->ImageRect(), AVisibleIndex, background, enabled, imageIndex);
  if (!tab->Caption().empty()) DrawTabText(ACanvas, tab->TextRect(), AVisibleIndex, background, enabled, tab->Caption());
  if (tab->HasButtons()) DrawTabButtons(ACanvas, AVisibleIndex);
}

void TwkPCCustomPainter::DrawTabImage(kit::TwkCanvas* ACanvas, const TRect& AImageRect, Integer AVisibleIndex,
                                      TColor ABackgroundColor, bool AEnabled, TImageIndex AImageIndex) {
  ImagePainter()->Draw(ACanvas, AImageRect.Left, AImageRect.Top, AImageIndex, ABackgroundColor, PaintsNatively(),
                       AEnabled, GetTabViewInfo(AVisibleIndex)->IsHotTrack());
}

void TwkPCCustomPainter::DrawTabText(kit::TwkCanvas* ACanvas, const TRect& ATextRect, Integer AVisibleIndex,
                                     TColor, bool AEnabled, const String& AText) {
  if (!AEnabled) {
    ACanvas->Font()->SetColor(DisabledTextEmbossLightColor());
    if (UseEmbossedDisabledText()) {
      TRect r = ATextRect;
      switch (TabTextRotation()) {
        case kit::raPlus90: r.Offset(1, -1); break;
        case kit::raMinus90: r.Offset(-1, 1); break;
        default: r.Offset(1, 1); break;
      }
      DrawTabCaptionText(ACanvas, AText, AVisibleIndex, r);
      ACanvas->Font()->SetColor(DisabledTextEmbossDarkColor());
    }
  }
  DrawTabCaptionText(ACanvas, AText, AVisibleIndex, ATextRect);
}

void TwkPCCustomPainter::DrawTabCaptionText(kit::TwkCanvas* ACanvas, const String& AText, Integer AVisibleIndex,
                                            const TRect& ARect) {
  const UINT format = DT_SINGLELINE | DT_END_ELLIPSIS;
  if (PaintsNatively() && GetTabViewInfo(AVisibleIndex)->ActuallyEnabled() && kit::qmThemesAvailable()) {
    Integer part = 0, state = 0;
    GetTabThemePartAndState(AVisibleIndex, part, state);
    const RECT r = ToRECT(ARect);
    kit::DrawThemeText(kit::qmOpenThemeHandle(kit::totTab), ACanvas->Handle(), part, state, AText, format, 0, r);
    return;
  }
  kit::wkDrawRotatedText(ACanvas, AText, ARect, TabTextRotation(), clDefault, format);
}

void TwkPCCustomPainter::DrawTabButtons(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkPCButtonViewInfos* buttons = GetTabViewInfo(AVisibleIndex)->ButtonInfos();
  const kit::TwkRotationAngle rotation = TabTextRotation();
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TwkPCCustomTabButtonViewInfo* button = buttons->Items(i);
    const TRect r = button->Bounds();
    if (IsEmptyRect(r)) continue;
    if (rotation == kit::ra0) {
      DrawOneTabButton(ACanvas, button, r);
      continue;
    }
    // The button is drawn upright into a bitmap turned the other way, and
    // the bitmap turned back lands on the canvas.
    TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(r));
    const kit::TwkRotationAngle opposite = rotation == kit::raPlus90 ? kit::raMinus90 : kit::raPlus90;
    bitmap->Canvas()->CopyRect(bitmap->ClientRect(), ACanvas->Canvas(), r);
    bitmap->Rotate(opposite);
    DrawOneTabButton(bitmap->wkCanvas(), button, bitmap->ClientRect());
    bitmap->Rotate(rotation);
    ACanvas->Draw(r.Left, r.Top, bitmap.get());
  }
}

void TwkPCCustomPainter::DrawOneTabButton(kit::TwkCanvas* ACanvas, TwkPCCustomTabButtonViewInfo* AButton,
                                          const TRect& ARect) {
  const TwkPCNavigatorButtonState state = AButton->State();
  if (AButton->GetHitTestCode() == wkPCTabCloseButtonHitCode) {
    if (UsesLookAndFeelTabButtons())
      GetCurrentLookAndFeelPainter()->DrawSmallCloseButton(ACanvas, ARect, ToLookAndFeelState(state));
    else
      DrawTabCloseButton(ACanvas, ARect, state);
    return;
  }
  if (UsesLookAndFeelTabButtons()) {
    TRect margins{};
    GetLookAndFeelTabButtonMargins(margins);
    const TRect grown{ARect.Left - margins.Left, ARect.Top - margins.Top, ARect.Right + margins.Right,
                      ARect.Bottom + margins.Bottom};
    GetCurrentLookAndFeelPainter()->DrawSmallButton(ACanvas, grown, ToLookAndFeelState(state));
  } else {
    DrawTabButton(ACanvas, ARect, state);
  }
  TwkPCImageList* images = TabButtonImagePainter();
  const TImageIndex index = AButton->ImageIndex();
  TCustomImageList* list = images->BaseImages();
  if (!list || index < 0 || index >= list->Count()) return;
  const TRect image = CenteredRect(ARect, images->RotatedImageSize());
  images->Draw(ACanvas, image.Left, image.Top, index, clNone, PaintsNatively(), state != nbsDisabled, false);
}

void TwkPCCustomPainter::DrawHeaderButtonGlyph(kit::TwkCanvas* ACanvas, TwkPCCustomHeaderButtonViewInfo* AButton) {
  TwkPCImageList* images = HeaderButtonImagePainter();
  const TImageIndex index = AButton->ImageIndex();
  TCustomImageList* list = images->BaseImages();
  if (!list || index < 0 || index >= list->Count()) return;
  const TRect image = CenteredRect(AButton->Bounds(), images->RotatedImageSize());
  images->Draw(ACanvas, image.Left, image.Top, index, clNone, PaintsNatively(), AButton->State() != nbsDisabled,
               false);
}

void TwkPCCustomPainter::NotifyTabPainted(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  TwkPCOutTabImageAndTextData data{tab->PartRectToControl(tab->ImageRect()), tab->PartRectToControl(tab->TextRect()),
                                   AVisibleIndex};
  FViewInfo->TabPainted(ACanvas, tab, data);
}

bool TwkPCCustomPainter::DoCustomDrawTab(Integer AVisibleIndex) {
  return FViewInfo->Properties()->DrawTabByOwner(AVisibleIndex);
}

void TwkPCCustomPainter::PaintTabForDragImage(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  FIsDragImagePainted = true;
  TScopeExit endDragImagePaint([this] { FIsDragImagePainted = false; });
  PaintDragImageTab(ACanvas, AVisibleIndex);
}

// ---------------------------------------------------------------------------
// Clipping and invalidation

bool TwkPCCustomPainter::BeginClipToRect(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AIntersect) {
  if (IsEmptyRect(ARect) || (AIntersect && !ACanvas->RectVisible(ARect))) return false;
  ACanvas->SaveClipRegion();
  if (AIntersect)
    ACanvas->IntersectClipRect(ARect);
  else
    ACanvas->SetClipRegion(NewObject<kit::TwkRegion>(ARect), kit::rgoSet);
  return true;
}

void TwkPCCustomPainter::EndClipToRect(kit::TwkCanvas* ACanvas) { ACanvas->RestoreClipRegion(); }

kit::TwkRegion* TwkPCCustomPainter::CreateTabClipRegion(kit::TwkCanvas*, Integer AVisibleIndex) {
  return NewObject<kit::TwkRegion>(GetTabViewInfo(AVisibleIndex)->VisibleRect());
}

void TwkPCCustomPainter::ExcludeTabFromClipRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  if (PaintsNatively()) return;
  TOwned<kit::TwkRegion> region(NewObject<kit::TwkRegion>(GetTabViewInfo(AVisibleIndex)->FullRect()));
  region->Combine(CreateTabClipRegion(ACanvas, AVisibleIndex), kit::rgoIntersect);
  ACanvas->SetClipRegion(region.release(), kit::rgoSubtract);
}

void TwkPCCustomPainter::InvalidateTab(Integer AVisibleIndex) {
  FViewInfo->InvalidateRect(GetTabViewInfo(AVisibleIndex)->VisibleRect(), false);
}

void TwkPCCustomPainter::InvalidateTabRect(Integer AVisibleIndex) {
  FViewInfo->InvalidateRect(FViewInfo->GetTabPartRect(GetTabViewInfo(AVisibleIndex)), false);
}

// ---------------------------------------------------------------------------
// Page area and frame

Integer TwkPCCustomPainter::GetFrameBorders() {
  if (FViewInfo->ShowsBorders()) return wkPCLeftBorder | wkPCTopBorder | wkPCRightBorder | wkPCBottomBorder;
  if (!FViewInfo->IsTabsVisible()) return 0;
  const Integer side = TabSideBorder(FViewInfo->TabPosition());
  return FViewInfo->IsTabsOnBothSides() ? side | OppositeBorder(side) : side;
}

bool TwkPCCustomPainter::TabsLeaveRoomForPage() {
  const TRect r1 = OrEmpty(FViewInfo->ExtendedTopOrLeftTabsRect());
  const TRect r2 = OrEmpty(FViewInfo->ExtendedBottomOrRightTabsRect());
  const TwkTabPosition position = FViewInfo->TabPosition();
  if (position == tpTop || position == tpBottom) return r1.Height() + r2.Height() < FViewInfo->Height();
  return r1.Width() + r2.Width() < FViewInfo->Width();
}

void TwkPCCustomPainter::CalculatePageClientArea(TRect& ARect) {
  if (!TabsLeaveRoomForPage()) {
    ARect = TRect{};
    return;
  }
  TRect offsets{};
  GetPageClientOffsets(offsets);
  ARect = wkPCDeflateRectByTabMargins(FViewInfo->GetControlBounds(), offsets, FViewInfo->TabPosition());
  wkPCValidateRect(ARect);
}

void TwkPCCustomPainter::CalculatePageFrameArea(TRect& ARect) {
  if (!TabsLeaveRoomForPage()) {
    ARect = TRect{};
    return;
  }
  TRect offsets{};
  GetPageFrameOffsets(offsets);
  ARect = wkPCDeflateRectByTabMargins(FViewInfo->GetControlBounds(), offsets, FViewInfo->TabPosition());
  wkPCValidateRect(ARect);
}

void TwkPCCustomPainter::GetPageFrameOffsets(TRect& AMargins) {
  AMargins = TRect{};
  if (FViewInfo->IsTabsVisible()) GetTabRowsThickness(AMargins);
}

void TwkPCCustomPainter::GetPageClientOffsets(TRect& AMargins) {
  GetPageFrameOffsets(AMargins);
  if (!IsFrameShown()) return;
  TRect widths{};
  GetFrameSideWidths(widths);
  const Integer borders = GetFrameBorders();
  const TRect drawn{borders & wkPCLeftBorder ? widths.Left : 0, borders & wkPCTopBorder ? widths.Top : 0,
                    borders & wkPCRightBorder ? widths.Right : 0, borders & wkPCBottomBorder ? widths.Bottom : 0};
  wkPCAddRectSides(AMargins, wkPCRotateMarginsBack(drawn, FViewInfo->TabPosition()));
}

void TwkPCCustomPainter::GetTabRowsThickness(TRect& AMargins) {
  const TRect r1 = FViewInfo->ExtendedTopOrLeftTabsRect();
  const TRect r2 = FViewInfo->ExtendedBottomOrRightTabsRect();
  const bool allInFirstPart = FViewInfo->TopOrLeftPartRowCount() == FViewInfo->RowCount();
  const bool someInFirstPart = FViewInfo->TopOrLeftPartRowCount() > 0;
  const bool noRoom = FViewInfo->TabsPosition().NormalRowWidth < 1;
  const Integer h = FViewInfo->Height(), w = FViewInfo->Width();
  switch (FViewInfo->TabPosition()) {
    case tpTop:
      AMargins.Top = r1.Bottom;
      if (!allInFirstPart) AMargins.Bottom = h - r2.Top;
      break;
    case tpBottom:
      AMargins.Top = noRoom ? r1.Top : h - r2.Top;
      if (someInFirstPart) AMargins.Bottom = r1.Bottom;
      break;
    case tpLeft:
      AMargins.Top = r1.Right;
      if (!allInFirstPart) AMargins.Bottom = w - r2.Left;
      break;
    case tpRight:
      AMargins.Top = noRoom ? r1.Left : w - r2.Left;
      if (someInFirstPart) AMargins.Bottom = r1.Right;
      break;
  }
}

void TwkPCCustomPainter::GetNativePageContentMargins(TRect& AMargins) {
  AMargins = TRect{};
  HTHEME theme = kit::qmOpenThemeHandle(kit::totTab);
  if (!theme) return;
  const RECT bounds{0, 0, 100, 100};
  RECT content{};
  kit::GetThemeBackgroundContentRect(theme, nullptr, 9, 0, &bounds, &content);
  AMargins = TRect{content.left, content.top, 100 - content.right, 100 - content.bottom};
  if (kit::qmIsStandardThemeFile()) {
    AMargins.Left = FViewInfo->Properties()->IsTabsContainer() ? 3 : std::max(AMargins.Left, AMargins.Top);
    AMargins.Top = AMargins.Left;
    AMargins.Right = AMargins.Bottom = 2 * AMargins.Left;
  }
}

void TwkPCCustomPainter::GetFrameSideWidths(TRect& AMargins) {
  const Integer w = GetPageFrameWidth();
  AMargins = TRect{w, w, w, w};
}

bool TwkPCCustomPainter::IsFrameShown() { return FViewInfo->Properties()->ShowFrame(); }

bool TwkPCCustomPainter::IsPageShown() { return FViewInfo->HasShownPage(); }

bool TwkPCCustomPainter::UsesViewInfoPageColor() { return FViewInfo->UsesOwnPageColor(); }

// ---------------------------------------------------------------------------
// Colours

TColor TwkPCCustomPainter::GetPageColor() {
  return FViewInfo->UsesOwnPageColor() ? FViewInfo->GetActivePageColor() : GetDefaultPageColor();
}

TColor TwkPCCustomPainter::GetBackgroundColor() { return FViewInfo->GetColor(); }

TColor TwkPCCustomPainter::GetDefaultPageColor() { return FViewInfo->GetColor(); }

TColor TwkPCCustomPainter::QueryTabColor(Integer AVisibleIndex) {
  return FViewInfo->GetTabColor(GetTabViewInfo(AVisibleIndex));
}

TColor TwkPCCustomPainter::HotTrackTextColor() { return clHotLight; }

TColor TwkPCCustomPainter::GetHighlightedTabTextColor(Integer AVisibleIndex, TColor AFallback) {
  if (!PaintsNatively()) return clHighlightText;
  TColor color = AFallback;
  kit::wkTryGetThemeColor(kit::totTab, 1, GetTabNativeState(AVisibleIndex), color, wkPCThemeTextColorProperty);
  return color;
}

Integer TwkPCCustomPainter::GetTabNativeState(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (tab->IsMainTab()) return 3;
  return tab->IsHotTrack() ? 2 : 1;
}

TColor TwkPCCustomPainter::GetTabTextColor(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (tab->Tab() && tab->Tab()->Highlighted()) {
    TFont* font = FViewInfo->IControl()->ControlFont();
    return GetHighlightedTabTextColor(AVisibleIndex, font ? font->Color() : clWindowText);
  }
  if (tab->IsHotTrack()) return HotTrackTextColor();
  return clBtnText;
}

kit::TwkCustomLookAndFeelPainter* TwkPCCustomPainter::GetCurrentLookAndFeelPainter() {
  kit::TwkLookAndFeel* lookAndFeel = FViewInfo->IControl()->ControlLookAndFeel();
  if (lookAndFeel) return lookAndFeel->Painter();
  return kit::wkGlobalRootLookAndFeel()->Painter();
}

// ---------------------------------------------------------------------------
// Metrics

Integer TwkPCCustomPainter::GetTabHeightForButtons(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  return offsets.Top + FViewInfo->TabButtonHeight() + offsets.Bottom;
}

Integer TwkPCCustomPainter::GetTabWidthForButton(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  TSize size{};
  GetTabButtonSize(size);
  return offsets.Left + size.cx + offsets.Right;
}

void TwkPCCustomPainter::GetTabContentOffsets(Integer AVisibleIndex, TRect& AMargins) {
  AMargins = TRect{4, 2, 0, 2};
  if (AVisibleIndex == -1) return;
  TRect image{};
  GetTabImageMargins(AVisibleIndex, image);
  AMargins.Top = image.Top;
  AMargins.Bottom = image.Bottom - 1;
}

Integer TwkPCCustomPainter::GetTabButtonsAreaWidth(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  TwkPCButtonViewInfos* buttons = GetTabViewInfo(AVisibleIndex)->ButtonInfos();
  Integer width = offsets.Left + offsets.Right;
  for (Integer i = 0; i < buttons->Count(); ++i) width += buttons->Items(i)->GetWidth();
  if (buttons->Count() > 1) width += GetTabButtonsSpacing() * (buttons->Count() - 1);
  return width;
}

bool TwkPCCustomPainter::HasTabImages() const { return ImagePainter()->IsImagesAssigned(); }

bool TwkPCCustomPainter::TabHasImage(Integer AVisibleIndex) const {
  return HasTabImages() && GetTabViewInfo(AVisibleIndex)->ImageIndex() != -1;
}

TSize TwkPCCustomPainter::QueryTabImageSize() const { return ImagePainter()->BaseImageSize(); }

TSize TwkPCCustomPainter::QueryRotatedTabImageSize() const { return ImagePainter()->RotatedImageSize(); }

Integer TwkPCCustomPainter::GetTabImageAreaWidth() const {
  return QueryTabImageSize().cx + 2 * FViewInfo->Properties()->ImageBorder();
}

Integer TwkPCCustomPainter::GetTabImageAreaHeight() const {
  return QueryTabImageSize().cy + 2 * FViewInfo->Properties()->ImageBorder();
}

Integer TwkPCCustomPainter::GetMaxTabTextHeight() {
  kit::TwkCanvas* canvas = FViewInfo->Canvas();
  Integer height = 0;
  TwkTabsViewInfo* tabs = FViewInfo->TabsViewInfo();
  for (Integer i = 0; i < tabs->ViewInfoCount(); ++i) {
    FViewInfo->PrepareTabCanvasFont(tabs->ViewInfo(i), canvas);
    height = std::max(height, canvas->TextHeight(u"Zg"));
  }
  return height;
}

// ---------------------------------------------------------------------------
// Outline polylines

void TwkPCCustomPainter::RotatePointForTabPosition(const TRect& ARect, TPoint& APoint, TwkTabPosition ATabPosition) {
  const TRect& r = ARect;
  const Integer x = APoint.X, y = APoint.Y;
  switch (ATabPosition) {
    case tpTop: break;
    case tpBottom: APoint.Y = r.Bottom + r.Top - y - 1; break;
    case tpLeft: APoint = TPoint{y + r.Right - r.Bottom, r.Bottom + r.Left - x - 1}; break;
    case tpRight: APoint = TPoint{r.Bottom + r.Left - y - 1, r.Bottom + r.Left - x - 1}; break;
  }
}

void TwkPCCustomPainter::MapPointsForTabPosition(const TRect& ARect, TPoint* APoints, TwkTabPosition ATabPosition,
                                                 Integer ALastIndex) {
  for (Integer i = 0; i <= ALastIndex; ++i) RotatePointForTabPosition(ARect, APoints[i], ATabPosition);
}

void TwkPCCustomPainter::DrawPolylineWithLastPoint(const TPoint* APoints, Integer ALastIndex, kit::TwkCanvas* ACanvas,
                                                   TColor AColor) {
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polyline(std::vector<TPoint>(APoints, APoints + ALastIndex + 1));
  // One step further along the diagonal, so that the last point is drawn.
  const TPoint last = APoints[ALastIndex];
  ACanvas->Polyline({last, TPoint{last.X + 1, last.Y + 1}});
}

void TwkPCCustomPainter::DrawMappedPolyline(kit::TwkCanvas* ACanvas, const TRect& ARect, TColor AColor,
                                            TwkTabPosition ATabPosition, Integer ALastIndex, const TPoint* APoints) {
  std::vector<TPoint> points(APoints, APoints + ALastIndex + 1);
  MapPointsForTabPosition(ARect, points.data(), ATabPosition, ALastIndex);
  DrawPolylineWithLastPoint(points.data(), ALastIndex, ACanvas, AColor);
}

// ---------------------------------------------------------------------------
// Drag insertion marks

void TwkPCCustomPainter::CalculateInsertionMarkRects(Integer ADraggedIndex, Integer AHitIndex, TRect (&ARects)[2],
                                                     Integer ADestinationIndex) {
  const bool after = ADestinationIndex > AHitIndex || (ADestinationIndex == AHitIndex && ADestinationIndex > ADraggedIndex);
  Integer neighbour = after ? AHitIndex + 1 : AHitIndex - 1;
  TwkTabViewInfo* hit = GetTabViewInfo(AHitIndex);
  if (!FViewInfo->IsValidVisibleIndex(neighbour) || GetTabViewInfo(neighbour)->VisibleRow() != hit->VisibleRow())
    neighbour = -1;
  const TwkTabPosition position = FViewInfo->TabPosition();
  const bool sideways = position == tpLeft || position == tpRight;
  const bool negated = FViewInfo->IsRightToLeftAlignment() || FViewInfo->IsBottomToTopAlignment();
  auto alongX = [&](TRect R) {
    if (sideways) R = Transposed(R);
    return negated ? NegatedX(R) : R;
  };
  const TRect r1 = alongX(hit->VisibleRect());
  Integer x = 0;
  if (neighbour == -1) {
    x = after ? r1.Right : r1.Left;
  } else {
    const TRect r2 = alongX(GetTabViewInfo(neighbour)->VisibleRect());
    x = after ? std::max(r1.Right, r2.Left) : std::max(r1.Left, r2.Right);
  }
  if (negated) x = -x;
  const TRect across = sideways ? Transposed(hit->VisibleRect()) : hit->VisibleRect();
  const Integer ys[2] = {across.Top, across.Bottom};
  for (Integer i = 0; i < 2; ++i) {
    TRect mark{x - 1, ys[i] - 1, x + 2, ys[i] + 2};
    ARects[i] = sideways ? Transposed(mark) : mark;
  }
}

}  // namespace containers
