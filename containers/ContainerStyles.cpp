// Container styles, their controller and the container view info.
#include <algorithm>

#include "containers/Container.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Strings.h"

using namespace kit;

namespace containers {

namespace {

// The table is indexed directly by TwkContainerStyleValue, so its order has to match the enum.
// GetStyleValueName reads it by index and GetStyleValue searches it by name, and these names are
// also the ones registered as published properties at the end.
constexpr const char16_t* kStyleValueNames[kContainerStyleValueCount] = {
    u"BorderColor", u"BorderStyle", u"Color",    u"Edges",     u"Font",
    u"HotTrack",    u"Shadow",      u"TextColor", u"TextStyle", u"TransparentBorder"};

// Stream name of the marker handled by DefineProperties. Renaming it would leave the marker in
// already saved forms without a reader.
constexpr const char16_t* kIsFontAssigned = u"IsFontAssigned";
constexpr int kShadowSize = 3;

// These five values are kept on the base style only: their readers and writers redirect to
// BaseStyle(), and IsValueAssigned looks there too. GetNotPublishedExtendedStyleValues lists the
// same five, so the two have to change together.
bool IsBaseOnlyValue(TwkContainerStyleValue v) {
  return v == csvEdges || v == csvFont || v == csvHotTrack || v == csvShadow || v == csvTransparentBorder;
}

// Stands in for the assigned set of a style in direct access mode, where every value counts as
// assigned.
TwkContainerStyleValues AllStyleValues() {
  TwkContainerStyleValues r;
  for (int v = 0; v < kContainerStyleValueCount; ++v) r.Include(static_cast<TwkContainerStyleValue>(v));
  return r;
}

// The border style a state style shows for the normal style's one; the
// second column serves the focused and hot states.
TwkContainerBorderStyle StateBorderStyle(TwkContainerBorderStyle b, TwkContainerStateItem row) {
  // Only the active and hot rows are raised by one step: none to flat, single to thick, flat to
  // 3D. Other border styles, and the normal and disabled rows, pass through unchanged.
  const bool raised = row == csActive || row == csHotTrack;
  if (!raised) return b;
  switch (b) {
    case cbsNone: return cbsFlat;
    case cbsSingle: return cbsThick;
    case cbsFlat: return cbs3D;
    default: return b;
  }
}

}  // namespace

// AParentStyle is null for the normal style and points to the normal style for the three state
// styles, as the TwkContainerStyles constructor does it.
TwkContainerStyle* wkCreateContainerStyle(TClass AStyleClass, TPersistent* AOwner, bool ADirectAccessMode,
                                          TwkContainerStyle* AParentStyle, TwkContainerStateItem AState) {
  (void)AStyleClass;  // every style class here is the container style itself or takes its constructor
  return NewObject<TwkContainerStyle>(AOwner, ADirectAccessMode, AParentStyle, AState);
}

// ---------------------------------------------------------------------------
// TwkContainerStyle

TwkContainerStyle::TwkContainerStyle(TPersistent* AOwner, bool ADirectAccessMode, TwkContainerStyle* AParentStyle,
                                     TwkContainerStateItem AState)
    : TwkInterfacedPersistent(AOwner),
      FDirectAccessMode(ADirectAccessMode),
      FOwner(AOwner),
      FParentStyle(AParentStyle),
      FState(AState) {
  // Font, look and feel and controller exist once per family, on the base style. State styles
  // leave these fields empty and reach them through BaseStyle().
  if (IsBaseStyle()) {
    // In direct access mode no font is created. StyleData.Font is then a plain pointer supplied
    // through SetFont or Assign, and it can be null, which is why readers test it.
    if (!FDirectAccessMode) {
      FFont = MakeOwned<TFont>();
      StyleData.Font = FFont.get();
      FFont->OnChange = MakeDelegate(this, &TwkContainerStyle::FontChanged);
    }
    FLookAndFeel = MakeOwned<TwkLookAndFeel>(this);
    FLookAndFeel->OnChanged = MakeDelegate(this, &TwkContainerStyle::LookAndFeelChanged);
    FStyleController = GetDefaultStyleController();
  }
  // Unlike the other font, each state has its own visible font, because GetVisibleFont mixes in
  // the colour and text style of that state. It has no OnChange handler, so filling it does not
  // mark the style as changed.
  FVisibleFont = MakeOwned<TFont>();
}

// The flag goes up first because RemoveListener detaches the master look and feel, which can come
// back through LookAndFeelChanged. CheckChanges then keeps OnChanged from firing on a
// half-destroyed style.
TwkContainerStyle::~TwkContainerStyle() {
  FIsDestroying = true;
  if (IsBaseStyle() && FStyleController) FStyleController->RemoveListener(this);
}

TwkStyleController* TwkContainerStyle::ActiveStyleController() {
  return BaseStyle()->FStyleController;
}

// Picks the controller's style for the same state, so an active style inherits from the
// controller's active style. That style consults its own controller in turn, so a lookup climbs
// the whole chain, and the GetDefault methods are reached only on the last style, the one without
// a controller.
TwkContainerStyle* TwkContainerStyle::ControllerStyle() {
  TwkStyleController* c = ActiveStyleController();
  return c ? c->GetInternalStyle(FState) : nullptr;
}

void TwkContainerStyle::BeginUpdate() { ++FUpdateCount; }

// Calls nest, and only the one that brings the count to zero can notify. Three setters between
// BeginUpdate and EndUpdate give one OnChanged call; an EndUpdate without a matching BeginUpdate
// is ignored.
void TwkContainerStyle::EndUpdate() {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  CheckChanges();
}

// The flag is cleared before OnChanged runs, so a handler that changes the style again raises a
// fresh notification instead of finding a stale flag. In direct access mode, or during
// destruction, the change is dropped without notice.
void TwkContainerStyle::CheckChanges() {
  if (!FModified || FUpdateCount > 0) return;
  FModified = false;
  if (!FIsDestroying && !FDirectAccessMode && OnChanged) OnChanged(this);
}

void TwkContainerStyle::MarkChanged() {
  FModified = true;
  CheckChanges();
}

// The comparison ignores case. StyleValue is left untouched when no name matches, so callers have
// to test the result first.
bool TwkContainerStyle::GetStyleValue(const String& APropertyName, TwkContainerStyleValue& StyleValue) {
  for (int v = 0; v < GetStyleValueCount(); ++v) {
    String name;
    if (GetStyleValueName(static_cast<TwkContainerStyleValue>(v), name) && SameText(name, APropertyName)) {
      StyleValue = static_cast<TwkContainerStyleValue>(v);
      return true;
    }
  }
  return false;
}

bool TwkContainerStyle::GetStyleValueName(TwkContainerStyleValue AStyleValue, String& StyleValueName) {
  const bool known = static_cast<int>(AStyleValue) < kContainerStyleValueCount;
  StyleValueName = known ? String(kStyleValueNames[AStyleValue]) : String();
  return known;
}

bool TwkContainerStyle::HasBorder() { return IsBaseStyle() ? true : BaseStyle()->HasBorder(); }

// Decides for the state styles: the look and feel, the controller and the five base-only values
// are hidden there, since editing them would really edit the base style. A name that is not a
// style value at all counts as published.
bool TwkContainerStyle::IsExtendedStylePropertyPublished(const String& APropertyName) {
  if (SameText(APropertyName, u"LookAndFeel") || SameText(APropertyName, u"StyleController")) return false;
  TwkContainerStyleValue v;
  if (!GetStyleValue(APropertyName, v)) return true;
  return !GetNotPublishedExtendedStyleValues().Contains(v);
}

TwkContainerStyleValues TwkContainerStyle::GetNotPublishedExtendedStyleValues() {
  return TwkContainerStyleValues{csvEdges, csvFont, csvHotTrack, csvShadow, csvTransparentBorder};
}

// True when the value is set here or anywhere up the controller chain. For a base-only value the
// question moves to the base style first, so asking an active style about csvFont gives the base
// style's answer.
bool TwkContainerStyle::IsValueAssigned(TwkContainerStyleValue AValue) {
  TwkContainerStyle* own = IsBaseOnlyValue(AValue) ? BaseStyle() : this;
  if (own->AssignedValues().Contains(AValue)) return true;
  TwkContainerStyle* c = own->ControllerStyle();
  return c && c->IsValueAssigned(AValue);
}

// Only a value set on this very style is streamed; one inherited from a controller is not. With a
// container, the property must also be published there, and the second argument tells it whether
// this is a state style.
bool TwkContainerStyle::IsStored(TwkContainerStyleValue AValue) const {
  auto* self = const_cast<TwkContainerStyle*>(this);
  if (!self->AssignedValues().Contains(AValue)) return false;
  TwkContainer* c = self->Container();
  if (!c) return true;
  String name;
  self->GetStyleValueName(AValue, name);
  return c->IsStylePropertyPublished(name, !IsBaseStyle());
}

bool TwkContainerStyle::IsStyleControllerStored() const {
  return IsBaseStyle() && const_cast<TwkContainerStyle*>(this)->StyleController() != nullptr;
}

// Callers that need to honour direct access mode go through here. The value readers test
// FAssignedValues itself and handle that mode separately.
TwkContainerStyleValues TwkContainerStyle::AssignedValues() {
  return FDirectAccessMode ? AllStyleValues() : FAssignedValues;
}

// Taking csvFont out of the set does not alter the font object, so RefreshFont has to run
// afterwards to bring back the inherited font. It does nothing while csvFont is still assigned.
void TwkContainerStyle::SetAssignedValues(TwkContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  BaseStyle()->RefreshFont();
  MarkChanged();
}

// --- reading values: own field, then the controller's style, then the default

TColor TwkContainerStyle::BorderColor() {
  if (FDirectAccessMode) return clDefault;
  if (FAssignedValues.Contains(csvBorderColor)) return FBorderColor;
  if (TwkContainerStyle* c = ControllerStyle()) return c->BorderColor();
  return GetDefaultBorderColor();
}

// Direct access mode has no early return here: an assigned value still wins, and otherwise the
// controller is skipped and the look and feel decides.
TwkContainerBorderStyle TwkContainerStyle::BorderStyle() {
  if (FAssignedValues.Contains(csvBorderStyle)) return FBorderStyle;
  if (!FDirectAccessMode)
    if (TwkContainerStyle* c = ControllerStyle()) return c->BorderStyle();
  return GetDefaultBorderStyle();
}

// For the base style, a container that follows its parent's colour takes precedence even over an
// assigned csvColor. GetEffectiveColor ranks these sources the other way round.
TColor TwkContainerStyle::ReadColor() {
  if (FDirectAccessMode) return StyleData.Color;
  if (IsBaseStyle())
    if (TwkContainer* c = Container(); c && c->ParentColor() && c->Parent()) return c->Parent()->Color();
  if (FAssignedValues.Contains(csvColor)) return StyleData.Color;
  if (TwkContainerStyle* c = ControllerStyle()) return c->Color();
  return GetDefaultColor();
}

// Order here: own assigned colour, colour assigned somewhere up the controller chain, parent's
// colour, default. The parent is skipped for an in-place container.
TColor TwkContainerStyle::GetEffectiveColor() {
  if (FDirectAccessMode) return StyleData.Color;
  if (FAssignedValues.Contains(csvColor)) return StyleData.Color;
  // IsValueAssigned is needed because a controller's style answers with a default colour even when
  // nobody set one, and that default would hide the parent's colour below.
  if (TwkContainerStyle* c = ControllerStyle(); c && c->IsValueAssigned(csvColor)) return c->GetEffectiveColor();
  if (IsBaseStyle())
    if (TwkContainer* c = Container(); c && !c->IsInplace() && c->ParentColor() && c->Parent())
      return c->Parent()->Color();
  return GetDefaultColor();
}

TwkBorders TwkContainerStyle::Edges() {
  if (!IsBaseStyle()) return BaseStyle()->Edges();
  if (FDirectAccessMode) return {};
  if (FAssignedValues.Contains(csvEdges)) return FEdges;
  if (TwkContainerStyle* c = ControllerStyle()) return c->Edges();
  return GetDefaultEdges();
}

// State styles share the base style's font object, so changing it through one of them changes it
// for all. The result can be null in direct access mode.
TFont* TwkContainerStyle::Font() { return BaseStyle()->StyleData.Font; }

bool TwkContainerStyle::HotTrack() {
  if (!IsBaseStyle()) return BaseStyle()->HotTrack();
  if (FAssignedValues.Contains(csvHotTrack)) return FHotTrack;
  if (!FDirectAccessMode)
    if (TwkContainerStyle* c = ControllerStyle()) return c->HotTrack();
  return GetDefaultHotTrack();
}

bool TwkContainerStyle::Shadow() {
  if (!IsBaseStyle()) return BaseStyle()->Shadow();
  if (FDirectAccessMode) return false;
  if (FAssignedValues.Contains(csvShadow)) return FShadow;
  if (TwkContainerStyle* c = ControllerStyle()) return c->Shadow();
  return GetDefaultShadow();
}

TColor TwkContainerStyle::ReadTextColor() {
  if (FDirectAccessMode) return StyleData.FontColor;
  if (FAssignedValues.Contains(csvTextColor)) return StyleData.FontColor;
  if (TwkContainerStyle* c = ControllerStyle()) return c->TextColor();
  return GetDefaultTextColor();
}

// In direct access mode the text style comes straight from the supplied font; an absent font gives
// the empty set.
TFontStyles TwkContainerStyle::ReadTextStyle() {
  if (FDirectAccessMode) return StyleData.Font ? StyleData.Font->Style() : TFontStyles{};
  if (FAssignedValues.Contains(csvTextStyle)) return FTextStyle;
  if (TwkContainerStyle* c = ControllerStyle()) return c->TextStyle();
  return GetDefaultTextStyle();
}

bool TwkContainerStyle::TransparentBorder() {
  if (!IsBaseStyle()) return BaseStyle()->TransparentBorder();
  if (FDirectAccessMode) return true;
  if (FAssignedValues.Contains(csvTransparentBorder)) return FTransparentBorder;
  if (TwkContainerStyle* c = ControllerStyle()) return c->TransparentBorder();
  return GetDefaultTransparentBorder();
}

TwkLookAndFeel* TwkContainerStyle::LookAndFeel() { return BaseStyle()->FLookAndFeel.get(); }

void TwkContainerStyle::SetLookAndFeel(TwkLookAndFeel* Value) { LookAndFeel()->Assign(Value); }

// --- defaults

TColor TwkContainerStyle::GetDefaultBorderColor() {
  if (FState == csDisabled) return clBtnShadow;
  return IsBaseStyle() ? clWindowFrame : BaseStyle()->BorderColor();
}

// The base style translates the look and feel kind. A state style raises the base border, but only
// with hot tracking on. With a cbsFlat base, the active state gives cbs3D when HotTrack() is true
// and stays cbsFlat when it is false, because the row is then csNormal.
TwkContainerBorderStyle TwkContainerStyle::GetDefaultBorderStyle() {
  if (IsBaseStyle()) {
    switch (LookAndFeel()->Kind()) {
      case lfFlat: return cbsFlat;
      case lfStandard: return cbs3D;
      case lfUltraFlat: return cbsUltraFlat;
      case lfOffice11: return cbsOffice11;
    }
    return cbs3D;
  }
  const TwkContainerStateItem row = HotTrack() || FState == csDisabled ? FState : csNormal;
  return StateBorderStyle(BaseStyle()->BorderStyle(), row);
}

// A missing container is treated like one that uses the parent colour by default, giving
// clBtnFace. Otherwise the normal style is clWindow and the disabled one clBtnFace; active and hot
// follow the base style's colour.
TColor TwkContainerStyle::GetDefaultColor() {
  TwkContainer* c = Container();
  const bool faceByDefault = !c || c->UsesParentColorByDefault();
  if (IsBaseStyle()) return faceByDefault ? clBtnFace : clWindow;
  if (FState == csDisabled && !faceByDefault) return clBtnFace;
  return BaseStyle()->Color();
}

// Disabled text is grey whatever the base style says; the other states end at the base style,
// which takes the colour from its font.
TColor TwkContainerStyle::GetDefaultTextColor() {
  if (FState == csDisabled) return clBtnShadow;
  if (IsBaseStyle()) return Font() ? Font()->Color() : clWindowText;
  return BaseStyle()->TextColor();
}

TFontStyles TwkContainerStyle::GetDefaultTextStyle() {
  if (IsBaseStyle()) return Font() ? Font()->Style() : TFontStyles{};
  return BaseStyle()->TextStyle();
}

// --- writing values

void TwkContainerStyle::SetBorderColor(TColor Value) {
  // Both tests are needed: setting a value equal to the inherited one must still mark it as
  // assigned, so that it stops following the controller. The other setters follow the same
  // pattern.
  if (FAssignedValues.Contains(csvBorderColor) && FBorderColor == Value) return;
  FBorderColor = Value;
  FAssignedValues.Include(csvBorderColor);
  MarkChanged();
}

void TwkContainerStyle::SetBorderStyle(TwkContainerBorderStyle Value) {
  if (FAssignedValues.Contains(csvBorderStyle) && FBorderStyle == Value) return;
  FBorderStyle = Value;
  FAssignedValues.Include(csvBorderStyle);
  MarkChanged();
}

void TwkContainerStyle::SetColor(TColor Value) {
  if (FAssignedValues.Contains(csvColor) && StyleData.Color == Value) return;
  StyleData.Color = Value;
  FAssignedValues.Include(csvColor);
  MarkChanged();
}

void TwkContainerStyle::SetTextColor(TColor Value) {
  if (FAssignedValues.Contains(csvTextColor) && TextColor() == Value) return;
  StyleData.FontColor = Value;
  FAssignedValues.Include(csvTextColor);
  MarkChanged();
}

void TwkContainerStyle::SetTextStyle(TFontStyles Value) {
  if (FAssignedValues.Contains(csvTextStyle) && TextStyle() == Value) return;
  FTextStyle = Value;
  FAssignedValues.Include(csvTextStyle);
  MarkChanged();
}

// The value, its assigned bit and the change notification all belong to the base style, even when
// the call is made on a state style. The next three setters work the same way.
void TwkContainerStyle::SetEdges(TwkBorders Value) {
  TwkContainerStyle* b = BaseStyle();
  if (b->FAssignedValues.Contains(csvEdges) && b->FEdges == Value) return;
  b->FEdges = Value;
  b->FAssignedValues.Include(csvEdges);
  b->MarkChanged();
}

void TwkContainerStyle::SetHotTrack(bool Value) {
  TwkContainerStyle* b = BaseStyle();
  if (b->FAssignedValues.Contains(csvHotTrack) && b->FHotTrack == Value) return;
  b->FHotTrack = Value;
  b->FAssignedValues.Include(csvHotTrack);
  b->MarkChanged();
}

void TwkContainerStyle::SetShadow(bool Value) {
  TwkContainerStyle* b = BaseStyle();
  if (b->FAssignedValues.Contains(csvShadow) && b->FShadow == Value) return;
  b->FShadow = Value;
  b->FAssignedValues.Include(csvShadow);
  b->MarkChanged();
}

void TwkContainerStyle::SetTransparentBorder(bool Value) {
  TwkContainerStyle* b = BaseStyle();
  if (b->FAssignedValues.Contains(csvTransparentBorder) && b->FTransparentBorder == Value) return;
  b->FTransparentBorder = Value;
  b->FAssignedValues.Include(csvTransparentBorder);
  b->MarkChanged();
}

// In direct access mode only the pointer is kept, so the font has to outlive its use here, and no
// change is reported. Otherwise the contents are copied into the style's own font, and null is
// ignored.
void TwkContainerStyle::SetFont(TFont* Value) {
  TwkContainerStyle* b = BaseStyle();
  if (b->FDirectAccessMode) {
    b->StyleData.Font = Value;
    return;
  }
  if (Value) b->StyleData.Font->Assign(Value);
}

// An edit to the font makes it the style's own. While the lock count is above zero the change
// comes from the style itself, copying an inherited or default font, and must not set csvFont.
void TwkContainerStyle::FontChanged(TObject*) {
  if (FFontAssignedValueLockCount == 0) FAssignedValues.Include(csvFont);
  MarkChanged();
}

void TwkContainerStyle::LookAndFeelChanged(TwkLookAndFeel*, TwkLookAndFeelValues) { MarkChanged(); }

// Pulls the inherited font into the style's own font object, so that Font() always has current
// contents to return. A font the user has assigned is left alone.
void TwkContainerStyle::RefreshFont() {
  if (!IsBaseStyle() || FDirectAccessMode || FAssignedValues.Contains(csvFont) || !StyleData.Font) return;
  // Without the lock, the copy below would come back through FontChanged and mark the inherited
  // font as assigned, and the style would stop following its controller from then on.
  ++FFontAssignedValueLockCount;
  TScopeExit unlock([this] { --FFontAssignedValueLockCount; });
  if (TwkContainerStyle* c = ControllerStyle()) {
    StyleData.Font->Assign(c->Font());
  } else {
    // A container with ParentFont set is left out, so the default font does not overwrite the one
    // it takes from its parent.
    TwkContainer* container = Container();
    if (!container || !container->ParentFont()) wkAssignDefaultFont(StyleData.Font);
  }
}

// --- the controller link

TwkStyleController* TwkContainerStyle::StyleController() {
  TwkContainerStyle* b = BaseStyle();
  return b->FStyleController == b->GetDefaultStyleController() ? nullptr : b->FStyleController;
}

// Null means going back to the default controller. The switch leaves the old listener list before
// joining the new one, and then ControllerChanged refreshes the font and reports the change.
void TwkContainerStyle::SetStyleController(TwkStyleController* Value) {
  if (!IsBaseStyle()) {
    BaseStyle()->SetStyleController(Value);
    return;
  }
  TwkStyleController* def = GetDefaultStyleController();
  // The style belongs to the default controller itself, which is the end of the chain and
  // therefore accepts no controller.
  if (def && def == FOwner) return;
  if (!Value) Value = def;
  // A controller whose chain of controllers comes back here would make
  // every read go round for ever.
  for (TwkStyleController* c = Value; c; c = c->Style()->FStyleController)
    if (c->Style() == this) return;
  if (Value == FStyleController) return;
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AddListener(this);
  ControllerChanged(FStyleController);
}

void TwkContainerStyle::ControllerChanged(TwkStyleController*) {
  RefreshFont();
  MarkChanged();
}

// Called from the controller's destructor. Falling back to the default controller also takes this
// style off the dying controller's listener list.
void TwkContainerStyle::ControllerFreed(TwkStyleController* AController) {
  if (ActiveStyleController() == AController) SetStyleController(nullptr);
}

// The returned font is a buffer that the next call on this style overwrites. Colour and style are
// set after Assign, which would otherwise replace them with those of the shared font.
TFont* TwkContainerStyle::GetVisibleFont() {
  if (TFont* f = Font()) FVisibleFont->Assign(f);
  FVisibleFont->SetColor(TextColor());
  FVisibleFont->SetStyle(TextStyle());
  return FVisibleFont.get();
}

// The update bracket folds all the resets below into a single notification. A state style only has
// its assigned values cleared, since font, look and feel and parent settings belong to the base.
void TwkContainerStyle::RestoreDefaults() {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  SetAssignedValues({});
  if (!IsBaseStyle()) return;
  LookAndFeel()->Reset();
  TwkContainer* c = Container();
  if (c) {
    c->SetParentColor(false);
    c->SetParentFont(true);
  } else if (!FDirectAccessMode && StyleData.Font) {
    // Same lock as in RefreshFont: restoring the default font must not count as assigning one.
    ++FFontAssignedValueLockCount;
    TScopeExit unlock([this] { --FFontAssignedValueLockCount; });
    wkAssignDefaultFont(StyleData.Font);
  }
  // ParentColor goes back on only if the controller's normal style has no colour of its own,
  // because ReadColor would let the parent's colour hide the controller's.
  if (c && c->UsesParentColorByDefault()) {
    TwkStyleController* sc = ActiveStyleController();
    if (!sc || !sc->Style()->AssignedValues().Contains(csvColor)) c->SetParentColor(true);
  }
}

// A source of another class goes to the inherited Assign. Controller and look and feel come first
// because switching controllers refreshes the font from the new one, and the copies below then
// have to overwrite that.
void TwkContainerStyle::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TwkContainerStyle*>(Source);
  if (!s) {
    TwkInterfacedPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  if (IsBaseStyle()) {
    SetStyleController(s->StyleController());
    LookAndFeel()->Assign(s->LookAndFeel());
  }
  FBorderColor = s->FBorderColor;
  FBorderStyle = s->FBorderStyle;
  FEdges = s->FEdges;
  FHotTrack = s->FHotTrack;
  FShadow = s->FShadow;
  FTransparentBorder = s->FTransparentBorder;
  StyleData.Color = s->StyleData.Color;
  // In direct access mode the font pointer is shared with the source, which therefore has to keep
  // that font alive.
  if (FDirectAccessMode) {
    StyleData.Font = s->StyleData.Font;
    StyleData.FontColor = s->TextColor();
  } else {
    if (IsBaseStyle() && StyleData.Font && s->Font()) {
      ++FFontAssignedValueLockCount;
      TScopeExit unlock([this] { --FFontAssignedValueLockCount; });
      StyleData.Font->Assign(s->Font());
      // A direct access source keeps its text colour apart from the font, so the colour is carried
      // over to the copied font separately.
      if (s->FDirectAccessMode) StyleData.Font->SetColor(s->TextColor());
    }
    // Text colour and text style are copied as the source resolves them, including controller and
    // defaults, while the fields above are copied raw.
    StyleData.FontColor = s->TextColor();
    FTextStyle = s->TextStyle();
  }
  // This comes last so that it overrides any bits touched by the steps above. A direct access
  // source reports every value, so the copy then has all of them assigned.
  FAssignedValues = s->AssignedValues();
  MarkChanged();
}

// The marker is written only when the font itself is stored. It records that the font is assigned
// even where reading the font's properties alone would not show it.
void TwkContainerStyle::DefineProperties(TFiler* Filer) {
  TwkInterfacedPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      kIsFontAssigned, [this](TReader* r) { ReadIsFontAssigned(r); }, [this](TWriter* w) { WriteIsFontAssigned(w); },
      IsFontStored());
}

void TwkContainerStyle::ReadIsFontAssigned(TReader* Reader) {
  // The value is discarded, but it has to be read so that the reader moves on to the next item.
  Reader->ReadBoolean();
  // Whatever was written: the font came with the form, so it is the style's own.
  BaseStyle()->FAssignedValues.Include(csvFont);
}

void TwkContainerStyle::WriteIsFontAssigned(TWriter* Writer) { Writer->WriteBoolean(true); }

// ---------------------------------------------------------------------------
// TwkContainerStyles

TwkContainerStyles::TwkContainerStyles(TPersistent* AOwner, TClass AStyleClass) {
  FStyles[csNormal].reset(wkCreateContainerStyle(AStyleClass, AOwner, false, nullptr, csNormal));
  for (TwkContainerStateItem s : {csActive, csDisabled, csHotTrack})
    FStyles[s].reset(wkCreateContainerStyle(AStyleClass, AOwner, false, FStyles[csNormal].get(), s));
}

// Runs backwards from index 3 so that the normal style at index 0 goes last; the state styles hold
// a plain pointer to it.
TwkContainerStyles::~TwkContainerStyles() {
  for (int s = 3; s >= 0; --s) FStyles[s].reset();
}

void TwkContainerStyles::SetStyles(TwkContainerStateItem AState, TwkContainerStyle* Value) {
  FStyles[AState]->Assign(Value);
}

void TwkContainerStyles::SetOnChanged(const TNotifyEvent& Value) {
  for (auto& s : FStyles) s->OnChanged = Value;
}

void TwkContainerStyles::RestoreDefaults() {
  for (auto& s : FStyles) s->RestoreDefaults();
}

// ---------------------------------------------------------------------------
// TwkStyleController

TwkStyleController::TwkStyleController(TComponent* AOwner) : TwkScalableComponent(AOwner) {
  FStyles = MakeOwned<TwkContainerStyles>(this, GetStyleClass());
  FStyles->SetOnChanged([this](TObject* sender) { StyleChanged(sender); });
}

// Each listener lets go through ControllerFreed, which normally shrinks the list during the loop.
// Walking backwards with a fresh bounds check copes with that. The controller's own styles are
// freed only afterwards, as listeners may still read them while detaching.
TwkStyleController::~TwkStyleController() {
  FIsDestruction = true;
  for (size_t i = FListeners.size(); i-- > 0;) {
    if (i >= FListeners.size()) continue;
    FListeners[i]->ControllerFreed(this);
  }
  FListeners.clear();
  FStyles.reset();
}

void TwkStyleController::Loaded() {
  TwkScalableComponent::Loaded();
  StyleChanged(this);
}

// Notification works on a copy of the list, since a listener may add or remove entries while
// reacting. The lookup in the live list skips styles that were removed meanwhile and may already
// be gone. During destruction only the event fires.
void TwkStyleController::StyleChanged(TObject*) {
  if (OnStyleChanged) OnStyleChanged(this);
  if (FIsDestruction) return;
  const std::vector<TwkContainerStyle*> listeners = FListeners;
  for (TwkContainerStyle* s : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), s) != FListeners.end()) s->ControllerChanged(this);
}

void TwkStyleController::RestoreStyles() { FStyles->RestoreDefaults(); }

TwkStyleController* TwkStyleController::FakeStyleController() const { return Style()->StyleController(); }

// Only assigned fonts are scaled here; inherited ones follow their source. With M = 144 and D =
// 96, a height of -12 becomes -18, and the sign is kept.
void TwkStyleController::ApplyScale(Integer M, Integer D) {
  for (TwkContainerStateItem s : {csNormal, csActive, csDisabled, csHotTrack}) {
    TwkContainerStyle* style = FStyles->Styles(s);
    if (style->AssignedValues().Contains(csvFont) && style->Font())
      style->Font()->SetHeight(MulDiv(style->Font()->Height(), M, D));
  }
}

// Adding a style twice has no effect. The link also makes the controller's look and feel the
// master of the listener's, and RemoveListener undoes exactly that, so the style must still be
// alive when it is removed.
void TwkStyleController::AddListener(TwkContainerStyle* AStyle) {
  if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  AStyle->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
}

void TwkStyleController::RemoveListener(TwkContainerStyle* AStyle) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AStyle);
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  AStyle->LookAndFeel()->SetMasterLookAndFeel(nullptr);
}

TClass TwkStyleController::GetStyleClass() { return TwkContainerStyle::StaticClass(); }
TClass TwkStyleController::GetStylesClass() { return TwkContainerStyles::StaticClass(); }

// ---------------------------------------------------------------------------
// Rectangles and the view info

void InflateRectByBorderWidth(TRect& R, Integer AWidth, TwkBorders AEdges) {
  if (!AEdges.Contains(bLeft)) R.Left += AWidth;
  if (!AEdges.Contains(bTop)) R.Top += AWidth;
  if (!AEdges.Contains(bRight)) R.Right -= AWidth;
  if (!AEdges.Contains(bBottom)) R.Bottom -= AWidth;
}

// Two strips that meet without overlapping: for R = (0, 0, 100, 20) the bottom one is (3, 20, 100,
// 23) and the right one, which includes the corner, (100, 3, 103, 23). Each is excluded from
// clipping after it is filled, so later drawing cannot cover it.
void wkDrawContainerShadow(TwkCanvas* ACanvas, const TRect& R) {
  const TRect bottom{R.Left + kShadowSize, R.Bottom, R.Right, R.Bottom + kShadowSize};
  const TRect right{R.Right, R.Top + kShadowSize, R.Right + kShadowSize, R.Bottom + kShadowSize};
  for (const TRect& part : {bottom, right}) {
    ACanvas->FillRect(part, clBtnShadow);
    ACanvas->ExcludeClipRect(part);
  }
}

TwkContainerViewInfo::TwkContainerViewInfo() = default;

// Without a painter nothing is drawn, so UpdateStyle has to run before the first paint.
void TwkContainerViewInfo::DrawBorder(TwkCanvas* ACanvas, const TRect& R) {
  if (Painter) Painter->DrawContainerBorder(ACanvas, R, BorderStyle, BorderWidth, BorderColor, Edges);
}

void TwkContainerViewInfo::DrawBackgroundAndBorder(TwkCanvas* ACanvas) {
  // Themes are not available here, so the native branch only fills.
  if (NativeStyle) {
    ACanvas->FillRect(Bounds, FBackgroundColor);
    return;
  }
  // The shadow should hug the visible outline, so a missing right or bottom edge is left out of r
  // until the shadow is drawn. With BorderRect (2, 2, 98, 18), width 2 and no bottom edge, the
  // shadow uses (0, 0, 100, 18) and the border painter then gets (0, 0, 100, 20).
  TRect r = BorderRect;
  r.Left -= BorderWidth;
  r.Top -= BorderWidth;
  if (Edges.Contains(bRight)) r.Right += BorderWidth;
  if (Edges.Contains(bBottom)) r.Bottom += BorderWidth;
  if (Shadow) wkDrawContainerShadow(ACanvas, r);
  if (!Edges.Contains(bRight)) r.Right += BorderWidth;
  if (!Edges.Contains(bBottom)) r.Bottom += BorderWidth;
  DrawBorder(ACanvas, r);
  ACanvas->FillRect(BorderRect, FBackgroundColor);
}

// Only the client rectangle is taken over; the other fields keep their values. A source of another
// class is ignored.
void TwkContainerViewInfo::Assign(TObject* Source) {
  if (auto* s = dynamic_cast<TwkContainerViewInfo*>(Source)) ClientRect = s->ClientRect;
}

TwkRegion* TwkContainerViewInfo::GetUpdateRegion(TwkContainerViewInfo*) { return NewObject<TwkRegion>(); }

// All three rectangles move together, so their positions relative to each other stay the same.
void TwkContainerViewInfo::Offset(Integer DX, Integer DY) {
  BorderRect.Offset(DX, DY);
  Bounds.Offset(DX, DY);
  ClientRect.Offset(DX, DY);
}

// The painter is cached here, so this has to be repeated after the look and feel changes. AStyle
// must not be null.
void TwkContainerViewInfo::UpdateStyle(TwkContainerStyle* AStyle) {
  TwkLookAndFeel* lf = AStyle->LookAndFeel();
  Painter = lf->GetAvailablePainter();
  UseSkins = lf->SkinPainter() != nullptr;
}

}  // namespace containers

// The Published getters are paired with Stored predicates so that inherited values stay out of the
// form file. LookAndFeel has no such predicate. Property names must agree with kStyleValueNames,
// since IsStored asks the container about them by those names.
QM_CLASS_INFO(containers::TwkContainerStyle, "wkContainer") {
  using containers::TwkContainerStyle;
  d.Property<alias::TColor>(u"BorderColor", &TwkContainerStyle::PublishedBorderColor, &TwkContainerStyle::SetBorderColor)
      .Stored(&TwkContainerStyle::IsBorderColorStored);
  d.Property(u"BorderStyle", &TwkContainerStyle::PublishedBorderStyle, &TwkContainerStyle::SetBorderStyle)
      .Stored(&TwkContainerStyle::IsBorderStyleStored);
  d.Property<alias::TColor>(u"Color", &TwkContainerStyle::PublishedColor, &TwkContainerStyle::SetColor)
      .Stored(&TwkContainerStyle::IsColorStored);
  d.Property(u"Edges", &TwkContainerStyle::PublishedEdges, &TwkContainerStyle::SetEdges)
      .Stored(&TwkContainerStyle::IsEdgesStored);
  d.Property(u"Font", &TwkContainerStyle::PublishedFont, &TwkContainerStyle::SetFont).Stored(&TwkContainerStyle::IsFontStored);
  d.Property(u"HotTrack", &TwkContainerStyle::PublishedHotTrack, &TwkContainerStyle::SetHotTrack)
      .Stored(&TwkContainerStyle::IsHotTrackStored);
  d.Property(u"LookAndFeel", &TwkContainerStyle::PublishedLookAndFeel, &TwkContainerStyle::SetLookAndFeel);
  d.Property(u"Shadow", &TwkContainerStyle::PublishedShadow, &TwkContainerStyle::SetShadow)
      .Stored(&TwkContainerStyle::IsShadowStored);
  d.Property(u"StyleController", &TwkContainerStyle::PublishedStyleController, &TwkContainerStyle::SetStyleController)
      .Stored(&TwkContainerStyle::IsStyleControllerStored);
  d.Property<alias::TColor>(u"TextColor", &TwkContainerStyle::PublishedTextColor, &TwkContainerStyle::SetTextColor)
      .Stored(&TwkContainerStyle::IsTextColorStored);
  d.Property(u"TextStyle", &TwkContainerStyle::PublishedTextStyle, &TwkContainerStyle::SetTextStyle)
      .Stored(&TwkContainerStyle::IsTextStyleStored);
  d.Property(u"TransparentBorder", &TwkContainerStyle::PublishedTransparentBorder, &TwkContainerStyle::SetTransparentBorder)
      .Stored(&TwkContainerStyle::IsTransparentBorderStored);
}
QM_CLASS_IMPL(containers::TwkContainerStyles)
QM_CLASS_INFO(containers::TwkStyleController, "wkContainer") {
  using containers::TwkStyleController;
  // Not stored, because it shows the same controller as the StyleController property of Style,
  // which is streamed there.
  d.Property(u"FakeStyleController", &TwkStyleController::FakeStyleController,
             &TwkStyleController::SetFakeStyleController)
      .Stored(false);
  d.Property(u"Scalable", &TwkStyleController::Scalable, &TwkStyleController::SetScalable).Default(1);
  d.Property(u"Style", &TwkStyleController::Style, &TwkStyleController::SetStyle);
  d.Property(u"StyleDisabled", &TwkStyleController::StyleDisabled, &TwkStyleController::SetStyleDisabled);
  d.Property(u"StyleFocused", &TwkStyleController::StyleFocused, &TwkStyleController::SetStyleFocused);
  d.Property(u"StyleHot", &TwkStyleController::StyleHot, &TwkStyleController::SetStyleHot);
}
QM_CLASS_IMPL(containers::TwkContainerViewInfo)
