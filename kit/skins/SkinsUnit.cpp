// The skins unit's start and end.
#include "kit/core/LookAndFeels.h"
#include "kit/gdiplus/GdiPlus.h"
#include "kit/skins/Skins.h"
#include "platform/rtl/Classes.h"

namespace kit {

namespace {

const TClass* PropertyClassesInOrder(size_t& n) {
  static const TClass classes[] = {
      TqmSkinAlternateImageAttributes::StaticClass(), TqmSkinBooleanProperty::StaticClass(),
      TqmSkinColor::StaticClass(),                    TqmSkinIntegerProperty::StaticClass(),
      TqmSkinRectProperty::StaticClass(),             TqmSkinSizeProperty::StaticClass(),
      TqmSkinStringProperty::StaticClass(),           TqmSkinWideStringProperty::StaticClass()};
  n = std::size(classes);
  return classes;
}

void ResetSkinImageSet() { qmSkinImageSet = imsDefault; }

TOwned<TqmSkinEmptyElement>& EmptyElement() {
  static TOwned<TqmSkinEmptyElement> element;
  return element;
}

void UnregisterSkinClasses();

void RegisterSkinClasses() {
  EmptyElement() = MakeOwned<TqmSkinEmptyElement>();
  RegisterClasses({TqmSkinControlGroup::StaticClass(), TqmSkinElement::StaticClass(), TqmSkinImage::StaticClass()});
  size_t n = 0;
  const TClass* classes = PropertyClassesInOrder(n);
  for (size_t i = 0; i < n; ++i) TqmSkinProperty::Register(classes[i]);
  wkResetSkinImageSetHook = &ResetSkinImageSet;
  // The encoders are looked up now, so that a program without the imaging
  // library stops at its start rather than at its first skin.
  try {
    qmGdiPlusAvailable(false);
    qmGpInitializeImageEncoders();
  } catch (...) {
    // The start ends here: nothing stays registered for an end that the
    // loader will not run.
    UnregisterSkinClasses();
    throw;
  }
}

void UnregisterSkinClasses() {
  wkResetSkinImageSetHook = nullptr;
  size_t n = 0;
  const TClass* classes = PropertyClassesInOrder(n);
  for (size_t i = n; i-- > 0;) TqmSkinProperty::Unregister(classes[i]);
  UnRegisterClasses({TqmSkinControlGroup::StaticClass(), TqmSkinElement::StaticClass(), TqmSkinImage::StaticClass()});
  EmptyElement().reset();
}

}  // namespace

TqmSkinEmptyElement* qmSkinEmptyElement() { return EmptyElement().get(); }

void InitializeSkinsUnit() {
  if (TqmUnitsLoader* loader = qmGlobalUnitsLoader()) loader->AddUnit(&RegisterSkinClasses, &UnregisterSkinClasses);
  else RegisterSkinClasses();
}

void FinalizeSkinsUnit() {
  if (TqmUnitsLoader* loader = qmGlobalUnitsLoader()) loader->RemoveUnit(&UnregisterSkinClasses);
  else UnregisterSkinClasses();
}

}  // namespace kit
