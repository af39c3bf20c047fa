// The header's mouse and keyboard handling: hit tests of the header and
// its splitters, tracking widths and the height, dragging columns, clicks,
// the popup menu, hot tracking and cancelling.
#include <cstdlib>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tree/LazyTreeHeader.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// Both numbers are looked up in Screen()->Cursors, so the cursors have to be registered there
// under the same values.
constexpr TCursor HeaderHeightCursor = 62;
constexpr TCursor ColumnResizeCursor = 63;

// The halves must be read as signed, because a monitor left of or above the primary one has
// negative coordinates: 0xFFF6 has to become -10, not 65526.
TPoint PointOf(LPARAM lParam) {
  return TPoint{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

// A non-client message carries a screen point; the header works in the
// tree's client coordinates, where its band lies above y 0.
TPoint ClientPointOf(HWND wnd, LPARAM lParam, bool screen) {
  TPoint p = PointOf(lParam);
  if (screen) {
    POINT pt{p.X, p.Y};
    ScreenToClient(wnd, &pt);
    p = TPoint{pt.x, pt.y};
  }
  return p;
}

}  // namespace

// GetKeyState sets the top bit while a key is held, which makes the result negative; the toggle
// bit at the bottom does not disturb this test. Non-client mouse messages need this, as their
// wParam holds a hit-test code instead of key flags.
TShiftState TLTHeader::GetCurrentShiftState() {
  TShiftState result;
  if (GetKeyState(VK_SHIFT) < 0) result.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) result.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) result.Include(ssAlt);
  return result;
}

// ---------------------------------------------------------------------------
// Where a point lies

namespace {

// The header rectangle in client coordinates: the client area starts at
// the header's bottom left corner.
TRect HeaderClientRect(TBaseLazyTree* tree) {
  TRect r = tree->HeaderRect();
  // A rectangle 200 wide and 17 high becomes (0, -17, 200, 0) wherever it was before, so points in
  // the band have negative y.
  r.Offset(-r.Left, -r.Bottom);
  return r;
}

}  // namespace

bool TLTHeader::InHeader(const TPoint& p) { return HeaderClientRect(FOwner).Contains(p); }

// Covers a thin strip around the band's lower edge at y 0. The rectangle is extended downwards so
// that points just inside the client area count too, while x must still lie within the header.
bool TLTHeader::InHeaderSplitterArea(const TPoint& p) {
  if (!FOptions.Contains(hoVisible) || p.Y < -2 || p.Y > 2) return false;
  TRect r = HeaderClientRect(FOwner);
  r.Bottom += 2;
  return r.Contains(p);
}

// The option is only the starting value. The hook has the last word and can allow a resize
// although hoHeightResize is off.
bool TLTHeader::CanSplitterResizeHeader(const TPoint& p) {
  bool allowed = FOptions.Contains(hoHeightResize);
  DoCanSplitterResize(p, allowed);
  return allowed;
}

// Walks the visible columns in display order while `split` carries the scrolled position of the
// current splitter. A hit records the column and the edge its width is measured from.
bool TLTHeader::FindSplitterColumn(const TPoint& p) {
  TLazyTreeColumns* cols = FColumns.get();
  // Cleared up front, so that a miss leaves no column from an earlier search behind.
  cols->FTrackIndex = ColumnNone;
  if (cols->Count() == 0) return false;
  const Integer fixedWidth = cols->GetVisibleFixedWidth();
  const Integer effX = FOwner->FEffectiveOffsetX;
  const auto& order = cols->FPositionToIndex;
  // `split` has the scroll offset taken off. A fixed column does not scroll, so the offset is
  // added back for it: with an offset of 40, a computed 60 is really drawn at 100.
  auto hit = [&](TColumnIndex index, Integer split, Integer before, Integer after) {
    const TLazyTreeColumn* c = cols->Items(index);
    const bool fixed = c->FOptions.Contains(coFixed);
    const Integer s = fixed ? split + effX : split;
    // A scrolling column's splitter may be hidden beneath the fixed columns; it must not be caught
    // there.
    if (!fixed && p.X <= fixedWidth) return false;
    // Both comparisons are strict: a splitter at 100 with reaches 3 and 5 is hit from x 98 to 104.
    // The resize query comes last and is made just for splitters within reach.
    return s - before < p.X && p.X < s + after && cols->CanResizeColumnAt(p, index);
  };
  if (!FOwner->UseRightToLeftAlignment()) {
    // Starts at the right end and goes backwards. With three scrolling columns of 100 each, a
    // range of 300 and an offset of 40, the splitters lie at 260, 160 and 60. Where narrow columns
    // bring two of them within reach, the later column is found first.
    Integer split = FOwner->RangeX() - effX;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      if (!cols->IsValidColumn(*it)) continue;
      TLazyTreeColumn* c = cols->Items(*it);
      if (!c->FOptions.Contains(coVisible)) continue;
      if (hit(*it, split, 3, 5)) {
        cols->FTrackIndex = *it;
        // This is the column's left edge: a splitter at 160 and a width of 100 give 60. Tracking
        // with the mouse at 175 then yields a width of 115.
        FTrackPoint = TPoint{(c->FOptions.Contains(coFixed) ? effX : 0) + split - c->FWidth, p.Y};
        return true;
      }
      split -= c->FWidth;
    }
    return false;
  }
  Integer split = -effX;
  // Columns narrower than the window sit at its right side in this mode, so the walk begins after
  // the spare room: a client width of 500 and a range of 300 start it at 200.
  if (FOwner->RangeX() < FOwner->ClientWidth()) split += FOwner->ClientWidth() - FOwner->RangeX();
  for (const TColumnIndex index : order) {
    if (!cols->IsValidColumn(index)) continue;
    TLazyTreeColumn* c = cols->Items(index);
    if (!c->FOptions.Contains(coVisible)) continue;
    // Here the splitter is the column's left edge, so the reaches are swapped; the wider one still
    // points away from the column.
    if (hit(index, split, 5, 3)) {
      cols->FTrackIndex = index;
      FTrackPoint = TPoint{(c->FOptions.Contains(coFixed) ? effX : 0) + split + c->FWidth, p.Y};
      return true;
    }
    split += c->FWidth;
  }
  return false;
}

// With hoColumnResize off no search is made and FTrackIndex keeps its old value, so a caller that
// reads the index must check the option as well.
bool TLTHeader::IsColumnSplitterHit(const TPoint& p) {
  if (!FOptions.Contains(hoColumnResize) || !FindSplitterColumn(p)) return false;
  if (InHeader(p)) return true;
  // Below the header only the border between the fixed area and the
  // scrolling columns can be taken, from anywhere in the tree's content.
  TLazyTreeColumns* cols = FColumns.get();
  const TColumnIndex track = cols->FTrackIndex;
  const TColumnIndex next = cols->GetNextVisibleColumn(track);
  // The test for a valid `next` must precede the use of Items, which raises for an index outside
  // the columns. There is no next column when the fixed one is the last visible.
  return cols->Items(track)->FOptions.Contains(coFixed) && next >= 0 &&
         !cols->Items(next)->FOptions.Contains(coFixed) && p.Y <= FOwner->RangeY();
}

// ---------------------------------------------------------------------------
// Ending what a press started

bool TLTHeader::EndTracking() {
  TLazyTreeColumns* cols = FColumns.get();
  // A cancelled drag never reaches DropColumn, so the column stays where it was. The repaint
  // removes the drop mark.
  if (FStates.Contains(hsDragging)) {
    ReleaseCapture();
    FDragImage->EndDrag();
    FStates.Exclude(hsDragging);
    cols->FDropTarget = ColumnNone;
    Invalidate(nullptr);
    return true;
  }
  const THeaderStates tracking{hsColumnWidthTracking, hsColumnWidthTrackPending, hsHeightTracking,
                               hsHeightTrackPending};
  if ((FStates * tracking).Empty()) {
    // A drag that was only pending has shown nothing yet. It is dropped, but the answer stays
    // false, so Escape or the loss of focus is still passed on.
    if (FStates.Contains(hsDragPending)) {
      ReleaseCapture();
      FStates.Exclude(hsDragPending);
    }
    return false;
  }
  // Must be read before the next statement wipes the states.
  const bool width = FStates.Contains(hsColumnWidthTracking) || FStates.Contains(hsColumnWidthTrackPending);
  // The states go before the hooks run, so a handler already finds the tracking ended. The width
  // or height reached so far is kept; nothing here restores the old one.
  FStates -= tracking;
  ReleaseCapture();
  if (width) DoAfterColumnWidthTracking(cols->FTrackIndex);
  else DoAfterHeightTracking();
  return true;
}

// ---------------------------------------------------------------------------
// Presses and releases

bool TLTHeader::HandleLeftDown(TMessage& message, bool clientArea) {
  TBaseLazyTree* tree = FOwner;
  if (clientArea && tree->ComponentState().Contains(csDesigning)) return false;
  // Hints, scrolling and a pending edit are stopped first, so that none of their timers can act in
  // the middle of a drag or resize begun by this press.
  Application()->CancelHint();
  tree->KillTreeTimer(ScrollTimer);
  tree->KillTreeTimer(EditTimer);
  tree->DoStateChange({}, {tsScrolling, tsScrollPending, tsEditPending});
  const TPoint p = ClientPointOf(tree->Handle(), message.LParam, !clientArea);
  // A non-client message already carries a screen point. The client case is converted below, so
  // that the drag distance is always measured in one system.
  if (!clientArea) FDragStart = PointOf(message.LParam);
  else {
    POINT s{p.X, p.Y};
    ClientToScreen(tree->Handle(), &s);
    FDragStart = TPoint{s.x, s.y};
  }
  const TShiftState shift = clientArea ? KeysToShiftState(static_cast<WORD>(message.WParam)) : GetCurrentShiftState();
  TLazyTreeColumns* cols = FColumns.get();
  const bool heightSplitter = InHeaderSplitterArea(p) && CanSplitterResizeHeader(p);
  // The column test stands first so that it runs even when the height splitter matched, because
  // the next decision needs a fresh FTrackIndex.
  if (IsColumnSplitterHit(p) || heightSplitter) {
    FTrackStart = p;
    cols->FHoverIndex = ColumnNone;
    // Near the corner where both splitters are in reach the column wins. The option is tested
    // again because without it FTrackIndex may be left from an earlier search.
    if (heightSplitter && !(FOptions.Contains(hoColumnResize) && cols->FTrackIndex >= 0)) {
      cols->FTrackIndex = ColumnNone;
      DoBeforeHeightTracking(shift);
      FStates.Include(hsHeightTrackPending);
    } else {
      DoBeforeColumnWidthTracking(cols->FTrackIndex, shift);
      FStates.Include(hsColumnWidthTrackPending);
    }
    // With the capture set, moves and the release arrive as client messages even outside the
    // window, which is what HandleMouseMove relies on.
    SetCapture(tree->Handle());
    message.Result = 0;
    return true;
  }
  if (!InHeader(p)) return false;
  const TColumnIndex column = cols->UpdateDownColumn(p);
  bool consumed = false;
  if (FOptions.Contains(hoDrag) && cols->IsValidColumn(column) &&
      cols->Items(column)->FOptions.Contains(coDraggable)) {
    // Only pending for now: the drag starts once the mouse has moved far enough, so a plain press
    // and release remains a click.
    FStates.Include(hsDragPending);
    SetCapture(tree->Handle());
    consumed = true;
  }
  // The handler may destroy the tree, and this header with it. The watch is held in a local, so it
  // can still be read when no member may be touched.
  auto alive = tree->FLife.Watch();
  tree->DoHeaderMouseDown(mbLeft, shift, p.X, p.Y + FHeight);
  if (!*alive) return true;
  return consumed;
}

bool TLTHeader::HandleLeftUp(TMessage& message, bool clientArea) {
  TBaseLazyTree* tree = FOwner;
  Application()->CancelHint();
  const TPoint p = ClientPointOf(tree->Handle(), message.LParam, !clientArea);
  TLazyTreeColumns* cols = FColumns.get();
  // Noted before the states are cleared at the end; it also decides whether a client-area release
  // is reported to the tree.
  const bool hadState = !FStates.Empty();
  bool consumed = false;
  auto alive = tree->FLife.Watch();
  if (hadState) {
    ReleaseCapture();
    if (FStates.Contains(hsDragging)) {
      FDragImage->EndDrag();
      POINT s{p.X, p.Y};
      ClientToScreen(tree->Handle(), &s);
      // hsDragging stays set after the drop, so the click test further down can tell a finished
      // drag from a click.
      DropColumn(TPoint{s.x, s.y});
      if (!*alive) return true;
    }
    consumed = true;
  }
  if (!clientArea) {
    cols->ProcessHeaderClick(p, mbLeft, false, false);
    if (!*alive) return true;
    tree->DoHeaderMouseUp(mbLeft, GetCurrentShiftState(), p.X, p.Y + FHeight);
  } else {
    // A release over the tree's content concerns the header only if a header column was pressed
    // before and has not been dragged.
    if (cols->FDownIndex >= 0 && !FStates.Contains(hsDragging)) cols->ProcessHeaderClick(p, mbLeft, false, false);
    if (!*alive) return true;
    if (hadState) tree->DoHeaderMouseUp(mbLeft, KeysToShiftState(static_cast<WORD>(message.WParam)), p.X, p.Y);
  }
  if (!*alive) return true;
  if (cols->FTrackIndex >= 0) {
    // A press on a splitter without any tracking changed no width, so the hook is skipped for it.
    if (FStates.Contains(hsColumnWidthTracking)) DoAfterColumnWidthTracking(cols->FTrackIndex);
    if (!*alive) return true;
    // Checked again because the hook may have removed columns, leaving the index out of range.
    if (cols->IsValidColumn(cols->FTrackIndex)) Invalidate(cols->Items(cols->FTrackIndex));
    cols->FTrackIndex = ColumnNone;
  }
  if (cols->FDownIndex >= 0) {
    if (cols->IsValidColumn(cols->FDownIndex)) Invalidate(cols->Items(cols->FDownIndex));
    cols->FDownIndex = ColumnNone;
  }
  if (FStates.Contains(hsHeightTracking)) DoAfterHeightTracking();
  // Comes last, since the tests above still depend on these flags.
  FStates -= THeaderStates{hsDragging, hsDragPending, hsColumnWidthTracking, hsColumnWidthTrackPending,
                           hsHeightTracking, hsHeightTrackPending};
  return consumed;
}

// ---------------------------------------------------------------------------
// Moves: tracking and dragging

bool TLTHeader::HandleMouseMove(TMessage& message) {
  TBaseLazyTree* tree = FOwner;
  if (FStates.Empty()) return false;
  // This is a client message, so the point needs no conversion.
  const TPoint p = PointOf(message.LParam);
  const TShiftState shift = KeysToShiftState(static_cast<WORD>(message.WParam));
  TLazyTreeColumns* cols = FColumns.get();
  message.Result = 0;
  // The first move only turns the pending state into a real one; the width changes from the second
  // move on. The hover timer is stopped so that it cannot reset indexes meanwhile.
  if (FStates.Contains(hsColumnWidthTrackPending)) {
    FStates.Exclude(hsColumnWidthTrackPending);
    FStates.Include(hsColumnWidthTracking);
    tree->KillTreeTimer(HeaderTimer);
    return true;
  }
  if (FStates.Contains(hsHeightTrackPending)) {
    FStates.Exclude(hsHeightTrackPending);
    FStates.Include(hsHeightTracking);
    tree->KillTreeTimer(HeaderTimer);
    return true;
  }
  if (FStates.Contains(hsColumnWidthTracking)) {
    const TColumnIndex track = cols->FTrackIndex;
    if (!cols->IsValidColumn(track) || !DoColumnWidthTracking(track, shift, FTrackPoint, p)) return true;
    const bool rtl = tree->UseRightToLeftAlignment();
    // Measured from the fixed edge: 60 to a mouse at 175 gives 115, and right to left an edge at
    // 200 with the mouse at 80 gives 120.
    const Integer newWidth = rtl ? FTrackPoint.X - p.X : p.X - FTrackPoint.X;
    TLazyTreeColumn* c = cols->Items(track);
    const TColumnIndex neighbour = rtl ? cols->GetPreviousVisibleColumn(track) : cols->GetNextVisibleColumn(track);
    // Under auto-resize the auto-size column's neighbour gives or takes
    // the change while the tracked width stays inside its limits.
    if (FOptions.Contains(hoAutoResize) && track == FAutoSizeIndex && neighbour >= 0 &&
        cols->Items(neighbour)->FOptions.Contains(coResizable) && newWidth > c->FMinWidth &&
        newWidth < c->FMaxWidth) {
      TLazyTreeColumn* n = cols->Items(neighbour);
      // With widths of 100 and 80 and a new width of 120, the neighbour goes to 60. Only the
      // neighbour is set here.
      n->SetWidth(n->FWidth + c->FWidth - newWidth);
    } else {
      c->SetWidth(newWidth);
    }
    return true;
  }
  if (FStates.Contains(hsHeightTracking)) {
    TPoint q = p;
    // y 0 is the band's lower edge, so the mouse's y is itself the change: at height 17 a y of 4
    // gives 21, and -3 gives 14.
    if (DoHeightTracking(q, shift)) SetHeight(FHeight + q.Y);
    return true;
  }
  if (FStates.Contains(hsDragPending)) {
    POINT s{p.X, p.Y};
    ClientToScreen(tree->Handle(), &s);
    const TPoint screen{s.x, s.y};
    const TColumnIndex down = cols->FDownIndex;
    // A refusal leaves hsDragPending set, so the tree is asked again on the next move.
    if (!FOptions.Contains(hoDrag) || !tree->DoHeaderDragging(down)) return false;
    // The drag begins when either axis exceeds the system threshold: with a metric of 4, a shift
    // of 5 is the first to count.
    if (std::abs(screen.X - FDragStart.X) <= GetSystemMetrics(SM_CXDRAG) &&
        std::abs(screen.Y - FDragStart.Y) <= GetSystemMetrics(SM_CYDRAG))
      return false;
    tree->KillTreeTimer(HeaderTimer);
    if (cols->IsValidColumn(down)) Invalidate(cols->Items(down));
    // Without a down index the release that ends the drag is not mistaken for a click.
    cols->FDownIndex = ColumnNone;
    cols->FHoverIndex = ColumnNone;
    // The starting point goes along because the mouse may have moved onto another column by now;
    // the pressed one must be picked up.
    PrepareDrag(screen, FDragStart);
    FStates.Exclude(hsDragPending);
    FStates.Include(hsDragging);
    return true;
  }
  if (FStates.Contains(hsDragging)) {
    POINT s{p.X, p.Y};
    ClientToScreen(tree->Handle(), &s);
    DragTo(TPoint{s.x, s.y});
    return true;
  }
  return false;
}

void TLTHeader::PrepareDrag(const TPoint& p, const TPoint& start) {
  TBaseLazyTree* tree = FOwner;
  TLazyTreeColumns* cols = FColumns.get();
  cols->FDropTarget = ColumnNone;
  POINT c{start.X, start.Y};
  ScreenToClient(tree->Handle(), &c);
  cols->FDragIndex = cols->ColumnFromPosition(TPoint{c.x, c.y + FHeight}, true);
  // No image is made in this case, yet the caller still enters the dragging state. DropColumn
  // tests the index again for that reason.
  if (!cols->IsValidColumn(cols->FDragIndex)) return;
  TLazyTreeColumn* column = cols->Items(cols->FDragIndex);
  TOwned<TBitmap> image(NewObject<TBitmap>());
  image->SetPixelFormat(pf32bit);
  image->SetSize(column->FWidth, FHeight);
  image->Canvas()->Brush()->SetColor(clBtnFace);
  image->Canvas()->FillRect(Rect(0, 0, column->FWidth, FHeight));
  const Integer rtlOffset = tree->UseRightToLeftAlignment() ? tree->GetRightToLeftShift(false) : 0;
  cols->PaintHeader(image->Canvas(), Rect(column->Left(), 0, column->Left() + column->FWidth, FHeight),
                    TPoint{0, 0}, rtlOffset);
  POINT origin{column->Left() + rtlOffset, 0};
  ClientToScreen(tree->Handle(), &origin);
  // Client y 0 is the bottom of the band, so its top lies one header height higher.
  const TPoint imagePosition{origin.x, origin.y - FHeight};
  FDragImage->SetMoveRestriction(FOptions.Contains(hoRestrictDrag) ? dmrHorizontalOnly : dmrNone);
  // The third argument is the grab point within the image: a mouse at 130 over an image at 100
  // gives 30, which keeps the image under the cursor where it was taken.
  FDragImage->PrepareDrag(image.get(), imagePosition, TPoint{p.X - imagePosition.X, p.Y - imagePosition.Y}, nullptr);
  FDragImage->ShowDragImage();
}

void TLTHeader::DragTo(const TPoint& p) {
  TBaseLazyTree* tree = FOwner;
  TLazyTreeColumns* cols = FColumns.get();
  POINT c{p.X, p.Y};
  ScreenToClient(tree->Handle(), &c);
  const TPoint q{c.x, c.y + FHeight};
  const TColumnIndex column = cols->ColumnFromPosition(q, true);
  // Repainting is limited to a new target column or a change of side. Over no column the last
  // target is kept, and with it the place a drop would use.
  bool repaint = cols->IsValidColumn(column) && column != cols->FDropTarget;
  if (cols->IsValidColumn(column)) {
    Integer left = 0, right = 0;
    cols->GetColumnBounds(column, left, right);
    // A column from 100 to 200 is split at 150: x 149 drops before it, x 150 after it.
    const bool before = q.X < (left + right) / 2;
    if (before != cols->FDropBefore) {
      cols->FDropBefore = before;
      repaint = true;
    }
  }
  if (repaint) {
    // The old target must be repainted as well, or its drop mark would remain on the screen.
    if (cols->IsValidColumn(cols->FDropTarget)) Invalidate(cols->Items(cols->FDropTarget));
    cols->FDropTarget = ColumnNone;
    if (cols->IsValidColumn(column)) {
      Invalidate(cols->Items(column));
      cols->FDropTarget = column;
    }
  }
  FDragImage->DragTo(p, repaint);
}

void TLTHeader::DropColumn(const TPoint& p) {
  TBaseLazyTree* tree = FOwner;
  TLazyTreeColumns* cols = FColumns.get();
  RECT window{};
  GetWindowRect(tree->Handle(), &window);
  const TColumnIndex drag = cols->FDragIndex;
  const TColumnIndex target = cols->FDropTarget;
  const POINT pt{p.X, p.Y};
  auto alive = tree->FLife.Watch();
  // Any point of the tree's window counts as a drop, also one below the header. Outside it, or
  // without a usable target, the drag is reported as dragged out.
  if (cols->IsValidColumn(target) && target != drag && cols->IsValidColumn(drag) && PtInRect(&window, pt)) {
    const TColumnPosition old = cols->Items(drag)->FPosition;
    const TColumnPosition t = cols->Items(target)->FPosition;
    // Taking the column out moves those behind it forward by one, so the result depends on the
    // direction. Dropping before position 3 goes to 2 when coming from 0; dropping before 1 from 4
    // stays 1. Dropping after them gives 3 and 2.
    TColumnPosition position = 0;
    if (cols->FDropBefore) position = old < t ? (t > 0 ? t - 1 : 0) : t;
    else position = old < t ? t : t + 1;
    cols->Items(drag)->SetPosition(position);
    tree->DoHeaderDragged(drag, old);
  } else {
    tree->DoHeaderDraggedOut(drag, p);
  }
  if (!*alive) return;
  cols->FDropTarget = ColumnNone;
  Invalidate(nullptr);
}

// ---------------------------------------------------------------------------
// Double clicks and the other buttons

bool TLTHeader::HandleDoubleClick(TMessage& message, TMouseButton button, bool clientArea) {
  TBaseLazyTree* tree = FOwner;
  TPoint p = ClientPointOf(tree->Handle(), message.LParam, !clientArea);
  const TShiftState shift = GetCurrentShiftState();
  TLazyTreeColumns* cols = FColumns.get();
  if (FOptions.Contains(hoHeightDblClickResize) && InHeaderSplitterArea(p) && FDefaultHeight > 0) {
    if (DoHeightDblClickResize(p, shift) && FDefaultHeight > 0) SetHeight(FMinHeight);
    return true;
  }
  if (button == mbLeft && FOptions.Contains(hoDblClickResize) && IsColumnSplitterHit(p) &&
      cols->IsValidColumn(cols->FTrackIndex)) {
    // Copied, because the hook may lead to another hit test that overwrites the shared index.
    const TColumnIndex track = cols->FTrackIndex;
    if (DoColumnWidthDblClickResize(track, p, shift)) {
      // AutoFitColumns works on display positions: column 2 shown in first place has to be passed
      // as 0, not 2.
      const auto position = static_cast<Integer>(cols->Items(track)->FPosition);
      AutoFitColumns(true, smaUseColumnOption, position, position);
    }
    return true;
  }
  // Handled as a forced click, yet the answer below stays false, so the tree's own double-click
  // handling is not cut off.
  if (InHeader(p) && !clientArea) cols->ProcessHeaderClick(p, button, true, true);
  return false;
}

bool TLTHeader::HandleRightUp(TMessage& message) {
  TBaseLazyTree* tree = FOwner;
  if (tree->ComponentState().Contains(csDesigning)) return false;
  Application()->CancelHint();
  const TPoint p = ClientPointOf(tree->Handle(), message.LParam, true);
  if (!InHeader(p)) return false;
  TLazyTreeColumns* cols = FColumns.get();
  auto alive = tree->FLife.Watch();
  cols->ProcessHeaderClick(p, mbRight, true, false);
  if (!*alive) return true;
  tree->DoHeaderMouseUp(mbRight, GetCurrentShiftState(), p.X, p.Y + FHeight);
  if (!*alive) return true;
  // The press is over before a menu opens, so the column must not stay drawn as pressed.
  cols->FDownIndex = ColumnNone;
  cols->FTrackIndex = ColumnNone;
  cols->FCheckBoxHit = false;
  TPopupMenu* menu = FPopupMenu;
  if (!menu) menu = DoGetPopupMenu(cols->ColumnFromPosition(TPoint{p.X, p.Y + FHeight}, true), p);
  // Without a menu the message is left to others, unless the tree has gone: then true keeps the
  // caller from working on it.
  if (!menu || !*alive) return !*alive;
  // Popup runs its own message loop in which timers would still fire, so scrolling and hover
  // tracking end before it.
  tree->KillTreeTimer(ScrollTimer);
  tree->KillTreeTimer(HeaderTimer);
  cols->FHoverIndex = ColumnNone;
  tree->DoStateChange({}, {tsScrolling, tsScrollPending});
  menu->SetPopupComponent(tree);
  // The menu is placed in screen coordinates, so the message's point is read again without
  // conversion.
  const TPoint screen = PointOf(message.LParam);
  menu->Popup(screen.X, screen.Y);
  message.Result = 1;
  return true;
}

// ---------------------------------------------------------------------------
// The message handler

bool TLTHeader::ProcessHeaderMessage(TMessage& message) {
  TBaseLazyTree* tree = FOwner;
  TLazyTreeColumns* cols = FColumns.get();
  const bool designing = tree->ComponentState().Contains(csDesigning);
  switch (message.Msg) {
    case WM_SIZE:
      if (tree->TreeStates().Contains(tsWindowCreating)) return false;
      // While a fit is running, the size message it may cause must not start another, so such a
      // message takes the scaling branch instead.
      if (!FOptions.Contains(hoAutoResize) || FStates.Contains(hsAutoSizing)) {
        if (!FStates.Contains(hsScaling)) {
          ReapplyHeaderScaling();
          Invalidate(nullptr);
        }
      } else {
        cols->FitAutoSizeColumn(false);
        Invalidate(nullptr);
      }
      return false;
    case WM_KEYDOWN:
      // Escape falls through and ends tracking just as losing the focus does.
      if (message.WParam != VK_ESCAPE) return false;
      [[fallthrough]];
    case WM_KILLFOCUS:
      return EndTracking();
    case WM_SETCURSOR: {
      // The cursor stays what it is while a press is being handled.
      if (designing || !FStates.Empty()) return true;
      POINT s{};
      GetCursorPos(&s);
      ScreenToClient(tree->Handle(), &s);
      const TPoint p{s.x, s.y};
      // This search writes FTrackIndex, which is harmless here because the return above has
      // already excluded a running press.
      const bool column = IsColumnSplitterHit(p);
      const bool height = !column && InHeaderSplitterArea(p) && CanSplitterResizeHeader(p);
      if (!column && !height) return false;
      // The tree's own cursor is the starting choice and remains if the hook allowed a height
      // resize without hoHeightResize. The event may then replace it.
      HCURSOR cursor = Screen()->Cursors(tree->Cursor());
      if (height && FOptions.Contains(hoHeightResize)) cursor = Screen()->Cursors(HeaderHeightCursor);
      else if (column) cursor = Screen()->Cursors(ColumnResizeCursor);
      tree->DoGetHeaderCursor(cursor);
      if (cursor == Screen()->Cursors(crDefault)) return false;
      SetCursor(cursor);
      // A nonzero result tells Windows that the cursor is set and that no default should follow.
      message.Result = 1;
      return true;
    }
    case WM_NCMOUSEMOVE: {
      const TPoint p = ClientPointOf(tree->Handle(), message.LParam, true);
      auto alive = tree->FLife.Watch();
      tree->DoHeaderMouseMove(GetCurrentShiftState(), p.X, p.Y + FHeight);
      if (!*alive) return true;
      // The timer is needed because Windows sends no notice by itself when the mouse leaves the
      // non-client area. It also covers a pressed column that the mouse has moved away from.
      if (InHeader(p) && (cols->UpdateHoverColumn(p) || (cols->FDownIndex >= 0 && cols->FDownIndex != cols->FHoverIndex)))
        tree->SetTreeTimer(HeaderTimer, 50);
      return false;
    }
    case WM_NCLBUTTONDOWN:
      return HandleLeftDown(message, false);
    case WM_LBUTTONDOWN:
      // With no header state set, a press in the client area belongs to the tree alone.
      return !FStates.Empty() && HandleLeftDown(message, true);
    case WM_NCLBUTTONUP:
      return HandleLeftUp(message, false);
    case WM_LBUTTONUP:
      return HandleLeftUp(message, true);
    case WM_MOUSEMOVE:
      return HandleMouseMove(message);
    case WM_NCLBUTTONDBLCLK:
      return HandleDoubleClick(message, mbLeft, false);
    case WM_NCRBUTTONDBLCLK:
      return HandleDoubleClick(message, mbRight, false);
    case WM_NCMBUTTONDBLCLK:
      return HandleDoubleClick(message, mbMiddle, false);
    case WM_LBUTTONDBLCLK:
      return HandleDoubleClick(message, mbLeft, true);
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
      const TPoint p = ClientPointOf(tree->Handle(), message.LParam, true);
      if (InHeader(p))
        tree->DoHeaderMouseDown(message.Msg == WM_NCRBUTTONDOWN ? mbRight : mbMiddle, GetCurrentShiftState(), p.X,
                                p.Y + FHeight);
      return false;
    }
    case WM_NCRBUTTONUP:
      return HandleRightUp(message);
    case WM_NCMBUTTONUP: {
      const TPoint p = ClientPointOf(tree->Handle(), message.LParam, true);
      if (InHeader(p)) {
        auto alive = tree->FLife.Watch();
        cols->ProcessHeaderClick(p, mbMiddle, true, false);
        if (!*alive) return true;
        tree->DoHeaderMouseUp(mbMiddle, GetCurrentShiftState(), p.X, p.Y + FHeight);
        cols->FDownIndex = ColumnNone;
        cols->FCheckBoxHit = false;
      }
      return false;
    }
    case WM_TIMER: {
      if (message.WParam != HeaderTimer) return false;
      POINT s{};
      GetCursorPos(&s);
      ScreenToClient(tree->Handle(), &s);
      // The cursor is polled on each tick. As long as it stays over the band, and any pressed
      // column is also the hovered one, the timer simply keeps running.
      if (!InHeader(TPoint{s.x, s.y}) || (cols->FDownIndex >= 0 && cols->FDownIndex != cols->FHoverIndex)) {
        tree->KillTreeTimer(HeaderTimer);
        cols->FHoverIndex = cols->FClickIndex = cols->FDownIndex = ColumnNone;
        cols->FCheckBoxHit = false;
        Invalidate(nullptr);
      }
      return true;
    }
    case CM_PARENTFONTCHANGED:
      // A header with its own font keeps it; the tree's font is copied only while the header
      // follows its parent.
      if (FParentFont) FFont->Assign(tree->Font());
      return false;
    case CM_PARENTBIDIMODECHANGED:
      for (int i = 0; i < cols->Count(); ++i)
        if (cols->Items(i)->FOptions.Contains(coParentBidiMode)) cols->Items(i)->ParentBiDiModeChanged();
      return false;
    default:
      return false;
  }
}

}  // namespace tree
