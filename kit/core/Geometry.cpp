/*
 * Implements rectangle and size objects that tell a listener when their value really changes, and
 * free functions that calculate with plain rectangles, points and sizes. Setters, stream reads and
 * assignment build a complete candidate value and hand it to one gate, SetRect or AssignSize,
 * which corrects it, compares it with the stored one and calls Changed only on a difference. The
 * free functions keep no state and return new values. The class descriptions at the end tie the
 * published properties to indexed accessors, so their index numbers have to agree with the
 * accessors' cases.
 */
#include "kit/core/Geometry.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"

namespace kit {

namespace {

// Halved toward minus infinity, as Pascal's shift of a negative number does.
int HalfDown(int64_t v) { return static_cast<int>(v >= 0 ? v / 2 : -((-v + 1) / 2)); }

// Takes the lowest byte first whatever the machine's byte order: 01 02 00 00 gives 0x201, or 513.
// The shifts work on an unsigned value, and FF FF FF FF comes back as -1.
int32_t ReadInt32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<int32_t>(v);
}

}  // namespace

void TwkGeometryObject::Changed() { qmInvokeNotifyEvent(this, OnChange); }

// ---------------------------------------------------------------------------
// TwkRect

void TwkRect::SetRect(const TRect& value) {
  TRect r = value;
  AdjustRect(r);
  if (r == FRect) return;
  FRect = r;
  // The new value is already stored here, so a handler that reads Rect() sees it.
  Changed();
}

Integer TwkRect::GetValue(Integer index) const {
  switch (index) {
    case 0: return FRect.Left;
    case 1: return FRect.Top;
    case 2: return FRect.Right;
    // Reading treats an index above 2 as Bottom, whereas SetValue ignores an index outside 0 to 3.
    default: return FRect.Bottom;
  }
}

void TwkRect::SetValue(Integer index, Integer value) {
  TRect r = FRect;
  switch (index) {
    case 0: r.Left = value; break;
    case 1: r.Top = value; break;
    case 2: r.Right = value; break;
    case 3: r.Bottom = value; break;
    default: return;
  }
  SetRect(r);
}

void TwkRect::SetWidth(Integer value) {
  TRect r = FRect;
  // Left stays and Right moves: with Left 10, a width of 5 puts Right at 15. A negative width is
  // passed on as it is.
  r.Right = r.Left + value;
  SetRect(r);
}

void TwkRect::SetHeight(Integer value) {
  TRect r = FRect;
  r.Bottom = r.Top + value;
  SetRect(r);
}

TPoint TwkRect::Vertex(TqmCorner corner) const {
  switch (corner) {
    case coTopLeft: return TPoint{FRect.Left, FRect.Top};
    case coTopRight: return TPoint{FRect.Right, FRect.Top};
    case coBottomLeft: return TPoint{FRect.Left, FRect.Bottom};
    default: return TPoint{FRect.Right, FRect.Bottom};
  }
}

void TwkRect::SetVertex(TqmCorner corner, const TPoint& value) {
  TRect r = FRect;
  // Both edges that meet in the corner change in one SetRect call, so moving a corner notifies
  // once at most.
  switch (corner) {
    case coTopLeft: r.Left = value.X; r.Top = value.Y; break;
    case coTopRight: r.Right = value.X; r.Top = value.Y; break;
    case coBottomLeft: r.Left = value.X; r.Bottom = value.Y; break;
    case coBottomRight: r.Right = value.X; r.Bottom = value.Y; break;
  }
  SetRect(r);
}

bool TwkRect::IsEmpty() const { return wkRectHasNoArea(FRect); }

void TwkRect::LoadFromStream(TStream* stream) {
  uint8_t bytes[16];
  stream->ReadBuffer(bytes, sizeof bytes);
  // The edges lie at offsets 0, 4, 8 and 12, in the order SaveToStream writes them.
  SetRect(TRect{ReadInt32(bytes), ReadInt32(bytes + 4), ReadInt32(bytes + 8), ReadInt32(bytes + 12)});
}

void TwkRect::SaveToStream(TStream* stream) {
  qmStreamWriteInteger(stream, FRect.Left);
  qmStreamWriteInteger(stream, FRect.Top);
  qmStreamWriteInteger(stream, FRect.Right);
  qmStreamWriteInteger(stream, FRect.Bottom);
}

// The cast is not checked, so the source has to be a TwkRect.
void TwkRect::DoAssign(TPersistent* source) { SetRect(static_cast<TwkRect*>(source)->Rect()); }

// ---------------------------------------------------------------------------
// TwkSize

void TwkSize::AssignSize(const TSize& size) {
  const TSize s{std::max(size.cx, 0), std::max(size.cy, 0)};
  if (s == FSize) return;
  FSize = s;
  Changed();
}

Integer TwkSize::GetValue(Integer index) const { return index == 0 ? FSize.cy : FSize.cx; }

void TwkSize::SetValue(Integer index, Integer value) {
  // Starts from Size(), and so from the virtual GetValue: where a descendant overrides it, the
  // other component is stored as the descendant reports it.
  TSize s = Size();
  if (index == 0)
    s.cy = value;
  else
    s.cx = value;
  AssignSize(s);
}

void TwkSize::LoadFromStream(TStream* stream) {
  uint8_t bytes[8];
  stream->ReadBuffer(bytes, sizeof bytes);
  // The width comes first in the stream, although its property index is 1 and the height's is 0.
  AssignSize(TSize{ReadInt32(bytes), ReadInt32(bytes + 4)});
}

void TwkSize::SaveToStream(TStream* stream) {
  qmStreamWriteInteger(stream, FSize.cx);
  qmStreamWriteInteger(stream, FSize.cy);
}

void TwkSize::DoAssign(TPersistent* source) { AssignSize(static_cast<TwkSize*>(source)->Size()); }

// ---------------------------------------------------------------------------
// Routines

TRect wkInflateRectBy(const TRect& r, int dl, int dt, int dr, int db) {
  // Positive amounts push each edge outward and negative ones pull it in: dl = 2 moves Left from
  // 10 to 8, dr = -2 moves Right from 20 to 18.
  return TRect{r.Left - dl, r.Top - dt, r.Right + dr, r.Bottom + db};
}

// Touching or reversed edges count as no area: Left 5 with Right 5 gives true, and so does Left 8
// with Right 5.
bool wkRectHasNoArea(const TRect& r) { return !(r.Left < r.Right && r.Top < r.Bottom); }

bool wkRectsEqual(const TRect& r1, const TRect& r2) { return r1 == r2; }

TRect wkOffsetRectBy(const TRect& r, int dx, int dy, bool positive) {
  if (!positive) {
    dx = -dx;
    dy = -dy;
  }
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool wkPointInRect(const TRect& r, int x, int y) { return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom; }

// Swaps the axes, so {1, 2, 3, 4} becomes {2, 1, 4, 3} and width and height change places.
TRect wkRectTranspose(const TRect& r) { return TRect{r.Top, r.Left, r.Bottom, r.Right}; }

TRect wkRectFromPoints(const TPoint& topLeft, const TPoint& bottomRight) {
  return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

TRect wkNormalizeRect(const TRect& r) {
  return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
               std::max(r.Top, r.Bottom)};
}

TRect wkRectSetLeftAndWidth(const TRect& r, int left, int width) {
  return TRect{left, r.Top, left + width, r.Bottom};
}

TRect wkCenterRect(const TRect& r, int width, int height) {
  // The 64-bit sum keeps Left + Right from overflowing. Between 0 and 5, a width of 2 leaves 3,
  // halved to 1, giving 1 to 3; a width of 8 leaves -3, halved to -2, giving -2 to 6.
  const int left = HalfDown(static_cast<int64_t>(r.Left) + r.Right - width);
  const int top = HalfDown(static_cast<int64_t>(r.Top) + r.Bottom - height);
  return TRect{left, top, left + width, top + height};
}

TPoint wkOffsetPoint(const TPoint& p, int x, int y, bool positive) {
  return positive ? TPoint{p.X + x, p.Y + y} : TPoint{p.X - x, p.Y - y};
}

TPoint wkNegatePoint(const TPoint& p) { return TPoint{-p.X, -p.Y}; }

TPoint wkMakePoint(int x, int y) { return TPoint{x, y}; }

TSize wkMakeSize(int width, int height) { return TSize{width, height}; }

bool wkSizesEqual(const TSize& s1, const TSize& s2) { return s1 == s2; }

void InitializeGeometryUnit() { RegisterClass(TwkRect::StaticClass()); }

void FinalizeGeometryUnit() { UnRegisterClass(TwkRect::StaticClass()); }

}  // namespace kit

QM_CLASS_IMPL(kit::TwkGeometryObject)

QM_CLASS_INFO(kit::TwkRect, "wkGeometry") {
  d.Property(u"Left", &TwkRect::GetValue, &TwkRect::SetValue).Index(0).Default(0);
  d.Property(u"Top", &TwkRect::GetValue, &TwkRect::SetValue).Index(1).Default(0);
  d.Property(u"Right", &TwkRect::GetValue, &TwkRect::SetValue).Index(2).Default(0);
  d.Property(u"Bottom", &TwkRect::GetValue, &TwkRect::SetValue).Index(3).Default(0);
  d.Property(u"OnChange", &TwkRect::OnChange, &TwkRect::OnChange);
}

QM_CLASS_INFO(kit::TwkSize, "wkGeometry") {
  // The Stored functions ask ValueNeedsStoring, which by default leaves out a component that is 0.
  d.Property(u"Height", &TwkSize::GetValue, &TwkSize::SetValue).Index(0).Stored(&TwkSize::HeightStored);
  d.Property(u"Width", &TwkSize::GetValue, &TwkSize::SetValue).Index(1).Stored(&TwkSize::WidthStored);
  d.Property(u"OnChange", &TwkSize::OnChange, &TwkSize::OnChange);
}
