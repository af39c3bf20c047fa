// Shell file drops read back: the DROPFILES block of many files taken in
// linear time, the counts, names and lengths asked of it, damaged blocks
// read only within their bounds, and names in the ANSI code page.

#include <gtest/gtest.h>

#include <cstring>

#include "GrowthRatio.h"
#include "platform/rtl/Format.h"
#include "platform/win/DropFiles.h"
#include "platform/win/GlobalMemory.h"

namespace {

// Taking every file of a drop by index is linear in the number of files:
// each name is not found from the list's start again.
TEST(DropFilesTest, EveryFileOfALargeDropIsTakenInLinearTime) {
  HDROP drop = nullptr;
  auto make = [&](int files) {
    DragFinish(drop);
    std::vector<String> names;
    for (int i = 0; i < files; ++i) names.push_back(u"/tmp/some folder/file number " + IntToStr(i) + u".pas");
    drop = CreateDropFiles(names, POINT{0, 0});
  };
  size_t total = 0;
  auto takeAll = [&](int files) {
    ASSERT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), static_cast<UINT>(files));
    char16_t buf[260];
    for (int i = 0; i < files; ++i) total += DragQueryFile(drop, static_cast<UINT>(i), buf, 260);
  };
  EXPECT_LE(GrowthFromNTo8N(500, takeAll, make), 10.0);
  EXPECT_GT(total, 0u);
  DragFinish(drop);
}

TEST(DropFilesTest, QueriesCountNamesLengthsAndCutCopies) {
  HDROP d = CreateDropFiles({u"/a/first.pas", u"/b/second"}, POINT{3, 4}, true);
  EXPECT_EQ(DragQueryFile(d, 0xFFFFFFFFu, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFile(d, 1, nullptr, 0), 9u);
  char16_t buf[6];
  EXPECT_EQ(DragQueryFile(d, 0, buf, 6), 5u);
  EXPECT_EQ(String(buf), u"/a/fi");
  EXPECT_EQ(DragQueryFile(d, 2, buf, 6), 0u);
  POINT pt;
  EXPECT_FALSE(DragQueryPoint(d, &pt));  // the non-client area
  EXPECT_EQ(pt.x, 3);
  DragFinish(d);
}

TEST(DropFilesTest, DamagedBlocksAreReadOnlyWithinTheirBounds) {
  struct TCase {
    const char* what;
    DWORD offset;
    std::u16string names;  // as laid out after the header, zeros included
    size_t cut;            // bytes taken off the end of the block
    size_t expected;
  };
  const TCase cases[] = {
      {"whole list", sizeof(DROPFILES), std::u16string(u"a\0b\0\0", 5), 0, 2},
      {"offset past the end", 4000, std::u16string(u"a\0\0", 3), 0, 0},
      {"offset inside the header", 4, std::u16string(u"a\0\0", 3), 0, 0},
      {"last name runs off the end", sizeof(DROPFILES), std::u16string(u"ab\0cd", 5), 0, 1},
      {"no list terminator", sizeof(DROPFILES), std::u16string(u"ab\0", 3), 0, 1},
      {"header cut short", sizeof(DROPFILES), u"", sizeof(DROPFILES) - 6, 0},
  };
  for (const TCase& c : cases) {
    size_t size = sizeof(DROPFILES) + c.names.size() * 2 - c.cut;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    DROPFILES df{c.offset, POINT{0, 0}, FALSE, TRUE};
    std::memcpy(p, &df, std::min(size, sizeof df));
    if (size > sizeof df) std::memcpy(p + sizeof df, c.names.data(), size - sizeof df);
    GlobalUnlock(h);
    EXPECT_EQ(DragQueryFile(reinterpret_cast<HDROP>(h), 0xFFFFFFFFu, nullptr, 0), c.expected) << c.what;
    DragFinish(reinterpret_cast<HDROP>(h));
  }
  EXPECT_EQ(DragQueryFile(reinterpret_cast<HDROP>(0x1234), 0xFFFFFFFFu, nullptr, 0), 0u);
}

TEST(DropFilesTest, AnsiNamesAreRead) {
  const char list[] = "caf\xe9.pas\0x\0";
  std::vector<uint8_t> block(sizeof(DROPFILES) + sizeof list);
  DROPFILES df{sizeof(DROPFILES), POINT{0, 0}, FALSE, FALSE};
  std::memcpy(block.data(), &df, sizeof df);
  std::memcpy(block.data() + sizeof df, list, sizeof list);
  EXPECT_EQ(ReadDropFiles(block.data(), block.size()), (std::vector<String>{u"caf\u00e9.pas", u"x"}));
}

}  // namespace
