// HTML, RTF and CSV across the CLIPBOARD selection, both ways, with a peer
// Xlib client: under their X targets, listed in TARGETS, and in INCR
// pieces when larger than one request of the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/SelectionFormats.h"
#include "platform/display/X11Display.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/OleData.h"
#include "platform/win/WinTestInput.h"
#include "tests/platform/display/X11TestSupport.h"
#include "tests/platform/display/XPeer.h"

namespace {

struct TBlock {
  UINT format;
  std::string bytes;  // with its terminator
};

void SetClipboard(const std::vector<TBlock>& blocks) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  for (const TBlock& b : blocks) SetClipboardData(b.format, GlobalBlockFrom(b.bytes.data(), b.bytes.size()));
  CloseClipboard();
}

std::string ClipboardBytes(UINT format) {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE h = GetClipboardData(format)) {
    TBytes b = GlobalBlockBytes(static_cast<HGLOBAL>(h));
    out.assign(b.begin(), b.end());
  }
  CloseClipboard();
  return out;
}

class X11ClipboardFormatsTest : public TX11PeerTest {
 protected:
  void SetUp() override {
    TX11PeerTest::SetUp();
    if (!Ready()) return;
    Html = RegisterClipboardFormat(u"HTML Format");
    Rtf = RegisterClipboardFormat(u"Rich Text Format");
    Csv = RegisterClipboardFormat(u"CSV");
  }
  void TearDown() override {
    if (Display && OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    TX11PeerTest::TearDown();
  }

  UINT Html = 0, Rtf = 0, Csv = 0;
};

// A document larger than one request, so that it travels in pieces.
std::string LargeHtml() {
  std::string html = "<table>";
  while (html.size() < 700 * 1024) html += "<tr><td>\xC3\xA4 row " + std::to_string(html.size()) + "</td></tr>";
  return html + "</table>";
}

}  // namespace

TEST_F(X11ClipboardFormatsTest, WhatWeCopyIsOfferedUnderItsXTargets) {
  const std::string html = LargeHtml();
  const std::string rtf = "{\\rtf1\\ansi \\u228\\'3f}";
  const std::string csvAnsi = "Name;Wert\r\n\xE4nderung;1\r\n";  // the ANSI code page: \xE4 is a-umlaut
  std::string textBlock(reinterpret_cast<const char*>(u"plain too"), sizeof(u"plain too"));
  SetClipboard({{Html, ClipboardHtmlFromHtml(html) + std::string(1, '\0')},
                {Rtf, rtf + std::string(1, '\0')},
                {Csv, csvAnsi + std::string(1, '\0')},
                {CF_UNICODETEXT, textBlock}});
  TestPumpUntilIdle();
  Display->Flush();

  std::vector<std::string> targets;
  struct TRead {
    const char* target;
    std::string bytes{}, type{};
    bool ok = false;
  };
  std::vector<TRead> reads = {{"text/html"}, {"text/rtf"}, {"text/csv"}, {"UTF8_STRING"}};
  bool htmlAgain = false;
  std::string htmlBytes, htmlType;
  WithPeer([&] {
    Peer->ClipboardTargets(targets);
    for (TRead& r : reads) r.ok = Peer->ReadClipboard(r.target, r.bytes, r.type);
    htmlAgain = Peer->ReadClipboard("text/html", htmlBytes, htmlType) && Peer->LastReadInPieces();
  });
  EXPECT_TRUE(htmlAgain) << "a document this large goes in INCR pieces";
  for (const char* t : {"TARGETS", "UTF8_STRING", "text/plain;charset=utf-8", "text/html", "text/rtf", "text/csv"})
    EXPECT_NE(std::find(targets.begin(), targets.end(), t), targets.end()) << t;
  EXPECT_EQ(std::find(targets.begin(), targets.end(), "text/uri-list"), targets.end());
  for (const TRead& r : reads) {
    SCOPED_TRACE(r.target);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.type, r.target);
  }
  // The document travelled whole, in pieces.
  std::string document = reads[0].bytes;
  EXPECT_NE(document.find(html), std::string::npos);
  EXPECT_GT(document.size(), 512u * 1024);
  EXPECT_EQ(reads[1].bytes, rtf);
  EXPECT_EQ(reads[2].bytes, UTF8Encode(AnsiToString(csvAnsi)));
  EXPECT_EQ(reads[3].bytes, "plain too");
}

TEST_F(X11ClipboardFormatsTest, WhatAnotherProgramCopiesIsTakenIntoOurFormats) {
  const std::string html = LargeHtml();
  const std::string rtf = "{\\rtf1 taken}";
  const std::string csv = "a,b\r\n\xC3\xA4,\xE2\x82\xAC\r\n";  // UTF-8 there
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    Peer->OfferClipboard({{"text/html", html}, {"text/rtf", rtf}, {"text/csv", csv}, {"UTF8_STRING", "taken text"}},
                         8000, &stop, 64 * 1024);
  });
  bool taken = PumpUntil(*Display, [&] {
    std::string block = ClipboardBytes(Html);
    return !block.empty() && HtmlFromClipboardHtml(block).find(html) != std::string::npos;
  });
  stop = true;
  owner.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(ClipboardBytes(Rtf), rtf + std::string(1, '\0'));
  EXPECT_EQ(ClipboardBytes(Csv), StringToAnsi(UTF8Decode(csv)) + std::string(1, '\0'));
  std::string text = ClipboardBytes(CF_UNICODETEXT);
  EXPECT_EQ(String(reinterpret_cast<const char16_t*>(text.data())), u"taken text");
}

// Another program copies something we have no format for: what we copied
// before is no longer there to paste, as the clipboard holds what was
// copied last.
TEST_F(X11ClipboardFormatsTest, WhatAnotherProgramCopiesReplacesOursEvenWhenWeCannotTakeIt) {
  std::string textBlock(reinterpret_cast<const char*>(u"copied here before"), sizeof(u"copied here before"));
  SetClipboard({{CF_UNICODETEXT, textBlock}});
  TestPumpUntilIdle();
  Display->Flush();
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  std::atomic<bool> stop{false};
  std::thread owner([&] { Peer->OfferClipboard({{"image/png", "\x89PNG\r\n\x1A\n"}}, 8000, &stop); });
  bool emptied = PumpUntil(*Display, [] { return !IsClipboardFormatAvailable(CF_UNICODETEXT); });
  stop = true;
  owner.join();
  EXPECT_TRUE(emptied);
  EXPECT_EQ(CountClipboardFormats(), 0);
}

// Losing CLIPBOARD to another program fetches what it copied once: the
// owner seen at the next look is the one already taken from, and a large
// text does not hold us up twice.
TEST_F(X11ClipboardFormatsTest, WhatAnotherProgramCopiesIsFetchedOnce) {
  std::string textBlock(reinterpret_cast<const char*>(u"ours"), sizeof(u"ours"));
  SetClipboard({{CF_UNICODETEXT, textBlock}});
  TestPumpUntilIdle();
  Display->Flush();  // ours on CLIPBOARD now
  std::atomic<bool> stop{false};
  std::thread owner([&] { Peer->OfferClipboard({{"UTF8_STRING", "theirs"}}, 8000, &stop); });
  bool taken = PumpUntil(*Display, [] {
    std::string text = ClipboardBytes(CF_UNICODETEXT);
    return text.size() >= 2 && String(reinterpret_cast<const char16_t*>(text.data())) == u"theirs";
  });
  // Long enough for the display to look at the owner again.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
  PumpUntil(*Display, [&] { return std::chrono::steady_clock::now() > until; });
  stop = true;
  owner.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(Peer->RequestsFor("UTF8_STRING"), 1);
}

// An owner whose INCR transfer never brings its data holds us up no longer
// than one that does not answer: the transfer is given up at the first
// piece that is no data, and the other targets are still taken.
// An owner that sends its INCR pieces just in time, one byte every 0.3 s,
// holds neither a caller past its own timeout nor the message loop past
// its limit for the whole transfer, and what it sent of it is not taken.
TEST_F(X11ClipboardFormatsTest, AnOwnerThatTricklesIsGivenUpAtADeadlineForTheWholeTransfer) {
  SetClipboard({{CF_UNICODETEXT, std::string("o\0u\0r\0s\0\0\0", 10)}});
  TestPumpUntilIdle();
  Display->Flush();
  const std::string slow(40, 'x');  // 12 s at this pace
  std::atomic<bool> stop{false};
  std::thread owner([&] { Peer->OfferClipboard({{"UTF8_STRING", slow, 8, false, 300}}, 30000, &stop, 1); });
  // The loop's own look at the new owner, as it loses CLIPBOARD and as it
  // goes idle.
  auto longest = std::chrono::steady_clock::duration::zero();
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3500);
  while (std::chrono::steady_clock::now() < until) {
    auto start = std::chrono::steady_clock::now();
    TestPumpUntilIdle();
    Display->Flush();
    Display->WaitEvents(20);
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
  }
  // A caller's timeout of 1 s.
  String got;
  auto start = std::chrono::steady_clock::now();
  bool fetched = Display->RequestText(got, 1000);
  auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  owner.join();
  EXPECT_LT(longest, std::chrono::milliseconds(4000));
  EXPECT_FALSE(fetched);
  EXPECT_LT(took, std::chrono::milliseconds(3000));
  EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), std::string("o\0u\0r\0s\0\0\0", 10));
}

// Requestors that ask for our large clipboard and never read the pieces
// are held at most four transfers each and 64 MB in all, and a transfer
// nobody read for 5 s is given up, so that the next request is answered.
TEST_F(X11ClipboardFormatsTest, TransfersNobodyReadsAreBounded) {
  const auto ofBytes = [](size_t n) {
    std::string utf16((n + 1) * 2, '\0');
    for (size_t i = 0; i < n; ++i) utf16[2 * i] = 'a';
    return utf16;
  };
  struct TCase {
    size_t bytes;   // of the clipboard's text, as UTF-8
    int asked, granted;
  } cases[] = {{2u << 20, 6, 4}, {17u << 20, 4, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    SetClipboard({{CF_UNICODETEXT, ofBytes(c.bytes)}});
    TestPumpUntilIdle();
    Display->Flush();
    int granted = -1;
    WithPeer([&] { granted = Peer->RequestWithoutReading("UTF8_STRING", c.asked); });
    EXPECT_EQ(granted, c.granted);
  }
  // Unread for 5 s, the transfers are given up.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5500);
  PumpUntil(*Display, [&] { return std::chrono::steady_clock::now() > until; });
  int granted = -1;
  WithPeer([&] { granted = Peer->RequestWithoutReading("UTF8_STRING", 1); });
  EXPECT_EQ(granted, 1);
}

TEST_F(X11ClipboardFormatsTest, AnIncrTransferThatBringsNoDataIsGivenUp) {
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    Peer->OfferClipboard({{"UTF8_STRING", "never comes", 8, true}, {"text/rtf", "{\\rtf1 comes}"}}, 20000, &stop);
  });
  auto start = std::chrono::steady_clock::now();
  bool taken = PumpUntil(*Display, [&] { return !ClipboardBytes(Rtf).empty(); });
  auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  owner.join();
  EXPECT_TRUE(taken);
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(ClipboardBytes(Rtf), std::string("{\\rtf1 comes}") + std::string(1, '\0'));
  EXPECT_TRUE(ClipboardBytes(CF_UNICODETEXT).empty());
}
