// Hint windows, hint styles and their controller, plain hint view infos,
// the hint helper and the global hint controller.
#include "containers/CustomHint.h"

#include <algorithm>

#include "containers/Container.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Threads.h"
#include "platform/win/GdiText.h"
#include "platform/win/Modules.h"

using namespace kit;

namespace containers {

namespace {

// Milliseconds since the last activation ended; a hint that comes sooner is shown without
// animation.
constexpr Cardinal kNoAnimationWithin = 250;
constexpr size_t kLongHintLength = 100;
constexpr Cardinal kHintCheckInterval = 100;
constexpr Integer kUnboundedHintWidth = 107374182;  // MaxInt div 20

// Indexed directly by TwkHintAnimationStyle, so the order has to follow that enum. ActivateHint
// turns wkhaAuto into a concrete style and skips the lookup for wkhaNone, so neither of them
// selects an entry.
constexpr DWORD kAnimationFlags[] = {AW_HOR_POSITIVE, AW_HOR_NEGATIVE, AW_VER_POSITIVE, AW_VER_NEGATIVE,
                                     AW_CENTER,       AW_HIDE,         AW_ACTIVATE,     AW_BLEND,
                                     AW_ACTIVATE};

std::unique_ptr<TwkRegisteredClasses> gHintStyles;
TwkHintController* gHintController = nullptr;

// A failed query counts as off, the same as a setting that is switched off.
bool SystemFlag(UINT parameter) {
  BOOL value = FALSE;
  return SystemParametersInfo(parameter, 0, &value, 0) && value;
}

// GetModuleHandle neither loads the library nor adds a reference, so there is nothing to release
// afterwards.
bool AnimateWindowExists() {
  HMODULE user32 = GetModuleHandle(u"user32.dll");
  return user32 && GetProcAddress(user32, "AnimateWindow");
}

TPoint ClientOriginOnScreen(HWND wnd) {
  POINT p{0, 0};
  ClientToScreen(wnd, &p);
  return TPoint{p.x, p.y};
}

}  // namespace

// ---------------------------------------------------------------------------
// TwkBaseHintWindow

TwkBaseHintWindow::TwkBaseHintWindow(TComponent* AOwner) : THintWindow(AOwner) {
  FwkCanvas = MakeOwned<TwkCanvas>(Canvas());
}

TwkBaseHintWindow::~TwkBaseHintWindow() = default;

// A standard hint keeps the class library's window styles untouched. Otherwise the border goes
// when bsNone is set, and the window is made topmost from creation.
void TwkBaseHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  if (FStandardHint) return;
  if (FBorderStyle == bsNone) Params.Style &= ~WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST;
}

// Keeps the window inside the work area of the monitor at the requested corner. With an area from
// 0 to 1920 and a width of 300, a left of 1800 becomes 1620. The max is applied last, so a window
// wider than the area starts at the area's left edge and runs over on the right; the vertical
// direction works the same way.
void TwkBaseHintWindow::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const TRect area = wkWorkAreaAtPoint(TPoint{ALeft, ATop});
  ALeft = std::max(area.Left, std::min(ALeft, area.Right - AWidth));
  ATop = std::max(area.Top, std::min(ATop, area.Bottom - AHeight));
  THintWindow::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TwkBaseHintWindow::MakeBoundsVisibleOnDesktop(TRect& ARect) { wkFitRectToWorkArea(ARect, wkQueryCursorPos()); }

// Has to be called before each activation that needs it, because ActivateHint empties the area
// again when it ends.
void TwkBaseHintWindow::SetHintAreaBounds(const TRect& ABounds, bool AUseMousePos) {
  FHintAreaBounds = ABounds;
  FUseMousePos = AUseMousePos;
}

// GetWindowRgn copies the window's region into a region the caller supplies and returns ERROR when
// the window has none. The scratch region therefore stays ours to delete, and the window is only
// touched when there is a region to remove.
void TwkBaseHintWindow::ClearWindowRegion() {
  if (!HandleAllocated()) return;
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  const bool has = GetWindowRgn(Handle(), r) != ERROR;
  DeleteObject(r);
  if (has) SetWindowRgn(Handle(), nullptr, TRUE);
}

// Places the window first, then animates it if allowed, and finally shows it through
// ShowHintWindow. A standard hint bypasses all of this and goes straight to the class library.
void TwkBaseHintWindow::ActivateHint(TRect ARect, const String& AHint) {
  if (FStandardHint) {
    THintWindow::ActivateHint(ARect, AHint);
    return;
  }
  FActivating = true;
  // Runs on every way out, after the window has been shown. The gap for the next hint is thus
  // measured from the end of this activation, including the time its animation took.
  TScopeExit done([this] {
    FLastActive = GetTickCount();
    FActivating = false;
  });
  THintWindow::SetCaption(AHint);
  MakeBoundsVisibleOnDesktop(ARect);
  SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  // Uses the window's own position rather than ARect, since SetBounds may have moved it.
  // SWP_NOACTIVATE leaves the focus where it is.
  SetWindowPos(Handle(), HWND_TOPMOST, Left(), Top(), Width(), Height(), SWP_NOACTIVATE | SWP_NOOWNERZORDER);

  // Hints that follow each other closely, and long ones, appear at once.
  const bool mayAnimate = GetTickCount() - FLastActive > kNoAnimationWithin && AHint.size() < kLongHintLength &&
                          AnimateWindowExists() && !IsWindowVisible(Handle());
  TwkHintAnimationStyle style = FAnimationStyle;
  if (!mayAnimate || style == wkhaNone || !SystemFlag(SPI_GETTOOLTIPANIMATION))
    style = wkhaNone;
  else if (style == wkhaAuto)
    style = SystemFlag(SPI_GETTOOLTIPFADE) ? wkhaFadeIn : wkhaSlideDownward;
  FHasAnimation = style != wkhaNone;
  // The region is settled before AnimateWindow runs: a shaped window gets its current shape, and a
  // plain one loses any region left from an earlier hint.
  if (FHasAnimation) {
    if (HasWindowShape())
      UpdateWindowShape();
    else
      ClearWindowRegion();
    AnimateWindow(Handle(), static_cast<DWORD>(FAnimationDelay), kAnimationFlags[style] | AW_SLIDE);
  } else if (HasWindowShape()) {
    UpdateWindowShape();
  }
  ShowHintWindow(BoundsRect(), AHint);
  FHintAreaBounds = TRect{};
}

void TwkBaseHintWindow::ShowHintWindow(const TRect& ARect, const String& AHint) {
  // Set anew on each show, which also brings buffering back after SetStandardHint has switched it
  // off.
  SetDoubleBuffered(HasWindowShape());
  // The class library's activation shows without activating and marks the
  // window active for the application's hint handling.
  THintWindow::ActivateHint(ARect, AHint);
  // A shaped window that was animated is repainted at once, frame included; in the other cases the
  // normal paint message is enough.
  if (HasWindowShape() && FHasAnimation)
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  else
    Invalidate();
}

void TwkBaseHintWindow::WndProc(TMessage& Message) {
  // A result of 1 tells Windows that the background has been dealt with, so it is not filled
  // before the paint and does not flicker.
  if (Message.Msg == WM_ERASEBKGND && !FNeedEraseBackground && !FStandardHint) {
    Message.Result = 1;
    return;
  }
  THintWindow::WndProc(Message);
}

void TwkCustomHintWindow::SetStandardHint(bool Value) {
  FStandardHint = Value;
  if (Value) SetDoubleBuffered(false);
}

// ---------------------------------------------------------------------------
// Hint styles and their controller

TwkRegisteredClasses* GetRegisteredHintStyles() {
  // Made on first use, so style classes can be registered before InitializeCustomHintUnit has run.
  // The registry stays owned here; callers must not free the returned pointer.
  if (!gHintStyles) gHintStyles = std::make_unique<TwkRegisteredClasses>();
  return gHintStyles.get();
}

TwkCustomHintStyleController::TwkCustomHintStyleController(TComponent* AOwner) : TComponent(AOwner) {
  FLookAndFeel = MakeOwned<TwkLookAndFeel>(this);
}

void TwkCustomHintStyleController::AfterConstruction() {
  TComponent::AfterConstruction();
  // After the constructor, so that a descendant's style class is the one taken.
  CreateStyleAndWindow();
  ApplyPauses();
}

TwkCustomHintStyleController::~TwkCustomHintStyleController() {
  // Set before the listeners are told: a listener that answers with RemoveListener then leaves the
  // list alone, and style changes during teardown are not passed on.
  FDestroying = true;
  const std::vector<TwkCustomHintStyle*> listeners = FListeners;
  for (TwkCustomHintStyle* l : listeners) l->ControllerFreed(this);
  FreeStyleAndWindow();
  FListeners.clear();
}

TClass TwkCustomHintStyleController::GetHintStyleClass() {
  if (FHintStyleClass) return FHintStyleClass;
  // The class is not set yet while the controller is made: the first
  // registered style stands in (instantiating the unset class was a crash).
  TwkRegisteredClasses* styles = GetRegisteredHintStyles();
  return styles->Count() > 0 ? styles->GetItem(0) : nullptr;
}

// Does nothing when no style class is known, and stops before registering if the created object is
// not a hint style. The style must exist before the global controller hears of this one, because
// Register asks for the window class and that comes from the style.
void TwkCustomHintStyleController::CreateStyleAndWindow() {
  TClass cls = GetHintStyleClass();
  if (!cls) return;
  FHintStyleClass = cls;
  FHintStyle.reset(dynamic_cast<TwkCustomHintStyle*>(CreateInstance(cls, this)));
  if (!FHintStyle) return;
  FHintStyle->OnChanged = [this](TObject* sender) { HintStyleChanged(sender); };
  TClass windowClass = FHintStyle->GetHintWindowClass();
  if (windowClass) FHintWindow.reset(dynamic_cast<TwkCustomHintWindow*>(CreateInstance(windowClass, this)));
  if (gHintController) gHintController->Register(this);
}

void TwkCustomHintStyleController::FreeStyleAndWindow() {
  // Unregister first: UnRegister reads the window class of the last registered controller, which
  // may be this one, and that answer depends on FHintStyle still being alive.
  if (gHintController) gHintController->UnRegister(this);
  FHintWindow.reset();
  FHintStyle.reset();
}

// Without a style the application's hint window class is used, and without an application the
// plain THintWindow.
TClass TwkCustomHintStyleController::GetHintWindowClass() {
  if (FHintStyle) return FHintStyle->GetHintWindowClass();
  return Application() ? Application()->HintWindowClass() : THintWindow::StaticClass();
}

String TwkCustomHintStyleController::StyleClassName() const {
  return FHintStyle ? String(FHintStyle->ClassName()) : String();
}

// Accepts a class name or, failing that, a description. An unknown name leaves the present style
// in place, and naming the current class changes nothing, so the style object and its settings
// survive.
void TwkCustomHintStyleController::SetStyleClassName(const String& Value) {
  TClass cls = GetRegisteredHintStyles()->FindByClassName(Value);
  if (!cls) cls = GetRegisteredHintStyles()->FindByDescription(Value);
  if (!cls || (FHintStyle && FHintStyle->ClassType() == cls)) return;
  FreeStyleAndWindow();
  // Stored before the style is recreated, since GetHintStyleClass prefers this field over the
  // first registered class.
  FHintStyleClass = cls;
  CreateStyleAndWindow();
}

// The pauses belong to the application and are shared by all controllers, so the last one to apply
// them wins. At design time, during an update or without an application the values stay in the
// fields only.
void TwkCustomHintStyleController::ApplyPauses() {
  if (ComponentState().Contains(csDesigning) || FUpdateCount > 0 || !Application()) return;
  Application()->SetHintShortPause(FHintShortPause);
  Application()->SetHintPause(FHintPause);
  Application()->SetHintHidePause(FHintHidePause);
}

void TwkCustomHintStyleController::SetHintShortPause(Integer Value) {
  if (FHintShortPause == Value) return;
  FHintShortPause = Value;
  ApplyPauses();
}

void TwkCustomHintStyleController::SetHintPause(Integer Value) {
  if (FHintPause == Value) return;
  FHintPause = Value;
  ApplyPauses();
}

void TwkCustomHintStyleController::SetHintHidePause(Integer Value) {
  if (FHintHidePause == Value) return;
  FHintHidePause = Value;
  ApplyPauses();
}

// Updates may nest; only the call that brings the count to zero applies the pauses. A call without
// a matching begin is ignored and cannot make the count negative.
void TwkCustomHintStyleController::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) ApplyPauses();
}

void TwkCustomHintStyleController::Loaded() {
  TComponent::Loaded();
  ApplyPauses();
  HintStyleChanged(this);
}

// Raises the event for the controller's own style first and then once more for each listener. The
// loop runs over a copy, so a listener may add or remove itself from FListeners while it is being
// told.
void TwkCustomHintStyleController::HintStyleChanged(TObject*) {
  if (FDestroying) return;
  if (FHintStyle && OnHintStyleChanged) OnHintStyleChanged(this, FHintStyle.get());
  const std::vector<TwkCustomHintStyle*> listeners = FListeners;
  for (TwkCustomHintStyle* l : listeners) NotifyHintListener(l);
}

void TwkCustomHintStyleController::NotifyHintListener(TwkCustomHintStyle* AListener) {
  AListener->ControllerChanged(this);
  if (OnHintStyleChanged) OnHintStyleChanged(this, AListener);
}

// Null and repeated listeners are ignored, so each one is notified once per change.
void TwkCustomHintStyleController::AddListener(TwkCustomHintStyle* AListener) {
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TwkCustomHintStyleController::RemoveListener(TwkCustomHintStyle* AListener) {
  if (FDestroying) return;
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

// The style is not notified of removals itself, so they are passed on to let it drop references to
// the component that is going away.
void TwkCustomHintStyleController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FHintStyle) FHintStyle->ComponentRemoved(AComponent);
}

void TwkCustomHintStyleController::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TwkCustomHintStyleController*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  // The three pause setters below would each write to the application; inside the update they only
  // store, and the scope exit applies them together, also when something throws.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  OnHintStyleChanged = s->OnHintStyleChanged;
  OnShowHint = s->OnShowHint;
  OnShowHintEx = s->OnShowHintEx;
  SetHintShortPause(s->HintShortPause());
  SetHintPause(s->HintPause());
  SetHintHidePause(s->HintHidePause());
  // The style class is taken over before the style's contents, so that FHintStyle is normally of
  // the source's class when Assign copies the settings.
  SetStyleClassName(s->StyleClassName());
  if (FHintStyle && s->HintStyle()) FHintStyle->Assign(s->HintStyle());
  FLookAndFeel->Assign(s->GetLookAndFeel());
}

void TwkCustomHintStyleController::ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint,
                                            Integer AMaxWidth) {
  // Set before the window is shown, so that HintedControl answers with the control at the given
  // point instead of looking under the cursor. If no control is there, the reference is cleared
  // and the lookup applies again.
  if (gHintController) gHintController->SetHintedControl(FindVCLWindow(TPoint{X, Y}));
  if (FHintWindow) FHintWindow->ShowHint(X, Y, ACaption, AHint, AMaxWidth);
}

void TwkCustomHintStyleController::HideHint() {
  ClearHintedControl();
  // HandleAllocated is asked first, so Handle is only used for a window that already exists.
  if (FHintWindow && FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle()))
    ShowWindow(FHintWindow->Handle(), SW_HIDE);
}

// ---------------------------------------------------------------------------
// Plain hint view infos

void TqmCustomHintViewInfo::AfterConstruction() {
  // The helper lives from here until BeforeDestruction; it is not available inside a constructor
  // or destructor.
  TObject::AfterConstruction();
  FHelper.reset(CreateHelper());
}

void TqmCustomHintViewInfo::BeforeDestruction() {
  DestroyHelper();
  TObject::BeforeDestruction();
}

// No separator is added between the parts, so the shortcut text has to bring its own. An empty
// hint drops the shortcut too: "Open" with " (Ctrl+O)" gives "Open (Ctrl+O)", but a shortcut alone
// gives no text and so an empty rectangle.
TqmHintViewInfoHelper::TqmHintViewInfoHelper(const String& AHint, const String& AShortCut, const TPoint& ACursorPos)
    : FText(AHint.empty() ? String() : AHint + AShortCut), FPos(ACursorPos) {}

void TqmHintViewInfoHelper::InitHintFont(TCanvas* ACanvas) {
  NONCLIENTMETRICSW metrics{};
  // Windows checks the structure size, so it must be set before the query. If the query fails, the
  // canvas keeps its font at size 8.
  metrics.cbSize = sizeof(metrics);
  if (qmGlobalSystemInfo() && qmGlobalSystemInfo()->GetParameter(SPI_GETNONCLIENTMETRICS, &metrics))
    ACanvas->Font()->SetHandle(CreateFontIndirect(&metrics.lfStatusFont));
  else
    ACanvas->Font()->SetSize(8);
}

void TqmHintViewInfoHelper::SetHintTextColor(TCanvas* ACanvas) {
  if (Screen()) ACanvas->Font()->SetColor(Screen()->HintFont()->Color());
}

// These margins belong with GetTextRect. Text measured as 100 by 13 gives bounds of 106 by 19, and
// the text rectangle then runs from 3,3 to 105,18, slightly larger than the text, so it wraps as
// it was measured.
void TqmHintViewInfoHelper::AdjustHintSize(TSize& ASize) {
  ASize.cx += 6;
  ASize.cy += 6;
}

// The font is set before measuring because DrawText measures with the font of the canvas. The text
// may grow as wide as the work area under the cursor before it wraps, and the resulting bounds
// start at 0,0.
void TqmHintViewInfoHelper::Calculate(TCanvas* ACanvas) {
  InitHintFont(ACanvas);
  SetHintTextColor(ACanvas);
  if (FText.empty()) {
    FBoundsRect = TRect{};
    return;
  }
  const TRect area = wkWorkAreaAtPoint(wkQueryCursorPos());
  RECT r{0, 0, area.Width(), 0};
  // DT_CALCRECT only measures: it stores the size in r and draws nothing. DT_NOPREFIX keeps
  // ampersands as ordinary characters, as the drawing call does.
  DrawText(ACanvas->Handle(), FText.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  TSize size{r.right - r.left, r.bottom - r.top};
  AdjustHintSize(size);
  FBoundsRect = TRect{0, 0, size.cx, size.cy};
}

TRect TqmHintViewInfoHelper::GetTextRect() {
  return TRect{FBoundsRect.Left + 3, FBoundsRect.Top + 3, FBoundsRect.Right - 1, FBoundsRect.Bottom - 1};
}

void TqmHintViewInfoHelper::DrawHintText(TCanvas* ACanvas) {
  TRect r = GetTextRect();
  wkDrawColoredText(ACanvas->Handle(), FText, r, TRANSPARENT, ACanvas->Font()->Color(), -1,
                    DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
}

// Works on the bounds left by Calculate, which must have run before. The font is chosen again so
// that drawing matches the measurement.
void TqmHintViewInfoHelper::Paint(TCanvas* ACanvas) {
  InitHintFont(ACanvas);
  RECT edge{FBoundsRect.Left, FBoundsRect.Top, FBoundsRect.Right, FBoundsRect.Bottom};
  DrawEdge(ACanvas->Handle(), &edge, BDR_RAISEDOUTER, BF_RECT);
  DrawHintText(ACanvas);
}

// ---------------------------------------------------------------------------
// TwkCustomHintHelper

TwkCustomHintHelper::TwkCustomHintHelper() = default;

// Hiding first stops the timers and the mouse tracking, which both refer back to this object.
TwkCustomHintHelper::~TwkCustomHintHelper() {
  HideHint();
  FHintWindow.reset();
}

// Also polled by the check timer while a hint is up, so a hint goes away when a mouse button is
// pressed or its control may no longer show hints.
bool TwkCustomHintHelper::IsHintAllowed() {
  const WPARAM buttons = wkMouseKeysState() & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
  if (buttons != 0 && HidesHintOnMouseDown()) return false;
  return wkCanShowHintForControl(GetHintedWinControl());
}

bool TwkCustomHintHelper::HintAtMousePos() {
  auto* h = dynamic_cast<IwkHintableObject*>(FHintableObject);
  return FHintableObject && h && h->IsHintAtMousePos();
}

// Without a hinted object the pause applies. An object has to implement IwkHintableObject and ask
// for it; one without the interface gets no hide timer.
bool TwkCustomHintHelper::UsesHidePause() {
  if (!FHintableObject) return true;
  auto* h = dynamic_cast<IwkHintableObject*>(FHintableObject);
  return h && h->UseHintHidePause();
}

// A hinted object decides alone, even against the stored area. Without one a non-empty
// FHintAreaBounds is used, and an empty one falls back to the default area, the client rectangle
// of the hinted control.
bool TwkCustomHintHelper::IsPointInHintArea(const TPoint& P) {
  if (FHintableObject) {
    auto* h = dynamic_cast<IwkHintableObject*>(FHintableObject);
    return h && h->HasHintPoint(P);
  }
  if (FHintAreaBounds.Right > FHintAreaBounds.Left && FHintAreaBounds.Bottom > FHintAreaBounds.Top)
    return FHintAreaBounds.Contains(P);
  TRect r;
  GetDefaultHintArea(r);
  return r.Contains(P);
}

void TwkCustomHintHelper::GetDefaultHintArea(TRect& R) {
  TWinControl* c = GetHintedWinControl();
  R = c ? c->ClientRect() : TRect{};
}

Integer TwkCustomHintHelper::GetHintHidePause() { return Application() ? Application()->HintHidePause() : 2500; }

TClass TwkCustomHintHelper::GetHelperHintWindowClass() { return GetActiveHintWindowClass(); }

// Grows R by the distance from the window's outer corner to its client corner, plus 2. A frame of
// 1 pixel thus adds 3 on each side. Before the window has a handle the frame is unknown and R
// stays as it is.
void TwkCustomHintHelper::InflateForHintWindowFrame(TRect& R) {
  if (!FHintWindow || !FHintWindow->HandleAllocated()) return;
  const TPoint origin = ClientOriginOnScreen(FHintWindow->Handle());
  RECT w;
  GetWindowRect(FHintWindow->Handle(), &w);
  R.Inflate(origin.X - w.left + 2, origin.Y - w.top + 2);
}

// A single-line hint gets a width it will not reach, so it does not wrap. As an example, a
// measured 106 by 15 shrinks to 100 by 13, moves to the text's place on the screen, grows to 106
// by 19 with a 1 pixel frame, is fitted to the work area, and ends as 106 by 15. FHintWindow must
// exist; ShowHint sees to that.
void TwkCustomHintHelper::CalculateHintRect(const TRect&, const TRect& ATextRect, TRect& R, bool AIsHintMultiLine,
                                            const String& AText) {
  const Integer maxWidth = AIsHintMultiLine ? ATextRect.Width() : kUnboundedHintWidth;
  R = FHintWindow->CalcHintRect(maxWidth, AText, nullptr);
  R.Right -= 6;
  R.Bottom -= 2;
  if (TWinControl* c = GetHintedWinControl()) {
    // ATextRect is in client coordinates of the hinted control, while the hint window is placed in
    // screen coordinates.
    const TPoint p = c->ClientToScreen(ATextRect.TopLeft());
    R.Offset(p.X, p.Y);
  }
  InflateForHintWindowFrame(R);
  wkFitRectToWorkArea(R, R.TopLeft());
  R.Bottom -= 4;
}

void TwkCustomHintHelper::ShowHint(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText,
                                   bool AIsHintMultiLine, TObject* AHintObject, TFont* AFont) {
  if (!IsHintAllowed()) return;
  // The same object asks again. If its hint was hidden by the timer or a click, FHintableObject is
  // null, so HintAtMousePos is false and UsesHidePause is true: the call returns and the hint
  // stays hidden while the mouse rests there.
  if (AHintObject && AHintObject == FLastHintableObject) {
    if (HintAtMousePos()) {
      const TPoint cursor = wkQueryCursorPos();
      if (FHintHideTimer && !(cursor == FLastHintMousePos)) {
        FLastHintMousePos = cursor;
        // Switching the timer off and on restarts its interval, so a hint that follows the mouse
        // stays up while the mouse moves.
        FHintHideTimer->SetEnabled(false);
        FHintHideTimer->SetEnabled(true);
      } else if (UsesHidePause()) {
        return;
      }
    } else if (UsesHidePause()) {
      // New text for the same object: forgetting the object lets the next call show it, while this
      // call still returns.
      if (AText != FLastHintText) ResetLastHintElement();
      return;
    }
  } else if (FLastHintableObject) {
    CancelHint();
  }

  TClass cls = GetHelperHintWindowClass();
  // The active style may have changed since the last hint, so the window class is compared on each
  // show. A visible window that already has this text at this place is left alone.
  if (!FHintWindow || FHintWindow->ClassType() != cls) {
    RecreateHintWindow(FHintWindow, cls, Application() ? Application()->HintColor() : clInfoBk);
  } else if (FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle())) {
    if (FHintWindow->Caption() == AText && FHintTextRect == ATextRect) return;
    wkEndMouseTracking(this);
  }
  if (!FHintWindow) return;
  // Must precede the size calculation, so that the hint is measured with the font it is drawn in.
  if (AFont) FHintWindow->Canvas()->Font()->Assign(AFont);
  TRect r;
  CalculateHintRect(AHintAreaBounds, ATextRect, r, AIsHintMultiLine, AText);
  THintInfo info;
  // May replace both FHintWindow and r when the application's handler changes the hint. A refusal
  // returns here, before any of the fields below are changed.
  if (!FillHintInfo(info, FHintWindow, GetHintOwnerControl(), GetHintHidePause(), AHintObject, r, AText)) return;
  // Keeps the text as requested, not the one a handler may have put into info.HintStr, because
  // later calls compare it with their own AText.
  FLastHintText = AText;
  FHintTextRect = ATextRect;
  FHintAreaBounds = AHintAreaBounds;
  FHintableObject = AHintObject;
  FLastHintableObject = AHintObject;
  if (auto* helper = dynamic_cast<IwkHintWindowHelper*>(FHintWindow.get())) {
    // The window helper gets the area in screen coordinates; the field keeps the client
    // coordinates that mouse tracking is given. This has to come before the window is activated,
    // since a TwkBaseHintWindow clears the area at the end of its activation.
    TRect area = AHintAreaBounds;
    if (TWinControl* c = GetHintedWinControl(); c && c->HandleAllocated()) {
      const TPoint o = ClientOriginOnScreen(c->Handle());
      area.Offset(o.X, o.Y);
    }
    helper->SetHintAreaBounds(area, HintAtMousePos());
  }
  ActivateHintWindow(FHintWindow.get(), r, info.HintStr);
  // The handler may have changed the timeout. It is stored before StartTimers, which reads it for
  // the hide timer.
  FHintHidePause = info.HideTimeout;
  FLastHintMousePos = wkQueryCursorPos();
  if (TWinControl* c = GetHintedWinControl()) wkBeginMouseTracking(c, FHintAreaBounds, this);
  StartTimers();
}

// Does nothing while the check timer runs, so showing a hint again does not replace running
// timers.
void TwkCustomHintHelper::StartTimers() {
  if (FHintCheckerTimer) return;
  FHintCheckerTimer.reset(wkCreateTimer(kHintCheckInterval, true, [this](TObject*) {
    if (!IsHintAllowed()) CancelHint();
  }));
  if (UsesHidePause())
    FHintHideTimer.reset(wkCreateTimer(static_cast<Cardinal>(std::max(FHintHidePause, 1)), true,
                                       [this](TObject*) { HideHint(); }));
}

void TwkCustomHintHelper::StopTimers() {
  // A timer's tick may end in here: freeing it from its own handler is safe,
  // as the timer calls through a copy.
  FHintCheckerTimer.reset();
  FHintHideTimer.reset();
}

// Leaves FLastHintableObject set, which is what keeps ShowHint from bringing the hint straight
// back for the same object. CancelHint clears that as well.
void TwkCustomHintHelper::HideHint() {
  StopTimers();
  wkEndMouseTracking(this);
  FHintableObject = nullptr;
  FHintAreaBounds = TRect{};
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->Handle(), SW_HIDE);
  if (!UsesHidePause()) FLastHintText.clear();
}

// Unlike HideHint, this lets the same object show its hint again at the next request.
void TwkCustomHintHelper::CancelHint() {
  HideHint();
  ResetLastHintElement();
}

void TwkCustomHintHelper::ResetLastHintElement() { FLastHintableObject = nullptr; }

void TwkCustomHintHelper::MouseDown() {
  if (HidesHintOnMouseDown()) HideHint();
}

// ---------------------------------------------------------------------------
// Routines

void RecreateHintWindow(TOwned<THintWindow>& AWindow, TClass AClass, TColor AColor) {
  AWindow.reset();
  if (!AClass) AClass = THintWindow::StaticClass();
  AWindow.reset(dynamic_cast<THintWindow*>(CreateInstance(AClass, nullptr)));
  if (AWindow) AWindow->SetColor(AColor);
}

// The hint is parented to the application's window. It is hidden before the parent changes, so
// that it does not show in between.
void ActivateHintWindow(THintWindow* AWindow, const TRect& ARect, const String& AText) {
  if (!AWindow) return;
  HWND appWindow = Application() ? Application()->Handle() : nullptr;
  if (AWindow->ParentWindow() != appWindow) {
    AWindow->SetVisible(false);
    AWindow->SetParentWindow(appWindow);
  }
  AWindow->ActivateHint(ARect, AText);
}

// Fills the info and lets the application's OnShowHint change or refuse the hint. False means do
// not show. W and R are in-out: both may differ afterwards, so callers must not hold on to the old
// window pointer.
bool FillHintInfo(THintInfo& I, TOwned<THintWindow>& W, TControl* C, Integer P, TObject* O, TRect& R,
                  const String& S) {
  TApplication* app = Application();
  I = THintInfo{};
  I.HintControl = C;
  I.HintWindowClass = W ? W->ClassType() : nullptr;
  I.HintPos = R.TopLeft();
  I.HintMaxWidth = GetSystemMetrics(SM_CXSCREEN);
  I.HintColor = app ? app->HintColor() : clInfoBk;
  I.ReshowTimeout = 0;
  I.HideTimeout = P > 0 ? P : (app ? app->HintHidePause() : 2500);
  I.HintStr = S;
  I.HintData = O;
  if (C) {
    I.CursorPos = C->ScreenToClient(wkQueryCursorPos());
    // The control's bounds are moved to its own origin: a control at 40,10 of size 100 by 20 gives
    // 0,0,100,20.
    TRect cr = C->BoundsRect();
    cr.Offset(-C->Left(), -C->Top());
    I.CursorRect = cr;
  }
  if (!app || !app->OnShowHint) return true;
  bool canShow = true;
  // Called through a copy, so a handler that assigns a new OnShowHint does not destroy itself
  // while it is running.
  TShowHintEvent handler = app->OnShowHint;
  handler(I.HintStr, canShow, I);
  if (!canShow || I.HintStr.empty()) return canShow;
  // The handler may have chosen another window class, text, width or position, so the window is
  // matched to the class and the rectangle measured afresh. Any size passed in R is lost at this
  // point.
  TClass cls = I.HintWindowClass ? I.HintWindowClass : app->HintWindowClass();
  if (!W || W->ClassType() != cls) RecreateHintWindow(W, cls, I.HintColor);
  if (!W) return false;
  R = W->CalcHintRect(I.HintMaxWidth, I.HintStr, I.HintData);
  R.Offset(I.HintPos.X, I.HintPos.Y);
  return true;
}

// ---------------------------------------------------------------------------
// TwkHintController

TwkHintController::TwkHintController(TComponent* AOwner) : TComponent(AOwner) {}

// Withdraws the free notification from the hinted control, which may outlive this object.
TwkHintController::~TwkHintController() { SetHintedControl(nullptr); }

// The first controller hooks the application's OnShowHint and saves what was there; later ones
// only replace the window class, so the last registered sets it. A second registration of the same
// controller is ignored, which keeps the saved values from being overwritten by our own.
void TwkHintController::Register(TwkCustomHintStyleController* AController) {
  if (!AController || AController->ComponentState().Contains(csDesigning) || !Application()) return;
  if (std::find(FControllerList.begin(), FControllerList.end(), AController) != FControllerList.end()) return;
  if (FControllerList.empty()) {
    FSavedApplicationOnShowHint = Application()->OnShowHint;
    Application()->OnShowHint = [this](String& s, bool& c, THintInfo& i) { ApplicationShowHint(s, c, i); };
    FSavedHintWindowClass = Application()->HintWindowClass();
  }
  Application()->SetHintWindowClass(AController->GetHintWindowClass());
  FControllerList.push_back(AController);
}

void TwkHintController::UnRegister(TwkCustomHintStyleController* AController) {
  if (!AController || AController->ComponentState().Contains(csDesigning) || !Application()) return;
  // Worked out before the removal, because it is compared with the application's present class: if
  // someone else has changed that since, it is left alone. With A and then B registered, removing
  // B brings back A's class, and removing A afterwards brings back the saved class and handler.
  const TClass active = FControllerList.empty() ? FSavedHintWindowClass : FControllerList.back()->GetHintWindowClass();
  auto it = std::find(FControllerList.begin(), FControllerList.end(), AController);
  if (it == FControllerList.end()) return;
  FControllerList.erase(it);
  if (active == Application()->HintWindowClass())
    Application()->SetHintWindowClass(FControllerList.empty() ? FSavedHintWindowClass
                                                              : FControllerList.back()->GetHintWindowClass());
  if (FControllerList.empty()) Application()->OnShowHint = FSavedApplicationOnShowHint;
}

// An explicitly set control wins, then the window that has captured the mouse, then the one under
// the cursor. The result may be null.
TControl* TwkHintController::HintedControl() {
  if (FHintedControl) return FHintedControl;
  HWND capture = GetCapture();
  if (capture) return wkFindControlOfWindow(capture);
  const TPoint p = wkQueryCursorPos();
  return wkFindControlOfWindow(WindowFromPoint(POINT{p.X, p.Y}));
}

// The free notification clears the pointer when the control is destroyed; the old control's is
// withdrawn before the new one is asked for.
void TwkHintController::SetHintedControl(TControl* Value) {
  if (FHintedControl == Value) return;
  if (FHintedControl) FHintedControl->RemoveFreeNotification(this);
  FHintedControl = Value;
  if (FHintedControl) FHintedControl->FreeNotification(this);
}

void TwkHintController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHintedControl) FHintedControl = nullptr;
}

// Looks for a controller owned by one of the hinted control's parents, nearest first, and that one
// need not be global. Failing that, the most recently registered global controller is taken, or
// null if there is none.
TwkCustomHintStyleController* TwkHintController::ActiveController() {
  TControl* hinted = HintedControl();
  for (TControl* c = hinted ? hinted->Parent() : nullptr; c; c = c->Parent())
    if (auto* found = dynamic_cast<TwkCustomHintStyleController*>(
            wkFindOwnedComponentOfClass(c, TwkCustomHintStyleController::StaticClass())))
      return found;
  for (auto it = FControllerList.rbegin(); it != FControllerList.rend(); ++it)
    if ((*it)->Global()) return *it;
  return nullptr;
}

// The hinted control is set first because ActiveController searches from it. The style,
// OnShowHint, OnShowHintEx and the saved application handler then run in that order, each seeing
// the changes of those before it, so the saved handler has the last word.
void TwkHintController::ApplicationShowHint(String& HintStr, bool& CanShow, THintInfo& HintInfo) {
  SetHintedControl(HintInfo.HintControl);
  if (TwkCustomHintStyleController* c = ActiveController()) {
    HintInfo.HintWindowClass = c->GetHintWindowClass();
    if (c->HintStyle()) c->HintStyle()->StyleShowHint(HintStr, CanShow, HintInfo);
    if (TwkShowHintEvent h = c->OnShowHint) h(c, HintStr, CanShow, HintInfo);
    String caption;
    if (TwkShowHintExEvent h = c->OnShowHintEx) h(c, caption, HintStr, CanShow, HintInfo);
    // Set on each hint, so without an OnShowHintEx handler the caption is emptied rather than left
    // from the previous hint.
    if (c->HintWindow()) c->HintWindow()->SetCaption(caption);
  }
  if (TShowHintEvent saved = FSavedApplicationOnShowHint) saved(HintStr, CanShow, HintInfo);
  // A refused or empty hint leaves no control behind, so HintedControl goes back to the mouse
  // position.
  if (!CanShow || HintStr.empty()) SetHintedControl(nullptr);
}

TwkHintController* wkHintController() { return gHintController; }

TwkCustomHintStyleController* GetActiveHintStyleController() {
  return gHintController ? gHintController->ActiveController() : nullptr;
}

TwkCustomHintStyle* GetActiveHintStyle() {
  TwkCustomHintStyleController* c = GetActiveHintStyleController();
  return c ? c->HintStyle() : nullptr;
}

TClass GetActiveHintWindowClass() {
  if (TwkCustomHintStyleController* c = GetActiveHintStyleController()) return c->GetHintWindowClass();
  return Application() ? Application()->HintWindowClass() : THintWindow::StaticClass();
}

TControl* GetHintedControl() { return gHintController ? gHintController->HintedControl() : nullptr; }

void ClearHintedControl() {
  if (gHintController) gHintController->SetHintedControl(nullptr);
}

// Should run before style controllers are created: one made earlier finds no global controller and
// is not registered. Calling it again does nothing.
void InitializeCustomHintUnit() {
  if (!gHintController) gHintController = NewObject<TwkHintController>(nullptr);
}

// After this the routines above find no controller and fall back to the application's hint window
// class or to null.
void FinalizeCustomHintUnit() {
  FreeAndNil(gHintController);
  gHintStyles.reset();
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkBaseHintWindow)
QM_CLASS_IMPL(containers::TwkCustomHintWindow)
QM_CLASS_IMPL(containers::TwkCustomHintStyle)
QM_CLASS_INFO(containers::TwkCustomHintStyleController, "qmCustomHint") {
  using containers::TwkCustomHintStyleController;
  d.Property(u"Global", &TwkCustomHintStyleController::Global, &TwkCustomHintStyleController::SetGlobal).Default(1);
  d.Property(u"HintShortPause", &TwkCustomHintStyleController::HintShortPause,
             &TwkCustomHintStyleController::SetHintShortPause)
      .Default(50);
  d.Property(u"HintPause", &TwkCustomHintStyleController::HintPause, &TwkCustomHintStyleController::SetHintPause)
      .Default(500);
  d.Property(u"HintHidePause", &TwkCustomHintStyleController::HintHidePause,
             &TwkCustomHintStyleController::SetHintHidePause)
      .Default(2500);
  // Stored by name, without a default. Reading it back goes through SetStyleClassName, which may
  // replace the style and the hint window.
  d.Property(u"StyleClassName", &TwkCustomHintStyleController::StyleClassName,
             &TwkCustomHintStyleController::SetStyleClassName);
  d.Property(u"UseHintControlLookAndFeel", &TwkCustomHintStyleController::UseHintControlLookAndFeel,
             &TwkCustomHintStyleController::SetUseHintControlLookAndFeel)
      .Default(0);
}
QM_CLASS_IMPL(containers::TqmCustomHintViewInfoHelper)
QM_CLASS_IMPL(containers::TqmCustomHintViewInfo)
QM_CLASS_IMPL(containers::TqmHintViewInfoHelper)
QM_CLASS_IMPL(containers::TwkCustomHintHelper)
QM_CLASS_IMPL(containers::TwkHintController)
