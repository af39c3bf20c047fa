// The tab control, the hit test and the controller's coordinates, and the
// geometry routines the layout and the painters share.
#include <algorithm>

#include "containers/PC.h"
#include "containers/PCHintHelper.h"
#include "containers/PCStrings.h"
#include "kit/core/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

namespace containers {

// Holds the tab control together: shared geometry helpers, the hit test with its coordinate
// conversions, and the control that owns properties, controller, view info and painter.
// AfterConstruction creates these in dependency order and the destructor releases them in reverse.
// Property changes come back through the handlers set in ConnectProperties and end in a repaint, a
// row update or a full UpdateLayout. UpdateLayout does nothing until loading is over and both view
// info and painter exist, so it may be called early; painting likewise needs a painter.
void wkPCAddRectSides(TRect& R, const TRect& M) {
  R.Left += M.Left;
  R.Top += M.Top;
  R.Right += M.Right;
  R.Bottom += M.Bottom;
}

Integer wkPCSizeDimension(const TSize& S, bool AWidth) { return AWidth ? S.cx : S.cy; }

TRect wkPCLocalBounds(TControl* AControl) { return TRect{0, 0, AControl->Width(), AControl->Height()}; }

bool wkPCIsEitherButton(TwkPCNavigatorButton B1, TwkPCNavigatorButton B2, TwkPCNavigatorButton B) {
  return B == B1 || B == B2;
}

Integer wkPCPointCoordinate(const TPoint& P, bool AY) { return AY ? P.Y : P.X; }

void wkPCSetPointCoordinate(TPoint& P, bool AY, Integer V) { (AY ? P.Y : P.X) = V; }

// ALeftTop picks the near or far side and AY the axis, so layout code can be written once for
// horizontal and vertical tabs: (false, true) sets Bottom.
void wkPCSetRectSide(TRect& R, bool ALeftTop, bool AY, Integer V) {
  if (ALeftTop)
    (AY ? R.Top : R.Left) = V;
  else
    (AY ? R.Bottom : R.Right) = V;
}

// Turns margins given for tabs at the top to fit another side. In the order left, top, right,
// bottom, {1, 2, 3, 4} becomes {3, 4, 1, 2} for tpBottom, {2, 3, 4, 1} for tpLeft and {4, 1, 2, 3}
// for tpRight.
TRect wkPCRotateMargins(const TRect& R, TwkTabPosition ATabPosition) {
  switch (ATabPosition) {
    case tpTop: return R;
    case tpBottom: return TRect{R.Right, R.Bottom, R.Left, R.Top};
    case tpLeft: return TRect{R.Top, R.Right, R.Bottom, R.Left};
    case tpRight: return TRect{R.Bottom, R.Left, R.Top, R.Right};
  }
  return R;
}

// Undoes wkPCRotateMargins. A half turn is its own inverse, while left and right undo each other:
// {2, 3, 4, 1} from tpLeft goes through the tpRight case back to {1, 2, 3, 4}.
TRect wkPCRotateMarginsBack(const TRect& R, TwkTabPosition ATabPosition) {
  switch (ATabPosition) {
    case tpTop: return R;
    case tpBottom: return wkPCRotateMargins(R, tpBottom);
    case tpLeft: return wkPCRotateMargins(R, tpRight);
    case tpRight: return wkPCRotateMargins(R, tpLeft);
  }
  return R;
}

// Collapses an inverted rectangle onto its left or top edge: Left 10 and Right 4 give Right 10,
// hence width 0 rather than -6.
void wkPCValidateRect(TRect& R) {
  R.Right = std::max(R.Left, R.Right);
  R.Bottom = std::max(R.Top, R.Bottom);
}

// Native painting forces unrotated text, so callers should use this and wkPCEffectiveVerticalText
// instead of asking the view info directly.
kit::TwkRotationAngle wkPCEffectiveTextRotation(const TwkCustomTabControlViewInfo* AViewInfo) {
  return AViewInfo->IsNativePainting() ? kit::ra0 : AViewInfo->GetTextRotationAngle();
}

bool wkPCEffectiveVerticalText(const TwkCustomTabControlViewInfo* AViewInfo) {
  return !AViewInfo->IsNativePainting() && AViewInfo->IsVerticalText();
}

TSize wkPCMeasureTabText(TwkTabViewInfo* ATabViewInfo, const String& AText, TFont* AFont) {
  kit::TwkScreenCanvas* canvas = kit::wkGlobalScreenCanvas();
  // The screen canvas is shared, so it is released on every way out. The text extent is computed
  // before this runs.
  TScopeExit dormant([canvas] { canvas->Dormant(); });
  // An explicit font wins; with null, the canvas gets the font this particular tab is drawn with.
  if (AFont)
    canvas->Font()->Assign(AFont);
  else
    ATabViewInfo->GetControlViewInfo()->PrepareTabCanvasFont(ATabViewInfo, canvas);
  return canvas->TextExtent(AText);
}

// ---------------------------------------------------------------------------
// The hit test and the controller's coordinates

void TwkCustomTabControlHitTest::Clear() {
  // Resets the results only. The point and shift state stay, which lets Update store them before
  // it clears.
  FFlags = 0;
  FHitObject = nullptr;
  FHitTab = nullptr;
}

void TwkCustomTabControlHitTest::Update(TShiftState AShift, const TPoint& P) {
  FShift = AShift;
  FHitPoint = P;
  Clear();
  // The view info reads the point from this object and writes its findings back into it, so the
  // point must be set and the old results cleared by now.
  FController->IControl()->ControlViewInfo()->CalculateHitTest(this);
}

void TwkCustomTabControlHitTest::SetBitState(Integer AIndex, bool AValue) {
  // The shift is done in 64 bits, so AIndex must lie in 0 to 63. Index 3 gives the mask 8, and
  // clearing it leaves the other flags as they were.
  const uint64_t bit = uint64_t{1} << AIndex;
  FFlags = AValue ? FFlags | bit : FFlags & ~bit;
}

TwkCustomTabControlController::TwkCustomTabControlController(IwkTabControl* AControl)
    : FHitTest(MakeOwned<TwkCustomTabControlHitTest>(this)),
      FHintHelper(MakeOwned<TwkCustomTabControlHintHelper>(this)),
      FIControl(AControl) {}

TwkCustomTabControlController::~TwkCustomTabControlController() = default;

HWND TwkCustomTabControlController::GetWindowHandle() {
  TWinControl* control = FIControl->ControlInstance();
  // Handle() would create the window on demand; testing HandleAllocated first keeps a mere
  // coordinate query from doing so.
  return control && control->HandleAllocated() ? control->Handle() : HWND{};
}

TPoint TwkCustomTabControlController::ClientToScreen(const TPoint& P) {
  POINT p{P.X, P.Y};
  // Without a window the point comes back unconverted, here and in ScreenToClient.
  if (HWND window = GetWindowHandle()) ::ClientToScreen(window, &p);
  return TPoint{p.x, p.y};
}

TPoint TwkCustomTabControlController::ScreenToClient(const TPoint& P) {
  POINT p{P.X, P.Y};
  if (HWND window = GetWindowHandle()) ::ScreenToClient(window, &p);
  return TPoint{p.x, p.y};
}

TPoint TwkCustomTabControlController::GetMouseCursorClientPos() {
  HWND window = GetWindowHandle();
  // Without a window the answer is (0, 0), which callers cannot tell from a cursor at the client
  // origin.
  if (!window) return TPoint{};
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(window, &p);
  return TPoint{p.x, p.y};
}

// ---------------------------------------------------------------------------
// TwkCustomTabControl

namespace {

// Indexed by TwkPCStandardStyle for the error text in SetStandardStyle, so the order must follow
// that enumeration and a new style needs a name here.
const char16_t* const kStandardStyleNames[] = {u"tsTabs", u"tsButtons", u"tsFlatButtons"};

}  // namespace

TwkCustomTabControl::TwkCustomTabControl(TComponent* AOwner) : kit::TwkControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks,
                                csParentBackground});
  SetWidth(289);
  SetHeight(193);
  SetKeys(Keys() + kit::TwkKeys{kit::kArrows});
}

void TwkCustomTabControl::AfterConstruction() {
  kit::TwkControl::AfterConstruction();
  try {
    // The properties come first and are connected at once. RecreatePainter must come last, because
    // it asks the view info for the painter class.
    FProperties.reset(CreateProperties());
    ConnectProperties();
    FController.reset(CreateController());
    FFocusable = true;
    SetTabStop(true);
    FViewInfo.reset(CreateViewInfo());
    RecreatePainter();
  } catch (...) {
    // The control is deleted without being freed: it leaves the listeners
    // its base joined, as freeing would.
    BeforeDestruction();
    throw;
  }
}

TwkCustomTabControl::~TwkCustomTabControl() {
  // Mouse tracking ends while the parts still exist; they then go in the reverse of their creation
  // order, the painter before the view info and the properties last.
  kit::wkEndMouseTracking(this);
  FPainter.reset();
  FViewInfo.reset();
  FController.reset();
  FProperties.reset();
}

TwkCustomTabControlController* TwkCustomTabControl::CreateController() {
  return NewObject<TwkCustomTabControlController>(this);
}

TwkCustomTabControlProperties* TwkCustomTabControl::CreateProperties() {
  return NewObject<TwkCustomTabControlProperties>(this);
}

TwkCustomTabControlViewInfo* TwkCustomTabControl::CreateViewInfo() {
  return NewObject<TwkCustomTabControlViewInfo>(this);
}

// The properties' handlers reach the control's events with the control as
// the sender.
void TwkCustomTabControl::ConnectProperties() {
  TwkCustomTabControlProperties* p = FProperties.get();
  p->OnChanged = [this](TObject* Sender, TwkCustomTabControlPropertiesChangedType AType) {
    PropertiesChanged(Sender, AType);
  };
  p->OnStyleChanged = [this](TObject*) { RecreatePainter(); };
  p->OnCanClose = [this](TObject*, Integer ATabIndex, bool& ACanClose) {
    // OnCanCloseEx takes precedence and gets the tab index. The plain OnCanClose cannot name a
    // tab, so it is asked for the active one alone; other tabs then keep the incoming answer.
    if (OnCanCloseEx)
      OnCanCloseEx(this, ATabIndex, ACanClose);
    else if (OnCanClose && ATabIndex == FProperties->TabIndex())
      OnCanClose(this, ACanClose);
  };
  // A change asked for while OnChanging runs, or while the control holds
  // the lock, is refused; the lock stays balanced when the handler raises.
  p->OnChanging = [this](TObject*, bool& AllowChange) {
    if (!OnChanging) return;
    if (FChangeEventLockCount > 0) {
      AllowChange = false;
      return;
    }
    ++FChangeEventLockCount;
    TScopeExit unlock([this] { --FChangeEventLockCount; });
    OnChanging(this, AllowChange);
  };
  p->OnDrawTab = [this](TObject*, TwkTab* ATab, bool& DefaultDraw) {
    if (OnDrawTab) OnDrawTab(this, ATab, DefaultDraw);
  };
  p->OnDrawTabEx = [this](TObject*, TwkTab* ATab, TFont* AFont) {
    if (OnDrawTabEx) OnDrawTabEx(this, ATab, AFont);
  };
  p->OnGetImageIndex = [this](TObject*, Integer AIndex, TImageIndex& AImageIndex) {
    if (OnGetImageIndex) OnGetImageIndex(this, AIndex, AImageIndex);
  };
  p->OnGetTabHint = [this](TObject*, Integer ATabIndex, String& AHint, bool& ACanShow) {
    if (OnGetTabHint) OnGetTabHint(this, ATabIndex, AHint, ACanShow);
  };
  p->OnNewTabButtonClick = [this](TObject*, bool& AHandled) {
    if (OnNewTabButtonClick) OnNewTabButtonClick(this, AHandled);
  };
  p->OnNewTabCreate = [this](TObject*, Integer AIndex) {
    if (OnNewTabCreate) OnNewTabCreate(this, AIndex);
  };
  p->OnPaintDragImage = [this](TObject*, TBitmap* AImage, bool& ADone) {
    if (OnPaintDragImage) OnPaintDragImage(this, AImage, ADone);
  };
  p->OnChange = [this](TObject*) { Change(); };
  p->OnTabClick = [this](TObject*, Integer ATabVisibleIndex, TShiftState AShift) {
    TabClicked(ATabVisibleIndex, AShift);
  };
  p->OnPrepareTabCanvasFont = [this](TObject*, TwkTab* ATab, TCanvas* ACanvas) { PrepareTabCanvasFont(ATab, ACanvas); };
}

void TwkCustomTabControl::Change() {
  // Silent while the lock count is above zero, which includes the time an OnChanging handler is
  // running.
  if (FChangeEventLockCount == 0) kit::wkInvokeNotifyEvent(this, OnChange);
}

void TwkCustomTabControl::RecreatePainter() {
  TwkPCPainterClass painterClass = FViewInfo->GetPainterClass();
  // A painter of the right class is kept, so callers that need a new layout regardless must call
  // UpdateLayout themselves, as HandleLookAndFeelChange does.
  if (FPainter && painterClass && FPainter->PainterClass() == painterClass) return;
  // The old painter goes before the new one is made. If that fails the control has no painter, a
  // state that UpdateLayout, DoPaint and EraseBackground test for.
  FPainter.reset();
  if (!painterClass)
    wkPCError(u"TwkCustomTabControl", u"GetPainterInstance", kit::wkGetResString(&swkPCPainterClassError));
  FPainter.reset(wkPCCreatePainter(painterClass, this));
  if (!FPainter)
    wkPCError(u"TwkCustomTabControl", u"GetPainterInstance", kit::wkGetResString(&swkPCPainterClassError));
  SetDoubleBuffered(FPainter->NeedsDoubleBuffering());
  UpdateLayout();
  InvalidateWithChildren();
}

void TwkCustomTabControl::PropertiesChanged(TObject*, TwkCustomTabControlPropertiesChangedType AType) {
  // The three kinds differ in cost: light repaints, medium also recalculates the visible rows and
  // realigns the children, and hard recalculates the whole layout.
  switch (AType) {
    case pctMedium:
      FViewInfo->CalculateVisibleRows();
      Invalidate();
      Realign();
      break;
    case pctLight: Invalidate(); break;
    case pctHard: UpdateLayout(); break;
  }
}

void TwkCustomTabControl::UpdateLayout() {
  // The constructor sets the size before view info and painter exist, and loading changes many
  // properties in a row; such calls end here, and Loaded computes the layout afterwards.
  if (IsLoading() || IsDestroying() || !FViewInfo || !FPainter || FViewInfo->Updating()) return;
  // Must precede Realign, since the children are aligned within the page rectangle that this
  // calculates.
  FViewInfo->Calculate();
  Realign();
  Invalidate();
}

bool TwkCustomTabControl::CanFocus() { return kit::TwkControl::CanFocus() && FFocusable; }

void TwkCustomTabControl::SetStandardStyle(TwkPCStandardStyle StandardStyle) {
  TwkPCPaintersFactory* factory = wkPCGlobalPaintersFactory();
  TwkPCPainterClass painterClass = factory ? factory->GetPainterClass(StandardStyle) : nullptr;
  if (!painterClass)
    wkPCError(u"TwkCustomTabControl", u"SetStandardStyle",
              Format(kit::wkGetResString(&swkPCStandardStyleError), {kStandardStyleNames[StandardStyle]}));
  FProperties->SetStyle(wkPCStyleID(painterClass));
}

void TwkCustomTabControl::SetStyleByStyleName(const String& StyleName) {
  // Handled before the factory is asked: "Default" means style 0, not a painter registered under
  // that name.
  if (StyleName == u"Default") {
    FProperties->SetStyle(0);
    return;
  }
  TwkPCPaintersFactory* factory = wkPCGlobalPaintersFactory();
  TwkPCPainterClass painterClass = factory ? factory->GetPainterClass(StyleName) : nullptr;
  if (!painterClass)
    wkPCError(u"TwkCustomTabControl", u"SetStyleByName", Format(kit::wkGetResString(&swkPCStyleNameError), {StyleName}));
  FProperties->SetStyle(wkPCStyleID(painterClass));
}

void TwkCustomTabControl::NotifyDesignerModified() {
  if (!IsLoading()) kit::wkNotifyDesignerModified(this);
}

void TwkCustomTabControl::MouseLeave() { MouseLeave(nullptr); }

// Ignores the point passed in and asks which window is under the cursor. A child window, or
// another window on top, therefore counts as outside the control.
bool TwkCustomTabControl::IsPointInTrackedArea(const TPoint&) {
  POINT p{};
  ::GetCursorPos(&p);
  return HandleAllocated() && ::WindowFromPoint(p) == Handle();
}

void TwkCustomTabControl::InitializeTabIndex() {
  FProperties->Tabs()->Changed(nullptr, tcLayout);
  const Integer tabIndex = FProperties->TabIndex();
  // No tab was selected, so there is no index to apply again.
  if (tabIndex == -1) return;
  // Through the protocol once loaded, so that the range and CanChangeTab
  // apply to what form data brought.
  FProperties->FTabIndex = -1;
  LockChangeEvents(true);
  TScopeExit unlock([this] { LockChangeEvents(false); });
  FProperties->SetTabIndex(tabIndex);
}

void TwkCustomTabControl::Loaded() {
  kit::TwkControl::Loaded();
  // Comes before UpdateLayout, so the layout is calculated with the tab index already settled.
  InitializeTabIndex();
  UpdateLayout();
}

TRect TwkCustomTabControl::GetPageClientRect() {
  TRect r{};
  // While loading, or without view info or painter, there is no calculated layout. The rectangle
  // read from the form data stands in, or the whole control if none was read.
  if (!IsLoading() && FViewInfo && FPainter)
    r = FViewInfo->GetPageClientRect();
  else
    r = FIsClientRectLoaded ? FClientRect : TRect{0, 0, Width(), Height()};
  wkPCValidateRect(r);
  return r;
}

// The rectangle passed in is discarded: the page area alone decides where children are aligned.
void TwkCustomTabControl::AdjustClientRect(TRect& ARect) { ARect = GetPageClientRect(); }

void TwkCustomTabControl::DefineProperties(TFiler* Filer) {
  kit::TwkControl::DefineProperties(Filer);
  auto* ancestor = dynamic_cast<TwkCustomTabControl*>(Filer->Ancestor());
  const TRect page = GetPageClientRect();
  const TRect ancestorPage = ancestor ? ancestor->GetPageClientRect() : TRect{};
  struct TSide {
    const char16_t* Name;
    Integer TRect::*Field;
    TScalingFlag Flag;
    bool AlwaysStored;
  };
  static constexpr TSide kSides[] = {{u"ClientRectBottom", &TRect::Bottom, sfHeight, false},
                                     {u"ClientRectLeft", &TRect::Left, sfLeft, false},
                                     {u"ClientRectRight", &TRect::Right, sfWidth, true},
                                     {u"ClientRectTop", &TRect::Top, sfTop, true}};
  for (const TSide& side : kSides) {
    // With an ancestor, a side is written only where it differs. Without one, right and top are
    // always written and left and bottom when not zero, so a page at left 0 writes no
    // ClientRectLeft.
    const bool hasData = ancestor ? page.*side.Field != ancestorPage.*side.Field
                                  : side.AlwaysStored || page.*side.Field != 0;
    Filer->DefineProperty(
        side.Name,
        [this, side](TReader* Reader) {
          FClientRect.*side.Field = Reader->ReadInteger();
          // Records that this side came from the form data, so that ChangeScale scales it and
          // leaves the others alone.
          FScalingFlags.Include(side.Flag);
        },
        [page, side](TWriter* Writer) { Writer->WriteInteger(page.*side.Field); }, hasData);
  }
  // From here on GetPageClientRect answers from FClientRect while the control is loading.
  FIsClientRectLoaded = true;
}

void TwkCustomTabControl::ChangeScale(Integer M, Integer D) {
  // Scales the sides whose flags were set on reading: a Right of 300 with M 144 and D 96 becomes
  // 450.
  if (M != D && (!IsLoading() || !FScalingFlags.Empty())) {
    if (FScalingFlags.Contains(sfLeft)) FClientRect.Left = MulDiv(FClientRect.Left, M, D);
    if (FScalingFlags.Contains(sfTop)) FClientRect.Top = MulDiv(FClientRect.Top, M, D);
    if (FScalingFlags.Contains(sfWidth)) FClientRect.Right = MulDiv(FClientRect.Right, M, D);
    if (FScalingFlags.Contains(sfHeight)) FClientRect.Bottom = MulDiv(FClientRect.Bottom, M, D);
  }
  // Cleared after one pass, so a later change of scale does not multiply the same loaded values
  // again.
  FScalingFlags = TScalingFlags{};
  kit::TwkControl::ChangeScale(M, D);
}

void TwkCustomTabControl::DoPaint() {
  kit::TwkControl::DoPaint();
  if (IsDestroying() || !FPainter) return;
  kit::TwkCanvas* canvas = Canvas();
  // The painter may narrow the clip region; the scope exit restores it even if painting raises.
  canvas->SaveClipRegion();
  TScopeExit restore([canvas] { canvas->RestoreClipRegion(); });
  FPainter->Paint(canvas);
}

void TwkCustomTabControl::EraseBackground(HDC DC) {
  if (IsDestroying() || !FPainter) return;
  kit::TwkPaintCanvas* canvas = kit::wkGlobalPaintCanvas();
  if (!canvas) return;
  // Ties the shared paint canvas to the given DC, and the scope exit releases it again even when
  // the painter raises.
  canvas->BeginPaint(DC);
  TScopeExit end([canvas] { canvas->EndPaint(); });
  FPainter->PaintPageBackgroundForChild(canvas);
}

void TwkCustomTabControl::FontChanged() {
  kit::TwkControl::FontChanged();
  UpdateLayout();
}

void TwkCustomTabControl::HandleLookAndFeelChange(kit::TwkLookAndFeel* Sender,
                                                  kit::TwkLookAndFeelValues AChangedValues) {
  kit::TwkControl::HandleLookAndFeelChange(Sender, AChangedValues);
  // The notification can arrive before AfterConstruction has made the view info, which
  // RecreatePainter uses without a test.
  if (!FViewInfo) return;
  RecreatePainter();
  UpdateLayout();
  // Children may show the page background through, so a switch of native style repaints them along
  // with the control.
  if (AChangedValues.Contains(kit::lfvNativeStyle)) InvalidateWithChildren();
}

bool TwkCustomTabControl::NeedsRedrawOnResize() {
  // Tests the properties because the control has none until AfterConstruction. The option is
  // required, and then either the painter or enabled visual styles must call for the redraw.
  return FProperties && FProperties->Options().Contains(pcoRedrawOnResize) &&
         ((FPainter && FPainter->NeedsRedrawOnResize()) || kit::wkStyleServicesEnabled());
}

void TwkCustomTabControl::CreateHandle() {
  kit::TwkControl::CreateHandle();
  UpdateLayout();
  // UpdateLayout may return without realigning, for instance while loading, so Realign is called
  // on its own here and in Resize.
  Realign();
}

void TwkCustomTabControl::CreateParams(TCreateParams& AParams) {
  kit::TwkControl::CreateParams(AParams);
  // With these class styles Windows would invalidate the whole client area on every size change.
  AParams.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TwkCustomTabControl::Resize() {
  UpdateLayout();
  Realign();
  // The inherited Resize comes last, so what it triggers sees the new layout.
  kit::TwkControl::Resize();
}

void TwkCustomTabControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
    case CM_PARENTCOLORCHANGED:
      // The base class handles the message first, so the repaint shows the new enabled state or
      // colour.
      kit::TwkControl::WndProc(Message);
      Invalidate();
      return;
    case CM_DIALOGKEY:
      // Dialog keys and characters go to their own handlers and are not passed to the base WndProc
      // from here.
      CMDialogKey(Message);
      return;
    case CM_DIALOGCHAR:
      CMDialogChar(Message);
      return;
    default: kit::TwkControl::WndProc(Message);
  }
}

}  // namespace containers

// Publishes no properties at this level; the page rectangle is streamed through DefineProperties
// instead.
QM_CLASS_INFO(containers::TwkCustomTabControl, "wkPC") {}
QM_CLASS_IMPL(containers::TwkCustomTabControlHitTest)
QM_CLASS_IMPL(containers::TwkCustomTabControlController)
