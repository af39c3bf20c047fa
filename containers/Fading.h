#pragma once
// Fading: one process-wide fader cross-fades an element from one picture of
// it to another in a few frames, driven by one 10 ms timer for every
// running fade; the element paints the current blended frame instead of
// its own look while the fade runs.

#include <vector>

#include "containers/Forward.h"
#include "kit/core/Core.h"
#include "kit/core/CoreClasses.h"
#include "kit/gdiplus/Forward.h"
#include "platform/rtl/Interfaces.h"
#include "platform/vcl/Forward.h"

namespace containers {

enum TqmFadingState : uint8_t { fsFadeIn, fsFadeOut };
enum TqmFaderAnimationState : uint8_t { fasDefault, fasEnabled, fasDisabled };

// What the fader asks of an element it animates.
struct IqmFadingObject : virtual IInterface {
  QM_IID(IqmFadingObject, "{73AB2A92-CDD9-4F13-965A-DC799DE837F9}")
  // May the element fade now.
  virtual bool CanFade() = 0;
  // The blended picture changed or the fade ended: repaint.
  virtual void FadingRepaint() = 0;
  // Two new bitmaps of one size, the look faded out and faded in; the fader
  // takes both over.
  virtual void GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) = 0;
};

class TqmFadingOptions : public TPersistent {
  QM_CLASS(TqmFadingOptions, TPersistent)
 public:
  void Assign(TPersistent* Source) override;

  // Counts are clamped to 0 .. 32, delays to 10 .. 300 ms.
  Integer FadeInFrameCount() const { return FFadeInFrameCount; }
  void SetFadeInFrameCount(Integer Value);
  Integer FadeInFrameDelay() const { return FFadeInFrameDelay; }
  void SetFadeInFrameDelay(Integer Value);
  Integer FadeOutFrameCount() const { return FFadeOutFrameCount; }
  void SetFadeOutFrameCount(Integer Value);
  Integer FadeOutFrameDelay() const { return FFadeOutFrameDelay; }
  void SetFadeOutFrameDelay(Integer Value);

 private:
  Integer FFadeInFrameCount = 4;
  Integer FFadeInFrameDelay = 15;
  Integer FFadeOutFrameCount = 12;
  Integer FFadeOutFrameDelay = 20;
};

// An element's own options; nil means the defaults.
struct IqmFadingObjectFadingOptions : virtual IInterface {
  QM_IID(IqmFadingObjectFadingOptions, "{FAAAF4F8-7F10-42CD-9368-2BB5A1F1482B}")
  virtual TqmFadingOptions* GetFadingOptions() = 0;
};


// One running fade.
class TqmFadingElement : public kit::TwkIUnknownObject {
  QM_CLASS(TqmFadingElement, kit::TwkIUnknownObject)
 public:
  // Joins the fader's list once made. Both are borrowed: the fader owns its elements,
  // and the element's owner removes its fade before it goes.
  TqmFadingElement(TqmFader* AOwner, TObject* AElement);
  void AfterConstruction() override;
  // Leaves the fader's list.
  ~TqmFadingElement() override;

  Integer AnimationFrameCount() const { return FAnimationFrameCount; }
  Integer AnimationFrameDelay() const { return FAnimationFrameDelay; }
  // Clamped to 1 .. 32 and 1 .. 300 ms; both restart the tick count.
  void SetAnimationFrameCount(Integer Value);
  void SetAnimationFrameDelay(Integer Value);
  Integer DelayCount() const { return FDelayCount; }
  TObject* Element() const { return FElement; }
  Integer Stage() const { return FStage; }
  void SetStage(Integer Value) { FStage = Value; }
  kit::TqmGPImage* WorkImage() const { return FWorkImage; }
  // Takes the image over; the element is told before the old one goes.
  void SetWorkImage(kit::TqmGPImage* Value);
  TSize ImageSize() const { return FImageSize; }

  // Takes the pixels of both pictures and computes the current frame.
  void SetFadingImages(TBitmap* AImage1, TBitmap* AImage2);
  void CalculateWorkImage();
  // One tick of the fader's timer: the next frame when this element's
  // delay is up, or the end once the last frame showed.
  void Tick();
  bool DrawImage(HDC DC, const TRect& R);
  // The last repaint without a frame, then the element frees itself.
  void Finalize();

 private:
  Integer FAnimationFrameCount = 1;
  Integer FAnimationFrameDelay = 1;
  Integer FDelayCount = 1;
  Integer FDelayIndex = 0;
  TObject* FElement;                          // borrowed, see the constructor
  Ref<IqmFadingObject> FFadingObject;  // the element's, nil when it has none
  TSize FImageSize{};
  TqmFader* FOwner;                  // borrowed: owns this element
  Integer FStage = 0;
  kit::TqmGPImage* FWorkImage = nullptr;  // owned
  kit::TRGBColors FImage1Colors;
  kit::TRGBColors FImage2Colors;
};

class TqmFader : public TObject {
  QM_CLASS(TqmFader, TObject)
 public:
  TqmFader();
  ~TqmFader() override;
  TqmFader(const TqmFader&) = delete;
  TqmFader& operator=(const TqmFader&) = delete;

  // The system's menu-animation setting under fasDefault.
  bool Active();
  // Active, with the imaging library and a screen of more than 16 bits.
  bool IsReady();
  Integer MaxAnimationCount() const { return FMaxAnimationCount; }
  // Clamped to 0 .. 20; a lower limit finishes the oldest fades at once.
  void SetMaxAnimationCount(Integer Value);
  TqmFaderAnimationState State() const { return FState; }
  void SetState(TqmFaderAnimationState Value) { FState = Value; }

  void Clear();
  bool Contains(TObject* AObject);
  bool DrawFadeImage(TObject* AObject, HDC DC, const TRect& R);
  void Fade(TObject* AObject, TqmFadingState AState);
  // Fades from AImage1 to AImage2 and owns both from the call on, freeing
  // them whatever happens.
  void FadeEx(TObject* AObject, TBitmap* AImage1, TBitmap* AImage2, Integer AAnimationFrameCount,
              Integer AAnimationFrameDelay);
  void FadeIn(TObject* AObject) { Fade(AObject, fsFadeIn); }
  void FadeOut(TObject* AObject) { Fade(AObject, fsFadeOut); }
  bool Find(TObject* AObject, TqmFadingElement*& AFadingElement);
  // Frees the object's fade: quietly when the object is going, else with
  // one last repaint.
  void Remove(TObject* AObject, bool ADestroying);

  Integer Count() const { return static_cast<Integer>(FList.size()); }
  TqmFadingElement* Items(Integer Index) const { return FList[Index]; }
  TTimer* Timer() const { return FTimer.get(); }

 private:
  friend class TqmFadingElement;
  bool CanFade(TObject* AObject);
  void AddFadingElement(TqmFadingElement* AElement);
  void RemoveFadingElement(TqmFadingElement* AElement);
  // Finishes the oldest fades beyond the limit and runs the timer exactly
  // while fades remain.
  void ValidateQueue();
  void TimerHandler(TObject* Sender);

  std::vector<TqmFadingElement*> FList;  // owned: each element leaves it as it is freed
  Integer FMaxAnimationCount = 10;
  TqmFaderAnimationState FState = fasDefault;
  TOwned<TTimer> FTimer;
};

// The base of the fading elements of the toolbars.
class TqmFadingObjectHelper : public kit::TwkIUnknownObject, public virtual IqmFadingObject {
  QM_CLASS(TqmFadingObjectHelper, kit::TwkIUnknownObject)
  QM_INTERFACES(IqmFadingObject)
 public:
  TqmFadingObjectHelper() = default;

  bool CanFade() override { return false; }
  virtual void InvalidateElement() {}
  virtual void PrepareFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) {
    (void)AFadeOutImage;
    (void)AFadeInImage;
  }
  // The global fader holds no fade for it.
  bool IsEmpty();
  bool DrawImage(HDC DC, const TRect& R);

  void FadingRepaint() override { InvalidateElement(); }
  void GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) override {
    PrepareFadingImages(AFadeOutImage, AFadeInImage);
  }
};

// The fader made at the unit's start; nil outside it.
TqmFader* GetGlobalFader();
void InitializeFadingUnit();
void FinalizeFadingUnit();

}  // namespace containers
