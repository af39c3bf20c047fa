// The skin object model: named objects, the lists that own them, and the
// change notification that runs from any leaf up to the skin.
#include "kit/skins/Skins.h"
#include "kit/skins/internal/SkinsInternal.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace kit {

const std::array<const char16_t*, qmSkinElementStateCount> qmSkinElementStateNames = {
    u"Normal",  u"Hot",     u"Pressed",  u"Disabled",       u"Active",      u"Focused",
    u"DroppedDown", u"Checked", u"HotCheck", u"ActiveDisabled", u"CheckPressed"};
const std::array<const char16_t*, 5> qmSkinTextColorPropertyNames = {
    nullptr, u"TextColor", u"TextColorHot", u"TextColorPressed", u"TextColorDisabled"};
const char16_t* const qmSkinElementGlyphFileNameSuffix = u"_Glyph.png";
const char16_t* const qmSkinElementImageFileNameSuffix = u"_Image.png";

void qmSkinCallChangeHandler(const TqmSkinChangeNotify& handler, TObject* sender, TqmSkinChanges changes) {
  if (handler && !changes.Empty()) handler(sender, changes);
}

String qmSkinAlternateImageName(TqmSkinElementState state, int imageIndex) {
  return u"AlternateImage" + IntToStr(imageIndex + 1) + qmSkinElementStateNames[state];
}

// ---------------------------------------------------------------------------
// TqmSkinCustomObject

TqmSkinCustomObject::TqmSkinCustomObject(TPersistent* owner, const String& name) : FName(name), FOwner(owner) {}

TqmSkinCustomObject* TqmSkinCustomObject::CreateObject(TClass cls, TPersistent* owner, const String& name) {
  TOwned<TObject> made(CreateInstance(cls));
  // Nil when the class cannot be made; As raises for one of another kind.
  auto* object = As<TqmSkinCustomObject>(made.get());
  if (!object) RaiseInvalidCast(made.get(), StaticClass());
  object->FOwner = owner;
  object->FName = name;
  return static_cast<TqmSkinCustomObject*>(made.release());
}

void TqmSkinCustomObject::SetName(const String& value) {
  if (value == FName) return;
  FName = value;
  NotifyChanged({scStruct});
}

void TqmSkinCustomObject::NotifyChanged(TqmSkinChanges changes) { FireChangeEvent(changes); }

void TqmSkinCustomObject::FireChangeEvent(TqmSkinChanges changes) { qmSkinCallChangeHandler(OnChange, this, changes); }

// ---------------------------------------------------------------------------
// TqmSkinCustomObjectList

TqmSkinCustomObjectList::TqmSkinCustomObjectList(TPersistent* owner) : TwkObjectList(true), FOwner(owner) {}

TqmSkinCustomObjectList::TqmSkinCustomObjectList(TPersistent* owner, TqmSkinChangeNotify changeHandler)
    : TqmSkinCustomObjectList(owner) {
  OnChange = std::move(changeHandler);
}

TqmSkinCustomObjectList::~TqmSkinCustomObjectList() {
  // The owner is going too: the items freed now tell nobody.
  FDestroying = true;
  OnChange = nullptr;
  Clear();
}

void TqmSkinCustomObjectList::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed({});
}

void TqmSkinCustomObjectList::Exchange(int index1, int index2) {
  TwkObjectList::Exchange(index1, index2);
  Changed({scStruct});
}

void TqmSkinCustomObjectList::Sort() {
  if (FSorted) return;
  TwkObjectList::Sort([](TObject* const& a, TObject* const& b) {
    return AnsiCompareStr(static_cast<TqmSkinCustomObject*>(a)->Name(), static_cast<TqmSkinCustomObject*>(b)->Name());
  });
  FSorted = true;
}

TqmSkinCustomObject* TqmSkinCustomObjectList::FindItemByName(const String& name) {
  Sort();
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    auto* item = static_cast<TqmSkinCustomObject*>(Items(mid));
    const int c = AnsiCompareStr(item->Name(), name);
    if (c == 0) return item;
    if (c < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  return nullptr;
}

void TqmSkinCustomObjectList::Notify(TObject* const& item, TCollectionNotification action) {
  inherited::Notify(item, action);
  if (!FDestroying) Changed({scStruct});
}

void TqmSkinCustomObjectList::Changed(TqmSkinChanges changes) {
  FSorted = false;
  FChanges += changes;
  if (FUpdateCount > 0) return;
  const TqmSkinChanges pending = FChanges;
  FChanges = {};
  qmSkinCallChangeHandler(OnChange, this, pending);
}

void TqmSkinCustomObjectList::ItemChanged(TObject* sender, TqmSkinChanges changes) {
  (void)sender;
  Changed(changes);
}

TqmSkinCustomObject* TqmSkinCustomObjectList::AddItem(TClass cls, const String& name) {
  TOwned<TqmSkinCustomObject> item(TqmSkinCustomObject::CreateObject(cls, FOwner, name));
  item->OnChange = [this](TObject* sender, TqmSkinChanges changes) { ItemChanged(sender, changes); };
  Add(item.get());
  return item.release();
}

// ---------------------------------------------------------------------------
// The lists

TqmSkinProperty* TqmSkinProperties::Add(const String& name, TClass propertyClass) {
  if (!propertyClass || !TObject::ClassInheritsFrom(propertyClass, TqmSkinProperty::StaticClass()))
    RaiseInvalidCast(nullptr, TqmSkinProperty::StaticClass());
  return static_cast<TqmSkinProperty*>(AddItem(propertyClass, name));
}

void TqmSkinProperties::Assign(TqmSkinProperties* source) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  Clear();
  if (!source) return;
  for (int i = 0; i < source->Count(); ++i) {
    TqmSkinProperty* from = source->Items(i);
    Add(from->Name(), from->ClassType())->Assign(from);
  }
}

bool TqmSkinProperties::Compare(TqmSkinProperties* properties) {
  if (!properties || properties->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->Compare(properties->Items(i))) return false;
  return true;
}

TqmSkinProperty* TqmSkinProperties::FindItemByName(const String& name) {
  return static_cast<TqmSkinProperty*>(TqmSkinCustomObjectList::FindItemByName(name));
}

TqmSkinProperty* TqmSkinProperties::Items(int index) const {
  return static_cast<TqmSkinProperty*>(TwkObjectList::Items(index));
}

void TqmSkinProperties::DataRead(TStream* stream, double version) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  Clear();
  const int32_t count = qmSkinReadInteger(stream);
  // Each property holds at least its two string counts.
  qmSkinCheckCount(stream, count, 8, u"property list");
  for (int32_t i = 0; i < count; ++i) {
    const String className = qmSkinReadString(stream);
    const String name = qmSkinReadString(stream);
    TClass cls = qmSkinFindPropertyClass(className);
    // Only a registered property class is ever made from a stream: a name
    // the stream gives must not make any other class of the program.
    if (!cls) throw EClassNotFound(u"Class " + className + u" not found");
    Add(name, cls)->DataRead(stream, version);
  }
}

void TqmSkinProperties::DataWrite(TStream* stream) {
  qmStreamWriteInteger(stream, Count());
  for (int i = 0; i < Count(); ++i) {
    TqmSkinProperty* item = Items(i);
    qmSkinWriteString(stream, item->ClassName());
    qmSkinWriteString(stream, item->Name());
    item->DataWrite(stream);
  }
}

TqmSkinColor* TqmSkinColors::Add(const String& name, TColor value) {
  auto* color = static_cast<TqmSkinColor*>(TqmSkinProperties::Add(name, TqmSkinColor::StaticClass()));
  color->SetValue(value);
  return color;
}

TqmSkinColor* TqmSkinColors::FindItemByName(const String& name) {
  return As<TqmSkinColor>(TqmSkinProperties::FindItemByName(name));
}

TqmSkinColor* TqmSkinColors::Items(int index) const { return As<TqmSkinColor>(TqmSkinProperties::Items(index)); }

TqmSkinControlGroup* TqmSkinControlGroups::Add(const String& name) {
  return static_cast<TqmSkinControlGroup*>(AddItem(TqmSkinControlGroup::StaticClass(), name));
}

void TqmSkinControlGroups::Assign(TqmSkinControlGroups* source) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  Clear();
  if (!source) return;
  for (int i = 0; i < source->Count(); ++i) {
    TqmSkinControlGroup* from = source->Items(i);
    Add(from->Name())->Assign(from);
  }
}

TqmSkinControlGroup* TqmSkinControlGroups::FindItemByName(const String& name) {
  return static_cast<TqmSkinControlGroup*>(TqmSkinCustomObjectList::FindItemByName(name));
}

TqmSkinControlGroup* TqmSkinControlGroups::Items(int index) const {
  return static_cast<TqmSkinControlGroup*>(TwkObjectList::Items(index));
}

void TqmSkinControlGroups::DataRead(TStream* stream, double version) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  Clear();
  const int32_t count = qmSkinReadInteger(stream);
  // A group holds at least its name's count and two list counts.
  qmSkinCheckCount(stream, count, 12, u"control group list");
  for (int32_t i = 0; i < count; ++i) Add(qmSkinReadString(stream))->DataRead(stream, version);
}

void TqmSkinControlGroups::DataWrite(TStream* stream) {
  qmStreamWriteInteger(stream, Count());
  for (int i = 0; i < Count(); ++i) Items(i)->DataWrite(stream);
}

TqmSkinElement* TqmSkinElements::Add(const String& name, TClass elementClass) {
  if (!elementClass || !TObject::ClassInheritsFrom(elementClass, TqmSkinElement::StaticClass()))
    RaiseInvalidCast(nullptr, TqmSkinElement::StaticClass());
  return static_cast<TqmSkinElement*>(AddItem(elementClass, name));
}

void TqmSkinElements::Assign(TqmSkinElements* source) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  Clear();
  if (!source) return;
  for (int i = 0; i < source->Count(); ++i) {
    TqmSkinElement* from = source->Items(i);
    Add(from->Name(), from->ClassType())->Assign(from);
  }
}

TqmSkinElement* TqmSkinElements::FindItemByName(const String& name) {
  return static_cast<TqmSkinElement*>(TqmSkinCustomObjectList::FindItemByName(name));
}

TqmSkinElement* TqmSkinElements::Items(int index) const {
  return static_cast<TqmSkinElement*>(TwkObjectList::Items(index));
}

void TqmSkinElements::DataRead(TStream* stream, double version) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  Clear();
  const int32_t count = qmSkinReadInteger(stream);
  // The smallest element record: name, colour, alpha, offsets, two empty
  // image records, borders, text colour, size and an empty property list.
  qmSkinCheckCount(stream, count, 4 + 4 + 1 + 16 + 2 * 24 + 32 + 4 + 8 + 4, u"element list");
  for (int32_t i = 0; i < count; ++i)
    Add(qmSkinReadString(stream), TqmSkinElement::StaticClass())->DataRead(stream, version);
}

void TqmSkinElements::DataWrite(TStream* stream) {
  qmStreamWriteInteger(stream, Count());
  for (int i = 0; i < Count(); ++i) {
    qmSkinWriteString(stream, Items(i)->Name());
    Items(i)->DataWrite(stream);
  }
}

// ---------------------------------------------------------------------------
// TqmSkinPersistent

TqmSkinPersistent::TqmSkinPersistent(TPersistent* owner, const String& name)
    : TqmSkinCustomObject(owner, name),
      FProperties(MakeOwned<TqmSkinProperties>(
          this, [this](TObject* sender, TqmSkinChanges changes) { ChildListChanged(sender, changes); })) {}

TqmSkinPersistent::~TqmSkinPersistent() = default;

TqmSkinProperty* TqmSkinPersistent::AddProperty(const String& name, TClass propertyClass) {
  return FProperties->Add(name, propertyClass);
}

TqmSkinProperty* TqmSkinPersistent::AddPropertyBool(const String& name, bool value) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  auto* p = static_cast<TqmSkinBooleanProperty*>(AddProperty(name, TqmSkinBooleanProperty::StaticClass()));
  p->SetValue(value);
  return p;
}

TqmSkinProperty* TqmSkinPersistent::AddPropertyColor(const String& name, TColor value) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  auto* p = static_cast<TqmSkinColor*>(AddProperty(name, TqmSkinColor::StaticClass()));
  p->SetValue(value);
  return p;
}

TqmSkinProperty* TqmSkinPersistent::AddPropertyInteger(const String& name, Integer value) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  auto* p = static_cast<TqmSkinIntegerProperty*>(AddProperty(name, TqmSkinIntegerProperty::StaticClass()));
  p->SetValue(value);
  return p;
}

void TqmSkinPersistent::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) NotifyChanged({});
}

void TqmSkinPersistent::CancelUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  FChanges = {};
}

void TqmSkinPersistent::Clear() { FProperties->Clear(); }

void TqmSkinPersistent::DeleteProperty(TqmSkinProperty* property) { FProperties->FreeAndRemove(property); }

void TqmSkinPersistent::DeleteProperty(const String& propertyName) {
  if (TqmSkinProperty* p = GetPropertyByName(propertyName)) DeleteProperty(p);
}

void TqmSkinPersistent::ExchangeProperty(int index1, int index2) { FProperties->Exchange(index1, index2); }

void TqmSkinPersistent::Sort() { FProperties->Sort(); }

TqmSkinProperty* TqmSkinPersistent::GetPropertyByName(const String& name) { return FProperties->FindItemByName(name); }

bool TqmSkinPersistent::GetPropertyByName(const String& name, TqmSkinProperty*& property) {
  property = GetPropertyByName(name);
  return property != nullptr;
}

void TqmSkinPersistent::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinPersistent*>(source)) {
    BeginUpdate();
    TScopeExit end([this] { EndUpdate(); });
    FProperties->Assign(from->FProperties.get());
  } else {
    TqmSkinCustomObject::Assign(source);
  }
}

void TqmSkinPersistent::NotifyChanged(TqmSkinChanges changes) {
  FModified = true;
  FChanges += changes;
  if (FUpdateCount > 0) return;
  const TqmSkinChanges pending = FChanges;
  FChanges = {};
  FireChangeEvent(pending);
}

void TqmSkinPersistent::ChildListChanged(TObject* sender, TqmSkinChanges changes) {
  (void)sender;
  NotifyChanged(changes);
}

// ---------------------------------------------------------------------------
// TqmSkinControlGroup

TqmSkinControlGroup::TqmSkinControlGroup(TPersistent* owner, const String& name)
    : TqmSkinPersistent(owner, name),
      FElements(MakeOwned<TqmSkinElements>(
          this, [this](TObject* sender, TqmSkinChanges changes) { ChildListChanged(sender, changes); })) {}

TqmSkinControlGroup::~TqmSkinControlGroup() = default;

TqmSkinElement* TqmSkinControlGroup::AddElement(const String& name) {
  return AddElementEx(name, TqmSkinElement::StaticClass());
}

TqmSkinElement* TqmSkinControlGroup::AddElementEx(const String& name, TClass elementClass) {
  return FElements->Add(name, elementClass);
}

TqmSkinElement* TqmSkinControlGroup::GetElementByName(const String& name) { return FElements->FindItemByName(name); }

bool TqmSkinControlGroup::GetElementByName(const String& name, TqmSkinElement*& element) {
  element = GetElementByName(name);
  return element != nullptr;
}

void TqmSkinControlGroup::RemoveElement(TqmSkinElement* element) { FElements->FreeAndRemove(element); }

void TqmSkinControlGroup::RemoveElementByName(const String& name) {
  if (TqmSkinElement* e = GetElementByName(name)) RemoveElement(e);
}

void TqmSkinControlGroup::Delete(int index) { FElements->FreeAndDelete(index); }

void TqmSkinControlGroup::ExchangeElements(int index1, int index2) { FElements->Exchange(index1, index2); }

void TqmSkinControlGroup::SetElements(int index, TqmSkinElement* value) { FElements->Items(index)->Assign(value); }

void TqmSkinControlGroup::ClearModified() {
  SetModified(false);
  for (int i = 0; i < Count(); ++i) Elements(i)->SetModified(false);
}

void TqmSkinControlGroup::Clear() {
  TqmSkinPersistent::Clear();
  FElements->Clear();
}

void TqmSkinControlGroup::Sort() {
  TqmSkinPersistent::Sort();
  FElements->Sort();
}

void TqmSkinControlGroup::Assign(TPersistent* source) {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  if (auto* from = dynamic_cast<TqmSkinControlGroup*>(source)) FElements->Assign(from->FElements.get());
  TqmSkinPersistent::Assign(source);
}

bool TqmSkinControlGroup::HasMissingElements() {
  if (State().Contains(sosUnassigned)) return true;
  for (int i = 0; i < Count(); ++i)
    if (Elements(i)->State().Contains(sosUnassigned)) return true;
  return false;
}

void TqmSkinControlGroup::DataRead(TStream* stream, double version) {
  FElements->DataRead(stream, version);
  PropertyList()->DataRead(stream, version);
}

void TqmSkinControlGroup::DataWrite(TStream* stream) {
  qmSkinWriteString(stream, Name());
  FElements->DataWrite(stream);
  PropertyList()->DataWrite(stream);
}

QM_CLASS_IMPL(TqmSkinCustomObject)
QM_CLASS_IMPL(TqmSkinCustomObjectList)
QM_CLASS_IMPL(TqmSkinProperties)
QM_CLASS_IMPL(TqmSkinColors)
QM_CLASS_IMPL(TqmSkinControlGroups)
QM_CLASS_IMPL(TqmSkinElements)
QM_CLASS_IMPL(TqmSkinPersistent)
QM_CLASS_IMPL(TqmSkinControlGroup)

}  // namespace kit
