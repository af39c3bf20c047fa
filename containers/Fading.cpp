/*
 * Runs each cross-fade as an element in the fader's list, stepped by a shared timer. Fade gets two
 * pictures from the object, and FadeEx starts an element or redirects the one already running.
 * Each new blend asks the object to repaint, and the object can then draw the frame through
 * DrawFadeImage. A finished element frees itself and leaves the list in its destructor, so the
 * list can shrink during any tick or repaint.
 */
#include "containers/Fading.h"

#include <algorithm>
#include <cmath>

#include "kit/controls/Controls.h"
#include "kit/gdiplus/GPImage.h"
#include "kit/gdiplus/GdiPlus.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"

namespace containers {

namespace {

// Milliseconds per tick, and the unit frame delays are turned into: a delay of 20 is two ticks.
constexpr Cardinal kTimerInterval = 10;
constexpr Integer kMaxFrameCount = 32;
constexpr Integer kMaxFrameDelay = 300;
// Options go no lower than one tick. An element accepts delays down to 1, but still waits a whole
// tick.
constexpr Integer kMinOptionFrameDelay = 10;
constexpr Integer kMaxAnimationLimit = 20;

TqmFader* gFader = nullptr;

// Gives nil for a nil object and for one without the interface. Attach takes over the reference
// SupportsObject handed out, without counting it again.
Ref<IqmFadingObject> FadingObjectOf(TObject* AObject) {
  void* p = nullptr;
  if (!AObject || !SupportsObject(AObject, IqmFadingObject::IID, &p)) return nullptr;
  return Ref<IqmFadingObject>::Attach(static_cast<IqmFadingObject*>(p));
}

}  // namespace

// ---------------------------------------------------------------------------
// TqmFadingOptions

void TqmFadingOptions::Assign(TPersistent* Source) {
  // Copies through the setters, so the limits hold for the copy too. Any other source is left to
  // the base class.
  if (auto* options = dynamic_cast<TqmFadingOptions*>(Source)) {
    SetFadeInFrameCount(options->FadeInFrameCount());
    SetFadeInFrameDelay(options->FadeInFrameDelay());
    SetFadeOutFrameCount(options->FadeOutFrameCount());
    SetFadeOutFrameDelay(options->FadeOutFrameDelay());
    return;
  }
  TPersistent::Assign(Source);
}

// Zero is allowed and switches this direction off, since FadeEx refuses a count of 0. A value of
// 50 becomes 32.
void TqmFadingOptions::SetFadeInFrameCount(Integer Value) { FFadeInFrameCount = std::clamp(Value, 0, kMaxFrameCount); }
void TqmFadingOptions::SetFadeInFrameDelay(Integer Value) {
  FFadeInFrameDelay = std::clamp(Value, kMinOptionFrameDelay, kMaxFrameDelay);
}
void TqmFadingOptions::SetFadeOutFrameCount(Integer Value) {
  FFadeOutFrameCount = std::clamp(Value, 0, kMaxFrameCount);
}
void TqmFadingOptions::SetFadeOutFrameDelay(Integer Value) {
  FFadeOutFrameDelay = std::clamp(Value, kMinOptionFrameDelay, kMaxFrameDelay);
}

// ---------------------------------------------------------------------------
// TqmFadingElement

TqmFadingElement::TqmFadingElement(TqmFader* AOwner, TObject* AElement)
    : FElement(AElement), FFadingObject(FadingObjectOf(AElement)), FOwner(AOwner) {}

// Joins once construction is complete, because joining revalidates the queue, which may repaint
// and free elements.
void TqmFadingElement::AfterConstruction() {
  kit::TwkIUnknownObject::AfterConstruction();
  FOwner->AddFadingElement(this);
}

TqmFadingElement::~TqmFadingElement() {
  // Leaving the list also stops the timer if this was the last fade. The image is then freed
  // directly, not through SetWorkImage, so no repaint is sent to an object that may be going away.
  FOwner->RemoveFadingElement(this);
  FreeObject(FWorkImage);
}

void TqmFadingElement::SetAnimationFrameCount(Integer Value) {
  // At least 1, because the count is a divisor in CalculateWorkImage and FadeEx.
  FAnimationFrameCount = std::clamp(Value, 1, kMaxFrameCount);
  FDelayIndex = 0;
}

void TqmFadingElement::SetAnimationFrameDelay(Integer Value) {
  FAnimationFrameDelay = std::clamp(Value, 1, kMaxFrameDelay);
  // Whole ticks, rounded down: 15 gives 1, 20 gives 2 and 300 gives 30. A delay under 10 gives 0,
  // which has to become 1 because Tick takes a remainder by it.
  FDelayCount = FAnimationFrameDelay / static_cast<Integer>(kTimerInterval);
  if (FDelayCount < 2) FDelayCount = 1;
  FDelayIndex = 0;
}

void TqmFadingElement::SetWorkImage(kit::TqmGPImage* Value) {
  // Without this test, setting the same image again would free the one in use.
  if (Value == FWorkImage) return;
  kit::TqmGPImage* old = FWorkImage;
  FWorkImage = Value;
  // Frees the old image after the repaint, even if that throws. The pointer is captured by value,
  // so the guard does not touch the element, which a repaint may have freed.
  TScopeExit freeOld([old] { FreeObject(old); });
  if (FFadingObject) FFadingObject->FadingRepaint();
}

void TqmFadingElement::SetFadingImages(TBitmap* AImage1, TBitmap* AImage2) {
  // The element keeps the colours and not the bitmaps, so FadeEx can free both pictures right
  // afterwards.
  kit::qmGetBitmapColors(AImage1, FImage1Colors, true);
  kit::qmGetBitmapColors(AImage2, FImage2Colors, true);
  FImageSize = TSize{AImage1->Width(), AImage1->Height()};
  CalculateWorkImage();
}

void TqmFadingElement::CalculateWorkImage() {
  // Stage 0 shows the first picture alone, and a stage equal to the count the second alone. Stage
  // 1 of 4 gives alpha 64 and a weight of about 0.25, so a channel going from 0 to 200 stands at
  // 50.
  const Integer alpha = MulDiv(FStage, 255, FAnimationFrameCount);
  const float w = static_cast<float>(alpha) / 255.0f;
  // The shorter array sets the limit, so neither is read past its end.
  const size_t count = std::min(FImage1Colors.size(), FImage2Colors.size());
  kit::TRGBColors colors(count);
  auto blend = [w](Byte first, Byte second) {
    return static_cast<Byte>(std::nearbyint((1.0f - w) * static_cast<float>(first) + w * static_cast<float>(second)));
  };
  for (size_t i = 0; i < count; ++i) {
    const RGBQUAD& a = FImage1Colors[i];
    const RGBQUAD& b = FImage2Colors[i];
    colors[i].rgbBlue = blend(a.rgbBlue, b.rgbBlue);
    colors[i].rgbGreen = blend(a.rgbGreen, b.rgbGreen);
    colors[i].rgbRed = blend(a.rgbRed, b.rgbRed);
    // The fourth byte is blended as well, so pictures that carry alpha there also fade in
    // transparency.
    colors[i].rgbReserved = blend(a.rgbReserved, b.rgbReserved);
  }
  SetWorkImage(kit::TqmGPImage::CreateFromBits(FImageSize.cx, FImageSize.cy, colors, true));
}

void TqmFadingElement::Tick() {
  // With a delay count of 2 the index runs 1, 0, 1, 0, so every second tick makes a step; with 1
  // each tick does.
  FDelayIndex = (FDelayIndex + 1) % FDelayCount;
  if (FDelayIndex != 0) return;
  // The last frame stays for a full delay before the end. Twelve frames at 20 ms from stage 0 take
  // 13 steps of two ticks, about 260 ms.
  if (FStage < FAnimationFrameCount) {
    ++FStage;
    CalculateWorkImage();
  } else {
    // Frees this element, so nothing here may touch it afterwards.
    Finalize();
  }
}

// False tells the caller there is no frame and it has to paint its usual look.
bool TqmFadingElement::DrawImage(HDC DC, const TRect& R) {
  if (!FWorkImage) return false;
  FWorkImage->StretchDraw(DC, R, 255);
  return true;
}

void TqmFadingElement::Finalize() {
  // The element is freed after the repaint, even if that throws. During that repaint it is still
  // listed but has no image, so DrawImage answers False.
  TScopeExit free([this] { FreeObject(this); });
  SetWorkImage(nullptr);
}

// ---------------------------------------------------------------------------
// TqmFader

TqmFader::TqmFader() {
  FTimer = MakeOwned<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kTimerInterval);
  FTimer->OnTimer = [this](TObject* Sender) { TimerHandler(Sender); };
}

TqmFader::~TqmFader() {
  // Must come before the timer goes: each element's destructor ends in ValidateQueue, which uses
  // FTimer.
  Clear();
  FTimer.reset();
}

bool TqmFader::Active() {
  switch (FState) {
    case fasEnabled: return true;
    case fasDisabled: return false;
    default: break;
  }
  BOOL animation = FALSE;
  kit::TqmSystemInfo* info = kit::qmGlobalSystemInfo();
  // No system info or a failed query counts as no animation.
  return info && info->GetParameter(SPI_GETMENUANIMATION, &animation) && animation;
}

bool TqmFader::IsReady() {
  if (!Active() || !kit::qmGdiPlusAvailable(false)) return false;
  kit::TwkScreenCanvas* screen = kit::wkGlobalScreenCanvas();
  return screen && GetDeviceCaps(screen->Handle(), BITSPIXEL) > 16;
}

void TqmFader::SetMaxAnimationCount(Integer Value) {
  Value = std::clamp(Value, 0, kMaxAnimationLimit);
  if (Value == FMaxAnimationCount) return;
  FMaxAnimationCount = Value;
  // Lowering the limit from 10 to 3 with ten fades running finishes the seven oldest here.
  ValidateQueue();
}

// Ends because each destructor takes its element out of the list. Nothing is repainted on this way
// out.
void TqmFader::Clear() {
  while (!FList.empty()) FreeObject(FList.back());
}

bool TqmFader::Contains(TObject* AObject) {
  TqmFadingElement* element;
  return Find(AObject, element);
}

bool TqmFader::DrawFadeImage(TObject* AObject, HDC DC, const TRect& R) {
  TqmFadingElement* element;
  return Find(AObject, element) && element->DrawImage(DC, R);
}

bool TqmFader::CanFade(TObject* AObject) {
  if (!IsReady()) return false;
  Ref<IqmFadingObject> object = FadingObjectOf(AObject);
  return object && object->CanFade();
}

void TqmFader::Fade(TObject* AObject, TqmFadingState AState) {
  // Asked before the pictures are, so none are made for an object that cannot fade.
  if (!CanFade(AObject)) return;
  Ref<IqmFadingObject> object = FadingObjectOf(AObject);
  // Start as nil because an object may leave them alone, as TqmFadingObjectHelper does by default;
  // FadeEx then refuses them.
  TBitmap* fadeOut = nullptr;
  TBitmap* fadeIn = nullptr;
  object->GetFadingImages(fadeOut, fadeIn);
  TOwned<TqmFadingOptions> defaults = MakeOwned<TqmFadingOptions>();
  TqmFadingOptions* options = defaults.get();
  void* p = nullptr;
  if (SupportsObject(AObject, IqmFadingObjectFadingOptions::IID, &p)) {
    Ref<IqmFadingObjectFadingOptions> own = Ref<IqmFadingObjectFadingOptions>::Attach(
        static_cast<IqmFadingObjectFadingOptions*>(p));
    // The object's options are borrowed; nil keeps the local defaults, which live until this
    // method returns.
    if (TqmFadingOptions* given = own->GetFadingOptions()) options = given;
  }
  // Fading out runs the other way, so the pictures change places and the other pair of options
  // applies.
  if (AState == fsFadeIn)
    FadeEx(AObject, fadeOut, fadeIn, options->FadeInFrameCount(), options->FadeInFrameDelay());
  else
    FadeEx(AObject, fadeIn, fadeOut, options->FadeOutFrameCount(), options->FadeOutFrameDelay());
}

void TqmFader::FadeEx(TObject* AObject, TBitmap* AImage1, TBitmap* AImage2, Integer AAnimationFrameCount,
                      Integer AAnimationFrameDelay) {
  // Both pictures are ours from here on, on every way out.
  TScopeExit freeImages([&] {
    // Captured by reference, so if AImage1 is replaced below, the replacement is what gets freed
    // here.
    FreeObject(AImage1);
    FreeObject(AImage2);
  });
  // Blending pairs pixels by index, so both pictures need the same size.
  if (!CanFade(AObject) || !AImage1 || !AImage2 || AImage1->Width() != AImage2->Width() ||
      AImage1->Height() != AImage2->Height() || AImage1->Empty() || AImage2->Empty() || AAnimationFrameCount <= 0)
    return;
  TqmFadingElement* element;
  if (Find(AObject, element)) {
    if (element->WorkImage() && AImage1->Width() == element->ImageSize().cx &&
        AImage1->Height() == element->ImageSize().cy) {
      // Start from what is on screen, taking as long as the old fade had left.
      FreeObject(AImage1);
      AImage1 = element->WorkImage()->GetAsBitmap();
      // Has to be read before the new frame count is set. An old fade at stage 3 of 12 has
      // progress 0.25, so a new one of 4 frames starts at stage 3 and has one left.
      const float progress = static_cast<float>(element->Stage()) / static_cast<float>(element->AnimationFrameCount());
      element->SetAnimationFrameCount(AAnimationFrameCount);
      element->SetAnimationFrameDelay(AAnimationFrameDelay);
      element->SetStage(static_cast<Integer>(
          std::nearbyint((1.0f - progress) * static_cast<float>(element->AnimationFrameCount()))));
    }
  } else {
    // With no room for any fade an element would be finished as soon as it
    // joined the list: refuse before making one.
    if (FMaxAnimationCount <= 0) return;
    // Enters the list as it is made, which finishes the oldest fade if the limit is exceeded.
    element = NewObject<TqmFadingElement>(this, AObject);
    element->SetAnimationFrameCount(AAnimationFrameCount);
    element->SetAnimationFrameDelay(AAnimationFrameDelay);
  }
  // Blends and repaints at once, without waiting for the timer.
  element->SetFadingImages(AImage1, AImage2);
}

bool TqmFader::Find(TObject* AObject, TqmFadingElement*& AFadingElement) {
  for (TqmFadingElement* e : FList)
    if (e->Element() == AObject) {
      AFadingElement = e;
      return true;
    }
  AFadingElement = nullptr;
  return false;
}

void TqmFader::Remove(TObject* AObject, bool ADestroying) {
  TqmFadingElement* element;
  if (!Find(AObject, element)) return;
  if (ADestroying)
    FreeObject(element);
  else
    element->Finalize();
}

void TqmFader::AddFadingElement(TqmFadingElement* AElement) {
  // New fades join at the back, so the front is the oldest.
  FList.push_back(AElement);
  ValidateQueue();
}

void TqmFader::RemoveFadingElement(TqmFadingElement* AElement) {
  auto it = std::find(FList.begin(), FList.end(), AElement);
  if (it == FList.end()) return;
  FList.erase(it);
  ValidateQueue();
}

// Finalize frees the front element, whose destructor comes back here through RemoveFadingElement.
// The nested call sees the shortened list, and the outer loop then tests it again. At a limit of
// 10, the eleventh fade ends the first.
void TqmFader::ValidateQueue() {
  while (static_cast<Integer>(FList.size()) > FMaxAnimationCount) FList.front()->Finalize();
  FTimer->SetEnabled(!FList.empty());
}

void TqmFader::TimerHandler(TObject*) {
  // A step may finish elements, its own and others (through a repaint).
  std::vector<TqmFadingElement*> elements = FList;
  // A pointer in the copy may already be freed, so it is looked up in the live list before it is
  // used.
  for (size_t i = elements.size(); i-- > 0;)
    if (std::find(FList.begin(), FList.end(), elements[i]) != FList.end()) elements[i]->Tick();
}

// ---------------------------------------------------------------------------
// TqmFadingObjectHelper

bool TqmFadingObjectHelper::IsEmpty() { return !gFader || !gFader->Contains(this); }

bool TqmFadingObjectHelper::DrawImage(HDC DC, const TRect& R) { return gFader && gFader->DrawFadeImage(this, DC, R); }

// ---------------------------------------------------------------------------

TqmFader* GetGlobalFader() { return gFader; }

void InitializeFadingUnit() { gFader = NewObject<TqmFader>(); }

void FinalizeFadingUnit() {
  TqmFader* fader = gFader;
  // Cleared before the fader is freed, so code that runs during the teardown finds no fader
  // instead of a half-destroyed one.
  gFader = nullptr;
  FreeObject(fader);
}

}  // namespace containers

QM_CLASS_INFO(containers::TqmFadingOptions, "qmFading") {
  using O = containers::TqmFadingOptions;
  // The defaults repeat the initial values of the fields, 4, 15, 12 and 20. Keep the two in step,
  // or a stored default would not match a new object.
  d.Property(u"FadeInFrameCount", &O::FadeInFrameCount, &O::SetFadeInFrameCount).Default(4);
  d.Property(u"FadeInFrameDelay", &O::FadeInFrameDelay, &O::SetFadeInFrameDelay).Default(15);
  d.Property(u"FadeOutFrameCount", &O::FadeOutFrameCount, &O::SetFadeOutFrameCount).Default(12);
  d.Property(u"FadeOutFrameDelay", &O::FadeOutFrameDelay, &O::SetFadeOutFrameDelay).Default(20);
}
QM_CLASS_IMPL(containers::TqmFadingElement)
QM_CLASS_IMPL(containers::TqmFader)
QM_CLASS_IMPL(containers::TqmFadingObjectHelper)
