/*
 * Supplies the editor's helper objects: chains of event handlers, the selection colours, gutter
 * and bookmark settings, glyphs, shared image strips and the base of the search engines. The
 * settings objects follow one pattern: a setter stores a value and calls OnChange, and Assign
 * copies everything and then notifies once. Glyphs and strips share one rule for placing a picture
 * in a text line. Strips with the same resource name share one bitmap through a use-counted list
 * for the whole process. The last part describes the published properties for streaming, with
 * their defaults.
 */
#include "editor/MiscClasses.h"

#include <bit>
#include <type_traits>

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/GraphicsInfo.h"
#include "platform/vcl/ImgList.h"

namespace editor {

// Equal entries are not merged: a handler added twice is called twice. An entry added while Fire
// is running lands at the end and is still reached by that walk, because Fire compares with the
// current size at each step.
void TSrcMethodChain::AddEntry(const TMethod& AEvent) {
  if (AEvent.IsNull()) throw ESrcMethodChain(Format(SSrcMethodChainAdd, {ClassName()}));
  FNotifyProcs.push_back(AEvent);
}

// Takes out every entry equal to AEvent, not just one. An event that is not in the chain changes
// nothing, while a null one raises.
void TSrcMethodChain::RemoveEntry(const TMethod& AEvent) {
  if (AEvent.IsNull()) throw ESrcMethodChain(Format(SSrcMethodChainRemove, {ClassName()}));
  // Goes from the back, so an erase moves only entries that have been looked at already.
  for (size_t i = FNotifyProcs.size(); i-- > 0;) {
    if (!(FNotifyProcs[i] == AEvent)) continue;
    // With entries A, B, C and B running, next is 2. If B removes itself, i is 1, next drops to 1,
    // and that is where C now stands; without the step C would be skipped. Removing C instead
    // leaves next alone.
    FNotifyProcs.erase(FNotifyProcs.begin() + static_cast<std::ptrdiff_t>(i));
    // An entry that a walk has passed (the one it is calling included)
    // takes one place off what it calls next.
    for (size_t* next : FFiring)
      if (i < *next) --*next;
  }
}

// Calls the entries in the order they were added. The walk's position is registered in FFiring so
// that RemoveEntry can correct it; an entry that fires the chain again adds a second position, and
// all of them are corrected.
void TSrcMethodChain::Fire() {
  size_t next = 0;
  FFiring.push_back(&next);
  // Takes the position off again however the walk ends, by exception too; otherwise FFiring would
  // keep a pointer to a dead local. Nested walks end in reverse order, so the last element is this
  // walk's own.
  struct TPop {
    std::vector<size_t*>& Firing;
    ~TPop() { Firing.pop_back(); }
  } pop{FFiring};
  while (next < FNotifyProcs.size()) {
    // A copy: the entry may remove itself or others while it runs.
    const TMethod entry = FNotifyProcs[next++];
    bool goOn = true;
    // Only errors derived from Exception reach the handler. Anything else leaves Fire at once and
    // ends the walk.
    try {
      DoFire(entry);
    } catch (Exception& e) {
      goOn = DoHandleException(e);
    }
    // The handler has said stop: the entries after the failing one are not called, and Fire
    // returns normally.
    if (!goOn) break;
  }
}

// Must be called from within a catch block, as Fire does: without a handler the bare throw passes
// on the exception being handled, and outside a catch it would end the program.
bool TSrcMethodChain::DoHandleException(Exception& E) {
  if (!ExceptionHandler) throw;
  // Going on is the default; a handler has to set it to false to stop the walk.
  bool doContinue = true;
  try {
    ExceptionHandler(this, E, doContinue);
  } catch (...) {
    // An error raised by the handler itself is replaced by ESrcMethodChain, so the caller can tell
    // a broken handler from a failing entry.
    throw ESrcMethodChain(Format(SSrcMethodChainHandler, {ClassName()}));
  }
  return doContinue;
}

void TSrcNotifyEventChain::DoFire(const TMethod& AEvent) {
  // Only Add puts entries in, and only notify delegates: the method is one's
  // identity and turns back into it bit for bit.
  static_assert(std::is_trivially_copyable_v<TNotifyDelegate> && sizeof(TNotifyDelegate) == sizeof(TMethod));
  std::bit_cast<TNotifyDelegate>(AEvent)(FSender);
}

}  // namespace editor

// ---------------------------------------------------------------------------
// Selected colours

namespace editor {

// Writes both fields directly, so a copy notifies once and not once per colour. It notifies even
// when the colours were equal already.
void TSrcSelectedColor::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TSrcSelectedColor*>(Source)) {
    fBG = src->fBG;
    fFG = src->fFG;
    if (OnChange) OnChange(this);
    return;
  }
  inherited::Assign(Source);
}

// Writing the colour it already has is silent, so repeated writes cause no needless repaints in a
// listener.
void TSrcSelectedColor::SetBackground(TColor Value) {
  if (fBG == Value) return;
  fBG = Value;
  if (OnChange) OnChange(this);
}

void TSrcSelectedColor::SetForeground(TColor Value) {
  if (fFG == Value) return;
  fFG = Value;
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Gutter

TSrcGutter::TSrcGutter() : fFont(MakeOwned<TFont>()) {
  fFont->SetName(u"Courier New");
  fFont->SetSize(8);
  fFont->SetStyle({});
  // Hooked after the settings above, so that they do not run FontChanged while the gutter is being
  // built.
  fFont->OnChange = TNotifyDelegate(this, &TSrcGutter::FontChanged);
}

TSrcGutter::~TSrcGutter() = default;

// Copies the fields and not through the setters, since those would notify each time and some
// change a second field: SetLineNumberStart also sets fZeroStart, and SetDigitCount also sets
// fAutoSizeDigitCount. OnChange itself is not copied, so each gutter keeps its own listener.
void TSrcGutter::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSrcGutter*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  {
    // One notification for the whole copy, not one for the font as well.
    const TNotifyDelegate fontChanged = fFont->OnChange;
    fFont->OnChange = nullptr;
    fFont->Assign(src->fFont.get());
    fFont->OnChange = fontChanged;
  }
  fColor = src->fColor;
  fBorderColor = src->fBorderColor;
  fWidth = src->fWidth;
  fShowLineNumbers = src->fShowLineNumbers;
  fDigitCount = src->fDigitCount;
  fLeadingZeros = src->fLeadingZeros;
  fZeroStart = src->fZeroStart;
  fLeftOffset = src->fLeftOffset;
  fRightOffset = src->fRightOffset;
  fCursor = src->fCursor;
  fVisible = src->fVisible;
  fUseFontStyle = src->fUseFontStyle;
  fAutoSize = src->fAutoSize;
  fAutoSizeDigitCount = src->fAutoSizeDigitCount;
  fBorderStyle = src->fBorderStyle;
  fLineNumberStart = src->fLineNumberStart;
  fGradient = src->fGradient;
  fGradientStartColor = src->fGradientStartColor;
  fGradientEndColor = src->fGradientEndColor;
  fGradientSteps = src->fGradientSteps;
  Changed();
}

void TSrcGutter::Changed() {
  if (OnChange) OnChange(this);
}

// A change made directly to the font counts as a change of the gutter.
void TSrcGutter::FontChanged(TObject*) { Changed(); }

int64_t TSrcGutter::ShownNumber(Integer Line) const {
  if (fZeroStart) return int64_t{Line} - 1;
  if (fLineNumberStart > 1) return int64_t{Line} + fLineNumberStart - 1;
  return Line;
}

// Pads on the left to the current digit count: with four digits, 42 becomes "0042" or two spaces
// and "42". A number that is already longer is returned whole, never cut.
String TSrcGutter::FormatLineNumber(Integer Line) const {
  String digits = IntToStr(static_cast<Int64>(ShownNumber(Line)));
  // The lower bound of 0 matters because a negative count turned into size_t would ask for an
  // enormous string.
  const size_t width = static_cast<size_t>(std::max(fAutoSizeDigitCount, 0));
  if (digits.size() >= width) return digits;
  return String(width - digits.size(), fLeadingZeros ? u'0' : u' ') + digits;
}

// Sets the digit count that FormatLineNumber and RealGutterWidth work with, so it has to be called
// again when the number of lines changes.
void TSrcGutter::AutoSizeDigitCount(Integer LinesCount) {
  if (!(fVisible && fAutoSize && fShowLineNumbers)) {
    // Without automatic sizing the count falls back to the configured one, and this path does not
    // notify.
    fAutoSizeDigitCount = fDigitCount;
    return;
  }
  // Measures the number shown on the last line, not the line count itself: 10000 lines need five
  // digits, but with fZeroStart the last one shows 9999 and needs four.
  const Integer needed = static_cast<Integer>(IntToStr(static_cast<Int64>(ShownNumber(LinesCount))).size());
  // fDigitCount is the lower limit, so a short text does not make the gutter narrower than
  // configured.
  const Integer count = std::max(needed, fDigitCount);
  if (count == fAutoSizeDigitCount) return;
  fAutoSizeDigitCount = count;
  Changed();
}

// fWidth counts only when no line numbers are shown. With them, offsets of 16 and 2, four digits
// and a character width of 8 give 16 + 2 + 32 + 2 = 52.
Integer TSrcGutter::RealGutterWidth(Integer CharWidth) const {
  if (!fVisible) return 0;
  if (fShowLineNumbers) return fLeftOffset + fRightOffset + fAutoSizeDigitCount * CharWidth + 2;
  return fWidth;
}

// Copies into the gutter's own font and does not take over Value. The notification comes from the
// font's change event through FontChanged.
void TSrcGutter::SetFont(TFont* Value) { fFont->Assign(Value); }

// The setters that store a differing value and tell it.
#define QM_GUTTER_SETTER(NAME, FIELD, TYPE) \
  void TSrcGutter::Set##NAME(TYPE Value) {  \
    if (FIELD == Value) return;             \
    FIELD = Value;                          \
    Changed();                              \
  }
// These take the value as it comes; setters with limits or side effects are written out below.
// SetZeroStart leaves fLineNumberStart alone, so switching it off brings the earlier start number
// back.
QM_GUTTER_SETTER(Color, fColor, TColor)
QM_GUTTER_SETTER(BorderColor, fBorderColor, TColor)
QM_GUTTER_SETTER(ShowLineNumbers, fShowLineNumbers, bool)
QM_GUTTER_SETTER(LeadingZeros, fLeadingZeros, bool)
QM_GUTTER_SETTER(ZeroStart, fZeroStart, bool)
QM_GUTTER_SETTER(Cursor, fCursor, int16_t)
QM_GUTTER_SETTER(Visible, fVisible, bool)
QM_GUTTER_SETTER(UseFontStyle, fUseFontStyle, bool)
QM_GUTTER_SETTER(AutoSize, fAutoSize, bool)
QM_GUTTER_SETTER(Gradient, fGradient, bool)
QM_GUTTER_SETTER(GradientStartColor, fGradientStartColor, TColor)
QM_GUTTER_SETTER(GradientEndColor, fGradientEndColor, TColor)
#undef QM_GUTTER_SETTER

void TSrcGutter::SetWidth(Integer Value) {
  // Limited before the comparison, so writing -5 to a width of 0 counts as no change and stays
  // silent.
  Value = std::max(Value, 0);
  if (fWidth == Value) return;
  fWidth = Value;
  Changed();
}

void TSrcGutter::SetDigitCount(Integer Value) {
  // Kept within 2 to 12: a 1 becomes 2 and a 20 becomes 12.
  Value = ClampToRange(Value, 2, 12);
  if (fDigitCount == Value) return;
  fDigitCount = Value;
  // The count in use follows at once, so width and numbers fit the new setting until
  // AutoSizeDigitCount works it out again.
  fAutoSizeDigitCount = Value;
  Changed();
}

void TSrcGutter::SetLeftOffset(Integer Value) {
  // Both offsets are added up in RealGutterWidth, where a negative one would take room away from
  // the digits.
  Value = std::max(Value, 0);
  if (fLeftOffset == Value) return;
  fLeftOffset = Value;
  Changed();
}

void TSrcGutter::SetRightOffset(Integer Value) {
  Value = std::max(Value, 0);
  if (fRightOffset == Value) return;
  fRightOffset = Value;
  Changed();
}

// Notifies on each write, an unchanged style included.
void TSrcGutter::SetBorderStyle(TSrcGutterBorderStyle Value) {
  fBorderStyle = Value;
  Changed();
}

void TSrcGutter::SetLineNumberStart(Integer Value) {
  if (fLineNumberStart == Value) return;
  fLineNumberStart = std::max(Value, 0);
  fZeroStart = fLineNumberStart == 0;
  Changed();
}

void TSrcGutter::SetGradientSteps(Integer Value) {
  if (fGradientSteps == Value) return;
  // A gradient is kept at two steps or more; 0, 1 and negative values are stored as 2.
  fGradientSteps = std::max(Value, 2);
  Changed();
}

// ---------------------------------------------------------------------------
// Bookmark options

void TSrcBookMarkOpt::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSrcBookMarkOpt*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  fBookmarkImages = src->fBookmarkImages;
  fDrawBookmarksFirst = src->fDrawBookmarksFirst;
  fEnableKeys = src->fEnableKeys;
  fGlyphsVisible = src->fGlyphsVisible;
  fLeftMargin = src->fLeftMargin;
  fXoffset = src->fXoffset;
  // One notification for all the options, whether or not a value differs.
  Changed();
}

void TSrcBookMarkOpt::Changed() {
  if (OnChange) OnChange(this);
}

void TSrcBookMarkOpt::SetBookmarkImages(TCustomImageList* Value) {
  if (fBookmarkImages == Value) return;
  fBookmarkImages = Value;
  // Asks the list to tell fOwner when it is destroyed, because only a plain pointer is held here
  // and it would otherwise point at a freed list. With a null list or no owner there is nothing to
  // ask for.
  if (Value && fOwner) Value->FreeNotification(fOwner);
  Changed();
}

#define QM_BOOKMARK_SETTER(NAME, FIELD, TYPE) \
  void TSrcBookMarkOpt::Set##NAME(TYPE Value) { \
    if (FIELD == Value) return;                 \
    FIELD = Value;                              \
    Changed();                                  \
  }
// No limits here: negative margins and offsets are stored as given.
QM_BOOKMARK_SETTER(DrawBookmarksFirst, fDrawBookmarksFirst, bool)
QM_BOOKMARK_SETTER(GlyphsVisible, fGlyphsVisible, bool)
QM_BOOKMARK_SETTER(LeftMargin, fLeftMargin, Integer)
QM_BOOKMARK_SETTER(Xoffset, fXoffset, Integer)
#undef QM_BOOKMARK_SETTER

// ---------------------------------------------------------------------------
// Glyphs and the image strip

namespace {

// Where a picture of Height rows goes in a line of LineHeight: centred, or,
// when taller, its middle band of LineHeight rows at the line's top.
struct TBandPlacement {
  // Rows is the height in the source and in the destination alike, so a picture is cut but never
  // stretched.
  Integer SourceTop;
  Integer Rows;
  Integer DestTop;
};

// A picture of 20 rows in a line of 16 gives source top 2 and 16 rows at Y. One of 11 rows is
// drawn whole at Y + 2; of the five spare rows the odd one ends up below.
TBandPlacement PlaceInLine(Integer Height, Integer Y, Integer LineHeight) {
  if (Height > LineHeight) return {(Height - LineHeight) / 2, LineHeight, Y};
  return {0, Height, Y + (LineHeight - Height) / 2};
}

}  // namespace

// Sets up two pictures: fGlyph, which exists from the start but is empty until one is assigned,
// and a built-in one loaded from the resources when a name is given. The built-in picture is the
// fallback for an empty fGlyph.
TSrcGlyph::TSrcGlyph(const void* aModule, const String& aName, TColor aMaskColor) : fGlyph(MakeOwned<TBitmap>()) {
  if (!aName.empty()) {
    fInternalGlyph = MakeOwned<TBitmap>();
    fInternalGlyph->LoadFromResourceName(aModule, aName);
    fInternalMaskColor = aMaskColor;
  }
  fGlyph->OnChange = TNotifyDelegate(this, &TSrcGlyph::GlyphChanged);
}

TSrcGlyph::~TSrcGlyph() = default;

void TSrcGlyph::Assign(TPersistent* aSource) {
  auto* src = dynamic_cast<TSrcGlyph*>(aSource);
  if (!src) {
    inherited::Assign(aSource);
    return;
  }
  // The internal bitmap stays this glyph's own: copying the picture by
  // content would give the same image without sharing a bitmap.
  fVisible = src->fVisible;
  fInternalMaskColor = src->fInternalMaskColor;
  fMaskColor = src->fMaskColor;
  const TNotifyEvent glyphChanged = fGlyph->OnChange;
  // Silenced during the copy so that listeners hear once, at the end, when all fields are in
  // place.
  fGlyph->OnChange = nullptr;
  fGlyph->Assign(src->fGlyph.get());
  fGlyph->OnChange = glyphChanged;
  if (OnChange) OnChange(this);
}

// Passes on changes made directly to the bitmap, and also those that SetGlyph causes.
void TSrcGlyph::GlyphChanged(TObject*) {
  if (OnChange) OnChange(this);
}

// The assigned picture goes before the built-in one, each with its own mask colour, and with
// neither nothing is drawn. fVisible plays no part here, so a caller that wants to respect it must
// test it first.
void TSrcGlyph::Draw(TCanvas* aCanvas, Integer aX, Integer aY, Integer aLineHeight) {
  TBitmap* bitmap = nullptr;
  TColor mask = clNone;
  if (!fGlyph->Empty()) {
    bitmap = fGlyph.get();
    mask = fMaskColor;
  } else if (fInternalGlyph) {
    bitmap = fInternalGlyph.get();
    mask = fInternalMaskColor;
  }
  if (!bitmap) return;
  const Integer w = bitmap->Width();
  const TBandPlacement at = PlaceInLine(bitmap->Height(), aY, aLineHeight);
  aCanvas->BrushCopy(TRect{aX, at.DestTop, aX + w, at.DestTop + at.Rows}, bitmap,
                     TRect{0, at.SourceTop, w, at.SourceTop + at.Rows}, mask);
}

// Copies the picture into the glyph's own bitmap, whose change event then notifies; a call to
// OnChange here would tell it twice.
void TSrcGlyph::SetGlyph(TBitmap* Value) { fGlyph->Assign(Value); }

void TSrcGlyph::SetMaskColor(TColor Value) {
  if (fMaskColor == Value) return;
  fMaskColor = Value;
  if (OnChange) OnChange(this);
}

void TSrcGlyph::SetVisible(bool Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  if (OnChange) OnChange(this);
}

// Chooses the picture in the same order as Draw, so the space a caller sets aside fits what is
// drawn. It is 0 when there is no picture; Height follows the same rule.
Integer TSrcGlyph::Width() const {
  if (!fGlyph->Empty()) return fGlyph->Width();
  return fInternalGlyph ? fInternalGlyph->Width() : 0;
}

Integer TSrcGlyph::Height() const {
  if (!fGlyph->Empty()) return fGlyph->Height();
  return fInternalGlyph ? fInternalGlyph->Height() : 0;
}

namespace {

// One loaded strip, with the number of TSrcInternalImage objects using it. Names are kept in upper
// case so that differently written names find the same entry.
struct TInternalResource {
  Integer UsageCount = 0;
  String Name;  // upper case
  TOwned<TBitmap> Bitmap;
};

// Every strip in use, once per process; the list exists while an entry does.
std::vector<TInternalResource>* InternalResources = nullptr;

}  // namespace

// Counts different strips, not their users: two objects on one strip count as 1.
Integer InternalImageResourceCount() {
  return InternalResources ? static_cast<Integer>(InternalResources->size()) : 0;
}

// Shares the bitmap of an earlier strip of the same name, or loads it. The name alone is the key;
// aModule is used only when the strip is loaded for the first time.
TSrcInternalImage::TSrcInternalImage(const void* aModule, const String& Name, Integer Count)
    : fName(UpperCase(Name)), fCount(Count) {
  // Count is the divisor for the image width below.
  Assert(Count > 0, u"MiscClasses: an image strip needs at least one image");
  if (!InternalResources) InternalResources = new std::vector<TInternalResource>();
  auto it = std::find_if(InternalResources->begin(), InternalResources->end(),
                         [&](const TInternalResource& r) { return r.Name == fName; });
  if (it != InternalResources->end()) {
    ++it->UsageCount;
    fImages = it->Bitmap.get();
  } else {
    // Loaded before an entry is made, so a failed load leaves no entry without a picture.
    TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
    try {
      bitmap->LoadFromResourceName(aModule, Name);
    } catch (...) {
      // The list may have been created just for this strip. Dropping it when empty keeps the rule
      // that it exists only while it has entries.
      if (InternalResources->empty()) {
        delete InternalResources;
        InternalResources = nullptr;
      }
      throw;
    }
    // Taken before the bitmap is moved into the list. The entry owns the bitmap from then on, and
    // the pointer stays good when the vector grows, as only the owner moves and not the bitmap.
    fImages = bitmap.get();
    InternalResources->push_back({1, fName, std::move(bitmap)});
  }
  // Rounds to the nearest width: a strip of 63 pixels with 4 images gives (63 + 2) / 4 = 16, where
  // plain division would give 15.
  fWidth = (fImages->Width() + Count / 2) / Count;
  fHeight = fImages->Height();
}

// Gives up one use. The last user's erase frees the bitmap, and the last entry takes the list with
// it, so the next strip starts afresh.
TSrcInternalImage::~TSrcInternalImage() {
  if (!InternalResources) return;
  auto it = std::find_if(InternalResources->begin(), InternalResources->end(),
                         [&](const TInternalResource& r) { return r.Name == fName; });
  if (it == InternalResources->end()) return;
  if (--it->UsageCount == 0) InternalResources->erase(it);
  if (InternalResources->empty()) {
    delete InternalResources;
    InternalResources = nullptr;
  }
}

void TSrcInternalImage::Draw(TCanvas* ACanvas, Integer Number, Integer X, Integer Y, Integer LineHeight) {
  // Opaque drawing does not look at the transparent colour, so clNone only fills the parameter.
  DrawImage(ACanvas, Number, X, Y, LineHeight, TCopyKind::Opaque, clNone);
}

void TSrcInternalImage::DrawTransparent(TCanvas* ACanvas, Integer Number, Integer X, Integer Y, Integer LineHeight,
                                        TColor TransparentColor) {
  DrawImage(ACanvas, Number, X, Y, LineHeight, TCopyKind::Transparent, TransparentColor);
}

void TSrcInternalImage::DrawImage(TCanvas* ACanvas, Integer Number, Integer X, Integer Y, Integer LineHeight,
                                  TCopyKind Kind, TColor TransparentColor) {
  // A number outside the strip draws nothing, so callers may pass -1 for no image.
  if (Number < 0 || Number >= fCount) return;
  const TBandPlacement at = PlaceInLine(fHeight, Y, LineHeight);
  // Images lie side by side: number 2 with a width of 16 takes columns 32 up to, not including,
  // 48.
  const TRect source{Number * fWidth, at.SourceTop, (Number + 1) * fWidth, at.SourceTop + at.Rows};
  const TRect dest{X, at.DestTop, X + fWidth, at.DestTop + at.Rows};
  if (Kind == TCopyKind::Opaque)
    ACanvas->CopyRect(dest, fImages->Canvas(), source);
  else
    ACanvas->BrushCopy(dest, fImages, source, TransparentColor);
}

// ---------------------------------------------------------------------------
// The search engine's contract

namespace {
// Marked noreturn so that the methods below can have a result type and yet no return statement.
[[noreturn]] void AbstractSearch() { throw EAbstractError(u"Abstract Error"); }
}  // namespace

// The methods from here on hold no behaviour, each raising EAbstractError. A search engine
// overrides them, and a forgotten one shows at its first call.
String TSrcEditSearchCustom::GetPattern() const { AbstractSearch(); }
void TSrcEditSearchCustom::SetPattern(const String&) { AbstractSearch(); }
Integer TSrcEditSearchCustom::GetLength(Integer) const { AbstractSearch(); }
Integer TSrcEditSearchCustom::GetResult(Integer) const { AbstractSearch(); }
Integer TSrcEditSearchCustom::GetResultCount() const { AbstractSearch(); }
void TSrcEditSearchCustom::SetOptions(TSrcSearchOptions) { AbstractSearch(); }
Integer TSrcEditSearchCustom::FindAll(const String&) { AbstractSearch(); }
String TSrcEditSearchCustom::Replace(const String&, const String&) { AbstractSearch(); }

}  // namespace editor

QM_CLASS_IMPL(editor::ESrcMethodChain)
QM_CLASS_IMPL(editor::TSrcMethodChain)
QM_CLASS_IMPL(editor::TSrcNotifyEventChain)

namespace editor {
QM_ENUM_INFO(TSrcGutterBorderStyle, "TSrcGutterBorderStyle", {"gbsNone", "gbsMiddle", "gbsRight"})
}  // namespace editor

QM_CLASS_INFO(editor::TSrcSelectedColor, "SrcEditMiscClasses") {
  // A value equal to its default is not written to the form. The defaults here must therefore
  // match what a new object starts with, or a stored form would load differently.
  d.Property<alias::TColor>(u"Background", &TSrcSelectedColor::Background, &TSrcSelectedColor::SetBackground)
      .Default(clHighlight);
  d.Property<alias::TColor>(u"Foreground", &TSrcSelectedColor::Foreground, &TSrcSelectedColor::SetForeground)
      .Default(clHighlightText);
}

// The gutter's font is not described: the class library's font has no
// published properties to stream.
QM_CLASS_INFO(editor::TSrcGutter, "SrcEditMiscClasses") {
  // Loading runs through the setters, so limits such as 2 to 12 for DigitCount apply to values
  // from a form as well.
  d.Property(u"AutoSize", &TSrcGutter::AutoSize, &TSrcGutter::SetAutoSize).Default(0);
  d.Property<alias::TColor>(u"BorderColor", &TSrcGutter::BorderColor, &TSrcGutter::SetBorderColor).Default(clWindow);
  d.Property(u"BorderStyle", &TSrcGutter::BorderStyle, &TSrcGutter::SetBorderStyle).Default(gbsMiddle);
  d.Property<alias::TColor>(u"Color", &TSrcGutter::Color, &TSrcGutter::SetColor).Default(clBtnFace);
  d.Property(u"Cursor", &TSrcGutter::Cursor, &TSrcGutter::SetCursor).Default(0);
  d.Property(u"DigitCount", &TSrcGutter::DigitCount, &TSrcGutter::SetDigitCount).Default(4);
  d.Property(u"LeadingZeros", &TSrcGutter::LeadingZeros, &TSrcGutter::SetLeadingZeros).Default(0);
  d.Property(u"LeftOffset", &TSrcGutter::LeftOffset, &TSrcGutter::SetLeftOffset).Default(16);
  d.Property(u"RightOffset", &TSrcGutter::RightOffset, &TSrcGutter::SetRightOffset).Default(2);
  d.Property(u"ShowLineNumbers", &TSrcGutter::ShowLineNumbers, &TSrcGutter::SetShowLineNumbers).Default(0);
  d.Property(u"UseFontStyle", &TSrcGutter::UseFontStyle, &TSrcGutter::SetUseFontStyle).Default(1);
  d.Property(u"Visible", &TSrcGutter::Visible, &TSrcGutter::SetVisible).Default(1);
  d.Property(u"Width", &TSrcGutter::StoredWidth, &TSrcGutter::SetWidth).Default(30);
  d.Property(u"LineNumberStart", &TSrcGutter::LineNumberStart, &TSrcGutter::SetLineNumberStart).Default(1);
  // Stands after LineNumberStart, whose setter overwrites fZeroStart: set in this order, a start
  // of 5 with ZeroStart on survives, while the other way round it would be switched off.
  d.Property(u"ZeroStart", &TSrcGutter::ZeroStart, &TSrcGutter::SetZeroStart).Default(0);
  d.Property(u"Gradient", &TSrcGutter::Gradient, &TSrcGutter::SetGradient).Default(0);
  d.Property<alias::TColor>(u"GradientStartColor", &TSrcGutter::GradientStartColor, &TSrcGutter::SetGradientStartColor)
      .Default(clWindow);
  d.Property<alias::TColor>(u"GradientEndColor", &TSrcGutter::GradientEndColor, &TSrcGutter::SetGradientEndColor)
      .Default(clBtnFace);
  d.Property(u"GradientSteps", &TSrcGutter::GradientSteps, &TSrcGutter::SetGradientSteps).Default(48);
}

QM_CLASS_INFO(editor::TSrcBookMarkOpt, "SrcEditMiscClasses") {
  d.Property(u"BookmarkImages", &TSrcBookMarkOpt::BookmarkImages, &TSrcBookMarkOpt::SetBookmarkImages);
  d.Property(u"DrawBookmarksFirst", &TSrcBookMarkOpt::DrawBookmarksFirst, &TSrcBookMarkOpt::SetDrawBookmarksFirst)
      .Default(1);
  d.Property(u"EnableKeys", &TSrcBookMarkOpt::EnableKeys, &TSrcBookMarkOpt::SetEnableKeys).Default(1);
  d.Property(u"GlyphsVisible", &TSrcBookMarkOpt::GlyphsVisible, &TSrcBookMarkOpt::SetGlyphsVisible).Default(1);
  d.Property(u"LeftMargin", &TSrcBookMarkOpt::LeftMargin, &TSrcBookMarkOpt::SetLeftMargin).Default(2);
  d.Property(u"Xoffset", &TSrcBookMarkOpt::Xoffset, &TSrcBookMarkOpt::SetXoffset).Default(12);
}

QM_CLASS_INFO(editor::TSrcGlyph, "SrcEditMiscClasses") {
  // Reading and writing a form work on the assigned picture only; the built-in one is not a
  // property and comes from the constructor.
  d.Property(u"Glyph", &TSrcGlyph::Glyph, &TSrcGlyph::SetGlyph);
  d.Property<alias::TColor>(u"MaskColor", &TSrcGlyph::MaskColor, &TSrcGlyph::SetMaskColor).Default(clNone);
  d.Property(u"Visible", &TSrcGlyph::Visible, &TSrcGlyph::SetVisible).Default(1);
}

QM_CLASS_IMPL(editor::TSrcInternalImage)

QM_CLASS_IMPL(editor::TSrcEditSearchCustom)
