// The image lists and the text renderer of an item list.

#include <gtest/gtest.h>

#include "platform/vcl/Graphics.h"
#include "support/DataItemTexts.h"
#include "support/DataItemsRenderer.h"

#include "DataProviderFixture.h"

using namespace support;
using namespace support_test;

namespace {

// An item that draws a green box and measures 7 by 3.
class TSelfPaintingItem : public TTestItem, public virtual IAuxDataItemSelfPainter {
  QM_CLASS(TSelfPaintingItem, TTestItem)
  QM_INTERFACES(IAuxDataItemSelfPainter)
 public:
  using TTestItem::TTestItem;
  // Fills the rectangle with one colour whatever the states are, so a single pixel tells this
  // drawing apart from drawn text.
  void Draw(TCanvas* canvas, TRect& rect, TProviderDrawStates) override {
    canvas->Brush()->SetColor(clGreen);
    canvas->FillRect(rect);
  }
  TSize Measure(TCanvas*) override { return TSize{7, 3}; }
};
QM_CLASS_IMPL(TSelfPaintingItem)


class DataItemsRendererTest : public DataProviderTest {
 protected:
  void SetUp() override {
    DataProviderTest::SetUp();
    // The renderer is created as an extension of the root list, so the list itself answers for
    // IAuxDataItemsRenderer afterwards.
    Renderer = NewObject<TAuxCustomDataItemsTextRenderer>(static_cast<TExtensibleInterfacedPersistent*>(RootList()));
    // Clear and SamePixels use the same 400 by 40 size, so the three places have to change
    // together. Canvas belongs to the bitmap and lives no longer than it does.
    Bitmap = MakeOwned<TBitmap>(400, 40);
    Canvas = Bitmap->Canvas();
  }
  void Clear(TCanvas* c) {
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 400, 40));
  }
  // Compares pixel by pixel and stops at the first difference. Both canvases must cover the full
  // 400 by 40 area.
  bool SamePixels(TCanvas* a, TCanvas* b) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 400; ++x)
        if (a->Pixels(x, y) != b->Pixels(x, y)) return false;
    return true;
  }
  Ref<IAuxDataItemsRenderer> Intf() {
    Ref<IAuxDataItemsRenderer> r;
    EXPECT_TRUE(Supports(FProvider->Root, r));
    return r;
  }

  TAuxCustomDataItemsTextRenderer* Renderer = nullptr;
  TOwned<TBitmap> Bitmap;
  TCanvas* Canvas = nullptr;
};

TEST_F(DataItemsRendererTest, ItemsAreDrawnAndMeasuredAsTheirText) {
  Ref<IAuxDataItem> item = Add(FProvider->Root, u"a");
  NewObject<TAuxDataItemTextImpl>(static_cast<TExtensibleInterfacedPersistent*>(
                                      dynamic_cast<TAuxBaseDataItem*>(item->ImplementingObject())))
      ->SetText(u"Item text");
  Add(FProvider->Root, u"b");
  Add(FProvider->Root, u"c");
  // Index -1 names no item. It measures a sample text, "Wy" ten times over, and is the one
  // negative index this test sees accepted.
  EXPECT_EQ(Intf()->MeasureItemAt(Canvas, -1), Canvas->TextExtent(u"WyWyWyWyWyWyWyWyWyWy"));
  EXPECT_EQ(Intf()->MeasureItemAt(Canvas, 0), Canvas->TextExtent(u"Item text"));
  // Without a text the item says so.
  const String none = u"(item does not support the IAuxDataItemText interface)";
  EXPECT_EQ(Intf()->MeasureItemAt(Canvas, 1), Canvas->TextExtent(none));
  TOwned<TBitmap> expected = MakeOwned<TBitmap>(400, 40);
  Clear(Canvas);
  Clear(expected->Canvas());
  TRect r = Rect(3, 4, 200, 30);
  Intf()->DrawItemAt(Canvas, r, 1, {});
  // The expected picture is made by hand: the same text, clipped to the same rectangle and
  // starting at its top left corner.
  expected->Canvas()->TextRect(Rect(3, 4, 200, 30), 3, 4, none);
  EXPECT_TRUE(SamePixels(Canvas, expected->Canvas()));

  // The list has three items, so 3 is the first index past the end, and -2 is the first one below
  // the accepted -1.
  for (Integer index : {5, 3, -2}) {
    try {
      Intf()->MeasureItemAt(Canvas, index);
      // Reached only when nothing was thrown. It records the index and lets the loop go on to the
      // next one.
      ADD_FAILURE() << index;
    } catch (const EAuxDataItems& e) {
      EXPECT_EQ(e.Message(), u"List index out of bounds (" + IntToStr(index) + u")");
    }
    EXPECT_THROW(Intf()->DrawItemAt(Canvas, r, index, {}), EAuxDataItems);
  }
}

TEST_F(DataItemsRendererTest, ASelfPaintingItemDrawsItself) {
  auto* item = NewObject<TSelfPaintingItem>(FProvider->Root);
  RootList()->InternalAdd(Ref<IAuxDataItem>(item));
  Clear(Canvas);
  TRect r = Rect(0, 0, 10, 10);
  Intf()->DrawItemAt(Canvas, r, 0, {pdsHot});
  // The point lies in the middle of the 10 by 10 rectangle, away from its edges, and would not be
  // green if the item had been drawn as text on the white ground.
  EXPECT_EQ(Canvas->Pixels(5, 5), clGreen);
  EXPECT_EQ(Intf()->MeasureItemAt(Canvas, 0), (TSize{7, 3}));
}

TEST_F(DataItemsRendererTest, ImageListsAreAnnouncedAndAFreedOneReadsAsNil) {
  auto* images = NewObject<TAuxCustomDataItemsImages>(static_cast<TExtensibleInterfacedPersistent*>(RootList()));
  TOwned<TCustomImageList> list = MakeOwned<TCustomImageList>(static_cast<TComponent*>(nullptr));
  TOwned<TCustomImageList> hot = MakeOwned<TCustomImageList>(static_cast<TComponent*>(nullptr));
  FProvider->Log.clear();
  images->SetImages(list.get());
  images->SetImages(list.get());
  images->SetHotImages(hot.get());
  // Three calls give two pairs, since setting the same list again is silent. The reason logged is
  // 3 here, where a change to a single item's text logs 2.
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 3", u"complete 3", u"announce 3", u"complete 3"}));
  EXPECT_EQ(images->GetImages(), list.get());
  list.reset();
  // The image list was destroyed while the extension still referred to it. The extension then
  // reads as null for that list, and the hot list is not affected.
  EXPECT_EQ(images->GetImages(), nullptr);
  EXPECT_EQ(images->GetHotImages(), hot.get());
  images->SetHotImages(nullptr);
  EXPECT_EQ(images->GetHotImages(), nullptr);
  EXPECT_EQ(images->GetDisabledImages(), nullptr);
}

}  // namespace
