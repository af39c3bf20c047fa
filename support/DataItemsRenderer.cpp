#include "support/DataItemsRenderer.h"

#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"

namespace support {

// ---------------------------------------------------------------------------
// TAuxCustomDataItemsImages

TAuxCustomDataItemsImages::~TAuxCustomDataItemsImages() {
  FDisabledImages.reset();
  FHotImages.reset();
  FImages.reset();
}

void TAuxCustomDataItemsImages::SetList(TOwned<TChangeLink>& link, TCustomImageList* value) {
  if (ListOf(link) == value) return;
  Ref<IAuxDataItems> list = OwnerItems();
  Ref<IAuxDataProvider> provider = list ? list->OwningProvider() : nullptr;
  const Ref<IInterface> source(list);
  if (provider) provider->AnnounceChange(pcrUpdateItems, source);
  if (!value && link && link->Sender()) link->Sender()->UnRegisterChanges(link.get());
  if (value) FollowImages(link, value, nullptr);
  if (provider) provider->CompleteChange(pcrUpdateItems, source);
}

// ---------------------------------------------------------------------------
// TAuxBaseDataItemsRenderer

Ref<IAuxDataItem> TAuxBaseDataItemsRenderer::ItemAtChecked(Integer index) {
  Ref<IAuxDataItems> list = OwnerItems();
  if (!list || index < 0 || index >= list->ItemCount())
    throw EAuxDataItems(Format(SListIndexOutOfBounds, {index}));
  return list->ItemAt(index);
}

void TAuxBaseDataItemsRenderer::DrawItemAt(TCanvas* canvas, TRect& rect, Integer index, TProviderDrawStates state) {
  DrawDataItem(canvas, rect, ItemAtChecked(index), state);
}

TSize TAuxBaseDataItemsRenderer::MeasureItemAt(TCanvas* canvas, Integer index) {
  if (index == -1) return AverageItemSize(canvas);
  return MeasureDataItem(canvas, ItemAtChecked(index));
}

void TAuxBaseDataItemsRenderer::DrawDataItem(TCanvas* canvas, TRect& rect, const Ref<IAuxDataItem>& item,
                                             TProviderDrawStates state) {
  Ref<IAuxDataItemSelfPainter> painter;
  if (item && Supports(item, painter))
    painter->Draw(canvas, rect, state);
  else
    DrawItemContent(canvas, rect, item, state);
}

TSize TAuxBaseDataItemsRenderer::MeasureDataItem(TCanvas* canvas, const Ref<IAuxDataItem>& item) {
  Ref<IAuxDataItemSelfPainter> painter;
  if (item && Supports(item, painter)) return painter->Measure(canvas);
  return MeasureItemContent(canvas, item);
}

// ---------------------------------------------------------------------------
// TAuxCustomDataItemsTextRenderer

TSize TAuxCustomDataItemsTextRenderer::AverageItemSize(TCanvas* canvas) { return canvas->TextExtent(SAverageItemText); }

void TAuxCustomDataItemsTextRenderer::DrawItemContent(TCanvas* canvas, TRect& rect, const Ref<IAuxDataItem>& item,
                                                      TProviderDrawStates state) {
  TAuxDP_ProviderBaseRender::Draw<TAuxDP_ProviderTextOnlyRender>(item, canvas, rect, state);
}

TSize TAuxCustomDataItemsTextRenderer::MeasureItemContent(TCanvas* canvas, const Ref<IAuxDataItem>& item) {
  return TAuxDP_ProviderBaseRender::Measure<TAuxDP_ProviderTextOnlyRender>(item, canvas, {});
}

// ---------------------------------------------------------------------------
// TAuxDP_ProviderTextOnlyRender

void TAuxDP_ProviderTextOnlyRender::Prepare(TPurpose) {
  Ref<IAuxDataItemText> text;
  if (FItem && Supports(FItem, text)) {
    FText = text->ReadText();
    FHasNoText = false;
  } else {
    FText = SNoItemText;
    FHasNoText = true;
  }
}

void TAuxDP_ProviderTextOnlyRender::DoDraw() { FCanvas->TextRect(Rect, Rect.Left, Rect.Top, FText); }

TSize TAuxDP_ProviderTextOnlyRender::DoMeasure() { return FCanvas->TextExtent(FText); }

}  // namespace support

QM_CLASS_IMPL(support::TAuxBaseDataItemsImagesImpl)

QM_CLASS_IMPL(support::TAuxCustomDataItemsImages)

QM_CLASS_IMPL(support::TAuxBaseDataItemsRenderer)

QM_CLASS_IMPL(support::TAuxCustomDataItemsTextRenderer)

QM_CLASS_IMPL(support::TAuxDP_ProviderBaseRender)

QM_CLASS_IMPL(support::TAuxDP_ProviderTextOnlyRender)
