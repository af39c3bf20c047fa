// The header's mouse and keyboard handling, driven by the messages the
// tree passes on: dragging columns, tracking widths, double clicks, other
// buttons, sorting on clicks and cancelling.
#include "platform/win/WinTestInput.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Drives the header with hand-made Windows messages and checks its states, columns, events and
// mouse capture. A test builds a four-column tree, sends a press, moves and a release through Send
// or Drag, and reads the result back from the header. Points are client coordinates, in which the
// 17-pixel header lies above zero, so y = -5 is inside it and y = -1 is its bottom edge. Columns A
// to D start at x = 0, 50, 100 and 150. Drags and tracking run in two stages: a press makes them
// pending and a following move starts them.
class LazyTreeHeaderInput : public TLazyTreeTest {
 protected:
  // A shown tree with a visible header of columns A, B, C, D, 50 wide each.
  TTestTree* NewColumnTree() {
    TTestTree* t = NewShownTree();
    t->SetBounds(0, 0, 280, 160);
    TLTHeader* h = t->Header();
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) h->Columns()->Add()->SetText(name);
    h->SetOptions(h->Options() + hoVisible);
    // The range is set by hand to the columns' total, 4 * 50 = 200, after the columns exist.
    t->SetRangeX(h->Columns()->TotalWidth());
    return t;
  }
  // Sends a message with a point in client coordinates; a non-client
  // message carries it as a screen point, as the system sends it.
  static bool Send(TTestTree* t, UINT msg, TPoint p, WPARAM wParam = 0) {
    // The non-client mouse messages are numbered without gaps from WM_NCMOUSEMOVE to
    // WM_NCMBUTTONDBLCLK, so a range test picks them out. The rest keep client coordinates.
    const bool nonClient = msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK;
    POINT s{p.X, p.Y};
    if (nonClient) ClientToScreen(t->Handle(), &s);
    // Each coordinate is cut to 16 bits, so -5 travels as 0xFFFB and must be read back as a signed
    // value. The result tells whether the header consumed the message.
    TMessage m{msg, wParam, MAKELPARAM(static_cast<WORD>(s.x), static_cast<WORD>(s.y)), 0};
    return t->Header()->ProcessHeaderMessage(m);
  }
  static bool SendKey(TTestTree* t, WPARAM key) {
    TMessage m{WM_KEYDOWN, key, 0, 0};
    return t->Header()->ProcessHeaderMessage(m);
  }
  static String Order(TTestTree* t) {
    String r;
    TLazyTreeColumns* cols = t->Header()->Columns();
    // PositionToIndex lists column indices from left to right. A move changes this order but not
    // the indices, so Items(0) is still A when the string reads "BCAD".
    for (TColumnIndex i : cols->PositionToIndex()) r += cols->Items(i)->Text();
    return r;
  }
  // Presses on `from`, moves past the drag threshold to `to` and releases at
  // `release`.
  static void Drag(TTestTree* t, TPoint from, TPoint to, TPoint release) {
    // The press is a non-client message because the header lies outside the client area. What
    // follows uses the client messages that a window holding the capture receives. One move is
    // enough to enter hsDragging; the second is then handled by a drag already under way.
    Send(t, WM_NCLBUTTONDOWN, from);
    Send(t, WM_MOUSEMOVE, to);
    Send(t, WM_MOUSEMOVE, to);
    Send(t, WM_LBUTTONUP, release);
  }
};

TEST_F(LazyTreeHeaderInput, DroppingAColumnOnEitherHalfOfAnotherPlacesItThere) {
  struct Case {
    Integer DropX;
    const char16_t* Expected;
  };
  // C spans 100 to 150, so 140 is its right half and puts A after it, while 110 is its left half
  // and puts A before it. 190 is the right half of D. 60 is the left half of B, where A already
  // stands, so the order stays.
  for (const Case& k : {Case{140, u"BCAD"}, Case{110, u"BACD"}, Case{190, u"BCDA"}, Case{60, u"ABCD"}}) {
    TTestTree* t = NewColumnTree();
    std::vector<Integer> dragged;
    t->OnHeaderDragged = [&](TLTHeader*, TColumnIndex c, Integer old) {
      dragged.push_back(c);
      dragged.push_back(old);
    };
    // The release at y = 10 is below the header but inside the window, and still counts as a drop.
    Drag(t, {25, -5}, {k.DropX, -5}, {k.DropX, 10});
    EXPECT_EQ(Order(t), k.Expected) << k.DropX;
    // One event with column 0 and old position 0 is expected, even for the drop that leaves the
    // order as it was.
    EXPECT_EQ(dragged, (std::vector<Integer>{0, 0})) << k.DropX;
    EXPECT_TRUE(t->Header()->States().Empty()) << k.DropX;
    EXPECT_EQ(GetCapture(), nullptr) << k.DropX;
    EXPECT_EQ(t->Header()->Columns()->DropTarget(), ColumnNone);
  }
}

TEST_F(LazyTreeHeaderInput, ReleasingADraggedColumnOutsideTheWindowKeepsTheOrder) {
  TTestTree* t = NewColumnTree();
  TColumnIndex out = ColumnInvalid;
  t->OnHeaderDraggedOut = [&](TLTHeader*, TColumnIndex c, TPoint) { out = c; };
  bool dragged = false;
  t->OnHeaderDragged = [&](TLTHeader*, TColumnIndex, Integer) { dragged = true; };
  // The window is 160 high, so y = 4000 is far outside. The drag then ends through
  // OnHeaderDraggedOut with column 1, in place of OnHeaderDragged.
  Drag(t, {75, -5}, {140, -5}, {140, 4000});
  EXPECT_EQ(out, 1);
  EXPECT_FALSE(dragged);
  EXPECT_EQ(Order(t), u"ABCD");
  EXPECT_TRUE(t->Header()->States().Empty());
}

TEST_F(LazyTreeHeaderInput, EscapeOrFocusLossEndsADragWithTheCaptureReleased) {
  for (const bool escape : {true, false}) {
    TTestTree* t = NewColumnTree();
    Send(t, WM_NCLBUTTONDOWN, {25, -5});
    Send(t, WM_MOUSEMOVE, {140, -5});
    ASSERT_TRUE(t->Header()->States().Contains(hsDragging));
    // Both ways of cancelling report the message as consumed, and both must leave no state, no
    // capture and no changed order behind.
    if (escape) EXPECT_TRUE(SendKey(t, VK_ESCAPE));
    else EXPECT_TRUE(Send(t, WM_KILLFOCUS, {0, 0}));
    EXPECT_TRUE(t->Header()->States().Empty());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Order(t), u"ABCD");
  }
}

TEST_F(LazyTreeHeaderInput, AColumnDragShowsTheHeadersImageUntilItEnds) {
  TTestTree* t = NewColumnTree();
  MMXPresent = true;  // the blending the drawn image needs
  TLTDragImage* image = t->Header()->DragImage();
  EXPECT_FALSE(image->Fade());
  EXPECT_EQ(image->Transparency(), 140);
  EXPECT_EQ(image->PreBlendBias(), -50);
  Send(t, WM_NCLBUTTONDOWN, {25, -5});
  Send(t, WM_MOUSEMOVE, {140, -5});
  ASSERT_TRUE(t->Header()->States().Contains(hsDragging));
  EXPECT_TRUE(image->Visible());
  // The image shows the dragged column's cell, so its width is that of column 0 and not of the
  // header.
  EXPECT_EQ(image->GetDragImageRect().Width(), t->Header()->Columns()->Items(0)->Width());
  EXPECT_TRUE(SendKey(t, VK_ESCAPE));
  EXPECT_FALSE(image->Visible());
  EXPECT_FALSE(image->States().Contains(disInDrag));
  // Once the drag has ended the image keeps no blending source, besides being hidden and out of
  // its drag state.
  EXPECT_EQ(image->AlphaSource(), nullptr);
  MMXPresent = false;
}

TEST_F(LazyTreeHeaderInput, EscapeWhileTrackingAWidthEndsItOnce) {
  TTestTree* t = NewColumnTree();
  int after = 0;
  // One number checks both column and count: a call for column 1 adds 1 and any other adds 100, so
  // the final 1 means a single call for B.
  t->OnAfterColumnWidthTracking = [&](TLTHeader*, TColumnIndex c) { after += c == 1 ? 1 : 100; };
  EXPECT_TRUE(Send(t, WM_NCLBUTTONDOWN, {100, -5}));
  EXPECT_TRUE(t->Header()->States().Contains(hsColumnWidthTrackPending));
  // The move on the spot turns the pending state into tracking. The next one, 20 pixels to the
  // right, widens B from 50 to 70.
  Send(t, WM_MOUSEMOVE, {100, -5});
  Send(t, WM_MOUSEMOVE, {120, -5});
  EXPECT_EQ(t->Header()->Columns()->Items(1)->Width(), 70);
  // A real key press reaches the header through the tree's window.
  t->SetFocus();
  Pump();
  TestPressKey(VK_ESCAPE);
  Pump();
  // The real key press has already ended the tracking, so a second Escape finds nothing to cancel
  // and is not consumed. The event count stays at 1.
  EXPECT_FALSE(SendKey(t, VK_ESCAPE));
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(t->Header()->States().Empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // Other keys leave the header alone.
  EXPECT_FALSE(SendKey(t, VK_RETURN));
}

TEST_F(LazyTreeHeaderInput, TrackingTheAutoSizeColumnResizesItsNeighbourWithinTheLimits) {
  TTestTree* t = NewColumnTree();
  TLTHeader* h = t->Header();
  TLazyTreeColumns* cols = h->Columns();
  h->SetAutoSizeIndex(0);
  h->SetOptions(h->Options() + hoAutoResize);
  cols->Items(0)->SetMaxWidth(200);
  t->SetRangeX(cols->TotalWidth());
  // With auto-resize on, A's width depends on the room in the window, so it is read after the
  // options and the maximum are set. It is also the x of A's right edge, where the press must
  // land.
  const Integer a = cols->Items(0)->Width();
  ASSERT_TRUE(Send(t, WM_NCLBUTTONDOWN, {a, -5}));
  Send(t, WM_MOUSEMOVE, {a, -5});
  // Inside the limits B gives up what A would take.
  Send(t, WM_MOUSEMOVE, {a + 20, -5});
  EXPECT_EQ(cols->Items(1)->Width(), 30);
  // At the limit itself the tracked column is set (and stays auto-sized).
  Send(t, WM_MOUSEMOVE, {200, -5});
  EXPECT_EQ(cols->Items(1)->Width(), 30);
  Send(t, WM_LBUTTONUP, {200, -5});
  EXPECT_TRUE(h->States().Empty());
}

TEST_F(LazyTreeHeaderInput, ADoubleClickOnTheBottomEdgeSetsTheMinimumHeight) {
  TTestTree* t = NewColumnTree();
  TLTHeader* h = t->Header();
  h->SetOptions(h->Options() + hoHeightDblClickResize);
  h->SetHeight(30);
  h->SetMinHeight(12);
  // y = -1 is the bottom edge, and x = 10 keeps clear of the column splitters. The height goes
  // from 30 to the minimum of 12.
  EXPECT_TRUE(Send(t, WM_NCLBUTTONDBLCLK, {10, -1}));
  EXPECT_EQ(h->Height(), 12);
}

TEST_F(LazyTreeHeaderInput, ARightClickWithoutAMenuStillClicksTheHeader) {
  TTestTree* t = NewColumnTree();
  std::vector<TLTHeaderHitInfo> clicks;
  t->OnHeaderClick = [&](TLTHeader*, TLTHeaderHitInfo info) { clicks.push_back(info); };
  // The message is not consumed, yet the click event has been fired by then.
  EXPECT_FALSE(Send(t, WM_NCRBUTTONUP, {60, -5}));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].Button, mbRight);
  EXPECT_EQ(clicks[0].Column, 1);
  EXPECT_EQ(clicks[0].X, 60);
  // Hit information is in header coordinates, counted from the header's top: -5 + 17 = 12.
  EXPECT_EQ(clicks[0].Y, -5 + 17);
  EXPECT_EQ(clicks[0].HitPosition, TLTHeaderHitPositions{hhiOnColumn});
}

TEST_F(LazyTreeHeaderInput, ClicksOnTheSortColumnFlipTheDirection) {
  TTestTree* t = NewColumnTree();
  TLTHeader* h = t->Header();
  h->SetOptions(h->Options() + hoHeaderClickAutoSort);
  h->Columns()->Items(2)->SetDefaultSortDirection(sdDescending);
  auto click = [&](Integer x) {
    Send(t, WM_NCLBUTTONDOWN, {x, -5});
    Send(t, WM_NCLBUTTONUP, {x, -5});
  };
  // 110 is in C but past the splitter zone, which reaches to 105. The first click makes C the sort
  // column with its own default direction, the second flips it, and the click on A starts again
  // with ascending.
  click(110);
  EXPECT_EQ(h->SortColumn(), 2);
  EXPECT_EQ(h->SortDirection(), sdDescending);
  click(110);
  EXPECT_EQ(h->SortDirection(), sdAscending);
  click(10);
  EXPECT_EQ(h->SortColumn(), 0);
  EXPECT_EQ(h->SortDirection(), sdAscending);
  EXPECT_TRUE(h->States().Empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(LazyTreeHeaderInput, AClickOnAHeaderCheckBoxAdvancesItsState) {
  TTestTree* t = NewColumnTree();
  TLTHeader* h = t->Header();
  h->SetOptions(h->Options() + hoShowImages);
  TLazyTreeColumn* c = h->Columns()->Items(1);
  c->SetCheckBox(true);
  // Painting lays the box out and tells the column where it went.
  TOwned<TBitmap> b(NewObject<TBitmap>());
  b->SetPixelFormat(pf32bit);
  b->SetSize(250, 17);
  // This must come before the click, because ImageRect is filled in by painting.
  h->Columns()->PaintHeader(b->Canvas(), Rect(0, 0, 250, 17), TPoint{0, 0});
  ASSERT_TRUE(c->HasImage());
  // ImageRect is in header coordinates, so 17 is taken off to get a client y. A top of 2 gives 2 +
  // 2 - 17 = -13, two pixels inside the box.
  const TPoint box{c->ImageRect().Left + 2, c->ImageRect().Top + 2 - 17};
  std::vector<TLTHeaderHitInfo> clicks;
  t->OnHeaderClick = [&](TLTHeader*, TLTHeaderHitInfo info) { clicks.push_back(info); };
  Send(t, WM_NCLBUTTONDOWN, box);
  Send(t, WM_NCLBUTTONUP, box);
  EXPECT_EQ(c->CheckState(), csCheckedNormal);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].HitPosition, (TLTHeaderHitPositions{hhiOnColumn, hhiOnIcon, hhiOnCheckbox}));
  // Beside the box the click is on the column only.
  Send(t, WM_NCLBUTTONDOWN, {95, -5});
  Send(t, WM_NCLBUTTONUP, {95, -5});
  EXPECT_EQ(c->CheckState(), csCheckedNormal);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1].HitPosition, TLTHeaderHitPositions{hhiOnColumn});
}

TEST_F(LazyTreeHeaderInput, DraggingTheBottomEdgeTracksTheHeightAndEscapeEndsIt) {
  TTestTree* t = NewColumnTree();
  TLTHeader* h = t->Header();
  h->SetOptions(h->Options() + hoHeightResize);
  int before = 0, after = 0;
  t->OnBeforeHeaderHeightTracking = [&](TLTHeader*, TShiftState) { ++before; };
  t->OnAfterHeaderHeightTracking = [&](TLTHeader*) { ++after; };
  // Between columns the bottom edge is the height's splitter.
  EXPECT_TRUE(Send(t, WM_NCLBUTTONDOWN, {20, -1}));
  EXPECT_TRUE(h->States().Contains(hsHeightTrackPending));
  EXPECT_EQ(before, 1);
  // This move changes the state alone, from pending to tracking. The height follows with the next
  // one.
  Send(t, WM_MOUSEMOVE, {20, -1});
  EXPECT_TRUE(h->States().Contains(hsHeightTracking));
  Send(t, WM_MOUSEMOVE, {20, 6});
  // The new height is measured from the header's top, 17 above the client origin: 6 + 17 = 23. The
  // 7 pixels travelled since the press do not matter.
  EXPECT_EQ(h->Height(), 23);
  EXPECT_TRUE(SendKey(t, VK_ESCAPE));
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(h->States().Empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // Both handlers count in locals of this test, so they are detached before those go out of scope.
  t->OnBeforeHeaderHeightTracking = nullptr;
  t->OnAfterHeaderHeightTracking = nullptr;
}

TEST_F(LazyTreeHeaderInput, ADoubleClickOnAColumnSplitterFitsThatColumn) {
  TTestTree* t = NewColumnTree();
  TLTHeader* h = t->Header();
  // With the animation disabled the new width is set at once and the event needs no waiting.
  h->SetOptions(h->Options() + hoDblClickResize + hoDisableAnimatedResize);
  std::vector<TColumnIndex> fitted;
  t->OnAfterAutoFitColumn = [&](TLTHeader*, TColumnIndex c) { fitted.push_back(c); };
  // The splitter right of B, between 97 and 105.
  EXPECT_TRUE(Send(t, WM_NCLBUTTONDBLCLK, {101, -5}));
  EXPECT_EQ(fitted, (std::vector<TColumnIndex>{1}));
  // In the middle of a cell the double click is a header double click.
  std::vector<TLTHeaderHitInfo> clicks;
  t->OnHeaderDblClick = [&](TLTHeader*, TLTHeaderHitInfo info) { clicks.push_back(info); };
  // 25 is the middle of A. The event fires with ssDouble in its shift state, but the message is
  // left to the tree.
  EXPECT_FALSE(Send(t, WM_NCLBUTTONDBLCLK, {25, -5}));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].Column, 0);
  EXPECT_TRUE(clicks[0].Shift.Contains(ssDouble));
}

TEST_F(LazyTreeHeaderInput, TheCursorOverASplitterIsTheResizeCursor) {
  TTestTree* t = NewColumnTree();
  TLTHeader* h = t->Header();
  struct Case {
    TPoint P;
    TCursor Expected;
  };
  h->SetOptions(h->Options() + hoHeightResize);
  for (const Case& k : {Case{{50, -8}, 63}, Case{{20, -1}, 62}}) {
    POINT s{k.P.X, k.P.Y};
    ClientToScreen(t->Handle(), &s);
    // The message carries no position, so the real pointer is moved to the spot and the header has
    // to ask the system for it.
    SetCursorPos(s.x, s.y);
    TMessage m{WM_SETCURSOR, 0, 0, 0};
    EXPECT_TRUE(h->ProcessHeaderMessage(m)) << k.Expected;
    // For WM_SETCURSOR a result of 1 tells Windows that the cursor has been set and nobody else
    // should change it.
    EXPECT_EQ(m.Result, 1) << k.Expected;
    EXPECT_EQ(GetCursor(), Screen()->Cursors(k.Expected)) << k.Expected;
  }
  // Inside a cell the tree's own cursor is left alone.
  POINT s{25, -8};
  ClientToScreen(t->Handle(), &s);
  SetCursorPos(s.x, s.y);
  TMessage m{WM_SETCURSOR, 0, 0, 0};
  EXPECT_FALSE(h->ProcessHeaderMessage(m));
}

TEST_F(LazyTreeHeaderInput, HotTrackingFollowsTheMouseAndTheTimerEndsItOutsideTheHeader) {
  TTestTree* t = NewColumnTree();
  TLTHeader* h = t->Header();
  h->SetOptions(h->Options() + hoHotTrack);
  EXPECT_FALSE(Send(t, WM_NCMOUSEMOVE, {60, -5}));
  EXPECT_EQ(h->Columns()->HoverIndex(), 1);
  Send(t, WM_NCMOUSEMOVE, {160, -5});
  EXPECT_EQ(h->Columns()->HoverIndex(), 3);
  POINT s{60, 40};
  ClientToScreen(t->Handle(), &s);
  // A timer message has no position either. The pointer now rests at y = 40, below the header,
  // which is what makes the timer drop the hover column.
  SetCursorPos(s.x, s.y);
  TMessage timer{WM_TIMER, 3, 0, 0};
  EXPECT_TRUE(h->ProcessHeaderMessage(timer));
  EXPECT_EQ(h->Columns()->HoverIndex(), ColumnNone);
}

}  // namespace
}  // namespace tree_test
