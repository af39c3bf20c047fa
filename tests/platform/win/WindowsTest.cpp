// Window classes, creation and destruction in their message order, window
// longs and subclassing, properties, relations and bad handles.
#include "GrowthRatio.h"
#include "WindowTestSupport.h"
#include "platform/win/LastError.h"

namespace {

using TWindowsTest = TWindowTest;

// Follows one class from registration to removal. It can be used by name or by atom, and it cannot
// be removed while a window of it exists.
TEST_F(TWindowsTest, ClassesRegisterOnceAndAnswerTheirInfo) {
  WNDCLASSEXW wc;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DROPSHADOW;
  wc.lpfnWndProc = &DefWindowProc;
  wc.cbWndExtra = 16;
  wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
  wc.lpszClassName = u"QmClassInfo";
  ATOM atom = RegisterClassEx(&wc);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(RegisterClassEx(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  WNDCLASSW info;
  ASSERT_TRUE(GetClassInfo(nullptr, u"qmclassinfo", &info));  // names without regard to case
  EXPECT_EQ(info.style, wc.style);
  EXPECT_EQ(info.cbWndExtra, 16);
  EXPECT_EQ(info.hbrBackground, wc.hbrBackground);

  HWND h = CreateWindowEx(0, MAKEINTATOM(atom), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(GetClassLong(h, GCL_STYLE), wc.style);
  // The class has 16 extra bytes, so a pointer-sized value fits at offset 8, taking bytes 8 to 15.
  // At offset 9 it would need byte 16, which is outside.
  SetWindowLongPtr(h, 8, 0x1234);
  EXPECT_EQ(GetWindowLongPtr(h, 8), 0x1234);
  EXPECT_EQ(GetWindowLongPtr(h, 9), 0);  // past the extra bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_FALSE(UnregisterClass(u"QmClassInfo", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  // The last window of the class goes, and the removal refused just above now succeeds. After that
  // neither a lookup nor a creation finds the name.
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass(u"QmClassInfo", nullptr));
  EXPECT_FALSE(GetClassInfo(nullptr, u"QmClassInfo", &info));
  EXPECT_FALSE(CreateWindowEx(0, u"QmClassInfo", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(TWindowsTest, ChildLifeRunsInTheDocumentedMessageOrder) {
  HWND top = Top();
  Log.clear();
  HWND child = Child(top, 10, 10, 50, 40, WS_CHILD, 7);
  ASSERT_TRUE(child);
  // The child is made without WS_VISIBLE, so this is the order of creation alone. The parent is
  // told last, when the child has already handled its own messages.
  EXPECT_EQ(Sequence({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY}),
            (std::vector<std::pair<HWND, UINT>>{{child, WM_NCCREATE},
                                                {child, WM_NCCALCSIZE},
                                                {child, WM_CREATE},
                                                {child, WM_SIZE},
                                                {child, WM_MOVE},
                                                {top, WM_PARENTNOTIFY}}));
  // The low word says what happened and the high word is the child's id, the 7 given to Child
  // above.
  EXPECT_EQ(Find(WM_PARENTNOTIFY)->wParam, MAKEWPARAM(WM_CREATE, 7));

  Log.clear();
  ShowWindow(child, SW_SHOW);
  // WM_SIZE is asked for but not expected: showing the window changes neither its size nor its
  // place.
  EXPECT_EQ(Messages({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}, child),
            (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  EXPECT_TRUE(IsWindowVisible(child));

  Log.clear();
  MoveWindow(child, 20, 30, 80, 60, TRUE);
  EXPECT_EQ(Messages({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}, child),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
  // The child has no border, so its client area is the full 80 by 60. The position is told in the
  // parent's client coordinates.
  EXPECT_EQ(Find(WM_SIZE, child)->lParam, MAKELPARAM(80, 60));
  EXPECT_EQ(Find(WM_MOVE, child)->lParam, MAKELPARAM(20, 30));

  Log.clear();
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  HWND other = Child(top, 0, 0, 5, 5);
  Log.clear();
  SetFocus(other);
  EXPECT_EQ(Sequence({WM_KILLFOCUS, WM_SETFOCUS}),
            (std::vector<std::pair<HWND, UINT>>{{child, WM_KILLFOCUS}, {other, WM_SETFOCUS}}));
  // Each side of a focus change is told the other window: the loser who gets the focus, the gainer
  // who had it.
  EXPECT_EQ(Find(WM_KILLFOCUS)->wParam, reinterpret_cast<WPARAM>(other));
  EXPECT_EQ(Find(WM_SETFOCUS)->wParam, reinterpret_cast<WPARAM>(child));

  HWND grandchild = Child(child, 1, 1, 5, 5);
  Log.clear();
  EXPECT_TRUE(DestroyWindow(child));
  // WM_DESTROY goes from the parent down, while the children still exist. WM_NCDESTROY comes back
  // up, so a window gets its last message after those of its children.
  EXPECT_EQ(Sequence({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<std::pair<HWND, UINT>>{{child, WM_DESTROY},
                                                {grandchild, WM_DESTROY},
                                                {grandchild, WM_NCDESTROY},
                                                {child, WM_NCDESTROY}}));
  EXPECT_EQ(Find(WM_PARENTNOTIFY, top)->wParam, MAKEWPARAM(WM_DESTROY, 7));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_TRUE(IsWindow(top));
}

// Destroying a window is linear in its children: none is looked for in the
// list of its siblings or among every window as it goes.
TEST_F(TWindowsTest, DestroyingAWindowOfManyChildrenIsLinearInThem) {
  HWND top = nullptr;
  auto make = [&](int children) {
    top = Top(0, 0, 100, 100, WS_POPUP);
    // The remainder keeps the children inside the parent, at 89 + 10 = 99 of 100 at most, however
    // many there are.
    for (int i = 0; i < children; ++i) Child(top, i % 90, i % 90, 10, 10, WS_CHILD, static_cast<UINT>(i));
    Log.clear();
  };
  auto destroy = [&](int children) {
    ASSERT_TRUE(DestroyWindow(top));
    // One WM_NCDESTROY for each child and one for the parent, so a run that left windows behind
    // does not count as a fast one.
    EXPECT_EQ(Messages({WM_NCDESTROY}).size(), static_cast<size_t>(children) + 1);
  };
  // Eight times the children should cost about eight times as much. The limit of 10 leaves room
  // for uneven timing, while work that grows with the square would come to about 64.
  EXPECT_LE(GrowthFromNTo8N(1250, destroy, make), 10.0);
  EXPECT_FALSE(IsWindow(top));
}

// At creation WM_NCCALCSIZE has only the proposed rect (wParam FALSE); a move
// tells the new rect with where the window and its client area were.
TEST_F(TWindowsTest, NcCalcSizeIsToldTheProposedRectAndTheFormerOnes) {
  HWND top = Top(0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
  std::vector<std::pair<WPARAM, std::vector<RECT>>> seen;
  Handler = [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_NCCALCSIZE) return std::nullopt;
    // The same message carries two layouts: wParam tells whether lParam leads to a structure with
    // three rects or to a single RECT. The rects are copied, since the pointer is good only during
    // the message.
    if (w) {
      auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(l);
      seen.push_back({w, {p->rgrc[0], p->rgrc[1], p->rgrc[2]}});
    } else {
      seen.push_back({w, {*reinterpret_cast<RECT*>(l)}});
    }
    return std::nullopt;
  };
  HWND child = CreateWindowEx(WS_EX_CLIENTEDGE, kClass, u"", WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, top, nullptr,
                              nullptr, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, static_cast<WPARAM>(FALSE));
  // Position and size as edges in the parent's coordinates: 10 + 100 = 110 and 20 + 80 = 100.
  EXPECT_EQ(seen[0].second, (std::vector<RECT>{RECT{10, 20, 110, 100}}));

  seen.clear();
  MoveWindow(child, 30, 40, 120, 90, TRUE);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, static_cast<WPARAM>(TRUE));
  int e = GetSystemMetrics(SM_CXEDGE);
  // In order: the new window rect, the old window rect and the old client rect. The last is the
  // old window less its client edge, so an edge of 2 gives 12, 22, 108, 98.
  EXPECT_EQ(seen[0].second, (std::vector<RECT>{RECT{30, 40, 150, 130}, RECT{10, 20, 110, 100},
                                               RECT{10 + e, 20 + e, 110 - e, 100 - e}}));
}

// The system chooses a default place and size for an overlapped window
// only: a pop-up or a child asking for them gets zero.
TEST_F(TWindowsTest, DefaultPlacesAndSizesAreForOverlappedWindowsOnly) {
  // Asks for the default in x and in width but gives a plain 40 for y and 30 for the height. For
  // windows that are not overlapped those two have to come out as zero as well.
  auto make = [](DWORD style, HWND parent) {
    return CreateWindowEx(0, kClass, u"", style, CW_USEDEFAULT, 40, CW_USEDEFAULT, 30, parent, nullptr, nullptr,
                          nullptr);
  };
  RECT r;
  HWND overlapped = make(WS_OVERLAPPEDWINDOW, nullptr);
  GetWindowRect(overlapped, &r);
  EXPECT_GT(r.left, 0);
  EXPECT_GT(r.right - r.left, 0);
  EXPECT_GT(r.bottom - r.top, 0);
  for (HWND h : {make(WS_POPUP, nullptr), make(WS_POPUP | WS_CAPTION, nullptr), make(WS_CHILD, overlapped)}) {
    GetWindowRect(h, &r);
    // Window rects are in screen coordinates, so a child at 0,0 lies at its parent's client
    // origin. The pop-ups have no parent here and are expected at the screen's own 0,0.
    POINT o{0, 0};
    if (GetParent(h) == overlapped) ClientToScreen(overlapped, &o);
    EXPECT_EQ(r, (RECT{o.x, o.y, o.x, o.y})) << GetWindowLongPtr(h, GWL_STYLE);
  }
}

TEST_F(TWindowsTest, CreationFailsWhenNcCreateOrCreateRefuses) {
  struct Case {
    UINT refused;
    LRESULT answer;
  };
  // The two messages refuse in different ways: WM_NCCREATE by answering FALSE and WM_CREATE by
  // answering -1.
  for (Case c : {Case{WM_NCCREATE, FALSE}, Case{WM_CREATE, -1}}) {
    Log.clear();
    Handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == c.refused) return c.answer;
      return std::nullopt;
    };
    HWND h = Top();
    EXPECT_FALSE(h) << c.refused;
    // Whichever message refused, the half-made window is taken down with one WM_NCDESTROY and does
    // not stay on the desktop.
    EXPECT_EQ(Messages({WM_NCDESTROY}).size(), 1u) << c.refused;
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
  }
}

TEST_F(TWindowsTest, OwnedWindowsAreFoundAndDestroyedWithTheirOwner) {
  HWND owner = Top();
  HWND owned = CreateWindowEx(0, kClass, u"", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);  // a popup's parent is its owner
  // The enabled pop-up shown for the owner, or the owner itself.
  EXPECT_EQ(GetWindow(owner, GW_ENABLEDPOPUP), owner);
  // Shown without being activated. Until now the owned window was hidden, and so the owner was the
  // answer; once disabled below, it no longer counts either.
  ShowWindow(owned, SW_SHOWNA);
  EXPECT_EQ(GetWindow(owner, GW_ENABLEDPOPUP), owned);
  EnableWindow(owned, FALSE);
  EXPECT_EQ(GetWindow(owner, GW_ENABLEDPOPUP), owner);
  Log.clear();
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  // The owned window is taken down first, before its owner gets a WM_DESTROY.
  EXPECT_EQ(Sequence({WM_DESTROY}).front(), (std::pair<HWND, UINT>{owned, WM_DESTROY}));
}

LRESULT CALLBACK_Subclass(HWND h, UINT m, WPARAM w, LPARAM l);
// The procedure that the subclass took over from. It has to hold a valid procedure before the
// subclass passes a message on.
WNDPROC gPrevious = nullptr;
int gSubclassSeen = 0;
// Answers one message itself and hands everything else to the procedure it replaced, through
// CallWindowProc as subclassing requires.
LRESULT CALLBACK_Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) {
    ++gSubclassSeen;
    return 42;
  }
  return CallWindowProc(gPrevious, h, m, w, l);
}

TEST_F(TWindowsTest, SubclassingChainsAndUnsubclassingRestores) {
  HWND h = Top();
  gSubclassSeen = 0;
  gPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CALLBACK_Subclass)));
  EXPECT_EQ(gPrevious, &TWindowTest::Proc);
  Log.clear();
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(SendMessage(h, WM_USER + 2, 0, 0), 0);
  EXPECT_EQ(gSubclassSeen, 1);
  // The log is written by the class's own procedure, so the message the subclass kept is missing
  // from it, and the one passed on is there.
  EXPECT_EQ(Messages({WM_USER + 1, WM_USER + 2}), (std::vector<UINT>{WM_USER + 2}));  // passed on

  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gPrevious));
  Log.clear();
  SendMessage(h, WM_USER + 1, 0, 0);
  // Still 1: after the old procedure is put back the subclass no longer sees the message, and the
  // log has it instead.
  EXPECT_EQ(gSubclassSeen, 1);
  EXPECT_EQ(Messages({WM_USER + 1}), (std::vector<UINT>{WM_USER + 1}));
}

TEST_F(TWindowsTest, StyleChangesAreAnnouncedAndLongsKept) {
  HWND h = Top();
  Log.clear();
  LONG_PTR old = SetWindowLongPtr(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(old & WS_EX_TOOLWINDOW, 0);
  // The change is told before and after it is made, once each, even though it is the extended
  // style that changes.
  EXPECT_EQ(Messages({WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_EQ(GetWindowLongPtr(h, GWL_EXSTYLE), WS_EX_TOOLWINDOW);
  SetWindowLongPtr(h, GWLP_USERDATA, 99);
  SetWindowLongPtr(h, GWLP_ID, 5);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 99);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_ID), 5);
}

// Extra bytes hold 32-bit and pointer-sized values at offsets of the
// program's choosing; a 32-bit value touches only its own four bytes.
TEST_F(TWindowsTest, ExtraBytesHoldValuesOfEitherSizeSideBySide) {
  WNDCLASSW wc;
  wc.lpfnWndProc = &DefWindowProc;
  wc.cbWndExtra = 12;
  wc.cbClsExtra = 12;
  wc.lpszClassName = u"QmExtraBytes";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND h = CreateWindowEx(0, u"QmExtraBytes", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  // The values differ by offset, 0x1100, 0x1104 and 0x1108, so one written in the wrong place
  // would be noticed. The former value is 0, which is also the answer on failure, and so the last
  // error has to tell them apart.
  for (int i : {0, 4, 8}) {
    SetLastError(0);
    EXPECT_EQ(SetWindowLong(h, i, 0x1100 + i), 0) << i;
    EXPECT_EQ(SetClassLong(h, i, 0x2200 + i), 0u) << i;
    EXPECT_EQ(GetLastError(), 0u) << i;
  }
  for (int i : {0, 4, 8}) {
    EXPECT_EQ(GetWindowLong(h, i), 0x1100 + i) << i;
    EXPECT_EQ(GetClassLong(h, i), static_cast<DWORD>(0x2200 + i)) << i;
  }
  EXPECT_EQ(SetWindowLong(h, 4, -1), 0x1104);  // the old value comes back
  EXPECT_EQ(GetWindowLong(h, 0), 0x1100);
  EXPECT_EQ(GetWindowLong(h, 8), 0x1108);
  // A pointer-sized read at 4 takes bytes 4 to 11. Its low half is the -1 just written, FFFFFFFF,
  // and its high half is the 0x1108 at offset 8, since the lower bytes come first.
  EXPECT_EQ(GetWindowLongPtr(h, 4), static_cast<LONG_PTR>(0x00001108FFFFFFFFull));

  struct Bad {
    int index;
    bool pointer;
  };
  // With 12 extra bytes, 9 + 4 = 13 and 12 + 4 = 16 run past the end for a 32-bit value, as does 5
  // + 8 = 13 for a pointer-sized one. The negative index names no field.
  for (Bad b : {Bad{9, false}, Bad{12, false}, Bad{5, true}, Bad{-100, false}}) {
    SetLastError(0);
    EXPECT_EQ(b.pointer ? GetWindowLongPtr(h, b.index) : GetWindowLong(h, b.index), 0) << b.index;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << b.index;
    SetLastError(0);
    EXPECT_EQ(b.pointer ? SetClassLongPtr(h, b.index, 1) : SetClassLong(h, b.index, 1), 0u) << b.index;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << b.index;
  }
  EXPECT_EQ(GetWindowLong(h, 8), 0x1108);  // refused writes changed nothing
  EXPECT_EQ(GetClassLong(h, 8), 0x2208u);

  // A success does not clear the last error, whatever the previous value.
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 5), 0);
  EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 6), 5);
  EXPECT_EQ(SetWindowLongPtr(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW), 0);
  EXPECT_EQ(SetClassLongPtr(h, GCLP_HBRBACKGROUND, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The window goes before its class, since a class with windows cannot be removed, and a class
  // left behind would make a repeated registration fail.
  DestroyWindow(h);
  UnregisterClass(u"QmExtraBytes", nullptr);
}

TEST_F(TWindowsTest, PropertiesAndRegisteredMessages) {
  HWND h = Top();
  int a = 0, b = 0;
  EXPECT_TRUE(SetProp(h, u"Owner", &a));
  EXPECT_TRUE(SetProp(h, u"OWNER", &b));  // the same name without regard to case
  // The second call replaced the value kept under the name and did not add another entry, so one
  // removal leaves nothing behind.
  EXPECT_EQ(GetProp(h, u"owner"), &b);
  EXPECT_EQ(RemoveProp(h, u"Owner"), &b);
  EXPECT_EQ(GetProp(h, u"Owner"), nullptr);
  UINT m = RegisterWindowMessage(u"QmPing");
  // Registered messages have numbers from 0xC000 up, apart from the WM_USER range that window
  // classes use. The same name gives the same number again, in whatever case it is written.
  EXPECT_GE(m, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"qmping"), m);
  EXPECT_NE(RegisterWindowMessage(u"QmPong"), m);
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

TEST_F(TWindowsTest, TextGoesThroughTheWindowsMessages) {
  HWND h = Top();
  EXPECT_TRUE(SetWindowText(h, u"Quillmap"));
  char16_t buf[4];
  // Three characters and the terminator fill the four places. The buffer is not set beforehand, so
  // reading it as a string relies on that terminator.
  EXPECT_EQ(GetWindowText(h, buf, 4), 3);  // cut to the buffer
  EXPECT_EQ(String(buf), u"Qui");
  EXPECT_EQ(GetWindowTextLength(h), 8);
  EXPECT_EQ(GetWindowTextString(h), u"Quillmap");
  EXPECT_EQ(FindWindow(kClass, u"Quillmap"), h);
  EXPECT_EQ(FindWindow(nullptr, u"Nothing"), nullptr);
  // Class names and titles are looked for without regard to case.
  EXPECT_EQ(FindWindow(u"qmtestwindow", u"QUILLMAP"), h);
  // A missing class name matches windows of any class, so the title alone finds it.
  EXPECT_EQ(FindWindowEx(nullptr, nullptr, nullptr, u"quillMap"), h);
}

TEST_F(TWindowsTest, RelationsAndCoordinates) {
  HWND top = Top(100, 100, 300, 200, WS_POPUP | WS_VISIBLE);
  HWND a = Child(top, 10, 20, 50, 50, WS_CHILD | WS_VISIBLE, 1);
  HWND b = Child(top, 100, 20, 50, 50, WS_CHILD | WS_VISIBLE, 2);
  HWND inner = Child(a, 5, 5, 10, 10, WS_CHILD | WS_VISIBLE, 3);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // children in the order they were made
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetParent(inner), a);
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  EXPECT_TRUE(IsChild(top, inner));
  EXPECT_FALSE(IsChild(b, inner));
  POINT p{0, 0};
  ClientToScreen(inner, &p);
  // The origins add up from the outside in: 100 + 10 + 5 = 115 and 100 + 20 + 5 = 125.
  EXPECT_EQ(p, (POINT{115, 125}));
  EXPECT_EQ(WindowFromPoint(POINT{116, 126}), inner);
  // On the screen b covers 200 to 250 across and 120 to 170 down, so this point is inside it.
  EXPECT_EQ(WindowFromPoint(POINT{205, 125}), b);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{12, 22}), a);
  POINT q{1, 2};
  MapWindowPoints(inner, b, &q, 1);
  // The origin of inner lies at 15,25 in the top window and that of b at 100,20, so 1,2 becomes 1
  // + 15 - 100 = -84 and 2 + 25 - 20 = 7.
  EXPECT_EQ(q, (POINT{1 + 15 - 100, 2 + 25 - 20}));

  std::vector<HWND> seen;
  EnumChildWindows(
      top,
      [](HWND h, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // All descendants are visited, not just the direct children, and a child's own children come
  // before its next sibling.
  EXPECT_EQ(seen, (std::vector<HWND>{a, inner, b}));

  // A window moves between a parent and the desktop.
  EXPECT_EQ(SetParent(b, nullptr), top);
  EXPECT_EQ(GetAncestor(b, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(SetParent(b, top), GetDesktopWindow());
  EXPECT_EQ(GetAncestor(b, GA_PARENT), top);
  // Top is an ancestor of inner, so taking this would close the chain of parents into a loop. The
  // call answers null and refuses it.
  EXPECT_EQ(SetParent(top, inner), nullptr);  // not into its own descendant
}

// A thread's top-level windows are enumerated in z-order; the answer says
// whether the callback went through all of them, and a thread without any
// window has none to go through.
TEST_F(TWindowsTest, EnumThreadWindowsAnswersWhetherItWentThroughThemAll) {
  HWND a = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  HWND b = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  Child(b, 0, 0, 5, 5);  // children are not the thread's windows to enumerate
  struct TCase {
    DWORD thread;
    size_t stopAfter;  // the callback answers FALSE at this window
    BOOL answer;
    std::vector<HWND> seen;
  };
  const TCase cases[] = {
      {GetCurrentThreadId(), 0, TRUE, {b, a}},
      {GetCurrentThreadId(), 1, FALSE, {b}},
      {GetCurrentThreadId() + 1000, 0, FALSE, {}},
  };
  for (const TCase& c : cases) {
    // The callback has no captures, so its state travels through lParam: the windows seen so far
    // and the count to stop at.
    struct TSeen {
      size_t stopAfter;
      std::vector<HWND> list;
    } seen{c.stopAfter, {}};
    BOOL r = EnumThreadWindows(
        c.thread,
        [](HWND h, LPARAM l) -> BOOL {
          auto* s = reinterpret_cast<TSeen*>(l);
          s->list.push_back(h);
          // Goes on until the list has reached stopAfter. The list has at least one entry here, so
          // a stopAfter of 0 never matches and all the windows are visited.
          return s->list.size() != s->stopAfter;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(r, c.answer) << c.thread << " " << c.stopAfter;
    EXPECT_EQ(seen.list, c.seen) << c.thread << " " << c.stopAfter;
  }
}

TEST_F(TWindowsTest, ZOrderFollowsSetWindowPos) {
  HWND a = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  HWND b = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  // The flags switch off moving, sizing and activation, so the z-order is all that changes and the
  // zeros for place and size are ignored.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), a);
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongPtr(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), b);  // a topmost window stays above
  // Takes b out of the topmost group, which also clears the style bit that the earlier call had
  // set.
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLongPtr(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// An owned window lies above its owner whichever way the owner comes to the
// top: activation, SetWindowPos, unless SWP_NOOWNERZORDER asks otherwise.
TEST_F(TWindowsTest, OwnedWindowsStayAboveTheirOwner) {
  HWND owner = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND owned = CreateWindowEx(0, kClass, u"", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner, nullptr, nullptr, nullptr);
  HWND ownedOfOwned =
      CreateWindowEx(0, kClass, u"", WS_POPUP | WS_VISIBLE, 20, 20, 20, 20, owned, nullptr, nullptr, nullptr);
  HWND other = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  // Lists the top-level windows from the top of the z-order down, so the whole order can be
  // compared at once.
  auto order = [] {
    std::vector<HWND> tops;
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) tops.push_back(t);
    return tops;
  };
  ASSERT_EQ(order(), (std::vector<HWND>{other, ownedOfOwned, owned, owner}));

  SetActiveWindow(owner);
  // Activating the owner lifts the whole chain over the other window: the owner comes up with its
  // owned window above it, and above that the window owned in turn.
  EXPECT_EQ(order(), (std::vector<HWND>{ownedOfOwned, owned, owner, other}));

  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{ownedOfOwned, owned, owner, other}));

  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  // With SWP_NOOWNERZORDER the owner moves alone. The two windows it owns stay where they were and
  // end up below it.
  EXPECT_EQ(order(), (std::vector<HWND>{owner, other, ownedOfOwned, owned}));

  // No window becomes its own owner, nor the owner of its owner's owner.
  for (HWND loop : {owner, ownedOfOwned}) {
    SetLastError(0);
    // The owner has no owner yet, so 0 could also be its former value. The last error is what
    // shows the refusal.
    EXPECT_EQ(SetWindowLongPtr(owner, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(loop)), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(ownedOfOwned, GA_ROOTOWNER), owner);
  EXPECT_EQ(SetWindowLongPtr(ownedOfOwned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(other)),
            reinterpret_cast<LONG_PTR>(owned));  // a new owner that makes no loop is taken
  // The window has left the chain of the first owner for that of the other one.
  EXPECT_EQ(GetWindow(ownedOfOwned, GW_OWNER), other);
}

TEST_F(TWindowsTest, NonClientAreaAndAdjustWindowRectAgree) {
  struct Case {
    DWORD style, ex;
  };
  for (Case c : {Case{WS_OVERLAPPEDWINDOW, 0}, Case{WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE},
                 Case{WS_POPUP | WS_CAPTION | WS_VSCROLL | WS_HSCROLL, WS_EX_TOOLWINDOW}, Case{WS_POPUP, 0}}) {
    HWND h = Top(50, 50, 300, 200, c.style, c.ex);
    RECT client;
    GetClientRect(h, &client);
    RECT adj = client;
    // Goes back from the client area to the window. The calculation does not count scroll bars, so
    // their styles are taken out here, and the width of the vertical bar is added by hand before
    // comparing with the 300 asked for.
    AdjustWindowRectEx(&adj, c.style & ~(WS_VSCROLL | WS_HSCROLL), FALSE, c.ex);
    int bars = ((c.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    EXPECT_EQ(adj.right - adj.left + bars, 300) << c.style;
    DestroyWindow(h);
  }
}

// A window region cuts the window's shape for the mouse; removing it gives
// the whole rectangle back.
TEST_F(TWindowsTest, AWindowRegionShapesTheWindowUntilRemoved) {
  HWND h = Top(100, 100, 300, 200, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  // The message takes screen coordinates, while the region below is given relative to the window,
  // which lies at 100,100.
  auto hit = [h](int x, int y) { return SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(h, out), ERROR);  // none yet
  // On the screen the region covers 110 to 210 across and 110 to 160 down. The window takes over
  // the region it is given, so the test keeps no handle to it and does not delete it.
  ASSERT_TRUE(SetWindowRgn(h, CreateRectRgn(10, 10, 110, 60), TRUE));  // window coordinates
  EXPECT_EQ(hit(150, 150), HTCLIENT);
  // 105,105 and 250,250 lie inside the window's rectangle but outside the region, and so they
  // count as no part of the window.
  EXPECT_EQ(hit(105, 105), HTNOWHERE);
  EXPECT_EQ(hit(250, 250), HTNOWHERE);
  EXPECT_EQ(GetWindowRgn(h, out), SIMPLEREGION);
  RECT box{};
  GetRgnBox(out, &box);
  EXPECT_EQ(box, (RECT{10, 10, 110, 60}));
  TestPumpUntilIdle();  // the redraw it asked for paints without fault

  // A null region takes the shape away: 250,250, outside the region a moment ago, is client area
  // again.
  ASSERT_TRUE(SetWindowRgn(h, nullptr, TRUE));
  EXPECT_EQ(GetWindowRgn(h, out), ERROR);
  EXPECT_EQ(hit(250, 250), HTCLIENT);
  EXPECT_FALSE(SetWindowRgn(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FF0)), nullptr, TRUE));
  DeleteObject(out);
}

TEST_F(TWindowsTest, BadAndDestroyedHandlesGiveTheDocumentedAnswers) {
  HWND h = Top();
  DestroyWindow(h);
  HWND bogus = reinterpret_cast<HWND>(0x12345);
  // One handle was valid and its window is gone, the other was not given out by this test. Both
  // have to be answered alike by each call.
  for (HWND bad : {h, bogus}) {
    SetLastError(0);
    EXPECT_FALSE(IsWindow(bad));
    EXPECT_EQ(SendMessage(bad, WM_USER, 0, 0), 0);
    // An answer of 0 is also what a procedure may give, so the error code is what tells that there
    // was no window.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessage(bad, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(bad));
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    RECT r;
    EXPECT_FALSE(GetWindowRect(bad, &r));
    EXPECT_EQ(GetDC(bad), nullptr);
    EXPECT_FALSE(SetTimer(bad, 1, 10, nullptr));
    EXPECT_EQ(SetFocus(bad), nullptr);
  }
  // A child style without a parent has nothing to be placed in, and it is refused with an error of
  // its own.
  EXPECT_FALSE(CreateWindowEx(0, kClass, u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST_F(TWindowsTest, AWindowMayDestroyItselfFromItsOwnProcedure) {
  HWND h = Top();
  int destroys = 0;
  Handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      // The window goes while its procedure is still running for it. The call has to return here
      // all the same, so that the handler can give its answer.
      DestroyWindow(w);
      return 7;
    }
    if (m == WM_DESTROY) {
      ++destroys;
      EXPECT_TRUE(DestroyWindow(w));  // again from inside: answered, nothing more
    }
    return std::nullopt;
  };
  PostMessage(h, WM_USER, 0, 0);
  PostMessage(h, WM_USER + 1, 0, 0);  // for a window that is gone by then
  TestPumpUntilIdle();
  EXPECT_FALSE(IsWindow(h));
  // The inner call succeeded but did not start the destruction again, or WM_DESTROY would have
  // come a second time.
  EXPECT_EQ(destroys, 1);
  EXPECT_EQ(Messages({WM_USER + 1}).size(), 0u);
}

}  // namespace

namespace {

TEST_F(TWindowTest, HugeWindowsAreMadeAndPaintedWithoutExhaustingMemory) {
  // One pixel for each point would be 100000 * 100000 = 10^10, about 40 GB at four bytes each, so
  // the whole area cannot be kept as a picture.
  HWND h = Top(-50000, -50000, 100000, 100000, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(h);
  TestPumpUntilIdle();
  RECT r;
  GetClientRect(h, &r);
  // The window still reports the full size it was given. What is limited is the part whose pixels
  // are kept, and the two reads below fall on either side of that limit.
  EXPECT_EQ(r.right, 100000);
  EXPECT_EQ(TestReadPixel(h, 10, 10), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(TestReadPixel(h, 90000, 90000), CLR_INVALID);  // beyond what is kept
  // Growing an existing window has to hold to the same limit as creating one, and the pump paints
  // it at the new size.
  EXPECT_TRUE(MoveWindow(h, 0, 0, 200000, 300000, TRUE));
  TestPumpUntilIdle();
  EXPECT_TRUE(DestroyWindow(h));
}

}  // namespace

