// The status bar and its panels.

#include <algorithm>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

// ---------------------------------------------------------------------------
// TStatusPanel

void TStatusPanel::Assign(TPersistent* source) {
  // A null source or one of another class fails the cast and goes on to the base class.
  if (auto* p = dynamic_cast<TStatusPanel*>(source)) {
    // Fields are copied directly and not through the setters, so the bar hears of one change
    // instead of up to five.
    FText = p->FText;
    FWidth = p->FWidth;
    FAlignment = p->FAlignment;
    FBevel = p->FBevel;
    FStyle = p->FStyle;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(source);
}

// A panel without text falls back on the base class's name, so that it can still be told apart in
// a list.
String TStatusPanel::GetDisplayName() { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

void TStatusPanel::SetText(const String& value) {
  if (FText == value) return;
  FText = value;
  Changed(false);
}

void TStatusPanel::SetWidth(Integer value) {
  // Clamped before the comparison, so -5 on a panel of width 0 counts as no change. PanelRect adds
  // the widths up, and a negative one would pull later panels to the left.
  value = std::max<Integer>(value, 0);
  if (FWidth == value) return;
  FWidth = value;
  // A width moves every panel after it.
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel value) {
  if (FBevel == value) return;
  FBevel = value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed(false);
}

// ---------------------------------------------------------------------------
// TStatusPanels

TStatusPanels::TStatusPanels(TStatusBar* statusBar)
    : TCollection(TStatusPanel::StaticClass()), FStatusBar(statusBar) {}

TPersistent* TStatusPanels::GetOwner() { return FStatusBar; }

// Which item changed does not matter, since the whole bar is repainted. The bar is null for a
// collection made without one, and during the bar's destruction.
void TStatusPanels::Update(TCollectionItem*) {
  if (FStatusBar) FStatusBar->Invalidate();
}

// ---------------------------------------------------------------------------
// TStatusBar

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner) {
  // csOpaque holds because Paint fills the whole client area before it draws anything else.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  // The bar owns this collection and frees it in the destructor. Paint uses it without a null
  // check, so it must exist before the first painting.
  FPanels = NewObject<TStatusPanels>(this);
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() {
  // The panels tell us of their going; we are past listening by now.
  TStatusPanels* panels = FPanels;
  // Both links are cut before the free: PanelRect then counts no panels, and Update finds no bar
  // to invalidate.
  FPanels = nullptr;
  panels->FStatusBar = nullptr;
  FreeObject(panels);
}

void TStatusBar::SetSimplePanel(bool value) {
  if (FSimplePanel == value) return;
  FSimplePanel = value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& value) {
  if (FSimpleText == value) return;
  FSimpleText = value;
  // While the panels show, the text is just stored; SetSimplePanel repaints when it comes into
  // view.
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool value) {
  if (FSizeGrip == value) return;
  FSizeGrip = value;
  Invalidate();
}

bool TStatusBar::GripShows() {
  // The grip sizes the form by its corner, so it shows only on a form a
  // person can size, not while that form fills the screen, and only when
  // the bar's own corner is the form's.
  if (!FSizeGrip) return false;
  // A bar without a parent, or one placed on some other container, fails the cast and shows no
  // grip.
  auto* form = dynamic_cast<TCustomForm*>(Parent());
  if (!form || (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin)) return false;
  if (form->HandleAllocated() && IsZoomed(form->Handle())) return false;
  // In a client area of 400 by 300, a bar at 0, 281 sized 400 by 19 ends at 400, 300 and passes;
  // another bottom-aligned control below it would make this fail.
  return Left() + Width() == form->ClientWidth() && Top() + Height() == form->ClientHeight();
}

TRect TStatusBar::GripRect() {
  if (!GripShows()) return Rect(0, 0, 0, 0);
  const TRect cr = ClientRect();
  // A square as wide as a scroll bar but no taller than the bar. With a metric of 17, a bar of 300
  // by 19 gets 283, 2 to 300, 19.
  const Integer size = std::min<Integer>(GetSystemMetrics(SM_CXVSCROLL), cr.Height());
  return Rect(cr.Right - size, cr.Bottom - size, cr.Right, cr.Bottom);
}

TRect TStatusBar::PanelRect(Integer index) {
  const TRect cr = ClientRect();
  const TRect grip = GripRect();
  // Panels end where the grip begins, so the last one's text does not run under it.
  const Integer right = grip.Width() > 0 ? grip.Left : cr.Right;
  // Two pixels above the panels and between them, as the system draws.
  if (FSimplePanel || index < 0) return Rect(0, 2, right, cr.Bottom);
  Integer x = 0;
  const Integer count = FPanels ? FPanels->Count() : 0;
  // Widths 50, 80 and 50 in a bar of 300 without a grip give 0 to 50, 52 to 132 and 134 to 300;
  // the last panel's own width is not used.
  for (Integer i = 0; i < count; ++i) {
    const Integer w = FPanels->Items(i)->Width();
    if (i == index) {
      // Taking the larger of right and x keeps a panel that starts beyond the end from getting a
      // negative width. If right is 100 in the example above, the second panel is cut to 52 to 100
      // and the third becomes empty at 134.
      const Integer end = i == count - 1 ? std::max(right, x) : std::min(x + w, std::max(right, x));
      return Rect(std::min(x, end), 2, end, cr.Bottom);
    }
    x += w + 2;
  }
  // Reached for an index past the last panel, or when there are no panels.
  return Rect(0, 0, 0, 0);
}

void TStatusBar::PaintPanel(const TRect& rect, const String& text, TAlignment alignment, TStatusPanelBevel bevel) {
  TCanvas* c = Canvas();
  RECT r = ToRECT(rect);
  // BF_ADJUST shrinks r to the inside of the edge, and pbNone shrinks it by hand, so text keeps
  // the same inset under every bevel.
  if (bevel == pbLowered) DrawEdge(c->Handle(), &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (bevel == pbRaised) DrawEdge(c->Handle(), &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  if (bevel == pbNone) InflateRect(&r, -1, -1);
  // The bevel is already drawn by now; owner-drawn panels pass an empty text to get just that.
  if (text.empty()) return;
  r.left += 2;
  r.right -= 2;
  // DT_NOPREFIX shows an ampersand as itself, and text too long for the panel ends in an ellipsis.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (alignment == taCenter) format |= DT_CENTER;
  if (alignment == taRightJustify) format |= DT_RIGHT;
  // A clear brush keeps the text from painting a background box; it goes back to solid below for
  // the fills that follow.
  c->Brush()->SetStyle(bsClear);
  SetTextColor(c->Handle(), ColorToRGB(Font()->Color()));
  DrawTextW(c->Handle(), text.c_str(), static_cast<int>(text.size()), &r, format);
  c->Brush()->SetStyle(bsSolid);
}

void TStatusBar::DrawPanel(TStatusPanel* panel, const TRect& rect) {
  if (OnDrawPanel) OnDrawPanel(this, panel, rect);
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  if (FSimplePanel) {
    PaintPanel(PanelRect(-1), FSimpleText, taLeftJustify, pbLowered);
  } else {
    for (Integer i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* p = FPanels->Items(i);
      const TRect r = PanelRect(i);
      // Skips panels of width 0 and those pushed past the end of a narrow bar, so their handlers
      // are not called either.
      if (r.Width() <= 0) continue;
      if (p->Style() == psOwnerDraw) {
        PaintPanel(r, String(), p->Alignment(), p->Bevel());
        // Set anew for each owner-drawn panel, as an earlier handler may have left another colour
        // on the shared canvas.
        c->Brush()->SetColor(Color());
        // The handler gets the area inside the one-pixel bevel: a panel from 52 to 132 is passed
        // as 53 to 131.
        DrawPanel(p, Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
      } else {
        PaintPanel(r, p->Text(), p->Alignment(), p->Bevel());
      }
    }
  }
  const TRect g = GripRect();
  if (g.Width() > 0) {
    RECT r = ToRECT(g);
    DrawFrameControl(c->Handle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}

void TStatusBar::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_NCHITTEST: {
      // Over the grip the bar answers as the form's corner would, so that
      // the cursor and a press there size the form.
      POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      ::ScreenToClient(Handle(), &p);
      // The message brings screen coordinates while GripRect is in client ones, hence the
      // conversion above.
      const TRect g = GripRect();
      if (g.Width() > 0 && g.Contains(Point(p.x, p.y))) {
        message.Result = HTBOTTOMRIGHT;
        return;
      }
      break;
    }
    case WM_NCLBUTTONDOWN:
      // The window system would size the bar itself; the form is what the
      // grip sizes.
      if (message.WParam == HTBOTTOMRIGHT && GripShows()) {
        if (auto* form = dynamic_cast<TCustomForm*>(Parent()))
          SendMessage(form->Handle(), WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, message.LParam);
        message.Result = 0;
        return;
      }
      break;
    case WM_SIZE:
      // The last panel and the grip follow the width.
      Invalidate();
      break;
    // Paint reads the font and colour afresh each time, so a repaint is enough to show the new
    // ones.
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      Invalidate();
      break;
    default:
      break;
  }
  // Everything but the grip's hit test and press also reaches the base class, including the
  // messages that were invalidated for above.
  TCustomControl::WndProc(message);
}
