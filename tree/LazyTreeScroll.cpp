// Scrolling: the ranges and both scroll bars, scrolling nodes and columns
// into view, applying new offsets, the scroll-bar and wheel messages and
// automatic scrolling near the edges.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/rtl/Threads.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

// ---------------------------------------------------------------------------
// Ranges and scroll bars

void TBaseLazyTree::UpdateHorizontalRange() {
  // With columns the range does not depend on the rows; without them it follows how far the rows
  // extend to the right.
  FRangeX = FHeader->UseColumns() ? FHeader->Columns()->TotalWidth() : GetRowsRightExtent();
}

void TBaseLazyTree::UpdateRanges() {
  UpdateVerticalRange();
  UpdateHorizontalRange();
}

void TBaseLazyTree::UpdateScrollBars(bool doRepaint) {
  if (!HandleAllocated()) return;
  // The vertical bar goes first: showing or hiding it changes the client width, which the
  // horizontal bar is then measured against.
  UpdateVerticalScrollBar(doRepaint);
  UpdateHorizontalScrollBar(doRepaint);
}

// Shows the bar with the range, position and a page of the client size
// when the content is larger (or the bar is always visible), else hides
// it; answers the position the bar holds afterwards, which the system may
// have clamped.
Integer TBaseLazyTree::ApplyScrollBarInfo(Integer bar, Integer client, Integer range, Integer position,
                                          bool doRepaint) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  const bool always = FScrollBarOptions->AlwaysVisible();
  if (client < range || always) {
    DoShowScrollbar(bar, true);
    info.nMin = 0;
    info.nMax = range;
    info.nPos = position;
    // Windows limits the position to nMax - (nPage - 1). With a client of 200 and a range of 1000
    // that is 1000 - 200 = 800, the same limit the offset has in DoSetOffsetXY; without the + 1
    // the bar could go one step further than the tree. The max keeps a negative size from turning
    // into a huge unsigned page.
    info.nPage = static_cast<UINT>(std::max(0, client + 1));
    // A bar that must remain visible is disabled instead of removed when there is nothing to
    // scroll.
    if (always) info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(Handle(), bar, &info, doRepaint ? TRUE : FALSE);
  } else {
    // All fields are still zero here, so the position read back below is 0 and the caller returns
    // the tree to its start.
    SetScrollInfo(Handle(), bar, &info, FALSE);
    DoShowScrollbar(bar, false);
  }
  SCROLLINFO answer{};
  answer.cbSize = sizeof(answer);
  answer.fMask = SIF_POS;
  GetScrollInfo(Handle(), bar, &answer);
  return answer.nPos;
}

void TBaseLazyTree::UpdateVerticalScrollBar(bool doRepaint) {
  UpdateVerticalRange();
  // During an update the range is kept current, but the bar and the offset wait.
  if (FStates.Contains(tsUpdating) || !HandleAllocated()) return;
  const TScrollStyle bars = FScrollBarOptions->ScrollBars();
  if (bars != ssVertical && bars != ssBoth) {
    DoShowScrollbar(SB_VERT, false);
    // Even without a bar the offset is set again, because the range may have shrunk below it.
    SetOffsetY(FOffsetY);
    return;
  }
  // Offsets run from 0 down to negative values while bar positions are positive, hence the change
  // of sign both ways.
  const Integer pos = ApplyScrollBarInfo(SB_VERT, ClientHeight(), FRangeY, -FOffsetY, doRepaint);
  SetOffsetY(-pos);
}

void TBaseLazyTree::UpdateHorizontalScrollBar(bool doRepaint) {
  UpdateHorizontalRange();
  if (FStates.Contains(tsUpdating) || !HandleAllocated()) return;
  const bool rightToLeft = UseRightToLeftAlignment();
  // The effective offset is the distance scrolled from the left edge of the content. With a range
  // of 1000 and a client of 300, a right-to-left tree at offset 0 shows its right end and gets
  // 700; at -700 it gets 0. It is computed again here because the range or the client width can
  // change while FOffsetX does not.
  FEffectiveOffsetX = rightToLeft ? FRangeX + FOffsetX - ClientWidth() : -FOffsetX;
  const TScrollStyle bars = FScrollBarOptions->ScrollBars();
  if (bars != ssHorizontal && bars != ssBoth) {
    DoShowScrollbar(SB_HORZ, false);
    SetOffsetX(FOffsetX);
    return;
  }
  const Integer pos = ApplyScrollBarInfo(SB_HORZ, ClientWidth(), FRangeX, FEffectiveOffsetX, doRepaint);
  // The inverse of the formula above: position 700 gives 300 + 700 - 1000 = 0.
  SetOffsetX(rightToLeft ? ClientWidth() + pos - FRangeX : -pos);
}

// ---------------------------------------------------------------------------
// Into view

bool TBaseLazyTree::ScrollIntoView(PLazyNode node, bool center, bool horizontally) {
  // The root is not a row of its own, so there is nothing to bring into view.
  if (!node || node == FRoot) return false;
  // Opening a parent may scroll already (toAutoScrollOnExpand): that
  // counts as scrolling too.
  const Integer offsetBefore = FOffsetY;
  // All ancestors must be open before the node's rectangle is taken below, otherwise the node has
  // no row to scroll to.
  for (PLazyNode p = node->Parent; p != FRoot; p = p->Parent)
    if (!p->States.Contains(vsExpanded)) ToggleNode(p);
  const bool columns = FHeader->UseColumns();
  const TColumnIndex column = columns && FHeader->Columns()->IsValidColumn(FFocusedColumn) ? FFocusedColumn
                                                                                             : ColumnNone;
  const TRect r =
      GetDisplayRect(node, column, !FOptions->MiscOptions().Contains(toGridExtensions));
  bool result = FOffsetY != offsetBefore;
  const Integer h = ClientHeight();
  if (r.Top < 0) {
    // A node whose top is at -30 moves the offset from -100 to -70. With centring, the top edge of
    // a node above the view goes to the middle, while for other nodes it is the bottom edge.
    SetOffsetY(FOffsetY - r.Top + (center ? h / 2 : 0));
    result = true;
  } else if (r.Bottom > h || center) {
    Integer change = (center ? h / 2 : h) - r.Bottom;
    const TScrollStyle bars = FScrollBarOptions->ScrollBars();
    const bool horizontalAllowed = bars == ssHorizontal || bars == ssBoth;
    const bool horizontalShown =
        horizontalAllowed && (FScrollBarOptions->AlwaysVisible() || ClientWidth() < FRangeX);
    // A horizontal bar about to appear takes its height from the client.
    if (!columns && !horizontalShown && ClientWidth() < FRangeX) change -= GetSystemMetrics(SM_CYHSCROLL);
    SetOffsetY(FOffsetY + change);
    // True means that a scroll was asked for; at the end of the range the limits may still leave
    // the offset as it was.
    result = true;
  }
  // The call stands on the left of the || so that the column is scrolled even when the vertical
  // part has already made the result true.
  if (horizontally) result = ScrollIntoView(FFocusedColumn, center) || result;
  return result;
}

// Answers false only when columns are off or the index is invalid; a column that is already in
// view gives true as well.
bool TBaseLazyTree::ScrollIntoView(TColumnIndex column, bool center) {
  TLazyTreeColumns* columns = FHeader->Columns();
  if (!FHeader->UseColumns() || !columns->IsValidColumn(column)) return false;
  TLazyTreeColumn* c = columns->Items(column);
  Integer left = 0, right = 0;
  columns->GetColumnBounds(column, left, right);
  // Client coordinates of the column.
  if (left >= columns->GetVisibleFixedWidth() || !c->Options().Contains(coFixed)) {
    left -= FEffectiveOffsetX;
    right -= FEffectiveOffsetX;
  }
  const Integer fixed = columns->GetVisibleFixedWidth();
  const Integer width = c->Width();
  Integer next = FEffectiveOffsetX;
  if (center) {
    // Centres the column in the part of the client not taken by fixed columns. With offset 0, a
    // column at 500 of width 100, fixed columns of 60 and a client of 400, the result is 320: the
    // column's middle then stands at 230, halfway between 60 and 400.
    next = left + FEffectiveOffsetX + width / 2 - fixed / 2 - ClientWidth() / 2;
    if (next == FEffectiveOffsetX) return true;
  } else if (left + width > ClientWidth()) {
    next = left + width + FEffectiveOffsetX - ClientWidth();
  } else if (left < fixed) {
    next = FEffectiveOffsetX + left - fixed;
  } else {
    return true;
  }
  // Up to here the target is an effective offset; this turns it back into the signed FOffsetX for
  // either reading direction.
  SetOffsetX(UseRightToLeftAlignment() ? next + ClientWidth() - FRangeX : -next);
  return true;
}

// ---------------------------------------------------------------------------
// Applying offsets

bool TBaseLazyTree::DoSetOffsetXY(TPoint value, TScrollUpdateOptions options, const TRect* clipRect) {
  // In 64 bits: a range beyond the client size must not overflow the
  // lower bound, and every offset ends between it and 0.
  auto clamp = [](Integer v, Integer client, Integer range) {
    // A client of 200 and a range of 1000 allow -800 to 0. If the content is smaller than the
    // client, the lower bound is 0 and the offset can only be 0. Callers rely on this and pass
    // values beyond the end.
    const int64_t low = std::min<int64_t>(0, static_cast<int64_t>(client) - range);
    return static_cast<Integer>(std::clamp<int64_t>(v, low, 0));
  };
  const Integer x = clamp(value.X, ClientWidth(), FRangeX);
  const Integer y = clamp(value.Y, ClientHeight(), FRangeY);
  const bool rightToLeft = UseRightToLeftAlignment();
  Integer deltaX = x - FOffsetX;
  // From here on deltaX is the movement of the content on screen. In a right-to-left tree a
  // falling offset moves the content to the right.
  if (rightToLeft) deltaX = -deltaX;
  const Integer deltaY = y - FOffsetY;
  // Besides saving work, this ends the round trip with the scroll bars: updating a bar sets the
  // offset again from the bar's position, and that second call finds nothing to change.
  if (deltaX == 0 && deltaY == 0) return false;
  FOffsetX = x;
  FOffsetY = y;
  // All three offsets are stored before anything is scrolled or painted, since the header, the
  // bars and hot tracking below work with the new values.
  FEffectiveOffsetX = rightToLeft ? FRangeX + FOffsetX - ClientWidth() : -FOffsetX;
  Application()->CancelHint();
  // While updates are locked or no window exists, only the offsets change; DoScroll is called all
  // the same.
  if (FUpdateCount == 0 && HandleAllocated()) {
    if (options.Contains(suoScrollClientArea) && !FStates.Contains(tsToggling)) {
      const Integer fixed = FHeader->Columns()->GetVisibleFixedWidth();
      RECT clip{0, 0, ClientWidth(), ClientHeight()};
      if (clipRect) clip = RECT{clipRect->Left, clipRect->Top, clipRect->Right, clipRect->Bottom};
      const bool pictureBackground = FOptions->PaintOptions().Contains(toShowBackground) &&
                                     dynamic_cast<TBitmap*>(FBackground->Graphic()) != nullptr;
      if (pictureBackground) {
        // The picture stays put while the rows move over it: the whole
        // window is painted again.
        for (Integer i = 0; i < ControlCount(); ++i)
          if (auto* child = dynamic_cast<TWinControl*>(Controls(i)))
            child->SetBounds(child->Left() + deltaX, child->Top() + deltaY, child->Width(), child->Height());
        InvalidateRect(Handle(), nullptr, FALSE);
      } else if (deltaX != 0 && fixed > 0) {
        // The fixed columns stay where they are.
        const RECT scrolled{fixed, 0, ClientWidth(), ClientHeight()};
        // Two steps are needed: the horizontal one leaves out the strip of fixed columns, while
        // the vertical one has to move their rows too. A single call with both deltas would shift
        // the fixed columns sideways or leave their rows behind.
        ScrollWindow(Handle(), deltaX, 0, &scrolled, &scrolled);
        if (deltaY != 0) ScrollWindow(Handle(), 0, deltaY, &clip, &clip);
      } else {
        ScrollWindow(Handle(), deltaX, deltaY, &clip, &clip);
      }
    }
    if (options.Contains(suoUpdateNCArea)) {
      if (deltaX != 0) {
        if (options.Contains(suoRepaintHeader) && FHeader->Options().Contains(hoVisible)) FHeader->Invalidate(nullptr);
        if (!FStates.Contains(tsSizing)) {
          const TScrollStyle bars = FScrollBarOptions->ScrollBars();
          if (bars == ssHorizontal || bars == ssBoth) UpdateHorizontalScrollBar(options.Contains(suoRepaintScrollBars));
        }
      }
      // While the user holds the thumb the bar is not written to; the SB_ENDSCROLL case clears the
      // state and brings both bars up to date.
      if (deltaY != 0 && !FStates.Contains(tsSizing) && !FStates.Contains(tsThumbTracking)) {
        UpdateVerticalScrollBar(options.Contains(suoRepaintScrollBars));
        // Without columns the horizontal range comes from the rows, so a vertical move refreshes
        // that bar too, except while a rubber band is drawn.
        if (!FHeader->UseColumns() && !FStates.Contains(tsDrawSelecting))
          UpdateHorizontalScrollBar(options.Contains(suoRepaintScrollBars));
      }
    }
    // Scrolling puts another node under a mouse that has not moved, and no mouse message reports
    // that, so hot tracking is run by hand.
    POINT cursor{};
    GetCursorPos(&cursor);
    ::ScreenToClient(Handle(), &cursor);
    if (cursor.x >= 0 && cursor.y >= 0 && cursor.x < ClientWidth() && cursor.y < ClientHeight())
      HandleHotTrack(cursor.x, cursor.y);
  }
  DoScroll(deltaX, deltaY);
  return true;
}

// ---------------------------------------------------------------------------
// Scroll-bar and wheel messages

bool TBaseLazyTree::HandleScrollMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_VSCROLL: VerticalScrollMessage(LOWORD(message.WParam)); break;
    case WM_HSCROLL: HorizontalScrollMessage(LOWORD(message.WParam)); break;
    // Returns directly because the wheel handler sets its own result of 1, which the assignment
    // below would overwrite.
    case CM_MOUSEWHEEL: MouseWheelMessage(message); return true;
    default: return false;
  }
  message.Result = 0;
  return true;
}

// Moving up adds to the offset and moving down subtracts, as the offset is never positive. The
// cases do not check the ends themselves but leave that to the limits in DoSetOffsetXY.
void TBaseLazyTree::VerticalScrollMessage(UINT code) {
  const Integer h = ClientHeight();
  switch (code) {
    case SB_LINEUP: SetOffsetY(FOffsetY + FScrollBarOptions->VerticalIncrement()); break;
    case SB_LINEDOWN: SetOffsetY(FOffsetY - FScrollBarOptions->VerticalIncrement()); break;
    case SB_PAGEUP: SetOffsetY(FOffsetY + h); break;
    case SB_PAGEDOWN: SetOffsetY(FOffsetY - h); break;
    case SB_TOP: SetOffsetY(0); break;
    // The total height is unsigned and may exceed a signed integer: 3000000000 is cut to
    // 2147483647 before the cast, which would otherwise give a wrong sign. The target lies beyond
    // the last page and is pulled back by the limits.
    case SB_BOTTOM: SetOffsetY(-static_cast<Integer>(std::min<uint32_t>(FRoot->TotalHeight, INT32_MAX))); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      DoStateChange({tsThumbTracking});
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      // The message itself carries only 16 bits of the thumb position, so the full value is asked
      // from the bar; otherwise long trees would jump beyond 65535.
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &info);
      SetOffsetY(-info.nTrackPos);
      break;
    }
    case SB_ENDSCROLL:
      // The state must go first, because the vertical bar is not refreshed from DoSetOffsetXY as
      // long as it is set.
      DoStateChange({}, {tsThumbTracking});
      UpdateScrollBars(true);
      RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
      break;
    default: break;
  }
}

void TBaseLazyTree::HorizontalScrollMessage(UINT code) {
  // In a right-to-left tree offset 0 shows the right end, so going left has to lower the offset: a
  // step of 20 from 0 gives -20, and the effective offset falls by 20.
  const Integer dir = UseRightToLeftAlignment() ? -1 : 1;
  // Fixed columns do not scroll, so a page is only the width beside them.
  const Integer page = ClientWidth() - FHeader->Columns()->GetVisibleFixedWidth();
  const Integer step = FScrollBarOptions->HorizontalIncrement();
  switch (code) {
    case SB_LINELEFT: SetOffsetX(FOffsetX + dir * step); break;
    case SB_LINERIGHT: SetOffsetX(FOffsetX - dir * step); break;
    case SB_PAGELEFT: SetOffsetX(FOffsetX + dir * page); break;
    case SB_PAGERIGHT: SetOffsetX(FOffsetX - dir * page); break;
    case SB_LEFT: SetOffsetX(0); break;
    case SB_RIGHT: SetOffsetX(-FRangeX); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      DoStateChange({tsThumbTracking});
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_HORZ, &info);
      // The same conversion from bar position to offset as in UpdateHorizontalScrollBar.
      SetOffsetX(dir < 0 ? ClientWidth() + info.nTrackPos - FRangeX : -info.nTrackPos);
      break;
    }
    case SB_ENDSCROLL:
      DoStateChange({}, {tsThumbTracking});
      UpdateHorizontalScrollBar(false);
      break;
    default: break;
  }
}

void TBaseLazyTree::MouseWheelMessage(TMessage& message) {
  // Turning the wheel ends a running wheel pan before anything else happens.
  if (FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling)) StopWheelPanning();
  const TShiftState shift = KeysToShiftState(GET_KEYSTATE_WPARAM(message.WParam));
  const auto delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
  // DoMouseWheel gets the first chance; if it answers true, the tree does not scroll by itself.
  if (DoMouseWheel(shift, delta, LParamToPoint(message.LParam))) {
    message.Result = 1;
    return;
  }
  message.Result = 1;
  // One notch is 120. Fine wheels send fractions of it: 30 gives a quarter, which is why the
  // amounts are computed in floating point and rounded at the end.
  const double factor = delta / 120.0;
  // The 3 remains in force if the system setting cannot be read.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // The system reports "one page per notch" as the largest unsigned value, which reads as -1 when
  // signed.
  const bool page = static_cast<int>(lines) == -1;
  const bool ctrl = shift.Contains(ssCtrl);
  // The wheel scrolls sideways when Shift is held or when all rows fit into the client anyway.
  if (ClientHeight() < FRangeY && !shift.Contains(ssShift)) {
    // With 3 lines and rows of 18, one notch down (-120) gives 3 * -1 * 18 = -54.
    const double amount = ctrl || page ? ClientHeight() * factor
                                       : static_cast<double>(lines) * factor * FDefaultNodeHeight;
    SetOffsetY(FOffsetY + static_cast<Integer>(std::nearbyint(amount)));
    return;
  }
  const double amount = ctrl ? (ClientWidth() - FHeader->Columns()->GetVisibleFixedWidth()) * factor
                             : FHeader->Columns()->GetScrollWidth() * (static_cast<double>(lines) * factor);
  const Integer dir = UseRightToLeftAlignment() ? -1 : 1;
  SetOffsetX(FOffsetX + dir * static_cast<Integer>(std::nearbyint(amount)));
}

// ---------------------------------------------------------------------------
// Automatic scrolling

bool TBaseLazyTree::CanAutoScroll() {
  // Wheel panning works even when toAutoScroll is off, but any active header state blocks it like
  // the other cases.
  const bool panning = FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling);
  if (!FOptions->AutoOptions().Contains(toAutoScroll) && !panning) return false;
  if (!FHeader->States().Empty()) return false;
  return FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting) ||
         FStates.Contains(tsVCLDragging) || panning;
}

TScrollDirections TBaseLazyTree::DetermineScrollDirections(Integer x, Integer y) {
  TScrollDirections result;
  if (!CanAutoScroll()) return result;
  if (FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling)) {
    // Panning has a dead zone of 8 pixels around the click: at 8 to the left nothing happens, at 9
    // the tree starts to move. The ends of the range are not considered here.
    if (x - FLastClickPos.X < -8) result.Include(sdLeft);
    if (x - FLastClickPos.X > 8) result.Include(sdRight);
    if (y - FLastClickPos.Y < -8) result.Include(sdUp);
    if (y - FLastClickPos.Y > 8) result.Include(sdDown);
    return result;
  }
  // The sensitive zone is one default row high along each edge, and a direction counts only while
  // there is something left to scroll to. With a zone of 18 and a client of 200, y must be below
  // 18 or above 182; points outside the client qualify too, which a rubber band dragged out of the
  // window needs.
  const Integer zone = static_cast<Integer>(FDefaultNodeHeight);
  if (x < zone && FEffectiveOffsetX != 0) result.Include(sdLeft);
  if (ClientWidth() + FEffectiveOffsetX < FRangeX && x > ClientWidth() - zone) result.Include(sdRight);
  if (y < zone && FOffsetY != 0) result.Include(sdUp);
  if (ClientHeight() - FOffsetY < FRangeY && y > ClientHeight() - zone) result.Include(sdDown);
  if (!result.Empty() && FStates.Contains(tsVCLDragging)) {
    // A drag over the tree waits the delay before the first step.
    const Cardinal now = GetTickCount();
    if (FDragScrollStart == 0) FDragScrollStart = now;
    if (now - FDragScrollStart < FAutoScrollDelay) result = {};
  }
  return result;
}

// Moves the timer through its states: idle, pending during the first delay, then scrolling. While
// it runs, further calls only renew the directions, so moving the mouse does not restart the
// delay. When panning, the timer is left alone here.
void TBaseLazyTree::DoAutoScroll(Integer x, Integer y) {
  FScrollDirections = DetermineScrollDirections(x, y);
  if (FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling)) return;
  if (FScrollDirections.Empty()) {
    if (FStates.Contains(tsScrolling) || FStates.Contains(tsScrollPending)) {
      KillTreeTimer(ScrollTimer);
      DoStateChange({}, {tsScrolling, tsScrollPending});
    }
  } else if (!FStates.Contains(tsScrolling) && !FStates.Contains(tsScrollPending)) {
    DoStateChange({tsScrollPending});
    SetTreeTimer(ScrollTimer, FAutoScrollDelay);
  }
}

void TBaseLazyTree::ScrollTimerFired() {
  // The first firing replaces the longer start delay with the repeat interval and already performs
  // a step.
  if (FStates.Contains(tsScrollPending)) {
    Application()->CancelHint();
    SetTreeTimer(ScrollTimer, FAutoScrollInterval);
    DoStateChange({tsScrolling}, {tsScrollPending});
  }
  DoTimerScroll();
}

void TBaseLazyTree::DoTimerScroll() {
  POINT screen{};
  GetCursorPos(&screen);
  const TPoint p{screen.x, screen.y};
  const TPoint topLeft = ClientToScreen(TPoint{0, 0});
  const TRect client{topLeft.X, topLeft.Y, topLeft.X + ClientWidth(), topLeft.Y + ClientHeight()};
  const bool inside = client.Contains(p);
  const bool panning = FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling);
  const bool drawing = FStates.Contains(tsDrawSelecting);
  // With the pointer outside, a drag makes no step, but the timer keeps running and goes on when
  // the pointer returns.
  if (!drawing && !inside && !panning) return;
  Integer deltaX = 0, deltaY = 0;
  const Integer line = std::min<Integer>(FScrollBarOptions->VerticalIncrement(), ClientHeight());
  const Integer stepX = FScrollBarOptions->HorizontalIncrement();
  const TPoint origin = panning ? ClientToScreen(FLastClickPos) : TPoint{};
  if (FScrollDirections.Contains(sdUp)) {
    // Panning speed grows with the distance beyond the dead zone: 20 pixels above the click gives
    // 20 - 8 = 12. Outside the client a rubber band multiplies the step by the distance, so 5
    // pixels above the edge with a step of 18 gives 90.
    deltaY = panning ? origin.Y - p.Y - 8 : inside ? line : line * std::abs(client.Top - p.Y);
    // At the end of the range the direction is dropped; once none is left, the timer is stopped
    // below.
    if (FOffsetY == 0) FScrollDirections.Exclude(sdUp);
  }
  if (FScrollDirections.Contains(sdDown)) {
    deltaY = panning ? origin.Y - p.Y + 8 : inside ? -line : -line * std::abs(p.Y - client.Bottom);
    if (ClientHeight() - FOffsetY == FRangeY) FScrollDirections.Exclude(sdDown);
  }
  if (FScrollDirections.Contains(sdLeft)) {
    deltaX = panning ? origin.X - p.X - 8 : inside ? stepX : std::abs(client.Left - p.X) * stepX;
    if (FEffectiveOffsetX == 0) FScrollDirections.Exclude(sdLeft);
  }
  if (FScrollDirections.Contains(sdRight)) {
    deltaX = panning ? origin.X - p.X + 8 : inside ? -stepX : -stepX * std::abs(p.X - client.Right);
    if (ClientWidth() + FEffectiveOffsetX == FRangeX) FScrollDirections.Exclude(sdRight);
  }
  // The deltas so far describe movement on screen, while FOffsetX runs the other way in a
  // right-to-left tree.
  if (UseRightToLeftAlignment()) deltaX = -deltaX;
  const TScrollUpdateOptions all{suoRepaintHeader, suoRepaintScrollBars, suoScrollClientArea, suoUpdateNCArea};
  if (drawing) {
    TRect clip{0, 0, ClientWidth(), ClientHeight()};
    clip.Offset(deltaX, deltaY);
    DoSetOffsetXY(TPoint{FOffsetX + deltaX, FOffsetY + deltaY}, all, &clip);
    // The band is computed after the offset has changed: the pointer may be still, but it now lies
    // over another part of the tree.
    if (CalculateSelectionRect(p.X - topLeft.X, p.Y - topLeft.Y)) InvalidateRect(Handle(), nullptr, FALSE);
  } else if (deltaX != 0 || deltaY != 0) {
    DoSetOffsetXY(TPoint{FOffsetX + deltaX, FOffsetY + deltaY}, all, nullptr);
  }
  // Paints at once so that each step becomes visible before the next timer message.
  UpdateWindow(Handle());
  // A pan keeps its timer even without a direction, since the pointer may leave the dead zone
  // again.
  if (FScrollDirections.Empty() && !panning) {
    KillTreeTimer(ScrollTimer);
    DoStateChange({}, {tsScrolling, tsScrollPending});
  }
}

}  // namespace tree
