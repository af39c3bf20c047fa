// Drag and drop inside the process, driven by the test input helpers: a
// whole drag from one window to another, cancelling, a raising target, shell
// file drops arriving as WM_DROPFILES, and the drag's cursors. The DROPFILES
// block itself is read in DropFilesTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/rtl/Format.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Ole.h"
#include "tests/platform/win/OleDataTest.h"
#include "tests/platform/win/WindowTestSupport.h"

namespace {

// Ends the drag on Escape or once neither mouse button is down, and otherwise lets it go on. A
// step runs inside the question, after `keys` was taken, so input it gives can only show in a
// later question.
class TStandardSource : public TInterfacedObject, public virtual IDropSource {
  QM_CLASS(TStandardSource, TInterfacedObject)
  QM_INTERFACES(IDropSource)
 public:
  std::vector<DWORD> Feedback;
  // The cursor showing after each feedback, as the next question finds it.
  std::vector<std::pair<DWORD, HCURSOR>> Shown;
  // Input given one piece a question while the drag runs, so that each
  // arrives under the drag's capture and none is merged with the next.
  std::vector<std::function<void()>> Steps;
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    // The default cursor is set only after GiveFeedback has returned, so it can't be read there.
    // The next question pairs it with the effect last reported; before the first feedback there is
    // nothing to pair.
    if (!Feedback.empty()) Shown.emplace_back(Feedback.back(), GetCursor());
    if (!Steps.empty()) {
      // Taken off the list before it runs, so each step runs once.
      std::function<void()> step = std::move(Steps.front());
      Steps.erase(Steps.begin());
      step();
    }
    // Escape is tested first, so it cancels even if the buttons are up by then.
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    Feedback.push_back(effect);
    // Leaves the cursor to DoDragDrop, which is what the cursor test relies on.
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};
QM_CLASS_IMPL(TStandardSource)

// Copies with Ctrl held, moves otherwise; logs what it was told.
class TRecordingTarget : public TInterfacedObject, public virtual IDropTarget {
  QM_CLASS(TRecordingTarget, TInterfacedObject)
  QM_INTERFACES(IDropTarget)
 public:
  std::vector<std::string> Calls;
  DWORD DropKeys = 0;
  POINTL DropPoint;
  String DroppedText;
  bool RaiseInDrop = false;

  HRESULT DragEnter(IDataObject*, DWORD keys, POINTL, DWORD* effect) override {
    Calls.push_back("enter");
    Choose(keys, effect);
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, POINTL, DWORD* effect) override {
    // A run of overs is logged once, since their number depends on how the loop polls and merges
    // input. That keeps expected logs such as enter, over, drop exact.
    if (Calls.empty() || Calls.back() != "over") Calls.push_back("over");
    Choose(keys, effect);
    return S_OK;
  }
  HRESULT DragLeave() override {
    Calls.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    Calls.push_back("drop");
    // Thrown after the call is logged, so a test can see that the drop was reached.
    if (RaiseInDrop) throw std::runtime_error("target failed");
    DropKeys = keys;
    DropPoint = pt;
    TBytes text;
    // The assignment below reads up to the null unit, which OfferText stores with the text.
    if (RenderDataObjectFormat(data, CF_UNICODETEXT, text))
      DroppedText = reinterpret_cast<const char16_t*>(text.data());
    Choose(keys, effect);
    return S_OK;
  }

 private:
  // On entry *effect holds what the source allows. With only COPY allowed and no Ctrl, want is
  // MOVE, the two share no bit and the answer is NONE.
  static void Choose(DWORD keys, DWORD* effect) {
    DWORD want = (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    *effect = (*effect & want) ? want : DROPEFFECT_NONE;
  }
};
QM_CLASS_IMPL(TRecordingTarget)

// Answers by where in its window the cursor is: move, copy, then link.
class TZonedTarget : public TInterfacedObject, public virtual IDropTarget {
  QM_CLASS(TZonedTarget, TInterfacedObject)
  QM_INTERFACES(IDropTarget)
 public:
  // Screen position of the window's client corner. The test must set it before the drag, because
  // drop points arrive in screen coordinates.
  POINT Origin{};
  HRESULT DragEnter(IDataObject*, DWORD, POINTL pt, DWORD* effect) override { return Choose(pt, effect); }
  HRESULT DragOver(DWORD, POINTL pt, DWORD* effect) override { return Choose(pt, effect); }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD, POINTL pt, DWORD* effect) override { return Choose(pt, effect); }

 private:
  // Narrows the allowed effects to the one of the zone: with all three allowed, x = 20 gives move,
  // 80 copy and 140 link. Drop chooses the same way, so the final effect matches the last
  // feedback.
  HRESULT Choose(POINTL pt, DWORD* effect) {
    LONG x = pt.x - Origin.x;
    *effect &= x < 50 ? DROPEFFECT_MOVE : x < 100 ? DROPEFFECT_COPY : DROPEFFECT_LINK;
    return S_OK;
  }
};
QM_CLASS_IMPL(TZonedTarget)

class OleDragDropTest : public TWindowTest {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    ASSERT_TRUE(Succeeded(OleInitialize(nullptr)));
    // The plain pointers are for reading the test's own fields; the Ref members beside them keep
    // the objects alive.
    FSource = NewObject<TStandardSource>();
    Source = FSource;
    FTargetObj = NewObject<TRecordingTarget>();
    Target = FTargetObj;
    TTestDataObject* obj = NewObject<TTestDataObject>();
    Data = obj;
    obj->OfferText(u"dragged", TYMED_HGLOBAL);
    // A spans x 100 to 300 and B starts at 400, so the windows don't overlap and a point lies in
    // one at most.
    A = Top(100, 100, 200, 150);
    B = Top(400, 100, 200, 150);
  }
  void TearDown() override {
    // B is still null if SetUp stopped early. Tests that never registered it get an error code
    // here, which is ignored.
    if (B) RevokeDragDrop(B);
    TWindowTest::TearDown();
    OleUninitialize();
  }

  // Starts the drag from A's button-down handler, as a control does, with
  // the rest of the input already on its way.
  void DragFromAOnPump(DWORD ok) {
    // DoDragDrop runs its own loop inside this handler and takes the queued moves and releases
    // from there. It returns before the outer pump does, so Result and Effect are final once
    // TestPumpUntilIdle is back. Started keeps a later press on A from starting a second drag.
    Handler = [this, ok](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (h == A && m == WM_LBUTTONDOWN && !Started) {
        Started = true;
        Result = DoDragDrop(Data.Get(), Source.Get(), ok, &Effect);
        return 0;
      }
      return std::nullopt;
    };
  }

  TStandardSource* FSource = nullptr;
  TRecordingTarget* FTargetObj = nullptr;
  Ref<IDropSource> Source;
  Ref<IDropTarget> Target;
  Ref<IDataObject> Data;
  HWND A = nullptr, B = nullptr;
  bool Started = false;
  // Result and Effect start with values that no test expects, so a drag that never ran can't pass
  // for a finished one.
  HRESULT Result = E_FAIL;
  DWORD Effect = 0xFFFF;
};

}  // namespace

TEST_F(OleDragDropTest, RegistrationRefusesTwiceAndUnknownWindows) {
  EXPECT_EQ(RegisterDragDrop(B, Target.Get()), S_OK);
  EXPECT_EQ(RegisterDragDrop(B, Target.Get()), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(GetRegisteredDropTarget(B), Target);
  // The first call ends the registration, so the second finds none.
  EXPECT_EQ(RevokeDragDrop(B), S_OK);
  EXPECT_EQ(RevokeDragDrop(B), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7777), Target.Get()), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(DoDragDrop(nullptr, Source.Get(), DROPEFFECT_COPY, &Effect), E_INVALIDARG);
}

TEST_F(OleDragDropTest, DragToAnotherWindowWithCtrlHeldCopies) {
  ASSERT_EQ(RegisterDragDrop(B, Target.Get()), S_OK);
  DragFromAOnPump(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  TestMouseMove(A, 20, 20);
  TestMouseDown(A, 20, 20);
  TestMouseMove(A, 60, 20);
  TestMouseMove(B, 10, 30);
  // Ctrl goes down over B after the target has answered move on entry, which turns its answer to
  // copy. It is released only after the button; the other way round, the drop would be a move.
  TestKeyDown(VK_CONTROL);
  TestMouseMove(B, 40, 30);
  TestMouseUp(B, 40, 30);
  TestKeyUp(VK_CONTROL);
  TestPumpUntilIdle();

  ASSERT_TRUE(Started);
  EXPECT_EQ(Result, DRAGDROP_S_DROP);
  EXPECT_EQ(Effect, DROPEFFECT_COPY);
  EXPECT_EQ(FTargetObj->Calls, (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_EQ(FTargetObj->DroppedText, u"dragged");
  EXPECT_TRUE(FTargetObj->DropKeys & MK_CONTROL);
  // The release of the button is what causes the drop, so the keys passed to Drop no longer
  // include it.
  EXPECT_FALSE(FTargetObj->DropKeys & MK_LBUTTON);
  // The target gets screen coordinates, so B's client point is converted before comparing.
  POINT at{40, 30};
  ClientToScreen(B, &at);
  EXPECT_EQ(FTargetObj->DropPoint.x, at.x);
  EXPECT_EQ(FTargetObj->DropPoint.y, at.y);
  // Over A there is no target: the source heard "none" before "move" and "copy".
  ASSERT_FALSE(FSource->Feedback.empty());
  EXPECT_EQ(FSource->Feedback.front(), DROPEFFECT_NONE);
  EXPECT_EQ(FSource->Feedback.back(), DROPEFFECT_COPY);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(OleDragDropTest, WithoutCtrlTheTargetMovesAndAnEffectTheSourceRefusesIsNone) {
  ASSERT_EQ(RegisterDragDrop(B, Target.Get()), S_OK);
  // COPY & MOVE is 0, so Choose answers NONE all the way.
  DragFromAOnPump(DROPEFFECT_COPY);  // the target wants to move, the source only copies
  TestMouseMove(A, 20, 20);
  TestMouseDown(A, 20, 20);
  TestMouseMove(B, 40, 30);
  TestMouseUp(B, 40, 30);
  TestPumpUntilIdle();
  // The result tells how the source ended the drag, not whether anything was transferred; Effect
  // tells that.
  EXPECT_EQ(Result, DRAGDROP_S_DROP);
  EXPECT_EQ(Effect, DROPEFFECT_NONE);
  // No effect at the drop: the target is left, not dropped on.
  EXPECT_EQ(FTargetObj->Calls.back(), "leave");
  EXPECT_EQ(std::count(FTargetObj->Calls.begin(), FTargetObj->Calls.end(), "drop"), 0);
}

TEST_F(OleDragDropTest, EscapeCancelsWithoutDrop) {
  ASSERT_EQ(RegisterDragDrop(B, Target.Get()), S_OK);
  DragFromAOnPump(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  TestMouseMove(A, 20, 20);
  TestMouseDown(A, 20, 20);
  TestMouseMove(B, 40, 30);
  TestPressKey(VK_ESCAPE);
  // Comes after Escape in the queue, so the drag has already been cancelled and this release can't
  // drop.
  TestMouseUp(B, 40, 30);
  TestPumpUntilIdle();
  EXPECT_EQ(Result, DRAGDROP_S_CANCEL);
  EXPECT_EQ(Effect, DROPEFFECT_NONE);
  // Shows that the target had been entered, so the leave that follows is a real one.
  EXPECT_EQ(FTargetObj->Calls.front(), "enter");
  EXPECT_EQ(FTargetObj->Calls.back(), "leave");
  EXPECT_EQ(std::count(FTargetObj->Calls.begin(), FTargetObj->Calls.end(), "drop"), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(OleDragDropTest, TargetRaisingInDropEndsTheLoopAndReleasesCapture) {
  ASSERT_EQ(RegisterDragDrop(B, Target.Get()), S_OK);
  FTargetObj->RaiseInDrop = true;
  TestMouseMove(A, 20, 20);
  TestMouseDown(A, 20, 20);
  // Once this is pumped the button counts as down, and the move and release given next stay queued
  // for the drag's loop. DoDragDrop is called from the test body, so the exception reaches
  // EXPECT_THROW without passing through a window procedure.
  TestPumpUntilIdle();  // the press is A's own
  TestMouseMove(B, 40, 30);
  TestMouseUp(B, 40, 30);
  EXPECT_THROW(DoDragDrop(Data.Get(), Source.Get(), DROPEFFECT_MOVE, &Effect), std::runtime_error);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(FTargetObj->Calls.back(), "drop");
  // A later drag runs as usual.
  FTargetObj->RaiseInDrop = false;
  FTargetObj->Calls.clear();
  // This drag begins and ends over B: the press is pumped first, and the release at (50, 30) is
  // left for the loop.
  TestMouseDown(B, 40, 30);
  TestPumpUntilIdle();
  TestMouseUp(B, 50, 30);
  EXPECT_EQ(DoDragDrop(Data.Get(), Source.Get(), DROPEFFECT_MOVE, &Effect), DRAGDROP_S_DROP);
  EXPECT_EQ(Effect, DROPEFFECT_MOVE);
}

TEST_F(OleDragDropTest, FilesDroppedOnAWindowThatAcceptsThemArriveAsWmDropFiles) {
  TTestDataObject* files = NewObject<TTestDataObject>();
  Ref<IDataObject> keep(files);
  // Built only for its bytes. The data object keeps a copy and makes a new block for each request,
  // so this one can be freed before the drag.
  HDROP block = CreateDropFiles({u"/tmp/one.pas", u"/tmp/two.dpr"}, POINT{0, 0});
  TBytes bytes(static_cast<const uint8_t*>(GlobalLock(block)),
               static_cast<const uint8_t*>(GlobalLock(block)) + GlobalSize(block));
  // One unlock for each of the two locks above.
  GlobalUnlock(block);
  GlobalUnlock(block);
  DragFinish(block);
  files->Offer(CF_HDROP, TYMED_HGLOBAL, bytes.data(), bytes.size());
  // B has no registered drop target here; accepting files is what makes it a place to drop.
  DragAcceptFiles(B, TRUE);

  std::vector<String> got;
  POINT where{-1, -1};
  BOOL client = FALSE;
  Handler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (h != B || m != WM_DROPFILES) return std::nullopt;
    HDROP d = reinterpret_cast<HDROP>(w);
    UINT n = DragQueryFile(d, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      // Without a buffer the call returns the length without the terminator: 12 for /tmp/one.pas.
      // The next call passes 13, and the null lands on the string's own terminator.
      String name(DragQueryFile(d, i, nullptr, 0), u'\0');
      DragQueryFile(d, i, name.data(), static_cast<UINT>(name.size() + 1));
      got.push_back(name);
    }
    client = DragQueryPoint(d, &where);
    // The receiver of WM_DROPFILES owns the block and must free it.
    DragFinish(d);
    return 0;
  };
  TestMouseMove(A, 20, 20);
  TestMouseDown(A, 20, 20);
  TestPumpUntilIdle();
  TestMouseMove(B, 15, 25);
  TestMouseUp(B, 15, 25);
  EXPECT_EQ(DoDragDrop(keep.Get(), Source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &Effect), DRAGDROP_S_DROP);
  // Copy, although move was allowed too: the source isn't told that its files were moved away.
  EXPECT_EQ(Effect, DROPEFFECT_COPY);
  // WM_DROPFILES may still be queued when the drag returns, so it is pumped before the results are
  // read.
  TestPumpUntilIdle();
  EXPECT_EQ(got, (std::vector<String>{u"/tmp/one.pas", u"/tmp/two.dpr"}));
  EXPECT_TRUE(client);
  EXPECT_EQ(where.x, 15);
  EXPECT_EQ(where.y, 25);
}

TEST_F(OleDragDropTest, TheDefaultCursorFollowsTheEffect) {
  TZonedTarget* zoned = NewObject<TZonedTarget>();
  Ref<IDropTarget> target(zoned);
  ClientToScreen(B, &zoned->Origin);
  ASSERT_EQ(RegisterDragDrop(B, target.Get()), S_OK);
  DragFromAOnPump(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  // Were these moves all queued at once, they could merge and skip zones. Fed one per question,
  // each gets its own feedback, and the next question records the cursor.
  FSource->Steps = {
      [this] { TestMouseMove(A, 60, 20); },   // no target: none
      [this] { TestMouseMove(B, 20, 30); },   // move
      [this] { TestMouseMove(B, 80, 30); },   // copy
      [this] { TestMouseMove(B, 140, 30); },  // link
      [this] { TestMouseMove(B, 20, 40); },   // move again
      [this] { TestMouseUp(B, 20, 40); },
  };
  TestMouseMove(A, 20, 20);
  TestMouseDown(A, 20, 20);
  TestPumpUntilIdle();
  ASSERT_EQ(Result, DRAGDROP_S_DROP);
  EXPECT_EQ(Effect, DROPEFFECT_MOVE);

  std::map<DWORD, HCURSOR> shown;
  for (const auto& [effect, cursor] : FSource->Shown) {
    // The first cursor seen for an effect is kept and later ones are compared with it. Move is
    // visited twice, so it must come back to the same cursor.
    auto [it, fresh] = shown.emplace(effect, cursor);
    EXPECT_EQ(it->second, cursor) << "one cursor per effect";
  }
  const DWORD effects[] = {DROPEFFECT_NONE, DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK};
  std::set<HCURSOR> distinct;
  HCURSOR arrow = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  for (DWORD e : effects) {
    SCOPED_TRACE(e);
    // Checked first because shown[e] would insert a null cursor for an effect that was never
    // shown.
    ASSERT_TRUE(shown.count(e));
    EXPECT_EQ(shown[e], DefaultDragCursor(e));
    EXPECT_NE(shown[e], arrow);
    distinct.insert(shown[e]);
  }
  EXPECT_EQ(distinct.size(), 4u);
}

// The drag cursors are drawn: each shows a shape of its own, opaque where
// drawn and clear around it, with the hot spot where it points.
TEST(DragCursorsTest, EachKindHasItsOwnDrawing) {
  const TDragCursorKind kinds[] = {TDragCursorKind::NoDrop, TDragCursorKind::Move, TDragCursorKind::Copy,
                                   TDragCursorKind::Link, TDragCursorKind::MultiDrag};
  std::set<std::vector<uint32_t>> images;
  HDC dc = CreateCompatibleDC(nullptr);
  for (TDragCursorKind k : kinds) {
    SCOPED_TRACE(static_cast<int>(k));
    HCURSOR c = StandardDragCursor(k);
    ASSERT_TRUE(c);
    // Asking again gives the same handle: the cursor is shared, so the test doesn't destroy it.
    EXPECT_EQ(StandardDragCursor(k), c);
    ICONINFO ii;
    ASSERT_TRUE(GetIconInfo(c, &ii));
    EXPECT_FALSE(ii.fIcon);
    EXPECT_EQ(ii.xHotspot, k == TDragCursorKind::NoDrop ? 15u : 0u);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 32;
    // A negative height asks for rows from the top down, and 32 bits a pixel gives one uint32_t
    // for each, in the mask as well.
    bi.bmiHeader.biHeight = -32;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> mask(32 * 32), color(32 * 32);
    ASSERT_EQ(GetDIBits(dc, ii.hbmMask, 0, 32, mask.data(), &bi, DIB_RGB_COLORS), 32);
    ASSERT_EQ(GetDIBits(dc, ii.hbmColor, 0, 32, color.data(), &bi, DIB_RGB_COLORS), 32);
    int opaque = 0, black = 0, white = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      // A mask pixel that isn't black leaves the screen as it is, so only black ones belong to the
      // drawing. The top byte carries no colour and is cut off.
      if (mask[i] & 0xFFFFFF) continue;
      ++opaque;
      (color[i] & 0xFFFFFF) == 0 ? ++black : ++white;
    }
    // More than a few stray pixels, but less than half of the 1024, so the surroundings stay
    // clear. Note that `white` counts every opaque pixel that isn't black.
    EXPECT_GT(opaque, 80);
    EXPECT_LT(opaque, 32 * 32 / 2);
    EXPECT_GT(black, 20);  // a border ...
    EXPECT_GT(white, 20);  // ... around a white inside
    std::vector<uint32_t> image(color);
    // Clear pixels all get one marker, which is above 0xFFFFFF and so can't equal a drawn colour.
    // Colours hidden under the mask therefore can't make two equal shapes look different.
    for (size_t i = 0; i < mask.size(); ++i) image[i] = (mask[i] & 0xFFFFFF) ? 0x1234567u : (color[i] & 0xFFFFFF);
    images.insert(image);
    // GetIconInfo hands out copies of the bitmaps, which the caller must delete.
    DeleteObject(ii.hbmMask);
    DeleteObject(ii.hbmColor);
  }
  DeleteDC(dc);
  // The set drops equal images, so the sizes match only if no two kinds look alike.
  EXPECT_EQ(images.size(), std::size(kinds));
}
