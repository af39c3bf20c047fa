#pragma once
// The image lists and the renderers of an item list, as its extensions, and
// the one-call renderers that draw or measure a single item (by default as
// its plain text).

#include "platform/vcl/ImgList.h"
#include "support/DataItems.h"

namespace support {

inline constexpr const char16_t* SListIndexOutOfBounds = u"List index out of bounds (%d)";
inline constexpr const char16_t* SNoItemText = u"(item does not support the IAuxDataItemText interface)";
inline constexpr const char16_t* SAverageItemText = u"WyWyWyWyWyWyWyWyWyWy";

class TAuxBaseDataItemsImagesImpl : public TAuxDataItemsAggregatedObject, public virtual IAuxDataItemsImages {
  QM_CLASS(TAuxBaseDataItemsImagesImpl, TAuxDataItemsAggregatedObject)
  QM_INTERFACES(IAuxDataItemsImages)
 public:
  using TAuxDataItemsAggregatedObject::TAuxDataItemsAggregatedObject;
};

// Each list is followed through a change link, so that a freed image list
// reads as nil instead of being drawn from.
class TAuxCustomDataItemsImages : public TAuxBaseDataItemsImagesImpl {
  QM_CLASS(TAuxCustomDataItemsImages, TAuxBaseDataItemsImagesImpl)
 public:
  using TAuxBaseDataItemsImagesImpl::TAuxBaseDataItemsImagesImpl;
  ~TAuxCustomDataItemsImages() override;
  TCustomImageList* GetDisabledImages() override { return ListOf(FDisabledImages); }
  void SetDisabledImages(TCustomImageList* value) override { SetList(FDisabledImages, value); }
  TCustomImageList* GetHotImages() override { return ListOf(FHotImages); }
  void SetHotImages(TCustomImageList* value) override { SetList(FHotImages, value); }
  TCustomImageList* GetImages() override { return ListOf(FImages); }
  void SetImages(TCustomImageList* value) override { SetList(FImages, value); }

 private:
  static TCustomImageList* ListOf(const TOwned<TChangeLink>& link) { return link ? link->Sender() : nullptr; }
  void SetList(TOwned<TChangeLink>& link, TCustomImageList* value);

  // Owned; each one's sender is the borrowed list.
  TOwned<TChangeLink> FDisabledImages;
  TOwned<TChangeLink> FHotImages;
  TOwned<TChangeLink> FImages;
};

class TAuxBaseDataItemsRenderer : public TAuxDataItemsAggregatedObject, public virtual IAuxDataItemsRenderer {
  QM_CLASS(TAuxBaseDataItemsRenderer, TAuxDataItemsAggregatedObject)
  QM_INTERFACES(IAuxDataItemsRenderer)
 public:
  using TAuxDataItemsAggregatedObject::TAuxDataItemsAggregatedObject;
  // EAuxDataItems "List index out of bounds (%d)" outside the list.
  void DrawItemAt(TCanvas* canvas, TRect& rect, Integer index, TProviderDrawStates state) override;
  // -1 gives the average item size; another index outside the list raises
  // as DrawItemAt does.
  TSize MeasureItemAt(TCanvas* canvas, Integer index) override;
  // An item that paints itself does; the others go to the content methods.
  void DrawDataItem(TCanvas* canvas, TRect& rect, const Ref<IAuxDataItem>& item, TProviderDrawStates state) override;
  TSize MeasureDataItem(TCanvas* canvas, const Ref<IAuxDataItem>& item) override;

 protected:
  virtual void DrawItemContent(TCanvas* canvas, TRect& rect, const Ref<IAuxDataItem>& item,
                               TProviderDrawStates state) = 0;
  virtual TSize MeasureItemContent(TCanvas* canvas, const Ref<IAuxDataItem>& item) = 0;

 private:
  Ref<IAuxDataItem> ItemAtChecked(Integer index);
};

// Items as their plain text.
class TAuxCustomDataItemsTextRenderer : public TAuxBaseDataItemsRenderer {
  QM_CLASS(TAuxCustomDataItemsTextRenderer, TAuxBaseDataItemsRenderer)
 public:
  using TAuxBaseDataItemsRenderer::TAuxBaseDataItemsRenderer;
  // The extent of "WyWyWyWyWyWyWyWyWyWy" in the canvas's font.
  TSize AverageItemSize(TCanvas* canvas) override;

 protected:
  void DrawItemContent(TCanvas* canvas, TRect& rect, const Ref<IAuxDataItem>& item,
                       TProviderDrawStates state) override;
  TSize MeasureItemContent(TCanvas* canvas, const Ref<IAuxDataItem>& item) override;
};

// One instance per call: made, prepared, used and freed by Draw or Measure.
class TAuxDP_ProviderBaseRender : public TObject {
  QM_CLASS(TAuxDP_ProviderBaseRender, TObject)
 public:
  // canvas: borrowed for the call.
  TAuxDP_ProviderBaseRender(const Ref<IAuxDataItem>& item, TCanvas* canvas, TProviderDrawStates state)
      : FItem(item), FCanvas(canvas), FState(state) {}

  template <class T>
  static void Draw(const Ref<IAuxDataItem>& item, TCanvas* canvas, TRect& rect, TProviderDrawStates state) {
    TOwned<T> owned = MakeOwned<T>(item, canvas, state);
    TAuxDP_ProviderBaseRender* r = owned.get();
    r->Rect = rect;
    r->Prepare(TPurpose::Drawing);
    r->DoDraw();
  }
  template <class T>
  static TSize Measure(const Ref<IAuxDataItem>& item, TCanvas* canvas, TProviderDrawStates state) {
    TOwned<T> owned = MakeOwned<T>(item, canvas, state);
    TAuxDP_ProviderBaseRender* r = owned.get();
    r->Prepare(TPurpose::Measuring);
    return r->DoMeasure();
  }

  TRect Rect{};

 protected:
  enum class TPurpose : uint8_t { Measuring, Drawing };
  virtual void Prepare(TPurpose purpose) = 0;
  virtual void DoDraw() = 0;
  virtual TSize DoMeasure() = 0;

  Ref<IAuxDataItem> FItem;
  TCanvas* FCanvas;
  TProviderDrawStates FState;
};

class TAuxDP_ProviderTextOnlyRender : public TAuxDP_ProviderBaseRender {
  QM_CLASS(TAuxDP_ProviderTextOnlyRender, TAuxDP_ProviderBaseRender)
 public:
  using TAuxDP_ProviderBaseRender::TAuxDP_ProviderBaseRender;
  bool HasNoText() const { return FHasNoText; }

 protected:
  // The item's text, or the note that it has none.
  void Prepare(TPurpose purpose) override;
  // The text clipped to Rect, from its top left.
  void DoDraw() override;
  TSize DoMeasure() override;

 private:
  bool FHasNoText = false;
  String FText;
};

}  // namespace support
