// Global memory blocks: fixed and movable, locks, resizing, discarded
// blocks; and task memory.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/GlobalMemory.h"
#include "platform/win/LastError.h"

namespace {

TEST(GlobalMemoryTest, MovableBlocksCountTheirLocks) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 64);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 64u);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  std::memset(p, 0xAB, 64);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));  // now free to move
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

  EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_ZEROINIT), h);  // a movable handle stays
  p = static_cast<uint8_t*>(GlobalLock(h));
  EXPECT_EQ(p[63], 0xAB);
  EXPECT_EQ(p[64], 0);
  EXPECT_EQ(p[4095], 0);
  EXPECT_EQ(GlobalReAlloc(h, 8192, 0), nullptr);  // locked, and not allowed to move
  EXPECT_EQ(GlobalSize(h), 4096u);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
}

TEST(GlobalMemoryTest, FixedBlocksAreTheirOwnAddress) {
  HGLOBAL h = GlobalAlloc(GPTR, 10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(static_cast<uint8_t*>(h)[9], 0);
  EXPECT_FALSE(GlobalUnlock(h));
  HGLOBAL grown = GlobalReAlloc(h, 100000, GMEM_MOVEABLE);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(GlobalSize(grown), 100000u);
  EXPECT_EQ(GlobalFree(grown), nullptr);
  HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(GlobalMemoryTest, AnEmptyMovableBlockIsDiscarded) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
  EXPECT_FALSE(GlobalUnlock(h));  // never locked: no harm done
  EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), h);
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemoryTest, ABlockThatMayNotMoveKeepsItsAddressAndData) {
  // A locked movable block, or a fixed one, without GMEM_MOVEABLE in the
  // call: the caller still holds the address, so a shrink happens in place
  // and a discard of the locked block is refused.
  struct Case {
    const char* what;
    UINT allocFlags;
    SIZE_T newSize;
    UINT reFlags;
    bool succeeds;
  } cases[] = {
      {"locked movable, shrunk", GMEM_MOVEABLE, 16, 0, true},
      {"locked movable, discarded", GMEM_MOVEABLE, 0, 0, false},
      {"locked movable, discarded though allowed to move", GMEM_MOVEABLE, 0, GMEM_MOVEABLE, false},
      {"fixed, shrunk", GMEM_FIXED, 16, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HGLOBAL h = GlobalAlloc(c.allocFlags, 4096);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, 4096);
    HGLOBAL after = GlobalReAlloc(h, c.newSize, c.reFlags);
    EXPECT_EQ(after != nullptr, c.succeeds);
    if (after) {
      EXPECT_EQ(after, h);
    }
    EXPECT_EQ(GlobalSize(h), c.succeeds ? c.newSize : 4096u);
    EXPECT_EQ(GlobalLock(h), p);  // the same address, still readable
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[15], 0x5A);
    while (GlobalUnlock(h)) {
    }
    EXPECT_EQ(GlobalFree(h), nullptr);
  }
}

TEST(GlobalMemoryTest, TaskMemory) {
  void* p = CoTaskMemAlloc(0);
  EXPECT_NE(p, nullptr);
  p = CoTaskMemRealloc(p, 100);
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, 100);
  CoTaskMemFree(p);
  CoTaskMemFree(nullptr);
}

}  // namespace
