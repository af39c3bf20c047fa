// Bevels, panels, images, paint boxes and timers.

#include "platform/vcl/ExtCtrls.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UtilityWindows.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinMessages.h"

// Paints and runs the simple extra controls: bevels, panels, images, paint boxes and timers. The
// setters for looks ignore an unchanged value, store a new one and ask for a repaint; those that
// change the room inside a panel also realign its children. Painting happens later in each
// control's Paint, where bevels and panels share Frame3D, which shrinks the rectangle it is given
// so that calls can be nested. A timer has no looks: it turns WM_TIMER messages of its own window
// into OnTimer. The class tables at the end tie property names to these getters and setters.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, Integer width) {
  // Each ring covers rect's left and top edges in topColor and its right and
  // bottom edges (the last column and row inside) in bottomColor.
  canvas->Pen()->SetWidth(1);
  // From here Right and Bottom name the last column and row inside the rectangle. With 0, 0, 10,
  // 10 and one ring, the lines run along 0 and 9, and rect ends as 1, 1, 9, 9 once both edges are
  // put back.
  --rect.Bottom;
  --rect.Right;
  for (Integer i = 0; i < width; ++i) {
    canvas->Pen()->SetColor(topColor);
    const TPoint topLeft[3] = {Point(rect.Left, rect.Bottom), Point(rect.Left, rect.Top), Point(rect.Right, rect.Top)};
    canvas->Polyline(topLeft, 3);
    canvas->Pen()->SetColor(bottomColor);
    // GDI leaves out the last point of a line, so the run goes on to Left - 1 to colour the bottom
    // left pixel too. Being drawn second, this line also takes over the corners it shares with the
    // first.
    const TPoint bottomRight[3] = {Point(rect.Right, rect.Top), Point(rect.Right, rect.Bottom),
                                   Point(rect.Left - 1, rect.Bottom)};
    canvas->Polyline(bottomRight, 3);
    rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
  }
  ++rect.Bottom;
  ++rect.Right;
}

// ---------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
  if (FShape == value) return;
  FShape = value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* c = Canvas();
  // Lowered: the shadow above and left of the light; raised the other way.
  TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const Integer w = Width(), h = Height();
  // LineTo stops short of its end point, so a line to w fills columns 0 to w - 1.
  auto hline = [&](Integer y, TColor color) {
    c->Pen()->SetColor(color);
    c->MoveTo(0, y);
    c->LineTo(w, y);
  };
  auto vline = [&](Integer x, TColor color) {
    c->Pen()->SetColor(color);
    c->MoveTo(x, 0);
    c->LineTo(x, h);
  };
  c->Pen()->SetWidth(1);
  switch (FShape) {
    case bsBox: {
      TRect r = ClientRect();
      Frame3D(c, r, first, second, 1);
      break;
    }
    case bsFrame: {
      // Two rings one pixel apart make the etched frame.
      TRect outer = Rect(0, 0, w - 1, h - 1);
      // In a bevel 50 wide this ring takes columns 0 and 48 and the next one columns 1 and 49. The
      // second ring is drawn later and wins where the two cross.
      Frame3D(c, outer, first, first, 1);
      TRect inner = Rect(1, 1, w, h);
      Frame3D(c, inner, second, second, 1);
      break;
    }
    case bsTopLine:
      hline(0, first);
      hline(1, second);
      break;
    case bsBottomLine:
      hline(h - 2, first);
      hline(h - 1, second);
      break;
    case bsLeftLine:
      vline(0, first);
      vline(1, second);
      break;
    case bsRightLine:
      vline(w - 2, first);
      vline(w - 1, second);
      break;
    // A spacer paints nothing and only takes up its bounds.
    case bsSpacer:
      break;
  }
}

// ---------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  // Assigned whole, not added to, so styles set by the base constructor don't carry over. csOpaque
  // holds because Paint covers the entire client area with bevels, border and fill.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,     csOpaque,
                                csDoubleClicks,    csReplicatable, csParentBackground};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment value) {
  if (FVerticalAlignment == value) return;
  FVerticalAlignment = value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel value) {
  if (FBevelInner == value) return;
  FBevelInner = value;
  // AdjustClientRect counts the bevels that are present, so aligned children have to be placed
  // again, not just repainted.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel value) {
  if (FBevelOuter == value) return;
  FBevelOuter = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(Integer value) {
  // Raised to 1 before the comparison, so a 0 given to a panel of width 1 changes nothing and
  // costs no repaint.
  value = std::max<Integer>(value, 1);
  if (FBevelWidth == value) return;
  FBevelWidth = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelKind(TBevelKind value) {
  if (FBevelKind == value) return;
  // Stored before SetWindowPos, whose SWP_FRAMECHANGED sends WM_NCCALCSIZE at once; the handler in
  // WndProc reads the new kind through KindEdge.
  FBevelKind = value;
  // The edge is in the non-client area: the window measures it anew.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Comes after the window has measured its frame, so children are aligned in the client area of
  // the new size.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The border is a window style that CreateParams sets, so an existing window is made anew;
  // without one, the value waits for the window's creation.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomPanel::SetShowCaption(bool value) {
  if (FShowCaption == value) return;
  FShowCaption = value;
  Invalidate();
}

void TCustomPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (FBorderStyle == bsSingle) params.Style |= WS_BORDER;
  // Bevels and caption are drawn across the whole client area on a resize.
  params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// The whole inset from the client edge to the panel's inside: a border of 2 with both bevels at
// width 3 gives 8. A bvSpace bevel counts like a drawn one.
Integer TCustomPanel::BevelSize() const {
  Integer n = BorderWidth();
  if (FBevelOuter != bvNone) n += FBevelWidth;
  if (FBevelInner != bvNone) n += FBevelWidth;
  return n;
}

// Pixels the edge takes on each side of the window. It must agree with what WM_NCPAINT draws: both
// lines of EDGE_SUNKEN for bkTile and bkSoft, the outer line alone for bkFlat.
Integer TCustomPanel::KindEdge() const {
  switch (FBevelKind) {
    case bkTile:
    case bkSoft: return 2;
    case bkFlat: return 1;
    case bkNone: break;
  }
  return 0;
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  // The bevels' share alone: with a border of 2 and two bevels of 3, n is 8 - 2 = 6.
  const Integer n = BevelSize() - BorderWidth();
  rect = Rect(rect.Left + n, rect.Top + n, rect.Right - n, rect.Bottom - n);
}

void TCustomPanel::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_NCCALCSIZE: {
      // The base goes first, so the edge is cut from what its own measuring leaves.
      TCustomControl::WndProc(message);
      const Integer e = KindEdge();
      if (e == 0) return;
      // With a nonzero WParam the message carries NCCALCSIZE_PARAMS, whose first rectangle is the
      // one to shrink; otherwise LParam points to a plain RECT.
      RECT* r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                               : reinterpret_cast<RECT*>(message.LParam);
      if (!r) return;
      // Each side is held at the opposite one, so a tiny window gets an empty client area and not
      // an inverted one. With left 0, right 3 and an edge of 2, left becomes 2 and right max(1, 2)
      // = 2.
      r->left = std::min(r->left + e, r->right);
      r->top = std::min(r->top + e, r->bottom);
      r->right = std::max(r->right - e, r->left);
      r->bottom = std::max(r->bottom - e, r->top);
      return;
    }
    case WM_NCPAINT: {
      TCustomControl::WndProc(message);
      if (FBevelKind == bkNone || !HandleAllocated()) return;
      RECT wr;
      GetWindowRect(Handle(), &wr);
      // A window DC has its origin at the window's top left corner, so the screen rectangle is
      // moved to 0, 0.
      RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
      // Steps inside the one pixel line of WS_BORDER, which would otherwise be drawn over.
      if (FBorderStyle == bsSingle) InflateRect(&r, -1, -1);
      HDC dc = GetWindowDC(Handle());
      UINT flags = BF_RECT;
      UINT edge = EDGE_SUNKEN;
      if (FBevelKind == bkSoft) flags |= BF_SOFT;
      if (FBevelKind == bkFlat) {
        flags |= BF_FLAT;
        edge = BDR_SUNKENOUTER;
      }
      DrawEdge(dc, &r, edge, flags);
      ReleaseDC(Handle(), dc);
      return;
    }
    // The caption is part of what Paint draws, so new text needs a repaint; the message still goes
    // on to the base.
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  // Shrinks with each Frame3D call, from the outer bevel through the border to the inner bevel, so
  // the order of these steps sets the layout. A 100 by 40 panel with two bevels of 1 and a border
  // of 2 leaves 4, 4, 96, 36 for fill and caption.
  TRect r = ClientRect();
  auto colors = [](TPanelBevel bevel, TColor& top, TColor& bottom) {
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  // A space bevel keeps its room in the panel's own colour.
  if (FBevelOuter != bvNone) {
    if (FBevelOuter == bvSpace)
      Frame3D(c, r, Color(), Color(), FBevelWidth);
    else {
      colors(FBevelOuter, top, bottom);
      Frame3D(c, r, top, bottom, FBevelWidth);
    }
  }
  if (BorderWidth() > 0) Frame3D(c, r, Color(), Color(), BorderWidth());
  if (FBevelInner != bvNone) {
    if (FBevelInner == bvSpace)
      Frame3D(c, r, Color(), Color(), FBevelWidth);
    else {
      colors(FBevelInner, top, bottom);
      Frame3D(c, r, top, bottom, FBevelWidth);
    }
  }
  // Unthemed, the panel always fills with its colour: ParentBackground
  // only tells a themed look to show the parent through.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (!FShowCaption) return;
  String text = Caption();
  if (text.empty()) return;
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  // DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, so a caption is one line
  // however long it is.
  UINT format = DT_SINGLELINE | DT_EXPANDTABS;
  switch (FAlignment) {
    case taLeftJustify: format |= DT_LEFT; break;
    case taRightJustify: format |= DT_RIGHT; break;
    case taCenter: format |= DT_CENTER; break;
  }
  switch (FVerticalAlignment) {
    case taAlignTop: format |= DT_TOP; break;
    case taAlignBottom: format |= DT_BOTTOM; break;
    case taVerticalCenter: format |= DT_VCENTER; break;
  }
  RECT tr = ToRECT(r);
  if (!Enabled()) {
    // Disabled text as the system draws it: light, then shadow above it.
    OffsetRect(&tr, 1, 1);
    SetTextColor(c->Handle(), ColorToRGB(clBtnHighlight));
    DrawTextW(c->Handle(), text.c_str(), static_cast<int>(text.size()), &tr, format);
    OffsetRect(&tr, -1, -1);
    // Only the colour is set here; the shadow copy is drawn by the DrawTextW call that enabled
    // text uses too.
    SetTextColor(c->Handle(), ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(c->Handle(), ColorToRGB(Font()->Color()));
  }
  DrawTextW(c->Handle(), text.c_str(), static_cast<int>(text.size()), &tr, format);
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(csReplicatable);
  FPicture.reset(NewObject<TPicture>());
  // Changes made inside the picture arrive here as well, so they pass through the same update as
  // the image's own setters.
  FPicture->OnChange = [this](TObject* sender) { PictureChanged(sender); };
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

// Hides the control's own Canvas. An empty picture first gets a bitmap of the control's size, so
// drawing can start at once; an icon or other graphic ends in the exception.
TCanvas* TImage::Canvas() {
  if (!FPicture->Graphic()) FPicture->Bitmap()->SetSize(Width(), Height());
  if (auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic())) return bitmap->Canvas();
  throw EInvalidOperation(SImageCanvasNeedsBitmap);
}

void TImage::SetStretch(bool value) {
  if (FStretch == value) return;
  FStretch = value;
  // Goes through PictureChanged and not just Invalidate, because a new DestRect can change whether
  // the picture covers the control.
  PictureChanged(this);
}

void TImage::SetCenter(bool value) {
  if (FCenter == value) return;
  FCenter = value;
  PictureChanged(this);
}

void TImage::SetProportional(bool value) {
  if (FProportional == value) return;
  FProportional = value;
  PictureChanged(this);
}

void TImage::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  PictureChanged(this);
}

void TImage::PictureChanged(TObject*) {
  // An empty picture leaves the bounds alone, so clearing it doesn't collapse the control to
  // nothing.
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0) SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  if (TGraphic* g = FPicture->Graphic()) {
    if (g->Transparent() != FTransparent) {
      // A graphic that takes it changes, which calls back here once more.
      // Icons and PNG pictures keep their own transparency (their mask or
      // alpha) and go on below with it.
      g->SetTransparent(FTransparent);
      // The nested call has already set csOpaque and asked for the repaint.
      if (g->Transparent() == FTransparent) return;
    }
  }
  // An opaque picture that covers the control paints all of it.
  TGraphic* g = FPicture->Graphic();
  const TRect dr = DestRect();
  // csOpaque promises that nothing behind the control shows. A picture of 100 by 50 in a control
  // of 105 by 105, neither stretched nor centred, leaves margins, so the promise has to be
  // withdrawn.
  if (g && !g->Transparent() && dr.Left <= 0 && dr.Top <= 0 && dr.Right >= Width() && dr.Bottom >= Height())
    FControlStyle.Include(csOpaque);
  else
    FControlStyle.Exclude(csOpaque);
  Invalidate();
}

TRect TImage::DestRect() {
  Integer w = FPicture->Width(), h = FPicture->Height();
  const Integer cw = ClientWidth(), ch = ClientHeight();
  // Proportional alone only shrinks a picture that is too large; together with Stretch it also
  // enlarges a small one.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // The longer side fills the client; the other keeps the aspect.
      const double aspect = static_cast<double>(w) / h;
      if (w > h) {
        w = cw;
        h = static_cast<Integer>(cw / aspect);
        // Filling the width may overshoot the height, and then the height decides. A 200 by 100
        // picture in a client of 100 by 40 first gets 100 by 50, then 80 by 40.
        if (h > ch) {
          h = ch;
          w = static_cast<Integer>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<Integer>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<Integer>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r = Rect(0, 0, w, h);
  // The far edges are the near ones plus the size, so halving an odd gap never alters the size: 50
  // in 105 runs from 27 to 77. A picture larger than the client gets a negative start and shows
  // its middle.
  if (FCenter) r = Rect((cw - w) / 2, (ch - h) / 2, (cw - w) / 2 + w, (ch - h) / 2 + h);
  return r;
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  // Named in full because TImage::Canvas would give the picture's own bitmap.
  TGraphicControl::Canvas()->StretchDraw(DestRect(), g);
}

// Without a picture of some size it returns false and leaves both values untouched.
bool TImage::CanAutoSize(Integer& newWidth, Integer& newHeight) {
  if (FPicture->Width() <= 0 || FPicture->Height() <= 0) return false;
  newWidth = FPicture->Width();
  newHeight = FPicture->Height();
  return true;
}

// ---------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
  // Set before each OnPaint, so a handler starts from the control's font and colour whatever it
  // left behind last time. Nothing is filled here.
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetColor(Color());
  if (OnPaint) OnPaint(this);
}

// ---------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // Comes before UpdateTimer, since SetTimer ties the timer to this window.
  FWindowHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  // Enabled with its interval from the start; OnTimer is asked when it fires.
  UpdateTimer();
}

TTimer::~TTimer() {
  // With this off, UpdateTimer kills the timer and returns before SetTimer, so it can't throw for
  // want of timers here. The window goes last, as KillTimer still needs it.
  FEnabled = false;
  UpdateTimer();
  DeallocateHWnd(FWindowHandle);
}

void TTimer::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal value) {
  if (FInterval == value) return;
  FInterval = value;
  // A new interval starts its count afresh: changed from 1000 to 500 after 900 ms, the next tick
  // is due 500 ms later. Setting the same value doesn't disturb the count.
  UpdateTimer();
}

// Brings the system timer in line with FEnabled and FInterval; an interval of 0 counts as off.
void TTimer::UpdateTimer() {
  if (FRunning) KillTimer(FWindowHandle, 1);
  // Cleared before anything can fail, so after an exception FRunning still tells the truth and no
  // later call kills a timer that isn't there.
  FRunning = false;
  if (FInterval == 0 || !FEnabled) return;
  if (SetTimer(FWindowHandle, 1, FInterval, nullptr) == 0) throw EOutOfResources(u"Not enough timers available");
  FRunning = true;
}

void TTimer::WndProc(TMessage& message) {
  if (message.Msg != WM_TIMER) {
    message.Result = DefWindowProc(FWindowHandle, message.Msg, message.WParam, message.LParam);
    return;
  }
  // No exception may leave a window procedure and unwind through the system code that called it.
  try {
    Timer();
  } catch (...) {
    // `this` may be gone by now (a handler that frees its timer and then
    // fails), so the application is told of the failure without it.
    if (Application()) Application()->HandleException(nullptr);
  }
}

void TTimer::Timer() {
  // KillTimer doesn't remove a WM_TIMER already in the queue, so a late tick can arrive after the
  // timer is disabled; the test drops it.
  if (FEnabled && OnTimer) OnTimer(this);
}

// ---------------------------------------------------------------------------

void InitializeExtCtrlsUnit() {
  // TSplitter is registered here too, though its methods live in a source of their own.
  // FinalizeExtCtrlsUnit has to name the same classes.
  RegisterClasses({TBevel::StaticClass(), TPanel::StaticClass(), TSplitter::StaticClass(), TImage::StaticClass(),
                   TPaintBox::StaticClass(), TTimer::StaticClass()});
}

void FinalizeExtCtrlsUnit() {
  UnRegisterClasses({TBevel::StaticClass(), TPanel::StaticClass(), TSplitter::StaticClass(), TImage::StaticClass(),
                     TPaintBox::StaticClass(), TTimer::StaticClass()});
}

QM_CLASS_IMPL(TPanel)
QM_CLASS_IMPL(TPaintBox)

QM_CLASS_INFO(TBevel, "ExtCtrls") {
  // The defaults in these tables repeat the starting values of the fields, so a change to one
  // needs the same change in the other.
  d.Property(u"Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  d.Property(u"Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}

QM_CLASS_INFO(TCustomPanel, "ExtCtrls") {
  d.Property(u"Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
  d.Property(u"BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
  d.Property(u"BevelKind", &TCustomPanel::BevelKind, &TCustomPanel::SetBevelKind).Default(bkNone);
  d.Property(u"BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
  // Values written by name go through the setter as well, so the lower limit of 1 holds for them
  // too.
  d.Property(u"BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
  d.Property(u"BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).Default(bsNone);
  d.Property(u"ParentBackground", &TCustomPanel::ParentBackground, &TCustomPanel::SetParentBackground).Default(1);
  d.Property(u"ShowCaption", &TCustomPanel::ShowCaption, &TCustomPanel::SetShowCaption).Default(1);
  d.Property(u"VerticalAlignment", &TCustomPanel::VerticalAlignment, &TCustomPanel::SetVerticalAlignment)
      .Default(taVerticalCenter);
}

QM_CLASS_INFO(TSplitter, "ExtCtrls") {
  // This default matches the SetAlign call in the constructor, not a field initializer.
  d.Property(u"Align", &TSplitter::Align, &TSplitter::SetAlign).Default(alLeft);
  d.Property(u"AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(1);
  d.Property(u"Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(0);
  d.Property(u"MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  d.Property(u"ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
  d.Property(u"OnCanResize", &TSplitter::OnCanResize, &TSplitter::OnCanResize);
  d.Property(u"OnMoved", &TSplitter::OnMoved, &TSplitter::OnMoved);
}

QM_CLASS_INFO(TImage, "ExtCtrls") {
  d.Property(u"Center", &TImage::Center, &TImage::SetCenter).Default(0);
  d.Property(u"Picture", &TImage::Picture, &TImage::SetPicture);
  d.Property(u"Proportional", &TImage::Proportional, &TImage::SetProportional).Default(0);
  d.Property(u"Stretch", &TImage::Stretch, &TImage::SetStretch).Default(0);
  d.Property(u"Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(0);
}

QM_CLASS_INFO(TTimer, "ExtCtrls") {
  d.Property(u"Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(1);
  d.Property(u"Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  d.Property(u"OnTimer", &TTimer::OnTimer, &TTimer::OnTimer);
}
