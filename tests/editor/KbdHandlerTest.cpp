// The key and mouse handler chains: order, stopping, re-entry, removal and
// the flags on an exception.
#include <gtest/gtest.h>

#include <string>

#include "editor/KbdHandler.h"

using namespace editor;

namespace {

// Runs the handler chains with small recording handlers. Each appends its letter to a log shared
// by the test, so the order of calls can be read as text: "BA" means B ran before A. Flags set by
// a test make a handler clear the key, throw, or run the chain again from inside.
class THandler : public TObject {
 public:
  std::string* Log = nullptr;
  // The mark that shows in the log when a test gives no name.
  char Name = '?';
  bool ClearKey = false;
  bool Raise = false;
  TSrcEditKbdHandler* Again = nullptr;  // runs the chain from inside
  void KeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    *Log += Name;
    if (Again) Again->ExecuteKeyDown(Sender, Key, Shift);
    if (ClearKey) Key = 0;
    if (Raise) throw Exception(u"handler failed");
  }
  void KeyPress(TObject*, Char& Key) {
    *Log += Name;
    if (ClearKey) Key = 0;
  }
  void MouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) { *Log += Name; }
  TKeyDelegate Down() { return TKeyDelegate(this, &THandler::KeyDown); }
};

struct TTwoHandlers : ::testing::Test {
  std::string log;
  THandler a, b;
  // Declared after the handlers, so it is destroyed before the objects its delegates point to.
  TSrcEditKbdHandler kbd;
  void SetUp() override {
    a.Log = b.Log = &log;
    a.Name = 'A';
    b.Name = 'B';
    kbd.AddKeyDownHandler(a.Down());
    kbd.AddKeyDownHandler(b.Down());
  }
};

TEST_F(TTwoHandlers, TheNewestSeesTheKeyFirstAndAClearedKeyStopsTheOlder) {
  Word key = 'X';
  kbd.ExecuteKeyDown(nullptr, key, {});
  EXPECT_EQ(log, "BA");
  b.ClearKey = true;
  log.clear();
  key = 'X';
  kbd.ExecuteKeyDown(nullptr, key, {});
  EXPECT_EQ(log, "B");
  EXPECT_EQ(key, 0);
}

// The nested call returns without running anyone, then the outer run goes on to A. Otherwise B
// would call itself without end.
TEST_F(TTwoHandlers, AKeyRaisedInsideAHandlerDoesNotRunTheChainAgain) {
  b.Again = &kbd;
  Word key = 'X';
  kbd.ExecuteKeyDown(nullptr, key, {});
  EXPECT_EQ(log, "BA");
}

TEST_F(TTwoHandlers, AnExceptionPassesOnAndTheChainRunsNextTime) {
  b.Raise = true;
  Word key = 'X';
  EXPECT_THROW(kbd.ExecuteKeyDown(nullptr, key, {}), Exception);
  b.Raise = false;
  // B had logged before it threw. If the throw left the chain marked as running, the next call
  // would be refused like a nested one and the log would stay empty.
  log.clear();
  kbd.ExecuteKeyDown(nullptr, key, {});
  EXPECT_EQ(log, "BA");
}

TEST(KbdHandlerTest, RemovingAHandlerAddedTwiceRemovesOneEntry) {
  std::string log;
  THandler a;
  a.Log = &log;
  TSrcEditKbdHandler kbd;
  kbd.AddKeyDownHandler(a.Down());
  kbd.AddKeyDownHandler(a.Down());
  kbd.RemoveKeyDownHandler(a.Down());
  Word key = 'X';
  kbd.ExecuteKeyDown(nullptr, key, {});
  EXPECT_EQ(log, "?");
  // Takes the second entry, so the next run adds nothing to the log.
  kbd.RemoveKeyDownHandler(a.Down());
  kbd.ExecuteKeyDown(nullptr, key, {});
  EXPECT_EQ(log, "?");
  EXPECT_EQ(key, 'X') << "an empty chain leaves the key";
}

TEST(KbdHandlerTest, MouseChainsCallEveryHandlerAndKeyPressStopsOnNul) {
  std::string log;
  THandler a, b;
  a.Log = b.Log = &log;
  a.Name = 'A';
  b.Name = 'B';
  // Matters only for the key press; a mouse handler has no key to clear, so both run.
  b.ClearKey = true;
  TSrcEditKbdHandler kbd;
  kbd.AddMouseDownHandler(TMouseDelegate(&a, &THandler::MouseDown));
  kbd.AddMouseDownHandler(TMouseDelegate(&b, &THandler::MouseDown));
  kbd.ExecuteMouseDown(nullptr, mbLeft, {}, 1, 2);
  EXPECT_EQ(log, "BA");
  log.clear();
  kbd.AddKeyPressHandler(TKeyPressWDelegate(&a, &THandler::KeyPress));
  kbd.AddKeyPressHandler(TKeyPressWDelegate(&b, &THandler::KeyPress));
  Char c = u'x';
  kbd.ExecuteKeyPress(nullptr, c);
  EXPECT_EQ(log, "B");
  EXPECT_EQ(c, 0);
}

}  // namespace
