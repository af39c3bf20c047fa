// The clipboard: registered formats, holding it open, blocks owned by it,
// synthesised text and delayed rendering.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/LastError.h"

namespace {

// Exercises the clipboard calls with made-up or null window handles and mostly global memory
// blocks as data. Block and TextBlock make handles to pass to SetClipboardData, and Bytes copies a
// handle's content out for comparison. TOtherHolder occupies the clipboard from a second thread,
// and the fixture removes the render procedure and empties the clipboard after each test, since
// that state outlives a test. A successful SetClipboardData hands a memory block over; after a
// refused one the test still has to free it.
HGLOBAL Block(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  return h;
}

// The extra character takes in the terminating zero, which CF_UNICODETEXT data needs.
HGLOBAL TextBlock(const String& s) { return Block(s.c_str(), (s.size() + 1) * sizeof(Char)); }

// Copies the whole block by its size, so expected strings must count the trailing zero.
std::string Bytes(HANDLE h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string out(p, GlobalSize(h));
  GlobalUnlock(h);
  return out;
}

// Another holder of the clipboard: a thread that opens it and keeps it open
// until released.
class TOtherHolder {
 public:
  // The thread holds FLock from before the open until its wait gives the lock up, so the
  // constructor, waiting for FReady, returns only after the open was tried. Open and close stay on
  // this one thread, as a close from another is refused.
  TOtherHolder() : FThread([this] {
      std::unique_lock<std::mutex> lock(FLock);
      FOpened = OpenClipboard(reinterpret_cast<HWND>(0x5678));
      FReady = true;
      FChanged.notify_all();
      // The predicate is tested before sleeping, so a release set early is not missed.
      FChanged.wait(lock, [this] { return FRelease; });
      CloseClipboard();
    }) {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FReady; });
  }
  ~TOtherHolder() {
    {
      // The lock is let go before join: the thread must take it again to leave its wait, and would
      // hang otherwise.
      std::lock_guard<std::mutex> lock(FLock);
      FRelease = true;
    }
    FChanged.notify_all();
    FThread.join();
  }
  bool Opened() const { return FOpened; }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FReady = false, FRelease = false, FOpened = false;
  // Declared last so that the mutex, the condition and the flags exist before the thread starts
  // using them.
  std::thread FThread;
};

class ClipboardTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The render procedure goes first because it may hold references to locals of the finished
    // test. The close then covers a test that stopped at a failed ASSERT with the clipboard open.
    SetClipboardRenderProc(nullptr);
    CloseClipboard();
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

TEST_F(ClipboardTest, TheSameNameGetsTheSameIdWithoutRegardToCase) {
  UINT csv = RegisterClipboardFormat(u"CSV");
  EXPECT_GE(csv, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat(u"CSV"), csv);
  EXPECT_EQ(RegisterClipboardFormat(u"csv"), csv);
  UINT other = RegisterClipboardFormat(u"Lazy Tree Data");
  EXPECT_NE(other, csv);
  EXPECT_GE(other, 0xC000u);
  Char name[16];
  EXPECT_EQ(GetClipboardFormatName(csv, name, 16), 3);
  EXPECT_EQ(String(name), u"CSV");  // as first registered
  // Room for five characters means four and the terminator, so the name is cut to Lazy.
  EXPECT_EQ(GetClipboardFormatName(other, name, 5), 4);
  EXPECT_EQ(String(name), u"Lazy");
  // Predefined formats have no registered name to return.
  EXPECT_EQ(GetClipboardFormatName(CF_UNICODETEXT, name, 16), 0);
  // An empty name and one of 256 characters are both refused with the id 0.
  EXPECT_EQ(RegisterClipboardFormat(u""), 0u);
  EXPECT_EQ(RegisterClipboardFormat(String(256, u'x').c_str()), 0u);
}

TEST_F(ClipboardTest, OpeningFailsWhileAnotherOwnerHoldsIt) {
  {
    TOtherHolder other;
    ASSERT_TRUE(other.Opened());
    // Cleared first so that the error read below must come from the failed open.
    SetLastError(0);
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(CloseClipboard());  // not ours to close
    EXPECT_EQ(GetOpenClipboardWindow(), reinterpret_cast<HWND>(0x5678));
  }
  // The holder's destructor has joined its thread by now, so the clipboard is free.
  EXPECT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(OpenClipboard(reinterpret_cast<HWND>(0x1234)));  // the holder may open again
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
}

TEST_F(ClipboardTest, DataBelongsToTheClipboardOnceSet) {
  HGLOBAL early = TextBlock(u"x");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, early), nullptr);  // not open
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  GlobalFree(early);

  HWND owner = reinterpret_cast<HWND>(0x1234);
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), owner);
  UINT csv = RegisterClipboardFormat(u"CSV");
  HGLOBAL first = Block("a,b", 4);
  EXPECT_EQ(SetClipboardData(csv, first), first);
  HGLOBAL text = TextBlock(u"caf\u00E9");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
  HGLOBAL second = Block("c,d", 4);
  EXPECT_EQ(SetClipboardData(csv, second), second);
  EXPECT_EQ(GlobalFlags(first), GMEM_INVALID_HANDLE);  // replaced, so freed
  EXPECT_EQ(GetClipboardData(csv), second);
  EXPECT_EQ(Bytes(GetClipboardData(CF_UNICODETEXT)), Bytes(text));
  EXPECT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(csv));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // made from the Unicode text
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  // Two formats were set, csv and the Unicode text; CF_TEXT and CF_LOCALE come with the text,
  // which makes four.
  EXPECT_EQ(CountClipboardFormats(), 4);
  EXPECT_EQ(GetClipboardData(csv), nullptr);  // reading needs it open

  ASSERT_TRUE(OpenClipboard(nullptr));
  std::vector<UINT> formats;
  // Each format is passed back to get the next, and 0 ends the walk; ERROR_SUCCESS then tells a
  // normal end from a failure. The csv format keeps its first place although its data was
  // replaced.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(formats, (std::vector<UINT>{csv, CF_UNICODETEXT, CF_TEXT, CF_LOCALE}));
  // The accented letter becomes the single byte E9, so four characters and the terminator make
  // five bytes.
  EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), std::string("caf\xE9\0", 5));
  DWORD lcid = 0;
  // The temporary string lives until the end of this statement, so its data may be copied from
  // here but not kept.
  std::memcpy(&lcid, Bytes(GetClipboardData(CF_LOCALE)).data(), 4);
  EXPECT_EQ(lcid, 0x0409u);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalFlags(second), GMEM_INVALID_HANDLE);
  EXPECT_EQ(GlobalFlags(text), GMEM_INVALID_HANDLE);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  CloseClipboard();
}

// A bitmap or palette handed over is the clipboard's to delete, as a
// memory block is its to free: the one who set it may not, so nobody else
// would. Handles of the owner's own ranges stay the owner's.
TEST_F(ClipboardTest, GdiObjectsHandedOverAreDeletedWhenReplacedOrEmptied) {
  HBITMAP first = CreateBitmap(2, 2, 1, 32, nullptr);
  HBITMAP second = CreateBitmap(2, 2, 1, 32, nullptr);
  HBITMAP shown = CreateBitmap(2, 2, 1, 32, nullptr);
  LOGPALETTE lp{};
  lp.palVersion = 0x300;
  lp.palNumEntries = 1;
  HPALETTE palette = CreatePalette(&lp);
  HGLOBAL ownersOwn = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_TRUE(first && second && shown && palette && ownersOwn);

  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_BITMAP, first), first);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, second), second);
  // A type of 0 means the handle no longer names a GDI object.
  EXPECT_EQ(GetObjectType(first), 0u);  // replaced, so deleted
  EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_EQ(GetClipboardData(CF_BITMAP), second);
  SetClipboardData(CF_DSPBITMAP, shown);
  SetClipboardData(CF_PALETTE, palette);
  SetClipboardData(CF_PRIVATEFIRST, ownersOwn);
  ASSERT_TRUE(EmptyClipboard());
  CloseClipboard();
  EXPECT_EQ(GetObjectType(second), 0u);
  EXPECT_EQ(GetObjectType(shown), 0u);
  EXPECT_EQ(GetObjectType(palette), 0u);
  EXPECT_NE(GlobalFlags(ownersOwn), GMEM_INVALID_HANDLE);
  GlobalFree(ownersOwn);
}

TEST_F(ClipboardTest, ADelayedFormatIsRenderedByItsOwnerOnDemand) {
  HWND owner = reinterpret_cast<HWND>(0x4321);
  UINT csv = RegisterClipboardFormat(u"CSV");
  std::vector<std::pair<HWND, UINT>> asked;
  // Supplies a promised format when it is needed and logs the window and format asked for. It sets
  // the data without opening the clipboard itself.
  SetClipboardRenderProc([&](HWND w, UINT format) {
    asked.emplace_back(w, format);
    SetClipboardData(format, format == csv ? Block("1,2", 4) : TextBlock(u"late"));
  });
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  // A null handle only promises the format. The null result is no failure here, as the format is
  // reported available below.
  EXPECT_EQ(SetClipboardData(csv, nullptr), nullptr);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(csv));
  EXPECT_TRUE(asked.empty());

  // Another thread asks while the owner is not holding the clipboard.
  std::string csvData, ansi;
  std::thread([&] {
    ASSERT_TRUE(OpenClipboard(nullptr));
    csvData = Bytes(GetClipboardData(csv));
    // Served from the data already rendered, so the log holds csv only once.
    GetClipboardData(csv);
    ansi = Bytes(GetClipboardData(CF_TEXT));  // renders the Unicode text it is made from
    CloseClipboard();
  }).join();
  EXPECT_EQ(csvData, std::string("1,2\0", 4));
  EXPECT_EQ(ansi, std::string("late\0", 5));
  // Both requests name the window that made the promise, not the null window the asking thread
  // opened with.
  EXPECT_EQ(asked, (std::vector<std::pair<HWND, UINT>>{{owner, csv}, {owner, CF_UNICODETEXT}}));
}

TEST_F(ClipboardTest, ARenderProcedureThatFailsLeavesTheClipboardClosedToOthers) {
  UINT csv = RegisterClipboardFormat(u"CSV");
  SetClipboardRenderProc([](HWND, UINT) { throw std::runtime_error("cannot render"); });
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(csv, nullptr);
  // The exception reaches the caller, and the clipboard is still open for this thread, so the
  // close below succeeds.
  EXPECT_THROW(GetClipboardData(csv), std::runtime_error);
  EXPECT_TRUE(CloseClipboard());

  // Not open by anyone: setting data must be refused as before.
  HGLOBAL stray = TextBlock(u"stray");
  SetLastError(0);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, stray), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  GlobalFree(stray);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

}  // namespace
