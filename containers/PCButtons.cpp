// The custom buttons of a tab control, their collection and owner, and the
// tab slants of the slanted style.
#include "containers/PC.h"
#include "kit/core/Classes.h"
#include "platform/rtl/ScopeGuard.h"

namespace containers {

// ---------------------------------------------------------------------------
// TwkPCButton

void TwkPCButton::Assign(TPersistent* Source) {
  // A source of another class is left to the base class. For a button, the copy goes through the
  // setters, so only values that differ are reported. The OnClick and OnCanShow handlers are not
  // copied.
  if (!Is<TwkPCButton>(Source)) {
    TCollectionItem::Assign(Source);
    return;
  }
  auto* source = static_cast<TwkPCButton*>(Source);
  SetEnabled(source->Enabled());
  SetHint(source->Hint());
  SetTabImageIndex(source->TabImageIndex());
  SetHeaderImageIndex(source->HeaderImageIndex());
  SetPosition(source->Position());
  SetVisible(source->Visible());
}

bool TwkPCButton::CanShow(Integer ATabIndex) {
  // A button shows on a tab unless the handler clears the flag, so having no handler means it is
  // shown.
  bool canShow = true;
  if (OnCanShow) OnCanShow(this, ATabIndex, canShow);
  return canShow;
}

void TwkPCButton::Click() { kit::wkInvokeNotifyEvent(this, OnClick); }

void TwkPCButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // False reports a change of this one item, true a change that concerns the whole collection.
  // TwkPCButtons::Update passes both on to the owner in the same way.
  Changed(false);
}

void TwkPCButton::SetHint(const String& Value) {
  // The equality test here and in the other setters matters because a reported change ends in a
  // full layout of the tab control.
  if (FHint == Value) return;
  FHint = Value;
  Changed(false);
}

void TwkPCButton::SetHeaderImageIndex(TImageIndex Value) {
  if (FHeaderImageIndex == Value) return;
  FHeaderImageIndex = Value;
  Changed(true);
}

void TwkPCButton::SetPosition(TwkPCButtonPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(true);
}

void TwkPCButton::SetTabImageIndex(TImageIndex Value) {
  if (FTabImageIndex == Value) return;
  FTabImageIndex = Value;
  Changed(true);
}

void TwkPCButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(true);
}

// ---------------------------------------------------------------------------
// TwkPCButtons

TwkPCButtons::TwkPCButtons(TwkPCCustomButtons* AOwner) : TOwnedCollection(AOwner, TwkPCButton::StaticClass()) {}

// Does not look at which item changed: any update becomes a pctHard change of the properties by
// way of the owner's Changed.
void TwkPCButtons::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (auto* owner = static_cast<TwkPCCustomButtons*>(Owner())) owner->Changed();
}

// ---------------------------------------------------------------------------
// TwkPCCustomButtons

TwkPCCustomButtons::TwkPCCustomButtons(TPersistent* AOwner)
    : kit::TwkOwnedPersistent(AOwner), FProperties(static_cast<TwkCustomTabControlProperties*>(AOwner)) {
  // FProperties is already set by the initializer list, so a change reported from here on would
  // reach the properties.
  FButtons = MakeOwned<TwkPCButtons>(this);
  FTabImages = MakeOwned<TwkPCImageList>(FProperties);
  FHeaderImages = MakeOwned<TwkPCImageList>(FProperties);
  if (FProperties) {
    // The handler holds its own copy of the pointer, so the properties must outlive both image
    // lists. Without properties the lists get no handler.
    FTabImages->OnChange = [o = FProperties](TObject* Sender) { o->ImagesChanged(Sender); };
    FHeaderImages->OnChange = [o = FProperties](TObject* Sender) { o->ImagesChanged(Sender); };
  }
}

// The collection goes first, so that its items' last updates still find
// the image lists; nothing is reported on the way out.
TwkPCCustomButtons::~TwkPCCustomButtons() {
  // Cleared before the collection goes, which turns Changed into a no-op for the updates that
  // removing the buttons sets off.
  FProperties = nullptr;
  FButtons.reset();
}

void TwkPCCustomButtons::Changed() {
  // The null test serves both an object made without properties and one being destroyed.
  if (FProperties) FProperties->Changed(pctHard);
}

void TwkPCCustomButtons::SetMode(TwkPCButtonMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  Changed();
}

// The cast is unchecked, so Source must already be known to be a TwkPCCustomButtons.
void TwkPCCustomButtons::DoAssign(TPersistent* Source) {
  auto* source = static_cast<TwkPCCustomButtons*>(Source);
  // The setters below can each report a change; the update bracket groups them on the properties.
  if (FProperties) FProperties->BeginUpdate();
  // Closes the bracket on an exception as well, so a failed copy does not leave the properties
  // locked.
  TScopeExit endUpdate([this] {
    if (FProperties) FProperties->EndUpdate();
  });
  SetButtons(source->Buttons());
  SetHeaderImages(source->HeaderImages());
  SetTabImages(source->TabImages());
  SetMode(source->Mode());
}

// ---------------------------------------------------------------------------
// TwkTabSlants

void TwkTabSlants::Assign(TPersistent* Source) {
  if (!Is<TwkTabSlants>(Source)) {
    TPersistent::Assign(Source);
    return;
  }
  auto* source = static_cast<TwkTabSlants*>(Source);
  // Each setter reports for itself, so a source that differs in both kind and positions raises
  // OnChange twice, and an equal one not at all.
  SetKind(source->Kind());
  SetPositions(source->Positions());
}

void TwkTabSlants::SetKind(TwkTabSlantKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed();
}

void TwkTabSlants::SetPositions(TwkTabSlantPositions Value) {
  if (FPositions == Value) return;
  FPositions = Value;
  Changed();
}

void TwkTabSlants::Changed() { kit::wkInvokeNotifyEvent(this, OnChange); }

}  // namespace containers

QM_CLASS_INFO(containers::TwkPCButton, "wkPC") {
  using B = containers::TwkPCButton;
  // The properties are bound to the setters, so a value set through the class info passes the same
  // equality test and change report as one set in code.
  d.Property(u"Enabled", &B::Enabled, &B::SetEnabled).Default(1);
  d.Property(u"HeaderImageIndex", &B::HeaderImageIndex, &B::SetHeaderImageIndex).Default(-1);
  d.Property(u"Hint", &B::Hint, &B::SetHint);
  d.Property(u"Position", &B::Position, &B::SetPosition).Default(containers::pcbpHeader);
  d.Property(u"TabImageIndex", &B::TabImageIndex, &B::SetTabImageIndex).Default(-1);
  d.Property(u"Visible", &B::Visible, &B::SetVisible).Default(1);
}
QM_CLASS_IMPL(containers::TwkPCButtons)
QM_CLASS_INFO(containers::TwkPCCustomButtons, "wkPC") {
  using C = containers::TwkPCCustomButtons;
  d.Property(u"Buttons", &C::Buttons, &C::SetButtons);
  d.Property(u"HeaderImages", &C::HeaderImages, &C::SetHeaderImages);
  d.Property(u"Mode", &C::Mode, &C::SetMode).Default(containers::cbmNone);
  d.Property(u"TabImages", &C::TabImages, &C::SetTabImages);
}
QM_CLASS_INFO(containers::TwkTabSlants, "wkPC") {
  using S = containers::TwkTabSlants;
  d.Property(u"Kind", &S::Kind, &S::SetKind).Default(containers::skSlant);
  // The default is a set holding just spLeft, so an empty set of positions is a distinct,
  // non-default value.
  d.Property(u"Positions", &S::Positions, &S::SetPositions)
      .Default(containers::TwkTabSlantPositions{containers::spLeft});
}
