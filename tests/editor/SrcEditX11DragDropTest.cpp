// Text drag and drop between an editor and another X program under an Xvfb
// server of the test's own: the program's text drops as a copy, and our
// dragged selection goes to the program, moved when it asks for a move.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "editor/SrcEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tests/platform/display/X11TestSupport.h"

using namespace editor;

namespace {

class TSrcEditX11DragDropTest : public TX11PeerTest {
 protected:
  void SetUp() override {
    TX11PeerTest::SetUp();
    if (!Ready()) return;
    fForm = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    fForm->SetBorderStyle(bsNone);
    fForm->SetBounds(40, 30, 300, 200);
    fEdit = NewObject<TSrcEdit>(fForm);
    fEdit->SetParent(fForm);
    fEdit->SetBounds(0, 0, 300, 200);
    fForm->Show();
    TestPumpUntilIdle();
    Display->Flush();
    Display->Sync();
    ASSERT_TRUE(PumpUntilShownAt(*Display, Server.Name(), [this] { return Root({1, 1}); }));
  }
  void TearDown() override {
    if (fForm) FreeObject(fForm);
    if (Display) TestPumpUntilIdle();
    TX11PeerTest::TearDown();
  }
  // Where a position's character cell starts, on the root window.
  POINT Root(TBufferCoord p) {
    const TPoint px = fEdit->RowColumnToPixels(fEdit->BufferToDisplayPos(p));
    POINT pt{px.X + 1, px.Y + fEdit->LineHeight() / 2};
    ClientToScreen(fEdit->Handle(), &pt);
    return pt;
  }

  TForm* fForm = nullptr;
  TSrcEdit* fEdit = nullptr;
};

TEST_F(TSrcEditX11DragDropTest, AnotherProgramsTextDropsAsACopySelectedAtTheDropPoint) {
  // A copy is taken as one; a program that offers only a move gets it, and
  // removes its text itself.
  for (const char* action : {"XdndActionCopy", "XdndActionMove"}) {
    SCOPED_TRACE(action);
    fEdit->SetText(u"one two");
    TestPumpUntilIdle();
    const POINT at = Root({5, 1});
    TXPeer::TDragResult r;
    WithPeer([&] { r = Peer->DragTo(at.x, at.y, {{"UTF8_STRING", "gr\xC3\xBC\xC3\x9F "}}, action); });
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.accepted);
    EXPECT_TRUE(r.finished && r.finishedAccepted);
    EXPECT_EQ(r.finishedAction, action);
    EXPECT_EQ(fEdit->LineText(), u"one gr\u00fc\u00df two");
    EXPECT_EQ(fEdit->SelText(), u"gr\u00fc\u00df ");
    EXPECT_EQ(fEdit->CaretXY(), (TBufferCoord{5, 1}));
    fEdit->Undo();
    EXPECT_EQ(fEdit->LineText(), u"one two");
  }
}

TEST_F(TSrcEditX11DragDropTest, OurDraggedSelectionGoesToAnotherProgramAndAMoveRemovesIt) {
  fEdit->SetText(u"give this away");
  fEdit->SetCaretAndSelection({10, 1}, {6, 1}, {10, 1});
  ASSERT_TRUE(Peer->CreateDropWindow(380, 30, 200, 150));
  TestPumpUntilIdle();
  const POINT press = Root({7, 1});
  Display->FakeMouseMove(press.x, press.y);
  Display->FakeButton(1, true);
  ASSERT_TRUE(PumpUntil(*Display, [this] { return fEdit->StateFlags().Contains(sfWaitForDragging); }));

  TXPeer::TDropResult got;
  std::atomic<bool> dropped{false};
  std::thread taker([&] {
    got = Peer->WaitForDrop("UTF8_STRING", "XdndActionMove", 15000);
    dropped = true;
  });
  std::thread driver([&] {
    auto hand = TX11Display::Open(Server.Name());
    const POINT end{450, 100};
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
      hand->FakeMouseMove(press.x + (end.x - press.x) * i / steps, press.y + (end.y - press.y) * i / steps);
      hand->Sync();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    hand->FakeButton(1, false);
    hand->Sync();
  });
  PumpUntil(*Display, [&] { return dropped.load(); });
  driver.join();
  taker.join();
  PumpUntil(*Display, [this] { return fEdit->LineText() != u"give this away"; });
  EXPECT_TRUE(got.dropped);
  EXPECT_EQ(got.data, "this");
  EXPECT_EQ(fEdit->LineText(), u"give  away");
  fEdit->Undo();
  EXPECT_EQ(fEdit->LineText(), u"give this away");
}

}  // namespace
