#pragma once
// Rectangle and size objects with change notification and a 16- and 8-byte
// stream form, and the rectangle and point routines painters and controls
// use everywhere.

#include "kit/core/Core.h"
#include "kit/core/CoreClasses.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/TypeInfo.h"

namespace kit {

class TwkGeometryObject : public TwkOwnedPersistent {
  QM_CLASS(TwkGeometryObject, TwkOwnedPersistent)
 public:
  using TwkOwnedPersistent::TwkOwnedPersistent;
  virtual void LoadFromStream(TStream* stream) { (void)stream; }
  virtual void SaveToStream(TStream* stream) { (void)stream; }
  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
};

class TwkRect : public TwkGeometryObject {
  QM_CLASS(TwkRect, TwkGeometryObject)
 public:
  using TwkGeometryObject::TwkGeometryObject;

  const TRect& Rect() const { return FRect; }
  // Every change comes here: AdjustRect may correct the value first, and
  // only a different result is stored and told.
  void SetRect(const TRect& value);
  Integer GetValue(Integer index) const;
  void SetValue(Integer index, Integer value);
  Integer Left() const { return FRect.Left; }
  Integer Top() const { return FRect.Top; }
  Integer Right() const { return FRect.Right; }
  Integer Bottom() const { return FRect.Bottom; }
  Integer Width() const { return FRect.Right - FRect.Left; }
  void SetWidth(Integer value);
  Integer Height() const { return FRect.Bottom - FRect.Top; }
  void SetHeight(Integer value);
  TPoint Vertex(TqmCorner corner) const;
  void SetVertex(TqmCorner corner, const TPoint& value);
  bool IsEmpty() const;
  bool IsEqual(const TRect& rect) const { return FRect == rect; }
  bool IsEqual(TwkRect* rect) const { return rect && FRect == rect->Rect(); }

  // Reading takes exactly 16 bytes or raises the stream's read error,
  // leaving the rectangle as it was.
  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;

 protected:
  virtual void AdjustRect(TRect& rect) { (void)rect; }
  void DoAssign(TPersistent* source) override;

 private:
  TRect FRect;
};

class TwkSize : public TwkGeometryObject {
  QM_CLASS(TwkSize, TwkGeometryObject)
 public:
  using TwkGeometryObject::TwkGeometryObject;

  // Read through GetValue, so descendants that override it change what is
  // streamed and compared.
  TSize Size() const { return TSize{GetValue(1), GetValue(0)}; }
  // Negative components become 0; only a different result is stored and told.
  virtual void AssignSize(const TSize& size);
  // Index 0 is cy, any other cx.
  virtual Integer GetValue(Integer index) const;
  void SetValue(Integer index, Integer value);
  virtual bool ValueNeedsStoring(Integer index) const { return GetValue(index) != 0; }
  Integer Height() const { return GetValue(0); }
  Integer Width() const { return GetValue(1); }
  bool IsEmpty() const { return FSize.cx == 0 && FSize.cy == 0; }
  bool IsEqual(const TSize& size) const { return Size() == size; }
  bool IsEqual(TwkSize* size) const { return size && Size() == size->Size(); }

  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;

 protected:
  void DoAssign(TPersistent* source) override;

 private:
  bool HeightStored() const { return ValueNeedsStoring(0); }
  bool WidthStored() const { return ValueNeedsStoring(1); }
  TSize FSize;
};

TRect wkInflateRectBy(const TRect& r, int dl, int dt, int dr, int db);
bool wkRectHasNoArea(const TRect& r);
bool wkRectsEqual(const TRect& r1, const TRect& r2);
TRect wkOffsetRectBy(const TRect& r, int dx, int dy, bool positive = true);
// Right and bottom edges excluded.
bool wkPointInRect(const TRect& r, int x, int y);
TRect wkRectTranspose(const TRect& r);
TRect wkRectFromPoints(const TPoint& topLeft, const TPoint& bottomRight);
TRect wkNormalizeRect(const TRect& r);
TRect wkRectSetLeftAndWidth(const TRect& r, int left, int width);
// The halves round toward minus infinity.
TRect wkCenterRect(const TRect& r, int width, int height);
TPoint wkOffsetPoint(const TPoint& p, int x, int y, bool positive = true);
TPoint wkNegatePoint(const TPoint& p);
TPoint wkMakePoint(int x, int y);
// The same routine as the classes unit's.
TSize wkMakeSize(int width, int height);
bool wkSizesEqual(const TSize& s1, const TSize& s2);

void InitializeGeometryUnit();
void FinalizeGeometryUnit();

}  // namespace kit
