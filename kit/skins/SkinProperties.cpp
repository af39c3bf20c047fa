// The property kinds a skin stream names by class, and the borders.
#include <algorithm>

#include "kit/skins/Skins.h"
#include "kit/skins/internal/SkinsInternal.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Strings.h"

namespace kit_detail {

// Implements the typed values a skin stores under names: flags, colours, numbers, rectangles,
// sizes, texts, borders and the gradient drawing that can replace an image. A registry of classes
// lets a class name found in a stream be turned back into a class. The value kinds share one
// pattern: a setter ignores an equal value and otherwise reports scContent, Assign copies the
// value but not the name, and DataRead takes fields in exactly the order DataWrite puts them. The
// compound kinds own child objects and hook their OnChange, so an edit deep inside travels
// outwards through NotifyChanged.
Byte ReadByte(TStream* stream) {
  Byte b = 0;
  stream->ReadBuffer(&b, 1);
  return b;
}

void WriteByte(TStream* stream, Byte b) { stream->WriteBuffer(&b, 1); }

// Takes 16 bytes, one integer per side. The reads are separate statements because the order of
// evaluation of function arguments is unspecified, and passing four reads to one call could mix up
// the sides.
TRect ReadRect(TStream* stream) {
  TRect r;
  r.Left = kit::qmSkinReadInteger(stream);
  r.Top = kit::qmSkinReadInteger(stream);
  r.Right = kit::qmSkinReadInteger(stream);
  r.Bottom = kit::qmSkinReadInteger(stream);
  return r;
}

void WriteRect(TStream* stream, const TRect& r) {
  kit::qmStreamWriteInteger(stream, r.Left);
  kit::qmStreamWriteInteger(stream, r.Top);
  kit::qmStreamWriteInteger(stream, r.Right);
  kit::qmStreamWriteInteger(stream, r.Bottom);
}

}  // namespace kit_detail

namespace kit {

using kit_detail::ReadByte;
using kit_detail::ReadRect;
using kit_detail::WriteByte;

namespace {

// Built on first use, so a class can be registered during static initialisation without meeting an
// unconstructed vector.
std::vector<TClass>& PropertyClasses() {
  static std::vector<TClass> classes;
  return classes;
}

// Removes every occurrence of `what`, without regard to case.
String RemoveText(String text, const String& what) {
  // The search starts over after each removal, because joining the text on both sides of a cut can
  // form a new match. The position comes from the upper-cased copy but is applied to the text
  // itself, which relies on UpperCase keeping the length.
  for (;;) {
    const String upper = UpperCase(text);
    const size_t at = upper.find(UpperCase(what));
    if (at == String::npos) return text;
    text.erase(at, what.size());
  }
}

}  // namespace



// ---------------------------------------------------------------------------
// TqmSkinProperty

void TqmSkinProperty::Register(TClass cls) {
  // Duplicates are not filtered: a class registered twice stands in the list twice, and a lookup
  // returns the first entry.
  PropertyClasses().push_back(cls);
  RegisterClass(cls);
}

void TqmSkinProperty::Unregister(TClass cls) {
  auto& classes = PropertyClasses();
  // std::remove only moves the kept entries forward and the erase cuts off the tail, so a class
  // registered several times disappears entirely with one call.
  classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
  UnRegisterClass(cls);
}

String TqmSkinProperty::Description(TClass cls) {
  // TqmSkinWideStringProperty becomes "WideString", and TqmSkinColor, which has no "Property" in
  // its name, becomes "Color".
  return RemoveText(RemoveText(cls->Name, u"TqmSkin"), u"Property");
}

bool TqmSkinProperty::Compare(TqmSkinProperty* property) {
  return property && SameText(Name(), property->Name());
}

// This is the live list, not a copy: registering or unregistering a class while a caller iterates
// over it can invalidate the iterators.
const std::vector<TClass>& qmSkinPropertyClasses() { return PropertyClasses(); }

TClass qmSkinFindPropertyClass(const String& className) {
  for (TClass cls : PropertyClasses())
    if (SameText(cls->Name, className)) return cls;
  // A name nobody registered gives nullptr, so a caller working from stream data has to test the
  // result before creating anything.
  return nullptr;
}

// ---------------------------------------------------------------------------
// The kinds

void TqmSkinBooleanProperty::SetValue(bool value) {
  // An equal value must not notify, or assigning identical content would count as a change. The
  // field is set before the notice, so a handler already reads the new value.
  if (value == FValue) return;
  FValue = value;
  NotifyChanged({scContent});
}

// The base part compares names and rejects null; the cast rejects other kinds. Two flags with the
// same value but different names are therefore unequal.
bool TqmSkinBooleanProperty::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinBooleanProperty*>(property);
  return TqmSkinProperty::Compare(property) && other && other->FValue == FValue;
}

// The name stays as it was, so after assigning from a property of another name Compare still
// returns false. A source of another class goes to the inherited Assign.
void TqmSkinBooleanProperty::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinBooleanProperty*>(source)) SetValue(from->FValue);
  else TqmSkinProperty::Assign(source);
}

// Any non-zero byte reads as true, while writing yields only 0 or 1. The field is set directly, so
// loading sends no change notice.
void TqmSkinBooleanProperty::DataRead(TStream* stream, double) { FValue = ReadByte(stream) != 0; }
void TqmSkinBooleanProperty::DataWrite(TStream* stream) { WriteByte(stream, FValue ? 1 : 0); }

void TqmSkinColor::SetValue(TColor value) {
  if (value == FValue) return;
  FValue = value;
  NotifyChanged({scContent});
}

bool TqmSkinColor::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinColor*>(property);
  return TqmSkinProperty::Compare(property) && other && other->FValue == FValue;
}

void TqmSkinColor::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinColor*>(source)) SetValue(from->FValue);
  else TqmSkinProperty::Assign(source);
}

// The colour travels as a signed 32-bit integer, cast back here, and like the flag it is stored
// without a notice.
void TqmSkinColor::DataRead(TStream* stream, double) { FValue = static_cast<TColor>(qmSkinReadInteger(stream)); }
void TqmSkinColor::DataWrite(TStream* stream) { qmStreamWriteInteger(stream, static_cast<int32_t>(FValue)); }

void TqmSkinIntegerProperty::SetValue(Integer value) {
  if (value == FValue) return;
  FValue = value;
  NotifyChanged({scContent});
}

bool TqmSkinIntegerProperty::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinIntegerProperty*>(property);
  return TqmSkinProperty::Compare(property) && other && other->FValue == FValue;
}

void TqmSkinIntegerProperty::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinIntegerProperty*>(source)) SetValue(from->FValue);
  else TqmSkinProperty::Assign(source);
}

void TqmSkinIntegerProperty::DataRead(TStream* stream, double) { FValue = qmSkinReadInteger(stream); }
void TqmSkinIntegerProperty::DataWrite(TStream* stream) { qmStreamWriteInteger(stream, FValue); }

TqmSkinRectProperty::TqmSkinRectProperty(TPersistent* owner, const String& name)
    : TqmSkinProperty(owner, name), FValue(MakeOwned<TwkRect>(this)) {
  // Value() hands out the rectangle object itself, so callers can edit it without passing through
  // this class. This hook is what turns such edits into a change of the property.
  FValue->OnChange = [this](TObject*) { NotifyChanged({scContent}); };
}

TqmSkinRectProperty::~TqmSkinRectProperty() = default;

bool TqmSkinRectProperty::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinRectProperty*>(property);
  // Compares the coordinates, not the pointers: each property owns its own TwkRect.
  return TqmSkinProperty::Compare(property) && other && other->FValue->Rect() == FValue->Rect();
}

void TqmSkinRectProperty::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinRectProperty*>(source)) FValue->SetRect(from->FValue->Rect());
  else TqmSkinProperty::Assign(source);
}

void TqmSkinRectProperty::DataRead(TStream* stream, double) { FValue->SetRect(ReadRect(stream)); }
void TqmSkinRectProperty::DataWrite(TStream* stream) { kit_detail::WriteRect(stream, FValue->Rect()); }

void TqmSkinSizeProperty::SetValue(const TSize& value) {
  if (value == FValue) return;
  FValue = value;
  NotifyChanged({scContent});
}

// Edits a copy and hands it to SetValue, which keeps the equality test and the single notice in
// one place. With 16 by 16 stored, index 1 and value 24 give 16 by 24; any index other than 0
// means the height.
void TqmSkinSizeProperty::SetValueByIndex(Integer index, Integer value) {
  TSize size = FValue;
  (index == 0 ? size.cx : size.cy) = value;
  SetValue(size);
}

bool TqmSkinSizeProperty::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinSizeProperty*>(property);
  return TqmSkinProperty::Compare(property) && other && other->FValue == FValue;
}

void TqmSkinSizeProperty::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinSizeProperty*>(source)) SetValue(from->FValue);
  else TqmSkinProperty::Assign(source);
}

void TqmSkinSizeProperty::DataRead(TStream* stream, double) {
  FValue.cx = qmSkinReadInteger(stream);
  FValue.cy = qmSkinReadInteger(stream);
}

void TqmSkinSizeProperty::DataWrite(TStream* stream) {
  qmStreamWriteInteger(stream, FValue.cx);
  qmStreamWriteInteger(stream, FValue.cy);
}

void TqmSkinStringProperty::SetValue(const String& value) {
  if (value == FValue) return;
  FValue = value;
  NotifyChanged({scContent});
}

bool TqmSkinStringProperty::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinStringProperty*>(property);
  // The text is compared with regard to case, unlike the name. A wide string property also passes
  // the cast, so a plain and a wide one with equal name and text are equal.
  return TqmSkinProperty::Compare(property) && other && AnsiCompareStr(other->FValue, FValue) == 0;
}

void TqmSkinStringProperty::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinStringProperty*>(source)) SetValue(from->FValue);
  else TqmSkinProperty::Assign(source);
}

// Goes through SetValue, so loading a different text does send a notice, unlike the flag, number
// and size kinds.
void TqmSkinStringProperty::DataRead(TStream* stream, double) { SetValue(qmSkinReadString(stream)); }
void TqmSkinStringProperty::DataWrite(TStream* stream) { qmSkinWriteString(stream, FValue); }

void TqmSkinWideStringProperty::Assign(TPersistent* source) {
  // Any string property: a plain one is taken as it is.
  if (auto* from = dynamic_cast<TqmSkinStringProperty*>(source)) SetValue(from->Value());
  else TqmSkinStringProperty::Assign(source);
}

// The stored form differs from the base class's: the count is in UTF-16 units, not bytes. The two
// records cannot be read by each other's reader, which is why the class name in the stream
// matters.
void TqmSkinWideStringProperty::DataRead(TStream* stream, double) { SetValue(qmSkinReadWideString(stream)); }
void TqmSkinWideStringProperty::DataWrite(TStream* stream) { qmSkinWriteWideString(stream, Value()); }

// ---------------------------------------------------------------------------
// Borders

TqmSkinBorder::TqmSkinBorder(TPersistent* owner, const String& name, TwkBorder kind)
    : TqmSkinProperty(owner, name), FKind(kind) {}

void TqmSkinBorder::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  NotifyChanged({scContent});
}

void TqmSkinBorder::SetThin(Integer value) {
  if (value == FThin) return;
  FThin = value;
  NotifyChanged({scContent});
}

// With bounds (0, 0, 100, 50) and a thickness of 2, the right strip is (98, 0, 100, 50) and the
// bottom one (0, 48, 100, 50). Strips run the full length of their side, so neighbours overlap in
// the corners.
TRect TqmSkinBorder::StripBounds(const TRect& b) const {
  switch (FKind) {
    case bLeft: return Rect(b.Left, b.Top, b.Left + FThin, b.Bottom);
    case bTop: return Rect(b.Left, b.Top, b.Right, b.Top + FThin);
    case bRight: return Rect(b.Right - FThin, b.Top, b.Right, b.Bottom);
    case bBottom: return Rect(b.Left, b.Bottom - FThin, b.Right, b.Bottom);
  }
  return TRect();
}

void TqmSkinBorder::ResetToDefaults() {
  // Without a colour ContentMargin is 0, so a reset border takes no room although its thickness is
  // 1.
  SetColor(clNone);
  SetThin(1);
}

bool TqmSkinBorder::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinBorder*>(property);
  // The name is left out, unlike in the value kinds; the side it belongs to counts instead.
  return other && other->FColor == FColor && other->FThin == FThin && other->FKind == FKind;
}

void TqmSkinBorder::Assign(TPersistent* source) {
  auto* from = dynamic_cast<TqmSkinBorder*>(source);
  if (!from) return;
  SetColor(from->FColor);
  FKind = from->FKind;
  SetThin(from->FThin);
}

// The record is colour, then thickness, 8 bytes in all. The side is not stored: it follows from
// which border of the set is being read.
void TqmSkinBorder::DataRead(TStream* stream, double) {
  SetColor(static_cast<TColor>(qmSkinReadInteger(stream)));
  FThin = qmSkinReadInteger(stream);
}

void TqmSkinBorder::DataWrite(TStream* stream) {
  qmStreamWriteInteger(stream, static_cast<int32_t>(FColor));
  qmStreamWriteInteger(stream, FThin);
}

TqmSkinBorders::TqmSkinBorders(TPersistent* owner, const String& name) : TqmSkinProperty(owner, name) {
  // GetBorder indexes the array by TwkBorder, so these names must stay in the order of that
  // enumeration. The same order fixes the sequence of the records in the stream.
  static const char16_t* const names[4] = {u"Left", u"Top", u"Right", u"Bottom"};
  for (int i = 0; i < 4; ++i) {
    FBorders[i] = MakeOwned<TqmSkinBorder>(this, names[i], static_cast<TwkBorder>(i));
    FBorders[i]->OnChange = [this](TObject*, TqmSkinChanges changes) { NotifyChanged(changes); };
  }
}

TqmSkinBorders::~TqmSkinBorders() = default;

TRect TqmSkinBorders::ContentMargins() const {
  // Each side counts only when it has a colour: a left border 2 thick with the others at clNone
  // gives (2, 0, 0, 0).
  return Rect(Left()->ContentMargin(), Top()->ContentMargin(), Right()->ContentMargin(), Bottom()->ContentMargin());
}

void TqmSkinBorders::ResetToDefaults() {
  for (auto& b : FBorders) b->ResetToDefaults();
}

bool TqmSkinBorders::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinBorders*>(property);
  if (!other) return false;
  for (int i = 0; i < 4; ++i)
    if (!FBorders[i]->Compare(other->FBorders[i].get())) return false;
  return true;
}

void TqmSkinBorders::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinBorders*>(source)) {
    for (int i = 0; i < 4; ++i) FBorders[i]->Assign(from->FBorders[i].get());
  } else {
    TqmSkinProperty::Assign(source);
  }
}

void TqmSkinBorders::DataRead(TStream* stream, double version) {
  for (auto& b : FBorders) {
    // The two strings are read only to move past them; without that their bytes would be taken for
    // colour and thickness. Versions compare as numbers, so 1.1 is newer than 1.09 and has no
    // strings.
    if (version < qmSkinVersion109) {
      qmSkinReadString(stream);
      qmSkinReadString(stream);
    }
    b->DataRead(stream, version);
  }
}

void TqmSkinBorders::DataWrite(TStream* stream) {
  for (auto& b : FBorders) b->DataWrite(stream);
}

// ---------------------------------------------------------------------------
// TqmSkinAlternateImageAttributes

TqmSkinAlternateImageAttributes::TqmSkinAlternateImageAttributes(TPersistent* owner, const String& name)
    : TqmSkinProperty(owner, name),
      FBorders(MakeOwned<TqmSkinBorders>(this, u"Borders")),
      FBordersInner(MakeOwned<TqmSkinBorders>(this, u"BordersInner")),
      FContentOffsets(MakeOwned<TwkRect>(this)) {
  // The border sets already send a change set, which is passed on unchanged. The rectangle's event
  // carries none, so its hook supplies scContent.
  FBorders->OnChange = [this](TObject*, TqmSkinChanges changes) { NotifyChanged(changes); };
  FBordersInner->OnChange = [this](TObject*, TqmSkinChanges changes) { NotifyChanged(changes); };
  FContentOffsets->OnChange = [this](TObject*) { NotifyChanged({scContent}); };
}

TqmSkinAlternateImageAttributes::~TqmSkinAlternateImageAttributes() = default;

void TqmSkinAlternateImageAttributes::SetAlpha(Byte value) {
  if (value == FAlpha) return;
  FAlpha = value;
  NotifyChanged({scContent});
}

void TqmSkinAlternateImageAttributes::SetGradient(TqmSkinGradientMode value) {
  if (value == FGradient) return;
  FGradient = value;
  NotifyChanged({scContent});
}

void TqmSkinAlternateImageAttributes::SetGradientBeginColor(TColor value) {
  if (value == FGradientBeginColor) return;
  FGradientBeginColor = value;
  NotifyChanged({scContent});
}

void TqmSkinAlternateImageAttributes::SetGradientEndColor(TColor value) {
  if (value == FGradientEndColor) return;
  FGradientEndColor = value;
  NotifyChanged({scContent});
}

bool TqmSkinAlternateImageAttributes::IsAlphaUsed() const {
  // Offsets count as well as the alpha value, because the gradient is drawn inside them and may
  // leave part of the target uncovered. Alpha 255 with offsets (2, 0, 0, 0) gives true.
  return FAlpha < 255 || FContentOffsets->Rect() != TRect();
}

bool TqmSkinAlternateImageAttributes::Compare(TqmSkinProperty* property) {
  auto* other = dynamic_cast<TqmSkinAlternateImageAttributes*>(property);
  return TqmSkinProperty::Compare(property) && other && other->FAlpha == FAlpha && other->FGradient == FGradient &&
         other->FGradientBeginColor == FGradientBeginColor && other->FGradientEndColor == FGradientEndColor &&
         FBorders->Compare(other->FBorders.get()) && FBordersInner->Compare(other->FBordersInner.get()) &&
         other->FContentOffsets->Rect() == FContentOffsets->Rect();
}

void TqmSkinAlternateImageAttributes::Assign(TPersistent* source) {
  auto* from = dynamic_cast<TqmSkinAlternateImageAttributes*>(source);
  if (!from) return TqmSkinProperty::Assign(source);
  // Each step notifies for itself, so one Assign can send several notices; an owner with an open
  // update gathers them into one.
  SetAlpha(from->FAlpha);
  FBorders->Assign(from->FBorders.get());
  FBordersInner->Assign(from->FBordersInner.get());
  SetGradient(from->FGradient);
  SetGradientBeginColor(from->FGradientBeginColor);
  SetGradientEndColor(from->FGradientEndColor);
  FContentOffsets->Assign(from->FContentOffsets.get());
}

// From version 1.09 on the record has 90 bytes: 1 for alpha, 1 for the mode, 8 for the two
// colours, 32 for each border set and 16 for the offsets. The version is handed on because the
// older border records are longer.
void TqmSkinAlternateImageAttributes::DataRead(TStream* stream, double version) {
  SetAlpha(ReadByte(stream));
  // Outside input: a mode beyond the four is the first.
  const Byte mode = ReadByte(stream);
  SetGradient(mode <= gmBackwardDiagonal ? static_cast<TqmSkinGradientMode>(mode) : gmHorizontal);
  SetGradientBeginColor(static_cast<TColor>(qmSkinReadInteger(stream)));
  SetGradientEndColor(static_cast<TColor>(qmSkinReadInteger(stream)));
  FBorders->DataRead(stream, version);
  FBordersInner->DataRead(stream, version);
  FContentOffsets->SetRect(ReadRect(stream));
}

// The order must match DataRead field for field, since nothing in the record marks where a field
// begins.
void TqmSkinAlternateImageAttributes::DataWrite(TStream* stream) {
  WriteByte(stream, FAlpha);
  WriteByte(stream, FGradient);
  qmStreamWriteInteger(stream, static_cast<int32_t>(FGradientBeginColor));
  qmStreamWriteInteger(stream, static_cast<int32_t>(FGradientEndColor));
  FBorders->DataWrite(stream);
  FBordersInner->DataWrite(stream);
  kit_detail::WriteRect(stream, FContentOffsets->Rect());
}

QM_CLASS_IMPL(TqmSkinProperty)
QM_CLASS_IMPL(TqmSkinBooleanProperty)
QM_CLASS_IMPL(TqmSkinColor)
QM_CLASS_IMPL(TqmSkinIntegerProperty)
QM_CLASS_IMPL(TqmSkinRectProperty)
QM_CLASS_IMPL(TqmSkinSizeProperty)
QM_CLASS_IMPL(TqmSkinStringProperty)
QM_CLASS_IMPL(TqmSkinWideStringProperty)
QM_CLASS_IMPL(TqmSkinBorder)
QM_CLASS_IMPL(TqmSkinBorders)
QM_CLASS_IMPL(TqmSkinAlternateImageAttributes)

}  // namespace kit
