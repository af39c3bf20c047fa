// Screen tips: bands, tips, the repository, links, the hint style, and the
// layout, painting and window that show them.
#include "containers/ScreenTip.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace kit;

namespace containers {

namespace {

// Widths and indents are design-size numbers that go through wkScaleToCurrentDPI where they are
// used. The two widths differ by exactly kDescriptionGlyphColumn (318 - 210 = 108), so a
// description keeps the same text width whether or not a fixed-width glyph stands beside it.
constexpr Integer kDefaultWidth = 210;
constexpr Integer kWidthWithDescriptionGlyph = 318;
constexpr Integer kDescriptionIndent = 14;
constexpr Integer kBandIndent = 6;
constexpr Integer kVerticalIndent = 6;
constexpr Integer kDescriptionGlyphColumn = 108;
constexpr Integer kBandGlyphColumn = 16;
constexpr Integer kFooterLineIndent = 5;
// Passed as the wrapping width when a band's natural width is measured, so the text is not limited
// by the width of the tip.
constexpr Integer kUnboundedWidth = 107374182;
// The leading space belongs to the format: BandText and CalcHintRect append the result straight to
// the header, giving for example "Save (Ctrl+S)".
constexpr const char16_t* kShortCutFormat = u" (%s)";

// DT_CALCRECT makes DrawText adjust r instead of drawing. With DT_WORDBREAK the given width is the
// wrapping limit and the height grows; for a single line the right edge moves to fit the text. The
// canvas is left with the measured font selected.
TSize MeasureText(TCanvas* canvas, TFont* font, const String& text, Integer width, UINT flags) {
  canvas->Font()->Assign(font);
  RECT r{0, 0, width, 0};
  DrawText(canvas->Handle(), text.c_str(), -1, &r, flags | DT_CALCRECT);
  return TSize{r.right - r.left, r.bottom - r.top};
}

}  // namespace

// ---------------------------------------------------------------------------
// Bands

TqmCustomScreenTipBand::TqmCustomScreenTipBand(TqmScreenTipBandType ABandType)
    : FBandType(ABandType), FGlyph(MakeOwned<TBitmap>()) {
  FGlyph->SetTransparent(true);
}

// The band type is not copied, so a band keeps its role whatever it is assigned from. Fields are
// written directly instead of through the setters, which would each notify; one BandChanged at the
// end covers the whole copy.
void TqmCustomScreenTipBand::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TqmCustomScreenTipBand*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FText = s->FText;
  FTextAlign = s->FTextAlign;
  FGlyph->Assign(s->FGlyph.get());
  FGlyphFixedWidth = s->FGlyphFixedWidth;
  BandChanged();
}

void TqmCustomScreenTipBand::BandChanged() {
  if (TNotifyEvent h = OnChange) h(this);
}

// kScreenTipDefaultTextColor is a marker as much as a colour: Paint replaces it with the painter's
// text colour. An explicitly assigned font that happens to have this colour is treated the same
// way. A band without a font answers false.
bool TqmCustomScreenTipBand::IsDefaultTextColor() {
  TFont* f = BandFont();
  return f && f->Color() == kScreenTipDefaultTextColor;
}

// A missing glyph is an empty bitmap, not a null pointer.
bool TqmCustomScreenTipBand::HasGlyph() const { return !FGlyph->Empty(); }

// Only the header can become visible through the hint alone. A description or footer needs its own
// text or glyph, otherwise it gets no view info and takes no height.
bool TqmCustomScreenTipBand::IsVisible(const String& AHintText) const {
  return !FText.empty() || HasGlyph() || (FBandType == stbHeader && !AHintText.empty());
}

// The bitmap's contents are assigned and the notification is unconditional, unlike the setters
// below, which return early when the value is unchanged.
void TqmCustomScreenTipBand::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  BandChanged();
}

void TqmCustomScreenTipBand::SetGlyphFixedWidth(bool Value) {
  if (FGlyphFixedWidth == Value) return;
  FGlyphFixedWidth = Value;
  BandChanged();
}

void TqmCustomScreenTipBand::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  BandChanged();
}

void TqmCustomScreenTipBand::SetTextAlign(TqmScreenTipBandTextAlign Value) {
  if (FTextAlign == Value) return;
  FTextAlign = Value;
  BandChanged();
}

TqmScreenTipBand::TqmScreenTipBand(TqmScreenTip* AScreenTip, TqmScreenTipBandType ABandType)
    : TqmCustomScreenTipBand(ABandType), FScreenTip(AScreenTip) {}

// Fonts belong to the repository, not to the band. The result is null while the tip is not in a
// repository's collection, and it may be the shared system font described at GetBandFont.
TFont* TqmScreenTipBand::BandFont() {
  TqmScreenTipRepository* r = FScreenTip ? FScreenTip->Repository() : nullptr;
  return r ? r->GetBandFont(BandType()) : nullptr;
}

TPersistent* TqmScreenTipBand::GetOwner() { return FScreenTip; }

TqmScreenTipFooterBand::TqmScreenTipFooterBand(TqmScreenTipRepository* ARepository)
    : TqmCustomScreenTipBand(stbFooter), FRepository(ARepository) {}

TFont* TqmScreenTipFooterBand::BandFont() { return FRepository ? FRepository->GetBandFont(stbFooter) : nullptr; }

// ---------------------------------------------------------------------------
// TqmScreenTip

TqmScreenTip::TqmScreenTip(TComponent* AOwner) : TwkComponentCollectionItem(AOwner) {
  for (TqmScreenTipBandType t : {stbHeader, stbDescription, stbFooter})
    FBands[t] = MakeOwned<TqmScreenTipBand>(this, t);
}

TqmScreenTip::~TqmScreenTip() {
  for (auto& b : FBands) b.reset();
}

// The name stays as it is. FWidth is copied raw, so a zero remains automatic in the copy instead
// of being frozen at the width currently calculated.
void TqmScreenTip::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TqmScreenTip*>(Source);
  if (!s) {
    TwkComponentCollectionItem::Assign(Source);
    return;
  }
  for (TqmScreenTipBandType t : {stbHeader, stbDescription, stbFooter}) FBands[t]->Assign(s->FBands[t].get());
  FUseHintAsHeader = s->FUseHintAsHeader;
  FUseStandardFooter = s->FUseStandardFooter;
  FWidth = s->FWidth;
}

void TqmScreenTip::SetName(const String& Value) {
  // Whether the header follows the name must be decided before the inherited SetName changes
  // Name(). A header "Tip1" on a tip named "Tip1" becomes "Tip2" on renaming, while a header "Save
  // file" is left alone. A new tip with both empty takes its first name as header.
  const bool follows = !ComponentState().Contains(csLoading) && Header()->Text() == Name();
  auto* ownerControl = dynamic_cast<TControl*>(Owner());
  const bool ownerLoading = ownerControl && ownerControl->ComponentState().Contains(csLoading);
  TwkComponentCollectionItem::SetName(Value);
  // While the tip or its owning control is loading, the header is left alone, so that naming a
  // component during loading does not put text into it.
  if (follows && !ownerLoading) Header()->SetText(Value);
}

TwkComponentCollection* TqmScreenTip::CollectionOfParent(TComponent* AParent) {
  auto* r = dynamic_cast<TqmScreenTipRepository*>(AParent);
  return r ? r->Items() : nullptr;
}

String TqmScreenTip::DisplayName() { return Format(u"%s - '%s'", {Name(), Header()->Text()}); }

TqmScreenTipCollection* TqmScreenTip::OwnerCollection() const {
  return dynamic_cast<TqmScreenTipCollection*>(Collection());
}

TqmScreenTipRepository* TqmScreenTip::Repository() const {
  TqmScreenTipCollection* c = OwnerCollection();
  return c ? c->Repository() : nullptr;
}

// Zero means automatic: 318 with a description glyph or 210 without, scaled to the current DPI. An
// explicit width is returned as stored, without scaling. Calculate treats the result as a minimum,
// since a long header or footer can widen the tip.
Integer TqmScreenTip::GetWidth() {
  if (FWidth != 0) return FWidth;
  return wkScaleToCurrentDPI(Description()->HasGlyph() ? kWidthWithDescriptionGlyph : kDefaultWidth);
}

// AIndex doubles as the band type. The repository's shared footer replaces the tip's own only if
// the tip asks for it and has a repository; otherwise the tip's own footer is used.
TqmCustomScreenTipBand* TqmScreenTip::GetBandForCalculation(Integer AIndex) {
  if (AIndex == stbFooter && FUseStandardFooter && Repository()) return Repository()->StandardFooter();
  return FBands[AIndex].get();
}

TqmScreenTipCollection::TqmScreenTipCollection(TComponent* AParentComponent, TClass AItemClass)
    : TwkComponentCollection(AParentComponent, AItemClass),
      FRepository(dynamic_cast<TqmScreenTipRepository*>(AParentComponent)) {}

// ---------------------------------------------------------------------------
// TqmScreenTipRepository

TqmScreenTipRepository::TqmScreenTipRepository(TComponent* AOwner) : TComponent(AOwner) {
  // Each font starts as a copy of the default for its band. The change handlers are attached only
  // after this loop, so the initial assignments do not mark any font as assigned by the user.
  for (TqmScreenTipBandType t : {stbHeader, stbDescription, stbFooter}) {
    FFonts[t] = MakeOwned<TFont>();
    FFonts[t]->Assign(GetBandFont(t));
  }
  FFonts[stbHeader]->OnChange = MakeDelegate(this, &TqmScreenTipRepository::HeaderFontChanged);
  FFonts[stbDescription]->OnChange = MakeDelegate(this, &TqmScreenTipRepository::DescriptionFontChanged);
  FFonts[stbFooter]->OnChange = MakeDelegate(this, &TqmScreenTipRepository::FooterFontChanged);
  FAssignedFonts = {};
  FItems = MakeOwned<TqmScreenTipCollection>(this, TqmScreenTip::StaticClass());
  FStandardFooter = MakeOwned<TqmScreenTipFooterBand>(this);
}

TqmScreenTipRepository::~TqmScreenTipRepository() {
  // Tips and their bands reach back to this repository for fonts, so they are released in the
  // destructor body, before the remaining members are destroyed.
  FItems.reset();
  FStandardFooter.reset();
}

// A font changed after loading counts as the user's choice and from then on wins over the system
// hint font. Changes made during loading are ignored here, because the set of assigned fonts is a
// published property of its own.
void TqmScreenTipRepository::FontChanged(TqmScreenTipBandType AType) {
  if (!ComponentState().Contains(csLoading)) FAssignedFonts.Include(AType);
}

// Returns the band's own font if it is marked as assigned, otherwise the one shared FSystemFont,
// rebuilt on every call so that it follows the current hint font. The next call, for whichever
// band, may rewrite that object, so callers must copy it at once, as MeasureText and Paint do, and
// must not keep the pointer.
TFont* TqmScreenTipRepository::GetBandFont(TqmScreenTipBandType ABandType) {
  if (FAssignedFonts.Contains(ABandType) && FFonts[ABandType]) return FFonts[ABandType].get();
  if (!FSystemFont) FSystemFont = MakeOwned<TFont>();
  // Copying the hint font first also drops the bold style that an earlier call for a header or
  // footer put on the shared object.
  if (Screen()) FSystemFont->Assign(Screen()->HintFont());
  FSystemFont->SetColor(kScreenTipDefaultTextColor);
  // By default the header and the footer are bold and the description is not.
  if (ABandType != stbDescription) {
    TFontStyles s = FSystemFont->Style();
    s.Include(fsBold);
    FSystemFont->SetStyle(s);
  }
  return FSystemFont.get();
}

void TqmScreenTipRepository::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TqmScreenTipRepository*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  FItems->Assign(s->FItems.get());
  FStandardFooter->Assign(s->FStandardFooter.get());
  for (TqmScreenTipBandType t : {stbDescription, stbFooter, stbHeader}) FFonts[t]->Assign(s->FFonts[t].get());
  // The set is copied after the fonts on purpose. Assigning a font can fire its change handler,
  // which marks it as assigned; overwriting the set afterwards restores exactly the source's
  // marks, so fonts that are defaults there stay defaults here.
  FAssignedFonts = s->FAssignedFonts;
  FShowDescription = s->FShowDescription;
}

void TqmScreenTipRepository::GetChildren(const std::function<void(TComponent* Child)>& Proc, TComponent* Root) {
  // Only the tips owned by Root are reported; items with another owner are passed over.
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Owner() == Root) Proc(FItems->Items(i));
}

// ---------------------------------------------------------------------------
// Links

TComponent* TqmCustomScreenTipLink::NotifiedOwner() const {
  // The path runs from link to collection to style to the component that owns the style. A null at
  // any step gives null, and the callers then skip registering or withdrawing notifications.
  auto* links = dynamic_cast<TqmCustomScreenTipLinks*>(Collection());
  return links && links->ScreenTipStyle() ? links->ScreenTipStyle()->OwnerComponent() : nullptr;
}

void TqmCustomScreenTipLink::BeforeDestruction() {
  // This has to happen before the link is torn down, because NotifiedOwner finds the owner through
  // the link's collection. The inherited call therefore comes last.
  if (TComponent* owner = NotifiedOwner()) {
    if (FComponent) FComponent->RemoveFreeNotification(owner);
    if (FScreenTip) FScreenTip->RemoveFreeNotification(owner);
  }
  TCollectionItem::BeforeDestruction();
}

void TqmCustomScreenTipLink::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TqmCustomScreenTipLink*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters are used instead of plain copies so that the notification requests of this link's
  // own owner move along with the pointers.
  SetComponent(s->FComponent);
  SetScreenTip(s->FScreenTip);
}

void TqmCustomScreenTipLink::SetComponent(TComponent* Value) {
  if (FComponent == Value) return;
  // The owner is the same for the old and the new value, so it is looked up once. The request on
  // the old component is withdrawn while FComponent still points to it, and only then is the new
  // one stored and registered.
  TComponent* owner = NotifiedOwner();
  if (FComponent && owner) FComponent->RemoveFreeNotification(owner);
  FComponent = Value;
  if (FComponent && owner) FComponent->FreeNotification(owner);
}

void TqmCustomScreenTipLink::SetScreenTip(TqmScreenTip* Value) {
  if (FScreenTip == Value) return;
  TComponent* owner = NotifiedOwner();
  if (FScreenTip && owner) FScreenTip->RemoveFreeNotification(owner);
  FScreenTip = Value;
  if (FScreenTip && owner) FScreenTip->FreeNotification(owner);
}

// Only addresses are compared, so this works on a component that is already partly destroyed. Both
// fields are tested because one component may be held in both. No notification is withdrawn, as
// the component is going away.
void TqmCustomScreenTipLink::ComponentGone(TComponent* AComponent) {
  if (AComponent == FScreenTip) FScreenTip = nullptr;
  if (AComponent == FComponent) FComponent = nullptr;
}

// Matches either side of a link, the linked component or the tip, and returns the first hit in
// collection order.
TqmCustomScreenTipLink* TqmCustomScreenTipLinks::FindLink(TComponent* AComponent) const {
  for (Integer i = 0; i < Count(); ++i) {
    TqmCustomScreenTipLink* l = Link(i);
    if (l->Component() == AComponent || l->ScreenTip() == AComponent) return l;
  }
  return nullptr;
}

TPersistent* TqmCustomScreenTipLinks::GetOwner() { return FScreenTipStyle; }

// The first link naming the control decides, even if its tip is null; later links to the same
// control are not consulted. The test on AControl keeps a null argument from matching links whose
// component has been cleared.
TqmScreenTip* TqmScreenTipLinks::FindScreenTipByControl(TControl* AControl) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Link(i)->Component() == AControl && AControl) return Link(i)->ScreenTip();
  return nullptr;
}

// Follows the same rules as FindScreenTipByControl: the first match decides, and a null action
// finds nothing.
TqmScreenTip* TqmScreenTipActionLinks::FindScreenTipByAction(TBasicAction* AAction) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Link(i)->Component() == AAction && AAction) return Link(i)->ScreenTip();
  return nullptr;
}

// ---------------------------------------------------------------------------
// TqmScreenTipStyle

TqmScreenTipStyle::TqmScreenTipStyle(TPersistent* AOwner) : TwkCustomHintStyle(AOwner) {
  FScreenTipLinks = MakeOwned<TqmScreenTipLinks>(this);
  FScreenTipActionLinks = MakeOwned<TqmScreenTipActionLinks>(this);
}

TqmScreenTipStyle::~TqmScreenTipStyle() {
  // The links go while the style is still whole, because a link's BeforeDestruction goes through
  // the style to reach the owner component.
  FScreenTipActionLinks.reset();
  FScreenTipLinks.reset();
}

// GetOwner is not const, hence the const_cast; nothing is modified. The result is null if the
// style's owner is not a component.
TComponent* TqmScreenTipStyle::OwnerComponent() const {
  return dynamic_cast<TComponent*>(const_cast<TqmScreenTipStyle*>(this)->GetOwner());
}

void TqmScreenTipStyle::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TqmScreenTipStyle*>(Source);
  if (!s) {
    TwkCustomHintStyle::Assign(Source);
    return;
  }
  FScreenTipLinks->Assign(s->FScreenTipLinks.get());
  FScreenTipActionLinks->Assign(s->FScreenTipActionLinks.get());
}

// ShowScreenTip and GetScreenTipBounds depend on this class: they do their work only if the
// controller's hint window casts to TqmScreenTipWindow.
TClass TqmScreenTipStyle::GetHintWindowClass() { return TqmScreenTipWindow::StaticClass(); }

void TqmScreenTipStyle::ComponentRemoved(TComponent* AComponent) {
  // Told while the component is being destroyed, when its class can no
  // longer be asked: every link that holds it by address lets it go, as
  // more than one link may name the same tip or control.
  for (TqmCustomScreenTipLinks* links : {static_cast<TqmCustomScreenTipLinks*>(FScreenTipLinks.get()),
                                         static_cast<TqmCustomScreenTipLinks*>(FScreenTipActionLinks.get())})
    for (Integer i = 0; i < links->Count(); ++i) links->Link(i)->ComponentGone(AComponent);
}

// Looks in order of precedence: a link to the control, a link to its action, then the control's
// own IqmScreenTipProvider. Both outputs are cleared first, so a failed lookup leaves no old tip
// behind. The return value says only whether a tip was found; a provider may fill in AShortCut
// even when the result is false.
bool TqmScreenTipStyle::FindScreenTip(TControl* AControl, TqmScreenTip*& AScreenTip, String& AShortCut) {
  AScreenTip = nullptr;
  AShortCut.clear();
  if (!AControl) return false;
  AScreenTip = FScreenTipLinks->FindScreenTipByControl(AControl);
  TBasicAction* action = AControl->Action();
  if (!AScreenTip && action) AScreenTip = FScreenTipActionLinks->FindScreenTipByAction(action);
  if (AScreenTip) {
    // The shortcut comes from the control's action even if the tip was found through a control
    // link. A null action passes through the cast as null and simply leaves the shortcut empty.
    if (auto* ca = dynamic_cast<TCustomAction*>(action); ca && ca->ShortCut() != 0)
      AShortCut = Format(kShortCutFormat, {ShortCutToText(ca->ShortCut())});
    return true;
  }
  if (auto* provider = dynamic_cast<IqmScreenTipProvider*>(AControl)) {
    AScreenTip = provider->ProvideScreenTip();
    // A provider that has no tip of its own can still name an action, whose link is then used.
    if (!AScreenTip && provider->ProvideAction())
      AScreenTip = FScreenTipActionLinks->FindScreenTipByAction(provider->ProvideAction());
    provider->ProvideShortCut(AShortCut);
  }
  return AScreenTip != nullptr;
}

void TqmScreenTipStyle::StyleShowHint(String& HintStr, bool&, THintInfo& HintInfo) {
  // A hint the application already supplied is kept. A tip that uses the hint as its header gets
  // nothing substituted here, since its header text is meant to come from the hint itself.
  if (!HintStr.empty()) return;
  TqmScreenTip* tip = nullptr;
  String shortCut;
  if (!FindScreenTip(HintInfo.HintControl, tip, shortCut) || tip->UseHintAsHeader()) return;
  // A window shows only for some text: an empty header still needs a tip.
  HintStr = tip->Header()->Text().empty() ? String(u" ") : tip->Header()->Text();
}

void TqmScreenTipStyle::ShowScreenTip(Integer X, Integer Y, TqmScreenTip* AScreenTip, const String& AHint) {
  auto* controller = dynamic_cast<TwkCustomHintStyleController*>(OwnerComponent());
  auto* window = controller ? dynamic_cast<TqmScreenTipWindow*>(controller->HintWindow()) : nullptr;
  if (!window) return;
  // While set, this tip takes precedence over the lookup by hinted control in CalcHintRect. It is
  // cleared on every way out, exceptions included, so later ordinary hints use the lookup again.
  // The layout already built keeps its own reference to the tip and is not affected by the
  // clearing.
  window->SetScreenTip(AScreenTip);
  TScopeExit clear([window] { window->SetScreenTip(nullptr); });
  window->ShowHint(X, Y, String(), AHint, 0);
}

// Measures through the real hint window, which replaces the window's current view info as a side
// effect. Without a suitable window the result is an empty rectangle.
TRect TqmScreenTipStyle::GetScreenTipBounds(TqmScreenTip* AScreenTip, const String& AHint) {
  auto* controller = dynamic_cast<TwkCustomHintStyleController*>(OwnerComponent());
  auto* window = controller ? dynamic_cast<TqmScreenTipWindow*>(controller->HintWindow()) : nullptr;
  if (!window) return TRect{};
  window->SetScreenTip(AScreenTip);
  TScopeExit clear([window] { window->SetScreenTip(nullptr); });
  return window->CalcHintRect(GetSystemMetrics(SM_CXSCREEN), AHint, nullptr);
}

// ---------------------------------------------------------------------------
// Band view infos

TqmScreenTipBandViewInfo::TqmScreenTipBandViewInfo(TqmCustomScreenTipBand* ABand, const String& AShortCut,
                                                   const String& AHintText)
    : FBand(ABand), FHintText(AHintText), FShortCut(AShortCut) {}

Integer TqmScreenTipBandViewInfo::HorizontalIndent() const {
  return wkScaleToCurrentDPI(FBand->BandType() == stbDescription ? kDescriptionIndent : kBandIndent);
}

// The footer's indent includes the separator line, so text and glyph start below it. With a line
// size of 2 the unscaled indent is 8, and since GetHeight counts it above and below, a text 15
// high gives a footer 31 high.
Integer TqmScreenTipBandViewInfo::VerticalIndent(TqmScreenTipPainter* APainter) const {
  if (FBand->BandType() == stbFooter && APainter)
    return wkScaleToCurrentDPI(APainter->GetFooterLineSize() + kVerticalIndent);
  return wkScaleToCurrentDPI(kVerticalIndent);
}

// A glyph without fixed width has a column exactly as wide as its bitmap. For a description the
// fixed column leaves out one indent, because callers add that indent themselves: 94 + 14 makes up
// the full 108.
Integer TqmScreenTipBandViewInfo::GlyphColumnWidth() const {
  if (!FBand->GlyphFixedWidth()) return FBand->Glyph()->Width();
  if (FBand->BandType() == stbDescription) return wkScaleToCurrentDPI(kDescriptionGlyphColumn) - HorizontalIndent();
  return wkScaleToCurrentDPI(kBandGlyphColumn);
}

// Descriptions wrap. Other bands stay on one line, except that a fixed glyph column allows
// explicit line breaks. DT_VCENTER works only together with DT_SINGLELINE and is used only for
// drawing, so Calculate has to place the other texts vertically itself.
UINT TqmScreenTipBandViewInfo::TextFlags(bool ADrawing) const {
  if (FBand->BandType() == stbDescription) return DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
  if (FBand->GlyphFixedWidth()) return DT_NOPREFIX;
  return DT_NOPREFIX | DT_SINGLELINE | (ADrawing ? DT_VCENTER : 0);
}

// The hint is non-empty here only for a tip that uses it as header; it then replaces the band's
// text. The shortcut is added to the header alone, so with a shortcut even a header without text
// is not empty.
String TqmScreenTipBandViewInfo::BandText() const {
  if (FBand->BandType() != stbHeader) return FBand->Text();
  return (FHintText.empty() ? FBand->Text() : FHintText) + FShortCut;
}

void TqmScreenTipBandViewInfo::CalculateGlyphSize() {
  FGlyphSize = TSize{};
  if (!FBand->HasGlyph()) return;
  const Integer column = GlyphColumnWidth();
  const Integer w = FBand->Glyph()->Width(), h = FBand->Glyph()->Height();
  // Only a fixed column can be narrower than the bitmap. The glyph is then shrunk in proportion:
  // 64 by 32 in a column of 16 becomes 16 by 8. Smaller glyphs are never enlarged.
  if (w > column && w > 0)
    FGlyphSize = TSize{column, static_cast<Integer>(std::lround(static_cast<double>(h) * column / w))};
  else
    FGlyphSize = TSize{w, h};
}

void TqmScreenTipBandViewInfo::CalculateTextSize(TCanvas* ACanvas, Integer AWidth) {
  FTextSize = TSize{};
  const String text = BandText();
  if (text.empty()) return;
  // Unscaled example for a description 318 wide with a fixed glyph: 318 - 28 leaves 290, less 94 +
  // 14 leaves 182, the same as 210 - 28 without a glyph. A tip too narrow for its indents is
  // clamped to zero instead of passing a negative width.
  Integer available = AWidth - 2 * HorizontalIndent();
  if (FBand->HasGlyph()) available -= GlyphColumnWidth() + HorizontalIndent();
  FTextSize = MeasureText(ACanvas, FBand->BandFont(), text, std::max(available, 0), TextFlags(false));
}

// Besides returning the height this fills FGlyphSize and FTextSize, which Calculate reads
// afterwards. The taller of text and glyph decides, plus the indent above and below; a band with
// neither collapses to zero.
Integer TqmScreenTipBandViewInfo::GetHeight(TCanvas* ACanvas, Integer AWidth, TqmScreenTipPainter* APainter) {
  CalculateGlyphSize();
  CalculateTextSize(ACanvas, AWidth);
  if (BandText().empty() && !FBand->HasGlyph()) return 0;
  return std::max(FTextSize.cy, FGlyphSize.cy) + 2 * VerticalIndent(APainter);
}

// The width the band would need without wrapping, with the same indents that CalculateTextSize
// subtracts. The two must stay in step, or a tip widened to this value would still cut its header
// off.
Integer TqmScreenTipBandViewInfo::GetNaturalWidth(TCanvas* ACanvas, TqmScreenTipPainter*) {
  Integer w = 0;
  if (FBand->HasGlyph()) w += GlyphColumnWidth() + HorizontalIndent();
  const String text = BandText();
  if (!text.empty())
    w += MeasureText(ACanvas, FBand->BandFont(), text, kUnboundedWidth, TextFlags(false)).cx + 2 * HorizontalIndent();
  return w;
}

void TqmScreenTipBandViewInfo::Calculate(TCanvas* ACanvas, TqmScreenTipPainter* APainter, Integer AWidth,
                                         Integer ATop) {
  // GetHeight must run first, because the bounds below are built from the text and glyph sizes it
  // stores.
  const Integer h = GetHeight(ACanvas, AWidth, APainter);
  const Integer hi = HorizontalIndent(), vi = VerticalIndent(APainter), column = GlyphColumnWidth();
  const bool description = FBand->BandType() == stbDescription;
  const bool glyph = FBand->HasGlyph();
  // A single-line band gives its text the full band height and lets DT_VCENTER centre it. Wrapped
  // or multi-line text cannot be centred that way, so it starts at the indent and is exactly as
  // high as measured.
  if (!description && !FBand->GlyphFixedWidth()) {
    FTextBounds.Top = ATop;
    FTextBounds.Bottom = ATop + h;
  } else {
    FTextBounds.Top = ATop + vi;
    FTextBounds.Bottom = FTextBounds.Top + FTextSize.cy;
  }
  // Right alignment means text to the right of the glyph, not text flush right. With a description
  // 318 wide and a column of 94, the text runs from 14 + 94 + 14 = 122 to 304. Otherwise the text
  // starts at the left indent and the glyph stands at the right edge.
  if (FBand->TextAlign() == stbtaRight) {
    FTextBounds.Left = hi + (glyph ? column + hi : 0);
    FTextBounds.Right = AWidth - hi;
  } else {
    FTextBounds.Left = hi;
    FTextBounds.Right = FTextBounds.Left + FTextSize.cx;
  }
  // A description glyph lines up with the top of its text, whereas header and footer glyphs are
  // centred over the band's height. Horizontally the glyph is centred in its column: 32 wide in 94
  // leaves 31 on either side.
  FGlyphBounds.Top = description ? ATop + vi : ATop + (h - FGlyphSize.cy) / 2;
  FGlyphBounds.Bottom = FGlyphBounds.Top + FGlyphSize.cy;
  if (FBand->TextAlign() == stbtaRight) {
    FGlyphBounds.Left = hi + (column - FGlyphSize.cx) / 2;
    FGlyphBounds.Right = FGlyphBounds.Left + FGlyphSize.cx;
  } else {
    FGlyphBounds.Right = AWidth - (column - FGlyphSize.cx) / 2 - hi;
    FGlyphBounds.Left = FGlyphBounds.Right - FGlyphSize.cx;
  }
  FBounds = TRect{0, ATop, AWidth, ATop + h};
}

void TqmScreenTipBandViewInfo::Paint(TwkCanvas* ACanvas, TqmScreenTipPainter* APainter) {
  const String text = BandText();
  if (!text.empty()) {
    ACanvas->Font()->Assign(FBand->BandFont());
    // The painter's colour applies only to text still carrying the default marker, so an explicit
    // font colour survives. If the painter answers clDefault, it has no colour to offer and the
    // font's own stays.
    if (FBand->IsDefaultTextColor() && APainter) {
      const TColor c =
          FBand->BandType() == stbDescription ? APainter->GetDescriptionTextColor() : APainter->GetTitleTextColor();
      if (c != clDefault) ACanvas->Font()->SetColor(c);
    }
    TRect r = FTextBounds;
    wkDrawColoredText(ACanvas->Handle(), text, r, TRANSPARENT, ACanvas->Font()->Color(), -1, TextFlags(true));
  }
  if (FBand->HasGlyph())
    wkDrawGlyphOrImage(ACanvas->Handle(), FGlyphBounds, FGlyphBounds, FBand->Glyph(), nullptr, -1, idmNormal, true,
                       nullptr, clNone);
  // Drawn along the top edge of the footer, in the space VerticalIndent reserved for it.
  if (FBand->BandType() == stbFooter && APainter)
    APainter->DrawFooterLine(ACanvas, TRect{FBounds.Left + kFooterLineIndent, FBounds.Top,
                                            FBounds.Right - kFooterLineIndent,
                                            FBounds.Top + APainter->GetFooterLineSize()});
}

// ---------------------------------------------------------------------------
// Screen tip view infos

TqmScreenTipViewInfoHelper::TqmScreenTipViewInfoHelper(TqmScreenTip* AScreenTip, const String& AShortCut,
                                                       const String& AHintText, TqmScreenTipPainter* APainter)
    : FPainter(APainter),
      FScreenTip(AScreenTip),
      FHintText(AScreenTip && AScreenTip->UseHintAsHeader() ? AHintText : String()),
      FShortCut(AShortCut) {}

TqmScreenTipBandViewInfo* TqmScreenTipViewInfoHelper::CreateBandViewInfo(TqmCustomScreenTipBand* ABand) {
  return NewObject<TqmScreenTipBandViewInfo>(ABand, FShortCut, FHintText);
}

TqmScreenTipBandViewInfo* TqmScreenTipViewInfoHelper::BandViewInfos(Integer AIndex) const {
  return AIndex >= 0 && AIndex < BandViewInfosCount() ? FBandViewInfos[AIndex].get() : nullptr;
}

void TqmScreenTipViewInfoHelper::Calculate(TCanvas* ACanvas) {
  // Starting from an empty list allows the layout to be calculated again. Without a tip the bounds
  // are empty.
  FBandViewInfos.clear();
  if (!FScreenTip) {
    FBoundsRect = TRect{};
    return;
  }
  for (Integer i = 0; i < 3; ++i) {
    TqmCustomScreenTipBand* band = FScreenTip->GetBandForCalculation(i);
    if (band && band->IsVisible(FHintText)) FBandViewInfos.emplace_back(CreateBandViewInfo(band));
  }
  Integer width = FScreenTip->GetWidth();
  // Header and footer can only widen the tip; the description is left out because it wraps. The
  // final width must be known before a band is laid out: with a width of 210 and a header needing
  // 260, every band gets 260 and the description wraps at 260 - 28 = 232.
  for (auto& vi : FBandViewInfos)
    if (vi->Band()->BandType() != stbDescription) width = std::max(width, vi->GetNaturalWidth(ACanvas, FPainter));
  Integer top = 0;
  // Bands are stacked without gaps, each starting at the bottom of the one before, and the last
  // bottom becomes the height of the tip.
  for (auto& vi : FBandViewInfos) {
    vi->Calculate(ACanvas, FPainter, width, top);
    top = vi->Bounds().Bottom;
  }
  FBoundsRect = TRect{0, 0, width, top};
}

void TqmScreenTipViewInfoHelper::Paint(TCanvas* ACanvas) {
  TwkPaintCanvas* canvas = wkGlobalPaintCanvas();
  canvas->BeginPaint(ACanvas);
  TScopeExit end([canvas] { canvas->EndPaint(); });
  // GDI regions leave out their right and bottom edges, hence the added 1. ExtSelectClipRgn works
  // with a copy of the region, so the handle can be deleted at once.
  HRGN clip = CreateRoundRectRgn(FBoundsRect.Left, FBoundsRect.Top, FBoundsRect.Right + 1, FBoundsRect.Bottom + 1, 2, 2);
  ExtSelectClipRgn(canvas->Handle(), clip, RGN_AND);
  DeleteObject(clip);
  if (FPainter) FPainter->DrawBackground(canvas, FBoundsRect);
  for (auto& vi : FBandViewInfos) vi->Paint(canvas, FPainter);
}

TqmScreenTipViewInfo::TqmScreenTipViewInfo(TqmScreenTip* AScreenTip, const String& AShortCut, const String& AHint,
                                           TwkCustomLookAndFeelPainter* APainter)
    : FHint(AHint), FPainter(MakeOwned<TqmScreenTipPainter>(APainter)), FScreenTip(AScreenTip), FShortCut(AShortCut) {}

// The helper receives the painter as a plain pointer while the view info keeps ownership, so the
// view info has to outlive its helper.
TqmCustomHintViewInfoHelper* TqmScreenTipViewInfo::CreateHelper() {
  return NewObject<TqmScreenTipViewInfoHelper>(FScreenTip, FShortCut, FHint, FPainter.get());
}

TqmScreenTipLikeHintViewInfo::TqmScreenTipLikeHintViewInfo(TwkCustomLookAndFeelPainter* APainter,
                                                           const TPoint& ACursorPos, const String& AShortCut,
                                                           const String& AHint)
    : FCursorPos(ACursorPos), FHint(AHint), FPainter(MakeOwned<TqmScreenTipPainter>(APainter)), FShortCut(AShortCut) {}

TqmCustomHintViewInfoHelper* TqmScreenTipLikeHintViewInfo::CreateHelper() {
  return NewObject<TqmScreenTipLikeHintViewInfoHelper>(FHint, FShortCut, FCursorPos, FPainter.get());
}

// The added 11 is the sum of the margins in GetTextRect, 5 + 6 across and 6 + 5 down. Change both
// together, or the text no longer fits the rectangle it was measured for.
void TqmScreenTipLikeHintViewInfoHelper::AdjustHintSize(TSize& ASize) {
  ASize.cx += 11;
  ASize.cy += 11;
}

TRect TqmScreenTipLikeHintViewInfoHelper::GetTextRect() {
  return TRect{FBoundsRect.Left + 5, FBoundsRect.Top + 6, FBoundsRect.Right - 6, FBoundsRect.Bottom - 5};
}

void TqmScreenTipLikeHintViewInfoHelper::SetHintTextColor(TCanvas* ACanvas) {
  // The painter's title colour comes first, then the colour of the screen's hint font. With
  // neither, the canvas colour is left as it is.
  const TColor c = FPainter ? FPainter->GetTitleTextColor() : clDefault;
  if (c != clDefault)
    ACanvas->Font()->SetColor(c);
  else if (Screen())
    ACanvas->Font()->SetColor(Screen()->HintFont()->Color());
}

void TqmScreenTipLikeHintViewInfoHelper::Paint(TCanvas* ACanvas) {
  InitHintFont(ACanvas);
  SetHintTextColor(ACanvas);
  TwkPaintCanvas* canvas = wkGlobalPaintCanvas();
  canvas->BeginPaint(ACanvas);
  {
    // The inner block ends the paint canvas session before DrawHintText draws on ACanvas itself,
    // so the text lands on top of the background.
    TScopeExit end([canvas] { canvas->EndPaint(); });
    if (FPainter) FPainter->DrawBackground(canvas, FBoundsRect);
  }
  DrawHintText(ACanvas);
}

// ---------------------------------------------------------------------------
// TqmScreenTipWindow

TqmScreenTipWindow::TqmScreenTipWindow(TComponent* AOwner) : TwkCustomHintWindow(AOwner) {
  SetColor(clInfoBk);
  SetAnimationStyle(wkhaNone);
  SetBorderStyle(bsSingle);
}

TqmScreenTipWindow::~TqmScreenTipWindow() = default;

TRect TqmScreenTipWindow::CalcHintRect(Integer AMaxWidth, const String& AHint, void* AData) {
  // The old layout is dropped first, so the paths that return early leave no view info and Paint
  // falls back to the standard hint.
  FViewInfo.reset();
  TwkCustomHintStyleController* controller = GetActiveHintStyleController();
  auto* style = controller ? dynamic_cast<TqmScreenTipStyle*>(controller->HintStyle()) : nullptr;
  if (!style) {
    SetStandardHint(true);
    if (Screen()) Canvas()->Font()->Assign(Screen()->HintFont());
    return AHint.empty() ? TRect{} : TwkCustomHintWindow::CalcHintRect(AMaxWidth, AHint, AData);
  }
  SetStandardHint(false);
  TqmScreenTip* tip = FScreenTip;
  String shortCut;
  TControl* hinted = GetHintedControl();
  // The lookup is skipped if a tip was set explicitly, and the shortcut then stays empty even when
  // a control is hinted.
  if (!tip && hinted) style->FindScreenTip(hinted, tip, shortCut);
  TwkCustomLookAndFeelPainter* painter = controller->LookAndFeelPainter();
  // The hinted control's own look may replace the controller's painter, but only if the controller
  // allows it and the control exposes a look and feel. A null control fails the cast and keeps the
  // controller's painter.
  if (controller->UseHintControlLookAndFeel())
    if (auto* lf = dynamic_cast<IwkLookAndFeelContainer*>(hinted))
      if (lf->GetLookAndFeel()) painter = lf->GetLookAndFeel()->GetAvailablePainter();
  // The full layout with bands needs a repository that shows descriptions. A tip using the hint as
  // header is given no shortcut, so the hint text appears unchanged.
  if (tip && tip->Repository() && tip->Repository()->ShowDescription()) {
    FViewInfo.reset(NewObject<TqmScreenTipViewInfo>(tip, tip->UseHintAsHeader() ? String() : shortCut, AHint, painter));
  } else {
    String text = AHint;
    // The plain layout shows one text: the tip's header with the shortcut, or the hint if there is
    // no tip, the header is empty or the tip uses the hint as header. The shortcut is already part
    // of the text here, so an empty one is passed on.
    if (tip && !tip->UseHintAsHeader() && !tip->Header()->Text().empty()) text = tip->Header()->Text() + shortCut;
    FViewInfo.reset(NewObject<TqmScreenTipLikeHintViewInfo>(painter, TPoint{}, String(), text));
  }
  FViewInfo->Calculate(Canvas());
  return FViewInfo->GetHintBoundsRect();
}

void TqmScreenTipWindow::ShowHint(Integer X, Integer Y, const String&, const String& AHint, Integer AMaxWidth) {
  // Zero stands for the full width of the primary screen.
  if (AMaxWidth == 0) AMaxWidth = GetSystemMetrics(SM_CXSCREEN);
  TRect r = CalcHintRect(AMaxWidth, AHint, nullptr);
  r.Offset(X, Y);
  ActivateHint(r, AHint);
}

void TqmScreenTipWindow::MakeBoundsVisibleOnDesktop(TRect& ARect) {
  // Shifts the window up and left by the border width, the opposite of the offset
  // UpdateWindowShape gives the region. The visible shape therefore starts at the requested point,
  // with the border outside the region.
  if (HasWindowShape()) {
    ARect.Right += 1;
    ARect.Bottom += 1;
    ARect.Offset(-FBorderWidth, -FBorderWidth);
  }
  TwkCustomHintWindow::MakeBoundsVisibleOnDesktop(ARect);
}

void TqmScreenTipWindow::UpdateWindowShape() {
  if (!HandleAllocated()) return;
  HRGN r = CreateRoundRectRgn(0, 0, Width(), Height(), 2, 2);
  OffsetRgn(r, FBorderWidth, FBorderWidth);
  // After a successful call the system owns the region, so it must not be deleted or used here
  // again.
  SetWindowRgn(Handle(), r, TRUE);
}

void TqmScreenTipWindow::Paint() {
  // A standard hint must not keep the rounded region of an earlier screen tip, so the region is
  // cleared before the inherited painting.
  if (StandardHint() || !FViewInfo) {
    ClearWindowRegion();
    TwkCustomHintWindow::Paint();
    return;
  }
  FViewInfo->Paint(Canvas());
}

void TqmScreenTipWindow::WndProc(TMessage& Message) {
  // WM_SHOWWINDOW with a zero WParam means the window is being hidden. The layout and the hinted
  // control are dropped then, so that they are not held between hints and the next one is worked
  // out afresh.
  if (Message.Msg == WM_SHOWWINDOW && Message.WParam == 0) {
    FViewInfo.reset();
    ClearHintedControl();
  }
  TwkCustomHintWindow::WndProc(Message);
}

// ---------------------------------------------------------------------------
// The unit

void InitializeScreenTipUnit() {
  // Registering makes these classes available by name, which loading a stored form relies on.
  RegisterClasses({TqmScreenTip::StaticClass(), TqmScreenTipBand::StaticClass(),
                   TqmScreenTipCollection::StaticClass(), TqmScreenTipStyle::StaticClass(),
                   TqmScreenTipLinks::StaticClass(), TqmScreenTipLink::StaticClass(),
                   TqmScreenTipActionLinks::StaticClass(), TqmScreenTipActionLink::StaticClass(),
                   TqmScreenTipRepository::StaticClass()});
  // Puts the style in the list of hint styles under the name "ScreenTip".
  GetRegisteredHintStyles()->Register(TqmScreenTipStyle::StaticClass(), u"ScreenTip");
}

void FinalizeScreenTipUnit() {}

}  // namespace containers

QM_CLASS_IMPL(containers::TqmCustomScreenTipBand)

namespace {

// Both bands publish the properties their common base declares.
template <class T>
void DescribeBandProperties(TTypeDescriber<T>& d) {
  using containers::TqmCustomScreenTipBand;
  d.Property(u"Glyph", &TqmCustomScreenTipBand::Glyph, &TqmCustomScreenTipBand::SetGlyph);
  // A default declared here tells the streaming which value may be left out, so it has to match
  // the value a new object starts with. The same holds for the other defaults below.
  d.Property(u"GlyphFixedWidth", &TqmCustomScreenTipBand::GlyphFixedWidth, &TqmCustomScreenTipBand::SetGlyphFixedWidth)
      .Default(1);
  d.Property(u"Text", &TqmCustomScreenTipBand::Text, &TqmCustomScreenTipBand::SetText);
  d.Property(u"TextAlign", &TqmCustomScreenTipBand::TextAlign, &TqmCustomScreenTipBand::SetTextAlign)
      .Default(containers::stbtaRight);
}

}  // namespace

QM_CLASS_INFO(containers::TqmScreenTipBand, "qmScreenTip") { DescribeBandProperties(d); }
QM_CLASS_INFO(containers::TqmScreenTipFooterBand, "qmScreenTip") { DescribeBandProperties(d); }
QM_CLASS_INFO(containers::TqmScreenTip, "qmScreenTip") {
  using containers::TqmScreenTip;
  d.Property(u"Header", &TqmScreenTip::Header, &TqmScreenTip::SetHeader);
  d.Property(u"Description", &TqmScreenTip::Description, &TqmScreenTip::SetDescription);
  d.Property(u"Footer", &TqmScreenTip::Footer, &TqmScreenTip::SetFooter);
  d.Property(u"UseHintAsHeader", &TqmScreenTip::UseHintAsHeader, &TqmScreenTip::SetUseHintAsHeader).Default(0);
  d.Property(u"UseStandardFooter", &TqmScreenTip::UseStandardFooter, &TqmScreenTip::SetUseStandardFooter).Default(0);
  d.Property(u"Width", &TqmScreenTip::Width, &TqmScreenTip::SetWidth).Default(0);
}
QM_CLASS_IMPL(containers::TqmScreenTipCollection)
QM_CLASS_INFO(containers::TqmScreenTipRepository, "qmScreenTip") {
  using containers::TqmScreenTipRepository;
  // Stored separately from the fonts because FontChanged ignores changes during loading: without
  // this set, loaded fonts would not count as assigned and GetBandFont would return the system
  // font.
  d.Property(u"AssignedFonts", &TqmScreenTipRepository::AssignedFonts, &TqmScreenTipRepository::SetAssignedFonts)
      .Default(containers::TqmScreenTipRepositoryFonts{});
  d.Property(u"Items", &TqmScreenTipRepository::Items, &TqmScreenTipRepository::SetItems);
  d.Property(u"DescriptionFont", &TqmScreenTipRepository::DescriptionFont, &TqmScreenTipRepository::SetDescriptionFont)
      .Stored(&TqmScreenTipRepository::IsDescriptionFontStored);
  d.Property(u"FooterFont", &TqmScreenTipRepository::FooterFont, &TqmScreenTipRepository::SetFooterFont)
      .Stored(&TqmScreenTipRepository::IsFooterFontStored);
  d.Property(u"HeaderFont", &TqmScreenTipRepository::HeaderFont, &TqmScreenTipRepository::SetHeaderFont)
      .Stored(&TqmScreenTipRepository::IsHeaderFontStored);
  d.Property(u"StandardFooter", &TqmScreenTipRepository::StandardFooter, &TqmScreenTipRepository::SetStandardFooter);
  d.Property(u"ShowDescription", &TqmScreenTipRepository::ShowDescription, &TqmScreenTipRepository::SetShowDescription)
      .Default(1);
}
QM_CLASS_IMPL(containers::TqmCustomScreenTipLink)
QM_CLASS_INFO(containers::TqmScreenTipLink, "qmScreenTip") {
  using containers::TqmScreenTipLink;
  d.Property(u"Control", &TqmScreenTipLink::Control, &TqmScreenTipLink::SetControl);
  d.Property(u"ScreenTip", &TqmScreenTipLink::ScreenTip, &TqmScreenTipLink::SetScreenTip);
}
QM_CLASS_INFO(containers::TqmScreenTipActionLink, "qmScreenTip") {
  using containers::TqmScreenTipActionLink;
  d.Property(u"Action", &TqmScreenTipActionLink::Action, &TqmScreenTipActionLink::SetAction);
  d.Property(u"ScreenTip", &TqmScreenTipActionLink::ScreenTip, &TqmScreenTipActionLink::SetScreenTip);
}
QM_CLASS_IMPL(containers::TqmCustomScreenTipLinks)
QM_CLASS_IMPL(containers::TqmScreenTipLinks)
QM_CLASS_IMPL(containers::TqmScreenTipActionLinks)
QM_CLASS_INFO(containers::TqmScreenTipStyle, "qmScreenTip") {
  using containers::TqmScreenTipStyle;
  d.Property(u"ScreenTipActionLinks", &TqmScreenTipStyle::ScreenTipActionLinks,
             &TqmScreenTipStyle::SetScreenTipActionLinks);
  d.Property(u"ScreenTipLinks", &TqmScreenTipStyle::ScreenTipLinks, &TqmScreenTipStyle::SetScreenTipLinks);
}
QM_CLASS_IMPL(containers::TqmScreenTipPainter)
QM_CLASS_IMPL(containers::TqmScreenTipBandViewInfo)
QM_CLASS_IMPL(containers::TqmScreenTipViewInfoHelper)
QM_CLASS_IMPL(containers::TqmScreenTipViewInfo)
QM_CLASS_IMPL(containers::TqmScreenTipLikeHintViewInfoHelper)
QM_CLASS_IMPL(containers::TqmScreenTipLikeHintViewInfo)
QM_CLASS_IMPL(containers::TqmScreenTipWindow)
