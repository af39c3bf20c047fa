// The tree window's own messages: creation, dialog codes, erasing, the
// tree-view queries with the handles they are given, the worker's state
// message, sizing, focus loss, font and colour changes and the window's end.
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Ole.h"
#include "platform/win/WinTestInput.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// A tree whose main-column text is "0123456789" for every node.
class TTextTree : public TTestTree {
  QM_CLASS(TTextTree, TTestTree)
 public:
  explicit TTextTree(TComponent* owner) : TTestTree(owner) {}
  // Ten characters are more than the buffer length given in the item query test, so the text has
  // to be cut there.
  void GetTextInfo(PLazyNode, TColumnIndex, TFont*, TRect& r, String& text) override {
    r = TRect{};
    text = u"0123456789";
  }
};
QM_CLASS_IMPL(TTextTree)

// A tree whose creation parameters a test can read.
class TParamsTree : public TTestTree {
  QM_CLASS(TParamsTree, TTestTree)
 public:
  explicit TParamsTree(TComponent* owner) : TTestTree(owner) {}
  // Runs CreateParams by itself, so the styles can be read for one setting after another without a
  // window being made from them.
  TCreateParams Params() {
    TCreateParams p;
    CreateParams(p);
    return p;
  }
  // Ends the window but not the tree. HandleNeeded then makes a new window for the same object,
  // with the settings in force by then.
  void DestroyWindowForTest() { DestroyHandle(); }
  using TBaseLazyTree::GetBorderDimensions;
};
QM_CLASS_IMPL(TParamsTree)

// A tree that counts its frame's paints.
class TFrameTree : public TTestTree {
  QM_CLASS(TFrameTree, TTestTree)
 public:
  explicit TFrameTree(TComponent* owner) : TTestTree(owner) {}
  int FramePaints = 0;

 protected:
  // The base is not called: the frame is counted, not drawn.
  void PaintWindowBorder(HRGN) override { ++FramePaints; }
};
QM_CLASS_IMPL(TFrameTree)

// A tree on a system that reads from right to left, as this one does not.
class TRightToLeftTree : public TTestTree {
  QM_CLASS(TRightToLeftTree, TTestTree)
 public:
  explicit TRightToLeftTree(TComponent* owner) : TTestTree(owner) {}
  // The two answers differ for the modes between the plain ones: alignment turns for bdRightToLeft
  // alone, reading for any mode but bdLeftToRight.
  bool UseRightToLeftAlignment() override { return BiDiMode() == bdRightToLeft; }
  bool UseRightToLeftReading() override { return BiDiMode() != bdLeftToRight; }
};
QM_CLASS_IMPL(TRightToLeftTree)

// A drag manager that is also a drop target, as the tree's own will be.
class TTestDropManager : public TInterfacedObject, public virtual ILTDragManager, public virtual IDropTarget {
  QM_CLASS(TTestDropManager, TInterfacedObject)
  QM_INTERFACES(ILTDragManager, IDropTarget)
 public:
  // These methods give fixed answers. The test that uses the manager looks at which object is
  // registered and how many references it has, not at a drag.
  void ForceDragLeave() override {}
  Ref<IDataObject> QueryDataObject() override { return nullptr; }
  TBaseLazyTree* QueryDragSourceTree() override { return nullptr; }
  bool QueryDropHelperPresent() override { return false; }
  bool QueryIsDropTarget() override { return true; }
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
};
QM_CLASS_IMPL(TTestDropManager)

class LazyTreeMessages : public TLazyTreeTest {
 protected:
  // SendMessage returns after the window has handled the message, so states and results can be
  // checked without pumping. Paint requests stay pending until something flushes them.
  static LRESULT Send(TBaseLazyTree* t, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return SendMessage(t->Handle(), msg, w, l);
  }
  // The item handles of the tree-view messages are the addresses of the nodes.
  static LPARAM Handle(PLazyNode n) { return reinterpret_cast<LPARAM>(n); }
};

TEST_F(LazyTreeMessages, DialogCodesAndErasingAnswerTheirFixedValues) {
  TTestTree* t = NewShownTree();
  // 129 is DLGC_WANTCHARS (128) plus DLGC_WANTARROWS (1). Wanting tabs adds DLGC_WANTTAB (2),
  // which gives 131.
  EXPECT_EQ(Send(t, WM_GETDLGCODE), 129);
  t->SetWantTabs(true);
  EXPECT_EQ(Send(t, WM_GETDLGCODE), 131);
  // A nonzero answer tells Windows that the background needs no further erasing.
  EXPECT_EQ(Send(t, WM_ERASEBKGND), 1);
}

TEST_F(LazyTreeMessages, AVisibleHeaderTakesItsBandFromTheClientAreaAndHitsAsBorder) {
  TTestTree* t = NewShownTree();
  const Integer before = t->ClientHeight();
  TLTHeader* h = t->Header();
  h->Columns()->Add()->SetWidth(80);
  h->SetHeight(20);
  h->SetBackground(clAqua);
  h->SetOptions(h->Options() + hoVisible);
  Pump();
  EXPECT_EQ(t->ClientHeight(), before - 20);
  // The header lies outside the client area, whose origin is the top of the rows. With a height of
  // 20 the band has client y from -20 to -1, so -5 falls in it and 5 in the rows.
  POINT inBand{10, -5}, inRows{10, 5};
  ClientToScreen(t->Handle(), &inBand);
  ClientToScreen(t->Handle(), &inRows);
  EXPECT_EQ(Send(t, WM_NCHITTEST, 0, MAKELPARAM(inBand.x, inBand.y)), HTBORDER);
  EXPECT_EQ(Send(t, WM_NCHITTEST, 0, MAKELPARAM(inRows.x, inRows.y)), HTCLIENT);
  // The band is painted where it lies, as the form shows it; right of the
  // column the header's background.
  POINT beyond{150, -10};
  ClientToScreen(t->Handle(), &beyond);
  // The pixel is read from the form, so the point goes through screen coordinates into the form's
  // own. Its x of 150 is past the 80-pixel column.
  ScreenToClient(t->Parent()->Handle(), &beyond);
  EXPECT_EQ(TestReadPixel(t->Parent()->Handle(), beyond.x, beyond.y), Rgb(h->Background()));
  h->SetOptions(h->Options() - hoVisible);
  Pump();
  EXPECT_EQ(t->ClientHeight(), before);
}

TEST_F(LazyTreeMessages, NextItemWalksTheTreeFromAHandleOfIt) {
  TTestTree* t = NewShownTree();
  PLazyNode a = t->AddChild(nullptr);
  PLazyNode child = t->AddChild(a);
  PLazyNode b = t->AddChild(nullptr);
  // Code 9 asks for the focused item, so one must be focused for that case.
  t->SetFocusedNode(b);
  struct Case {
    WPARAM Code;
    PLazyNode Reference, Expected;
  };
  // The codes are the TVGN values: root 0, next 1, previous 2, parent 3, child 4, caret 9. The
  // parent of a top-level node is answered with null, so the hidden root never goes out as a
  // handle.
  for (const Case& k : {Case{0, nullptr, a}, Case{1, a, b}, Case{2, b, a}, Case{3, a, nullptr}, Case{3, child, a},
                        Case{4, a, child}, Case{9, nullptr, b}, Case{1, nullptr, nullptr}}) {
    EXPECT_EQ(Send(t, TVM_GETNEXTITEM, k.Code, Handle(k.Reference)), Handle(k.Expected)) << k.Code;
  }
}

TEST_F(LazyTreeMessages, ForeignOrStaleHandlesAreRefusedWithoutBeingFollowed) {
  TTestTree* t = NewShownTree();
  PLazyNode a = t->AddChild(nullptr);
  TTestTree* other = NewShownTree();
  PLazyNode foreign = other->AddChild(nullptr);
  // A number that points nowhere at all must not be read.
  alignas(16) unsigned char junk[128] = {};
  // Three kinds of wrong handle: a live node of another tree, readable memory that holds no node,
  // and an address that cannot be read at all. The last would crash a tree that looked into the
  // handle before checking it.
  for (LPARAM h : {Handle(foreign), reinterpret_cast<LPARAM>(junk), LPARAM{0x10}}) {
    EXPECT_EQ(Send(t, TVM_GETNEXTITEM, 1, h), 0);
    TVITEMW item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
    item.hItem = reinterpret_cast<HTREEITEM>(h);
    // A preset value shows that a refused query leaves the caller's item as it was.
    item.state = 77;
    EXPECT_EQ(Send(t, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(item.state, 77u);
    // TVM_GETITEMRECT takes the item's handle in the first bytes of the rectangle that it later
    // fills, so the handle has to be written there before the call.
    RECT r{};
    *reinterpret_cast<LPARAM*>(&r) = h;
    EXPECT_EQ(Send(t, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), 0);
  }
  RECT r{};
  *reinterpret_cast<LPARAM*>(&r) = Handle(a);
  EXPECT_EQ(Send(t, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 18);
}

TEST_F(LazyTreeMessages, GetItemGivesTheStateAndCopiesTheTextIntoTheBufferOnly) {
  TTextTree* t = NewShownTree<TTextTree>();
  PLazyNode a = t->AddChild(nullptr);
  t->SetFocusedNode(a);
  t->SetSelected(a, true);
  char16_t buffer[8];
  // The filler makes a write past the allowed length visible.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  TVITEMW item;
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_TEXT;
  item.hItem = reinterpret_cast<HTREEITEM>(a);
  item.pszText = reinterpret_cast<LPWSTR>(buffer);
  // The length includes the closing null: 5 leaves room for four characters, so index 4 holds the
  // null and index 5 must keep its filler.
  item.cchTextMax = 5;
  EXPECT_EQ(Send(t, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)), 1);
  EXPECT_EQ(item.state, TVIS_FOCUSED | TVIS_SELECTED);
  EXPECT_EQ(String(buffer, 4), u"0123");
  EXPECT_EQ(buffer[4], 0);
  EXPECT_EQ(buffer[5], u'#');
  // No room for even the null, or no buffer: refused, nothing written.
  for (int room : {0, -3}) {
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    item.cchTextMax = room;
    EXPECT_EQ(Send(t, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0) << room;
    EXPECT_EQ(buffer[0], u'#');
  }
  item.cchTextMax = 5;
  item.pszText = nullptr;
  EXPECT_EQ(Send(t, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
}

TEST_F(LazyTreeMessages, TheWorkersStateMessageMapsOnlyItsFourBits) {
  TTestTree* t = NewShownTree();
  // A state can only be seen to end if it was there, so the one that the message takes away is
  // entered first.
  t->DoStateChange({tsUseCache});
  std::vector<std::pair<TLazyTreeStates, TLazyTreeStates>> seen;
  t->OnStateChange = [&](TBaseLazyTree*, const TLazyTreeStates& enter, const TLazyTreeStates& leave) {
    seen.emplace_back(enter, leave);
  };
  // The first parameter holds the bits to enter, the second those to leave. Here 4 enters
  // tsValidating and 2 ends tsUseCache, while 0xF0 lies outside the four known bits and must add
  // nothing.
  Send(t, WM_TREESTATES, 4 | 0xF0, 2);
  // Entering and leaving are told in one event, not in two.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, TLazyTreeStates{tsValidating});
  EXPECT_EQ(seen[0].second, TLazyTreeStates{tsUseCache});
  EXPECT_TRUE(t->TreeStates().Contains(tsValidating));
  EXPECT_FALSE(t->TreeStates().Contains(tsUseCache));
  t->OnStateChange = nullptr;
}

TEST_F(LazyTreeMessages, ASizeWhileSizingChangesNothing) {
  TTestTree* t = NewShownTree();
  t->SetRootNodeCount(100);
  t->DoStateChange({tsSizing});
  t->SetOffsetY(-100);
  const Integer before = t->OffsetY();
  int scrolls = 0;
  // The handler is set after the test's own scrolling, so it counts what the new size causes and
  // nothing else.
  t->OnScroll = [&](TBaseLazyTree*, Integer, Integer) { ++scrolls; };
  t->SetBounds(0, 0, 300, 1000);
  Pump();
  EXPECT_EQ(t->OffsetY(), before);
  EXPECT_EQ(scrolls, 0);
  EXPECT_TRUE(t->TreeStates().Contains(tsSizing));
  // The test entered this state by hand, so it also has to end it.
  t->DoStateChange({}, {tsSizing});
  t->OnScroll = nullptr;
}

TEST_F(LazyTreeMessages, FocusLossEndsThePendingStatesOfMouseEditAndSearchButNoOthers) {
  TTestTree* t = NewShownTree();
  t->SetFocus();
  Pump();
  // Four of these five states must go with the focus. The fifth, tsClearPending, is there to show
  // that the tree does not simply drop whatever is pending.
  t->DoStateChange({tsEditPending, tsScrollPending, tsLeftButtonDown, tsIncrementalSearching, tsClearPending});
  Send(t, WM_KILLFOCUS);
  for (TLazyTreeState s : {tsEditPending, tsScrollPending, tsLeftButtonDown, tsIncrementalSearching})
    EXPECT_FALSE(t->TreeStates().Contains(s)) << static_cast<int>(s);
  // Cancel mode ends a pending clear; focus loss does not.
  EXPECT_TRUE(t->TreeStates().Contains(tsClearPending));
  Send(t, WM_CANCELMODE);
  EXPECT_FALSE(t->TreeStates().Contains(tsClearPending));
}

TEST_F(LazyTreeMessages, CreationParametersFollowTheScrollBarsBorderAndRepaintOption) {
  TParamsTree* t = NewTree<TParamsTree>();
  constexpr DWORD clip = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  EXPECT_EQ(clip, 0x06000000u);
  constexpr UINT redraw = CS_HREDRAW | CS_VREDRAW;
  struct Case {
    TScrollStyle Bars;
    TFormBorderStyle Border;
    bool Ctl3D, FullRepaint;
    DWORD Style, ExStyle;
    UINT ClassStyle;
  };
  // A single border becomes a sunken edge with the 3D look and a plain line without it; with no
  // border the look makes no difference. The redraw class styles come from the repaint option
  // alone.
  for (const Case& k : {Case{ssBoth, bsSingle, true, false, WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, 0},
                        Case{ssVertical, bsSingle, false, true, WS_VSCROLL | WS_BORDER, 0, redraw},
                        Case{ssHorizontal, bsNone, true, false, WS_HSCROLL, 0, 0},
                        Case{ssNone, bsNone, false, true, 0, 0, redraw}}) {
    t->ScrollBarOptions()->SetScrollBars(k.Bars);
    t->SetBorderStyle(k.Border);
    t->SetCtl3D(k.Ctl3D);
    // The same tree serves all the cases, so the option has to be taken out again as well as put
    // in.
    TLTMiscOptions misc = t->TreeOptions()->MiscOptions();
    if (k.FullRepaint) misc.Include(toFullRepaintOnResize);
    else misc.Exclude(toFullRepaintOnResize);
    t->TreeOptions()->SetMiscOptions(misc);
    const TCreateParams p = t->Params();
    const int bars = static_cast<int>(k.Bars);
    EXPECT_EQ(p.Style & clip, clip) << bars;
    // The mask leaves just the styles under test, so other bits of the window style cannot disturb
    // the comparison.
    EXPECT_EQ(p.Style & (WS_VSCROLL | WS_HSCROLL | WS_BORDER), k.Style) << bars;
    EXPECT_EQ(p.ExStyle & WS_EX_CLIENTEDGE, k.ExStyle) << bars;
    EXPECT_EQ(p.WindowClass.style & redraw, k.ClassStyle) << bars;
  }
}

TEST_F(LazyTreeMessages, CreatingTheWindowAppliesTheHeaderLimitsAndRegistersTheDropTarget) {
  // Windows registers drop targets only on a thread where OLE has been initialised, so this comes
  // before the window is made.
  ASSERT_TRUE(Succeeded(OleInitialize(nullptr)));
  Ref<ILTDragManager> manager(NewObject<TTestDropManager>());
  // A plain pointer, so reading the count through it adds no reference.
  auto* counted = dynamic_cast<TTestDropManager*>(manager.Get());
  {
    TForm* f = NewHiddenForm(300, 200);
    TParamsTree* t = Add<TParamsTree>(f);
    // The header's height and the state changes are to be watched while the window is made, so it
    // must not exist yet.
    ASSERT_FALSE(t->HandleAllocated());
    // Capturing by reference keeps the handler from holding a reference of its own, which would
    // raise the counts checked below by one.
    t->OnCreateDragManager = [&manager](TBaseLazyTree*, Ref<ILTDragManager>& m) { m = manager; };
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + toAcceptOLEDrop);
    // Without a window the header keeps a height below its limit.
    t->Header()->SetMinHeight(10);
    t->Header()->SetHeight(5);
    EXPECT_EQ(t->Header()->Height(), 5);
    std::vector<bool> creating;
    t->OnStateChange = [&creating](TBaseLazyTree*, const TLazyTreeStates& enter, const TLazyTreeStates& leave) {
      if (enter.Contains(tsWindowCreating)) creating.push_back(true);
      if (leave.Contains(tsWindowCreating)) creating.push_back(false);
    };
    t->HandleNeeded();
    t->OnStateChange = nullptr;
    // The state is entered and left once each, in that order; a window made twice would give four
    // entries.
    EXPECT_EQ(creating, (std::vector<bool>{true, false}));
    // The height of 5 set earlier is raised to the limit of 10 when the window is made.
    EXPECT_EQ(t->Header()->Height(), 10);
    EXPECT_EQ(GetRegisteredDropTarget(t->Handle()).Get(), QueryRef<IDropTarget>(manager).Get());
    // Held by the test, the tree and the window's registration.
    EXPECT_EQ(counted->RefCount(), 3);
    // The window's end revokes the registration and lets the line brush
    // go; a new window brings both back.
    t->DestroyWindowForTest();
    // The registration's reference is gone with the window; the test and the tree still hold
    // theirs.
    EXPECT_EQ(counted->RefCount(), 2);
    EXPECT_FALSE(t->DottedBrush());
    t->HandleNeeded();
    EXPECT_TRUE(GetRegisteredDropTarget(t->Handle()));
    EXPECT_TRUE(t->DottedBrush());
    // The tree goes while the manager and OLE are still there. After that the test's own reference
    // is the last one.
    FreeObject(t);
  }
  EXPECT_EQ(counted->RefCount(), 1);
  OleUninitialize();
}

TEST_F(LazyTreeMessages, AChangeWaitingForItsTimerIsToldByANewWindow) {
  TTestTree* t = NewShownTree();
  PLazyNode a = t->AddChild(nullptr);
  t->SetChangeDelay(20);
  std::vector<PLazyNode> told;
  // Collecting the nodes, not just a flag, shows below that the change is told once and for the
  // right node.
  t->OnChange = [&told](TBaseLazyTree*, PLazyNode n) { told.push_back(n); };
  t->Change(a);
  // Scroll bars of another kind make the window anew before the timer fires.
  t->ScrollBarOptions()->SetScrollBars(ssVertical);
  // Making the new window must not tell the change early; it is still waiting for its delay.
  EXPECT_TRUE(told.empty());
  // Waits for at most 200 * 5 = 1000 ms, far above the delay of 20, and stops as soon as the event
  // comes.
  for (int i = 0; i < 200 && told.empty(); ++i) {
    Sleep(5);
    Pump();
  }
  EXPECT_EQ(told, std::vector<PLazyNode>{a});
  EXPECT_FALSE(t->TreeStates().Contains(tsChangePending));
}

TEST_F(LazyTreeMessages, FontAndColourChangesRedrawTheButtonsAndTheHeaderFollowsTheFont) {
  TTestTree* t = NewShownTree();
  t->Header()->SetParentFont(true);
  t->SetColor(clYellow);
  t->Font()->SetColor(clRed);
  // The plus button: its inside in the tree's colour, its sign in the font's.
  TBitmap* plus = t->PlusBitmap();
  EXPECT_EQ(ColorToRGB(plus->Canvas()->Pixels(1, 1)), ColorToRGB(clYellow));
  EXPECT_EQ(ColorToRGB(plus->Canvas()->Pixels(3, 4)), ColorToRGB(clRed));
  // The size is changed relative to the present one, so it differs whatever the default font is.
  // The header has to take over the colour set before as well.
  t->Font()->SetSize(t->Font()->Size() + 5);
  EXPECT_EQ(t->Header()->Font()->Size(), t->Font()->Size());
  EXPECT_EQ(t->Header()->Font()->Color(), clRed);
  // A header with a font of its own keeps it.
  t->Header()->SetParentFont(false);
  t->Header()->Font()->SetSize(7);
  t->Font()->SetSize(12);
  EXPECT_EQ(t->Header()->Font()->Size(), 7);
}

// Clearing the selection repaints the selected rows in view, also when the
// tree is scrolled down (the rows' client tops then start above 0).
TEST_F(LazyTreeMessages, ClearingTheSelectionRepaintsTheSelectedRowsOfAScrolledTree) {
  TTestTree* t = NewShownTree();
  std::vector<PLazyNode> nodes;
  for (int i = 0; i < 100; ++i) nodes.push_back(t->AddChild(nullptr));
  t->SetOffsetY(-40 * 18);
  // An offset cut short by the scroll range would put the row elsewhere, so the test stops here if
  // that happens. At -720 row 40 is on top and row 42 spans client y 36 to 54.
  ASSERT_EQ(t->OffsetY(), -40 * 18);
  t->SetSelected(nodes[42], true);
  // Paints what is still pending, so that the update area read below stems from clearing the
  // selection.
  UpdateWindow(t->Handle());
  t->ClearSelection();
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(t->Handle(), &update, FALSE));
  const TRect row = t->GetDisplayRect(nodes[42], ColumnNone, false);
  // The repainted area may be larger than the row but must cover it.
  EXPECT_LE(update.top, row.Top);
  EXPECT_GE(update.bottom, row.Bottom);
}

TEST_F(LazyTreeMessages, InvalidatingANodeAsksForItsRowOnly) {
  TTestTree* t = NewShownTree();
  PLazyNode a = t->AddChild(nullptr);
  PLazyNode b = t->AddChild(nullptr);
  PLazyNode hidden = t->AddChild(a);
  UpdateWindow(t->Handle());
  const TRect r = t->InvalidateNode(b);
  EXPECT_EQ(r, t->GetDisplayRect(b, ColumnNone, false));
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(t->Handle(), &update, FALSE));
  // The first node is collapsed, so its child takes no row and b is the second one, from 18 to 36.
  EXPECT_EQ(update.top, 18);
  EXPECT_EQ(update.bottom, 36);
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, t->ClientWidth());
  UpdateWindow(t->Handle());
  // A node under a collapsed parent has no row; inside an update nothing
  // is asked for until its end.
  EXPECT_EQ(t->InvalidateNode(hidden), TRect{});
  // Within an update the call returns an empty rectangle even for a node that has a row, and the
  // window gets no update area.
  t->BeginUpdate();
  EXPECT_EQ(t->InvalidateNode(a), TRect{});
  EXPECT_FALSE(GetUpdateRect(t->Handle(), &update, FALSE));
  t->EndUpdate();
}

TEST_F(LazyTreeMessages, BorderDimensionsFollowTheWindowsFrameStyles) {
  TParamsTree* t = NewShownTree<TParamsTree>();
  const TSize edge{GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)};
  const TSize frame{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
  struct Case {
    TFormBorderStyle Border;
    bool Ctl3D, Thick;
    TSize Expected;
  };
  for (const Case& k : {Case{bsNone, true, false, {0, 0}}, Case{bsSingle, true, false, {-edge.cx, -edge.cy}},
                        Case{bsSingle, false, false, {-1, -1}},
                        Case{bsSingle, false, true, {-1 - frame.cx, -1 - frame.cy}}}) {
    // The window is ended before its border changes and made anew after it, so each case measures
    // a window created with its own styles.
    t->DestroyWindowForTest();
    t->SetBorderStyle(k.Border);
    t->SetCtl3D(k.Ctl3D);
    t->HandleNeeded();
    const LONG style = GetWindowLong(t->Handle(), GWL_STYLE);
    // A thick frame is not among the border styles set here, so the bit is written into the window
    // itself. The dimensions must therefore follow the live window, not just the tree's
    // properties.
    SetWindowLong(t->Handle(), GWL_STYLE, k.Thick ? style | WS_THICKFRAME : style & ~WS_THICKFRAME);
    const TSize d = t->GetBorderDimensions();
    EXPECT_EQ(d.cx, k.Expected.cx) << static_cast<int>(k.Border) << k.Ctl3D << k.Thick;
    EXPECT_EQ(d.cy, k.Expected.cy) << static_cast<int>(k.Border) << k.Ctl3D << k.Thick;
  }
}

TEST_F(LazyTreeMessages, GainingTheFocusRepaintsWhatShowsIt) {
  // A ghosted tree with nothing selected shows the focus only in its
  // focused row's focus rectangle; otherwise the selection's colours change.
  struct Case {
    bool Ghosted, Selection;
    LONG Top, Bottom;
  };
  // In the first case the update is the focused second row, 18 to 36. In the other two it is the
  // whole client height, which is the full 200 because the tree has no border.
  for (const Case& k : {Case{true, false, 18, 36}, Case{true, true, 0, 200}, Case{false, false, 0, 200}}) {
    TTestTree* t = NewShownTree();
    t->SetBounds(0, 0, 100, 200);
    t->SetBorderStyle(bsNone);
    t->AddChild(nullptr);
    PLazyNode b = t->AddChild(nullptr);
    t->SetFocusedNode(b);
    if (k.Selection) t->SetSelected(t->GetFirst(), true);
    if (k.Ghosted) t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toGhostedIfUnfocused);
    // Without this the paint still owed for the setup would hide how much the focus message itself
    // asks for.
    UpdateWindow(t->Handle());
    Send(t, WM_SETFOCUS);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(t->Handle(), &update, FALSE)) << k.Ghosted << k.Selection;
    EXPECT_EQ(update.top, k.Top) << k.Ghosted << k.Selection;
    EXPECT_EQ(update.bottom, k.Bottom) << k.Ghosted << k.Selection;
  }
}

TEST_F(LazyTreeMessages, AContextMenuEndsPendingClicksAndDragsAndFollowsNoNodeMenu) {
  TTestTree* t = NewShownTree();
  int asked = 0;
  t->OnContextPopup = [&asked](TObject*, TPoint, bool&) { ++asked; };
  POINT p{20, 20};
  ClientToScreen(t->Handle(), &p);
  t->DoStateChange({tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending, tsLeftButtonDown});
  // The menu message carries its point in screen coordinates, hence the conversion above.
  Send(t, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(t->Handle()), MAKELPARAM(p.x, p.y));
  EXPECT_EQ(asked, 1);
  for (TLazyTreeState s : {tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending})
    EXPECT_FALSE(t->TreeStates().Contains(s)) << static_cast<int>(s);
  // The button is still down as far as the tree knows; only what was waiting to follow from it is
  // given up.
  EXPECT_TRUE(t->TreeStates().Contains(tsLeftButtonDown));
  // With the tree's own node menu shown the control's menu stays closed.
  t->DoStateChange({tsPopupMenuShown, tsEditPending});
  Send(t, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(t->Handle()), MAKELPARAM(p.x, p.y));
  EXPECT_EQ(asked, 1);
  // The pending edit ends even though no menu event was raised this time.
  EXPECT_FALSE(t->TreeStates().Contains(tsEditPending));
  t->OnContextPopup = nullptr;
}

TEST_F(LazyTreeMessages, EnablingAndThemeChangesRedrawTheFrame) {
  TFrameTree* t = NewShownTree<TFrameTree>();
  // Resets the counter and flushes the pending paint, so the result tells whether the frame was
  // asked for since the last call. The flush also leaves nothing over for the next check.
  auto framePaints = [t] {
    t->FramePaints = 0;
    UpdateWindow(t->Handle());
    return t->FramePaints;
  };
  // Checks that no frame paint is left from showing the tree, which would otherwise be counted
  // with the first change.
  EXPECT_EQ(framePaints(), 0);
  t->SetEnabled(false);
  EXPECT_EQ(framePaints(), 1);
  Send(t, WM_ENABLE, TRUE);
  EXPECT_EQ(framePaints(), 1);
  // A changed enabled state of the control alone redraws the frame only at
  // design time.
  Send(t, CM_ENABLEDCHANGED);
  EXPECT_EQ(framePaints(), 0);
  t->SetDesigning(true, false);
  Send(t, CM_ENABLEDCHANGED);
  EXPECT_EQ(framePaints(), 1);
  t->SetDesigning(false, false);
  // Without visual styles on this platform a theme change leaves the
  // themed look even for a theme-aware tree.
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toThemeAware);
  // The state is entered by hand so that the theme change has something to take away.
  t->DoStateChange({tsUseThemes});
  Send(t, WM_THEMECHANGED);
  EXPECT_FALSE(t->TreeStates().Contains(tsUseThemes));
  EXPECT_EQ(framePaints(), 1);
}

TEST_F(LazyTreeMessages, AChangedThreeDLookMakesASingleBordersWindowAnew) {
  TTestTree* t = NewShownTree();
  t->SetBorderStyle(bsSingle);
  t->SetCtl3D(true);
  // The handle is asked for again at each check, since a changed look may have replaced the
  // window.
  EXPECT_TRUE(GetWindowLong(t->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  t->SetCtl3D(false);
  EXPECT_FALSE(GetWindowLong(t->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowLong(t->Handle(), GWL_STYLE) & WS_BORDER);
  // Without a border the look has nothing to change: the window stays.
  t->SetBorderStyle(bsNone);
  HWND before = t->Handle();
  t->SetCtl3D(true);
  EXPECT_EQ(t->Handle(), before);
}

TEST_F(LazyTreeMessages, AReadingOrderChangeMovesTheOffsetAndReordersTheColumnsWhenAsked) {
  TRightToLeftTree* t = NewShownTree<TRightToLeftTree>();
  t->AddChild(nullptr);
  // Three columns of 200 pixels make a range wider than the client area. With a client width of
  // 300, for instance, the rows read from the right would start at 300 - 600 = -300.
  for (int i = 0; i < 3; ++i) t->Header()->Columns()->Add()->SetWidth(200);
  t->Header()->SetOptions(t->Header()->Options() + hoVisible);
  Pump();
  auto position = [t](int column) { return t->Header()->Columns()->Items(column)->Position(); };
  t->SetBiDiMode(bdRightToLeft);
  // From the right: the rows start left of the client area by the range
  // they do not show.
  EXPECT_EQ(t->GetDisplayRect(t->GetFirst(), ColumnNone, false).Left, t->ClientWidth() - t->RangeX());
  // Turning the reading order alone leaves the columns where they were.
  EXPECT_EQ(position(0), 0);
  t->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(t->GetDisplayRect(t->GetFirst(), ColumnNone, false).Left, 0);
  t->TreeOptions()->SetAutoOptions(t->TreeOptions()->AutoOptions() + toAutoBidiColumnOrdering);
  t->SetBiDiMode(bdRightToLeft);
  // With the option the order is mirrored: of three columns, position 0 becomes 2 and 2 becomes 0.
  // Turning back mirrors it again and restores the start.
  EXPECT_EQ(position(0), 2);
  EXPECT_EQ(position(2), 0);
  t->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(position(0), 0);
}

TEST_F(LazyTreeMessages, ASystemColourChangeDrawsTheSharedCheckImagesInTheNewColours) {
  // The shown tree is not used by name, but it has to be there to hear of the colour change.
  NewShownTree();
  // The count of an image's pixels in one colour, drawn over another.
  auto pixelsOf = [](TCheckImageKind kind, TColor colour) {
    // The list is fetched at each call, so a count taken after the change reads the images as they
    // are then.
    TImageList* list = SharedCheckImages(kind);
    TOwned<TBitmap> image = MakeOwned<TBitmap>(list->Width(), list->Height());
    // Transparent parts of the image let this colour through. It is neither of the two colours
    // counted, so the background cannot be taken for part of the image.
    image->Canvas()->Brush()->SetColor(clFuchsia);
    image->Canvas()->FillRect(Rect(0, 0, list->Width(), list->Height()));
    list->Draw(image->Canvas(), 0, 0, 1);
    int n = 0;
    for (Integer y = 0; y < list->Height(); ++y)
      for (Integer x = 0; x < list->Width(); ++x) n += ColorToRGB(image->Canvas()->Pixels(x, y)) == colour;
    return n;
  };
  const INT element = COLOR_WINDOW;
  const COLORREF old = GetSysColor(COLOR_WINDOW), changed = RGB(10, 200, 30);
  // The system colour reaches beyond this test, and an ASSERT can leave the body early. The guard
  // puts the old colour back either way.
  const TScopeExit restore([&] { SetSysColors(1, &element, &old); });
  for (TCheckImageKind kind : {ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat}) {
    // The old colour must be present and the new one absent beforehand, or the opposite counts
    // after the change would prove nothing.
    ASSERT_GT(pixelsOf(kind, static_cast<TColor>(old)), 0) << static_cast<int>(kind);
    EXPECT_EQ(pixelsOf(kind, static_cast<TColor>(changed)), 0) << static_cast<int>(kind);
  }
  // The form hears of the change and tells the tree.
  SetSysColors(1, &element, &changed);
  // The change arrives as a message, so the images are counted only after it has been delivered.
  Pump();
  for (TCheckImageKind kind : {ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat}) {
    EXPECT_EQ(pixelsOf(kind, static_cast<TColor>(old)), 0) << static_cast<int>(kind);
    EXPECT_GT(pixelsOf(kind, static_cast<TColor>(changed)), 0) << static_cast<int>(kind);
  }
}

}  // namespace
}  // namespace tree_test
