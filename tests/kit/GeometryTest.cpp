// Geometry objects, their streams and the rectangle routines.

#include <gtest/gtest.h>

#include <vector>

#include "kit/core/Geometry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"

using namespace kit;

namespace {

// Copies from the start of the stream's memory, whatever its position, so a test can call this
// straight after writing.
std::vector<uint8_t> Bytes(TMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return std::vector<uint8_t>(p, p + s.Size());
}

// The handler keeps this object's address, so the counter has to stay in place for as long as
// changes can be told.
struct TChangeCount {
  int Count = 0;
  TNotifyEvent Handler() {
    return [this](TObject*) { ++Count; };
  }
};

// The first SetRect counts 1, its repetition nothing, and index 7 names no side and is ignored.
// Setting Right to 1, the width to 5 (Right = 1 + 5 = 6) and the bottom left corner then count one
// each, which makes 4. The corner moves Left and Bottom together in a single change.
TEST(GeometryRectTest, ChangesAreToldOnlyWhenTheValueChanges) {
  TOwned<TwkRect> r(NewObject<TwkRect>(nullptr));
  TChangeCount changes;
  r->OnChange = changes.Handler();
  r->SetRect(TRect{1, 2, 3, 4});
  r->SetRect(TRect{1, 2, 3, 4});
  r->SetValue(7, 100);
  EXPECT_EQ(changes.Count, 1);
  r->SetValue(2, 1);  // Left = Right: empty
  EXPECT_TRUE(r->IsEmpty());
  r->SetWidth(5);
  EXPECT_EQ(r->Right(), 6);
  r->SetVertex(coBottomLeft, TPoint{0, 9});
  EXPECT_EQ(r->Rect(), (TRect{0, 2, 6, 9}));
  EXPECT_EQ(r->Vertex(coTopRight), (TPoint{6, 2}));
  EXPECT_EQ(changes.Count, 4);
}

TEST(GeometryRectTest, StreamsAreSixteenLittleEndianBytes) {
  TOwned<TwkRect> r(NewObject<TwkRect>(nullptr));
  r->SetRect(TRect{1, 2, 3, 4});
  TMemoryStream s;
  r->SaveToStream(&s);
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
  TOwned<TwkRect> back(NewObject<TwkRect>(nullptr));
  // Saving left the position at the end, so it has to go back before the same bytes can be read.
  s.SetPosition(0);
  back->LoadFromStream(&s);
  EXPECT_TRUE(back->IsEqual(r.get()));
}

// Twelve bytes hold three whole integers and the fourth is missing. The loader therefore has to
// read everything before it stores anything, or Left, Top and Right would already be 9 when the
// error is raised.
TEST(GeometryRectTest, AShortStreamRaisesAndLeavesTheRectangle) {
  TOwned<TwkRect> r(NewObject<TwkRect>(nullptr));
  r->SetRect(TRect{5, 6, 7, 8});
  TChangeCount changes;
  r->OnChange = changes.Handler();
  TMemoryStream s;
  const uint8_t twelve[12] = {9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0};
  s.WriteBuffer(twelve, 12);
  s.SetPosition(0);
  EXPECT_THROW(r->LoadFromStream(&s), EReadError);
  EXPECT_EQ(r->Rect(), (TRect{5, 6, 7, 8}));
  EXPECT_EQ(changes.Count, 0);
}

TEST(GeometrySizeTest, ANegativeComponentReadsAsZeroWithOneChange) {
  TOwned<TwkSize> size(NewObject<TwkSize>(nullptr));
  TChangeCount changes;
  size->OnChange = changes.Handler();
  TMemoryStream s;
  // 0xFFFFFFFB in little-endian order is -5, which is stored as 0.
  const uint8_t bytes[8] = {0xFB, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0};  // (-5, 10)
  s.WriteBuffer(bytes, 8);
  s.SetPosition(0);
  size->LoadFromStream(&s);
  EXPECT_EQ(size->Size(), (TSize{0, 10}));
  EXPECT_EQ(changes.Count, 1);
  TMemoryStream out;
  size->SaveToStream(&out);
  EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0, 0, 0, 0, 10, 0, 0, 0}));
  EXPECT_FALSE(size->ValueNeedsStoring(1));
  EXPECT_TRUE(size->ValueNeedsStoring(0));
}

TEST(GeometrySizeTest, AssignCopiesFromItsOwnClassOnly) {
  TOwned<TwkSize> a(NewObject<TwkSize>(nullptr));
  TOwned<TwkSize> b(NewObject<TwkSize>(nullptr));
  TOwned<TwkRect> r(NewObject<TwkRect>(nullptr));
  a->AssignSize(TSize{3, 4});
  b->Assign(a.get());
  EXPECT_TRUE(b->IsEqual(a.get()));
  // A rectangle is no source for a size, so the assignment raises rather than copying part of it.
  EXPECT_THROW(b->Assign(r.get()), EConvertError);
}

TEST(GeometryTest, TheRectangleClassIsKnownToStreaming) {
  // Nothing in the test registers the class, so the lookup by name depends on a registration made
  // before it runs.
  EXPECT_EQ(FindClass(u"TwkRect"), TwkRect::StaticClass());
}

TEST(GeometryRoutinesTest, RectanglesAndPoints) {
  EXPECT_EQ(wkCenterRect(TRect{0, 0, 5, 5}, 2, 2), (TRect{1, 1, 3, 3}));
  // The margin (5 - 2) / 2 = 1 is added to the left edge, -5 + 1 = -4. Halving the negative sum of
  // the edges instead would round towards zero and give -3.
  EXPECT_EQ(wkCenterRect(TRect{-5, -5, 0, 0}, 2, 2), (TRect{-4, -4, -2, -2}));
  // Left and top belong to the rectangle, right and bottom do not: 9 is inside and 10 is outside.
  EXPECT_TRUE(wkPointInRect(TRect{0, 0, 10, 10}, 0, 9));
  EXPECT_FALSE(wkPointInRect(TRect{0, 0, 10, 10}, 10, 5));
  EXPECT_FALSE(wkPointInRect(TRect{0, 0, 10, 10}, 5, 10));
  // Each side has its own amount and moves outwards: 5 - 1, 5 - 2, 10 + 3, 10 + 4.
  EXPECT_EQ(wkInflateRectBy(TRect{5, 5, 10, 10}, 1, 2, 3, 4), (TRect{4, 3, 13, 14}));
  // With false the offset is subtracted: 5 - 2 = 3 and 5 - 3 = 2.
  EXPECT_EQ(wkOffsetRectBy(TRect{5, 5, 10, 10}, 2, 3, false), (TRect{3, 2, 8, 7}));
  EXPECT_EQ(wkRectTranspose(TRect{1, 2, 3, 4}), (TRect{2, 1, 4, 3}));
  EXPECT_EQ(wkNormalizeRect(TRect{10, 1, 2, -3}), (TRect{2, -3, 10, 1}));
  EXPECT_EQ(wkRectSetLeftAndWidth(TRect{0, 1, 2, 3}, 5, 4), (TRect{5, 1, 9, 3}));
  // One zero extent is enough, although the height here is 10.
  EXPECT_TRUE(wkRectHasNoArea(TRect{3, 0, 3, 10}));
  EXPECT_EQ(wkOffsetPoint(TPoint{1, 1}, 2, 3), (TPoint{3, 4}));
  EXPECT_EQ(wkNegatePoint(TPoint{1, -2}), (TPoint{-1, 2}));
  EXPECT_TRUE(wkSizesEqual(wkMakeSize(1, 2), TSize{1, 2}));
}

}  // namespace
