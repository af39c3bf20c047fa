// The class library's clipboard object.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/vcl/Clipbrd.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace {

// Drives the library's clipboard object and checks it partly against direct clipboard calls. The
// tests share one clipboard, so the fixture empties it after each test whenever it can open it, to
// keep one test's text and handles from reaching the next.
class TClipboardTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

TEST_F(TClipboardTest, TextGoesInAndComesBack) {
  Clipboard()->SetAsText(u"unit Main;\r\ncaf\u00E9");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), u"unit Main;\r\ncaf\u00E9");
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_UNICODETEXT));
  EXPECT_EQ(Clipboard()->AsText(), u"");
}

TEST_F(TClipboardTest, OperationsInsideOneOpenAddToEachOther) {
  UINT csv = RegisterClipboardFormat(u"CSV");
  Clipboard()->SetAsText(u"old");
  Clipboard()->Open();
  Clipboard()->SetAsText(u"a;b");  // the first addition empties the clipboard
  // Three letters and the closing zero make the four bytes.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(h), "a,b", 4);
  GlobalUnlock(h);
  // The clipboard owns the block from here on, so the test does not free it.
  Clipboard()->SetAsHandle(static_cast<Word>(csv), h);  // the second keeps the text
  Clipboard()->Close();
  EXPECT_EQ(Clipboard()->AsText(), u"a;b");
  EXPECT_EQ(Clipboard()->GetAsHandle(static_cast<Word>(csv)), h);
  EXPECT_EQ(Clipboard()->Formats(0), CF_UNICODETEXT);
  EXPECT_EQ(Clipboard()->Formats(1), csv);
  // At least two, since the system may list formats it converts from the text, such as CF_TEXT.
  EXPECT_GE(Clipboard()->FormatCount(), 2);

  Clipboard()->SetAsText(u"alone");  // a new Open empties again
  EXPECT_FALSE(Clipboard()->HasFormat(static_cast<Word>(csv)));
}

TEST_F(TClipboardTest, TextWithoutItsZeroIsReadOnlyToTheEndOfTheBlock) {
  // The size counts bytes: 4 bytes at 2 per character hold just "ab".
  Clipboard()->SetBuffer(CF_UNICODETEXT, u"abcd", 4);  // two characters, no zero
  EXPECT_EQ(Clipboard()->AsText(), u"ab");
}

TEST_F(TClipboardTest, OpenRaisesWhileAnotherOwnerHoldsTheClipboard) {
  Clipboard()->SetAsText(u"before");
  std::mutex m;
  std::condition_variable cv;
  bool held = false, release = false;
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(m);
    held = OpenClipboard(nullptr);
    cv.notify_all();
    // Waiting gives up the mutex but keeps the clipboard open, so the main thread can go on and
    // meet the refusal.
    cv.wait(lock, [&] { return release; });
    CloseClipboard();
  });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return held; });
  }
  try {
    Clipboard()->SetAsText(u"x");
    // Records the failure without leaving the test, so the thread is still released and joined.
    ADD_FAILURE() << "no exception";
  } catch (const EClipboardException& e) {
    EXPECT_EQ(e.Message(), u"Cannot open clipboard");
  }
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  // After the join the other thread has closed the clipboard, so the reads and writes below can
  // open it.
  other.join();
  EXPECT_EQ(Clipboard()->AsText(), u"before");  // the refused write changed nothing
  Clipboard()->SetAsText(u"x");  // nothing was left open by the failure
  EXPECT_EQ(Clipboard()->AsText(), u"x");
}

}  // namespace
