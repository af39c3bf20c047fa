// The popup window: its sizing to its children, its place beside the
// owner, its frames and its closing on deactivation.
#include "kit/controls/ControlsPopup.h"

#include "kit/controls/Controls.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"

namespace kit {

TwkPopupWindow::TwkPopupWindow() : TCustomForm(nullptr), FBorderStyle(pbsNone) {
  TCustomForm::SetBorderStyle(bsNone);
  SetDefaultMonitor(dmDesktop);
  SetFormStyle(fsStayOnTop);
  FCanvas = MakeOwned<TwkCanvas>(Canvas());
}

TwkPopupWindow::~TwkPopupWindow() = default;

void TwkPopupWindow::Popup() {
  InitPopup();
  CalculateSize();
  TPoint p;
  CalculatePosition(p);
  SetLeft(p.X);
  SetTop(p.Y);
  Show();
}

void TwkPopupWindow::CloseUp() { Hide(); }

void TwkPopupWindow::InitPopup() {
  if (FOwnerParent) Font()->Assign(FOwnerParent->Font());
}

void TwkPopupWindow::SetOwnerParent(TControl* value) {
  if (FOwnerParent == value) return;
  if (FOwnerParent) FOwnerParent->RemoveFreeNotification(this);
  FOwnerParent = value;
  if (FOwnerParent) FOwnerParent->FreeNotification(this);
}

void TwkPopupWindow::Notification(TComponent* component, TOperation operation) {
  TCustomForm::Notification(component, operation);
  if (operation == opRemove && component == FOwnerParent) FOwnerParent = nullptr;
}

Integer TwkPopupWindow::GetFrameWidth(TwkBorder) {
  switch (FBorderStyle) {
    case pbsUltraFlat:
    case pbsFlat: return 1;
    case pbs3D: return 2;
    default: return 0;
  }
}

Integer TwkPopupWindow::GetBorderWidth(TwkBorder ABorder) { return GetFrameWidth(ABorder) + FBorderSpace; }

TRect TwkPopupWindow::GetClientBounds() {
  TRect r = ClientRect();
  r.Left += BorderWidths(bLeft);
  r.Top += BorderWidths(bTop);
  r.Right -= BorderWidths(bRight);
  r.Bottom -= BorderWidths(bBottom);
  return r;
}

TRect TwkPopupWindow::GetOwnerScreenBounds() {
  if (!FOwnerParent) return FOwnerBounds;
  const TPoint topLeft = FOwnerParent->ClientToScreen(FOwnerBounds.TopLeft());
  const TPoint bottomRight = FOwnerParent->ClientToScreen(FOwnerBounds.BottomRight());
  return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

void TwkPopupWindow::MoveChildren(Integer dx, Integer dy) {
  if (dx == 0 && dy == 0) return;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
}

void TwkPopupWindow::UndoChildrenOffset() {
  MoveChildren(-FChildrenOffset.X, -FChildrenOffset.Y);
  FChildrenOffset = TPoint{};
}

void TwkPopupWindow::SetBorderSpace(Integer value) {
  UndoChildrenOffset();
  FBorderSpace = value;
}

void TwkPopupWindow::SetBorderStyle(TwkPopupBorderStyle value) {
  UndoChildrenOffset();
  FBorderStyle = value;
}

// The extent of the children is taken where they stand without the
// offset an earlier sizing gave them, and they move only by what is still
// missing of the border offset: a popup shown again stays put.
void TwkPopupWindow::CalculateSize() {
  if (!FAdjustable) return;
  Integer right = 0, bottom = 0;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    right = std::max(right, c->Left() + c->Width() - FChildrenOffset.X);
    bottom = std::max(bottom, c->Top() + c->Height() - FChildrenOffset.Y);
  }
  const TPoint wanted{BorderWidths(bLeft), BorderWidths(bTop)};
  MoveChildren(wanted.X - FChildrenOffset.X, wanted.Y - FChildrenOffset.Y);
  FChildrenOffset = wanted;
  if (ControlCount() > 0)
    SetBounds(Left(), Top(), wanted.X + right + BorderWidths(bRight), wanted.Y + bottom + BorderWidths(bBottom));
}

void TwkPopupWindow::CalculatePosition(TPoint& P) {
  const TRect r = OwnerScreenBounds();
  const Integer w = Width(), h = Height();
  TwkPopupAlignHorz alignHorz = FAlignHorz;
  TwkPopupAlignVert alignVert = FAlignVert;
  TPoint anchor{};
  if (alignHorz == pahCenter) P.X = anchor.X = (r.Left + r.Right - w) / 2;
  if (alignVert == pavCenter) P.Y = anchor.Y = (r.Top + r.Bottom - h) / 2;
  const bool vertical = FDirection == pdVertical;
  auto placeHorz = [&] {
    if (alignHorz == pahLeft) {
      P.X = vertical ? r.Left : r.Left - w;
      anchor.X = r.Left;
    } else if (alignHorz == pahRight) {
      P.X = vertical ? r.Right - w : r.Right;
      anchor.X = r.Right;
    }
  };
  auto placeVert = [&] {
    if (alignVert == pavTop) {
      P.Y = vertical ? r.Top - h : r.Top;
      anchor.Y = r.Top;
    } else if (alignVert == pavBottom) {
      P.Y = vertical ? r.Bottom : r.Bottom - h;
      anchor.Y = r.Bottom;
    }
  };
  placeHorz();
  placeVert();
  const TRect wa = wkWorkAreaAtPoint(anchor);
  if (vertical) {
    const bool moreAbove = r.Top - wa.Top > wa.Bottom - r.Bottom;
    if (alignVert == pavTop && P.Y < wa.Top && !moreAbove) alignVert = pavBottom;
    else if (alignVert == pavBottom && P.Y + h > wa.Bottom && moreAbove) alignVert = pavTop;
    placeVert();
  } else {
    const bool moreLeft = r.Left - wa.Left > wa.Right - r.Right;
    if (alignHorz == pahLeft && P.X < wa.Left && !moreLeft) alignHorz = pahRight;
    else if (alignHorz == pahRight && P.X + w > wa.Right && moreLeft) alignHorz = pahLeft;
    placeHorz();
  }
  if (vertical || alignHorz == pahCenter) {
    if (P.X + w > wa.Right) P.X = wa.Right - w;
    if (P.X < wa.Left) P.X = wa.Left;
  }
  if (!vertical || alignVert == pavCenter) {
    if (P.Y + h > wa.Bottom) P.Y = wa.Bottom - h;
    if (P.Y < wa.Top) P.Y = wa.Top;
  }
}

void TwkPopupWindow::DrawFrame() {
  TRect r{0, 0, Width(), Height()};
  switch (FBorderStyle) {
    case pbsUltraFlat: FCanvas->FrameRect(r, FFrameColor); break;
    case pbsFlat: FCanvas->DrawEdge(r, false, false); break;
    case pbs3D:
      FCanvas->DrawEdge(r, false, true);
      r.Inflate(-1, -1);
      FCanvas->DrawEdge(r, false, false);
      break;
    default: break;
  }
}

void TwkPopupWindow::Paint() {
  auto alive = FLife.Watch();
  TCustomForm::Paint();
  if (*alive) DrawFrame();
}

void TwkPopupWindow::Deactivate() {
  auto alive = FLife.Watch();
  TCustomForm::Deactivate();
  if (*alive) CloseUp();
}

void TwkPopupWindow::WndProc(TMessage& message) {
  auto alive = FLife.Watch();
  switch (message.Msg) {
    case WM_ACTIVATE:
      TCustomForm::WndProc(message);
      if (*alive && (message.WParam & 0xFFFF) != WA_INACTIVE) {
        FPrevActiveWindow = reinterpret_cast<HWND>(message.LParam);
        if (FPrevActiveWindow) SendMessage(FPrevActiveWindow, WM_NCACTIVATE, 1, 0);
      }
      return;
    case WM_ACTIVATEAPP:
      TCustomForm::WndProc(message);
      if (*alive && message.WParam == 0) {
        if (FPrevActiveWindow) SendMessage(FPrevActiveWindow, WM_NCACTIVATE, 0, 0);
        CloseUp();
      }
      return;
    case CM_VISIBLECHANGED:
      TCustomForm::WndProc(message);
      if (*alive) PopupVisibleChanged();
      return;
    default: TCustomForm::WndProc(message);
  }
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkPopupWindow)
