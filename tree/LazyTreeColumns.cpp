// The columns: one column's properties and record, the collection's
// position order, left edges, searches, the auto-size column, the animated
// resize, header clicks and what deleting a column changes elsewhere.
#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "tree/LazyTreeHeader.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// Record fields are 32 bits wide whatever Integer is. ReadBuffer raises on a short read, so a
// cut-off record cannot pass for zeros.
Integer ReadInt(TStream* stream) {
  int32_t v = 0;
  stream->ReadBuffer(&v, 4);
  return v;
}

// An enumeration's value from a record: one outside 0..last (damage, or a
// later version's value) reads as the first.
Integer ReadOrdinal(TStream* stream, Integer last) {
  // With last = 2, a stored 2 is kept, while 3 or -1 gives 0. The cast the caller makes afterwards
  // thus stays within the enumeration.
  const Integer v = ReadInt(stream);
  return v < 0 || v > last ? 0 : v;
}

void WriteInt(TStream* stream, Integer v) {
  const int32_t w = v;
  stream->WriteBuffer(&w, 4);
}

// A length read from a record must fit what is left of the stream before
// anything is made for it: a damaged record must not ask for gigabytes.
void CheckLength(TStream* stream, Integer length, Integer unitSize) {
  // The product is formed in 64 bits, since a large length times the unit size would overflow 32.
  // With 10 bytes left and units of 2, a length of 5 passes and 6 raises; zero passes even at the
  // very end of the stream.
  if (length < 0 || static_cast<Int64>(length) * unitSize > stream->Size() - stream->Position())
    throw EReadError(u"Stream read error");
}

String ReadWideText(TStream* stream) {
  // The length counts 16-bit characters, not bytes, and no terminator is stored. It has to be
  // checked before the string is made, because the allocation follows it.
  const Integer length = ReadInt(stream);
  CheckLength(stream, length, 2);
  String s(static_cast<size_t>(length), u'\0');
  if (length > 0) stream->ReadBuffer(s.data(), length * 2);
  return s;
}

void WriteWideText(TStream* stream, const String& s) {
  // The text AB takes 8 bytes: the length 2, then two characters of 2 bytes. An empty text is the
  // zero length alone.
  WriteInt(stream, static_cast<Integer>(s.size()));
  if (!s.empty()) stream->WriteBuffer(s.data(), static_cast<Integer>(s.size() * 2));
}

// Older records know fewer options: version 2 had bits 0-7 only, and before
// it coParentColor did not exist, so bits 4-6 stood for what now sits one
// place higher.
TLTColumnOptions ConvertColumnOptions(uint32_t bits, Integer version) {
  if (version >= 3) return TLTColumnOptions::FromBits(bits & 0xFFFF);
  if (version == 2) return TLTColumnOptions::FromBits(bits & 0xFF);
  // Bits 0x53 of such a record split into 0x03, kept in place, and 0x50, moved up to 0xA0, which
  // gives 0xA3. Bit 4 stays clear, so coParentColor is off in the converted column.
  return TLTColumnOptions::FromBits((bits & 0x0F) | ((bits & 0x70) << 1));
}

}  // namespace

// ---------------------------------------------------------------------------
// A column

TLazyTreeColumn::TLazyTreeColumn(TCollection* collection) : TCollectionItem(collection) {}

void TLazyTreeColumn::AfterConstruction() {
  inherited::AfterConstruction();
  TLazyTreeColumns* owner = Owner();
  if (!owner) return;
  FWidth = owner->FDefaultWidth;
  FLastWidth = owner->FDefaultWidth;
  // The column already counts as a member here, so it takes the last place: the third column gets
  // position 2.
  FPosition = static_cast<TColumnPosition>(owner->Count() - 1);
  owner->ComputeColumnLefts(false);
  // The new column takes over the tree's reading direction and colour, as far as its options tell
  // it to follow the tree.
  ParentBiDiModeChanged();
  ParentColorChanged();
}

void TLazyTreeColumn::BeforeDestruction() {
  TLazyTreeColumns* owner = Owner();
  // When the whole collection goes, this bookkeeping is skipped, because Clear and the destructor
  // deal with the columns together.
  if (owner && !owner->FClearing) {
    TBaseLazyTree* tree = owner->Tree();
    // A running edit is ended while the column and its index still exist.
    tree->CancelRunningEdit();
    const TColumnIndex index = Index();
    // Must run while the index is still the column's own. The call also renumbers the later
    // columns in the order array.
    owner->RemoveFromPositionOrder(index);
    // Every index that names a column after this one moves down by one.
    auto shift = [index](TColumnIndex& i) {
      // Deleting column 2 turns a stored 2 into ColumnNone and a 5 into 4, and leaves a 1 as it
      // is.
      if (i == index) i = ColumnNone;
      else if (i > index) --i;
    };
    shift(owner->FHoverIndex);
    shift(owner->FDownIndex);
    shift(owner->FTrackIndex);
    shift(owner->FClickIndex);
    TLTHeader* header = owner->FHeader;
    shift(header->FAutoSizeIndex);
    shift(header->FSortColumn);
    // The main column does not become ColumnNone like the others while columns remain: index 0
    // takes over. The column being deleted is still counted, hence the comparison with 1.
    if (header->FMainColumn == index) header->FMainColumn = owner->Count() > 1 ? 0 : ColumnNone;
    else if (header->FMainColumn > index) --header->FMainColumn;
  }
  inherited::BeforeDestruction();
}

TLazyTreeColumns* TLazyTreeColumn::Owner() const { return static_cast<TLazyTreeColumns*>(Collection()); }

TBaseLazyTree* TLazyTreeColumn::Tree() const { return Owner() ? Owner()->Tree() : nullptr; }

// FLeft is the edge in the unscrolled row of columns. A visible fixed column stays there, while
// others move with the horizontal scrolling: FLeft 300 and an offset of 120 give 180.
Integer TLazyTreeColumn::Left() const {
  TBaseLazyTree* tree = Tree();
  if (!tree || (FOptions.Contains(coVisible) && FOptions.Contains(coFixed))) return FLeft;
  return FLeft - tree->FEffectiveOffsetX;
}

// The rectangle takes its top and bottom from the header's and is not moved by the scroll offset,
// unlike Left. Without a tree it starts from an empty rectangle.
TRect TLazyTreeColumn::GetRect() const {
  TRect r = Tree() ? Tree()->HeaderRect() : TRect{};
  r.Left += FLeft;
  r.Right = r.Left + FWidth;
  return r;
}

// The caption follows the alignment of the cells until coUseCaptionAlignment gives it one of its
// own.
TAlignment TLazyTreeColumn::CaptionAlignment() const {
  return FOptions.Contains(coUseCaptionAlignment) ? FCaptionAlignment : FAlignment;
}

// An empty text passes the test and is returned as it is. A single character above 0xFF is enough
// to switch to the number.
String TLazyTreeColumn::GetDisplayName() {
  // Text the name list cannot show stands as the column's number.
  if (std::all_of(FText.begin(), FText.end(), [](Char c) { return c <= 0xFF; })) return FText;
  return u"Column " + IntToStr(Index());
}

void TLazyTreeColumn::SetText(const String& value) {
  if (FText == value) return;
  FText = value;
  // FCaptionText belongs to the old text, so it is emptied before Changed reports the column.
  FCaptionText.clear();
  Changed(false);
}

namespace {

// Column setters may run before there is a tree or a window; then there is nothing to repaint.
void RepaintTree(TBaseLazyTree* tree) {
  if (tree && tree->HandleAllocated()) tree->Invalidate();
}

}  // namespace

void TLazyTreeColumn::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  // For a single column Update repaints just the header cell, so the cells below need the repaint
  // of the tree that follows.
  Changed(false);
  RepaintTree(Tree());
}

void TLazyTreeColumn::SetBiDiMode(TBiDiMode value) {
  if (FBiDiMode == value) return;
  FBiDiMode = value;
  // A mode set by hand ends the following of the tree's mode. Setting the value the column already
  // has returns earlier and leaves coParentBidiMode as it is.
  FOptions.Exclude(coParentBidiMode);
  Changed(false);
  RepaintTree(Tree());
}

void TLazyTreeColumn::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  // The same holds for the colour: a new one set here stops the column from following the tree's.
  FOptions.Exclude(coParentColor);
  Changed(false);
  RepaintTree(Tree());
}

void TLazyTreeColumn::SetCaptionAlignment(TAlignment value) {
  // The stored alignment counts just while coUseCaptionAlignment is set, so with the option off
  // even an equal value has to go on.
  if (FOptions.Contains(coUseCaptionAlignment) && FCaptionAlignment == value) return;
  FCaptionAlignment = value;
  FOptions.Include(coUseCaptionAlignment);
  if (Owner()) Owner()->FHeader->Invalidate(this);
}

void TLazyTreeColumn::SetCheckBox(bool value) {
  if (FCheckBox == value) return;
  FCheckBox = value;
  Changed(false);
}

void TLazyTreeColumn::SetCheckState(TCheckState value) {
  if (FCheckState == value) return;
  FCheckState = value;
  Changed(false);
}

void TLazyTreeColumn::SetCheckType(TCheckType value) {
  if (FCheckType == value) return;
  FCheckType = value;
  Changed(false);
}

void TLazyTreeColumn::SetImageIndex(Integer value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  Changed(false);
}

void TLazyTreeColumn::SetLayout(TLTHeaderColumnLayout value) {
  if (FLayout == value) return;
  FLayout = value;
  Changed(false);
}

void TLazyTreeColumn::SetSpacing(Integer value) {
  if (FSpacing == value) return;
  FSpacing = value;
  Changed(false);
}

void TLazyTreeColumn::SetStyle(TLazyTreeColumnStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed(false);
}

void TLazyTreeColumn::SetMargin(Integer value) {
  // A negative margin is replaced by 4; zero is a valid margin.
  if (value < 0) value = 4;
  if (FMargin == value) return;
  FMargin = value;
  Changed(false);
}

void TLazyTreeColumn::SetMinWidth(Integer value) {
  if (value < 0) value = 0;
  // The minimum yields to the maximum: with a maximum of 100, asking for 150 stores 100. SetWidth
  // is then called with the present width to bring it inside the new limits.
  FMinWidth = std::min(value, FMaxWidth);
  SetWidth(FWidth);
}

void TLazyTreeColumn::SetMaxWidth(Integer value) {
  // Here the minimum wins, so FMinWidth <= FMaxWidth still holds after either setter.
  FMaxWidth = std::max(value, FMinWidth);
  SetWidth(FWidth);
}

// Fits the request into the limits, remembers the old width, moves the columns that follow and
// tells the tree. While the header has hsScaling, the value is taken without limits. A result
// equal to the present width ends the call with no notification.
void TLazyTreeColumn::SetWidth(Integer value) {
  TLazyTreeColumns* owner = Owner();
  TLTHeader* header = owner ? owner->FHeader : nullptr;
  TBaseLazyTree* tree = Tree();
  if (!header || !header->FStates.Contains(hsScaling)) {
    if (header && FOptions.Contains(coVisible) && FOptions.Contains(coFixed)) {
      // A fixed column's width is bounded by the fixed area's share of the tree.
      const Integer clientWidth = tree->ClientWidth();
      Integer sumMin = 0, sumMax = 0;
      for (int i = 0; i < owner->Count(); ++i) {
        TLazyTreeColumn* c = owner->Items(i);
        if (c->FOptions.Contains(coVisible) && c->FOptions.Contains(coFixed)) {
          sumMin += c->FMinWidth;
          sumMax += c->FMaxWidth;
        }
      }
      // What the other visible fixed columns take. The sum includes this column, so its own width
      // is taken off again.
      const Integer other = owner->GetVisibleFixedWidth() - FWidth;
      const TLTFixedAreaConstraints* k = header->FFixedAreaConstraints.get();
      const Integer maxPercent = k->MaxWidthPercent(), minPercent = k->MinWidthPercent();
      // The sum of the minimum widths may not exceed the largest share allowed to the fixed area,
      // nor the sum of the maximum widths fall below the smallest share. A percentage of 0 sets no
      // such limit.
      const Integer effMin = maxPercent > 0 ? std::min(clientWidth * maxPercent / 100, sumMin) : sumMin;
      const Integer effMax = minPercent > 0 ? std::max(clientWidth * minPercent / 100, sumMax) : sumMax;
      value = std::min(std::min(effMax - other, FMaxWidth), std::max(std::max(effMin - other, FMinWidth), value));
      if (minPercent > 0) value = std::max(value, clientWidth * minPercent / 100 - other);
      // Applied last, so the area's largest share beats the other limits. In a 400 wide tree with
      // a limit of 50 percent and another fixed column of 120, a request for 150 ends at 200 - 120
      // = 80.
      if (maxPercent > 0) value = std::min(value, clientWidth * maxPercent / 100 - other);
    } else {
      value = std::min(std::max(value, FMinWidth), FMaxWidth);
    }
  }
  if (value == FWidth) return;
  // Kept for RestoreLastWidth.
  FLastWidth = FWidth;
  // FBonusPixel outlives a change of width just while the header has hsResizing.
  if (!header || !header->FStates.Contains(hsResizing)) FBonusPixel = false;
  // Under hoAutoResize the auto-size column's width belongs to the fit.
  const bool autoSized =
      header && header->FOptions.Contains(hoAutoResize) && Index() == header->FAutoSizeIndex;
  if (!autoSized) {
    FWidth = value;
    if (owner) owner->ComputeColumnLefts(false);
  }
  // During loading or an update there is no fit and no event. The end of an update leads to
  // Update, which does the fit then.
  if (!owner || tree->Loading() || owner->UpdateCount() > 0) return;
  // The fit hands the space won or lost here to the auto-size column, whose own resize event
  // therefore comes before this column's.
  if (header->FOptions.Contains(hoAutoResize)) owner->FitAutoSizeColumn(false);
  tree->DoColumnResize(Index());
}

void TLazyTreeColumn::SetOptions(TLTColumnOptions value) {
  if (FOptions == value) return;
  const TLTColumnOptions old = FOptions;
  const TLTColumnOptions toBeSet = value - old, toBeCleared = old - value;
  // Assigned before the reactions below, because ParentBiDiModeChanged and ParentColorChanged test
  // FOptions and would return without the new option.
  FOptions = value;
  if (toBeSet.Contains(coParentBidiMode)) ParentBiDiModeChanged();
  if (toBeSet.Contains(coParentColor)) ParentColorChanged();
  // Turning coAutoSpring on starts with no rest from earlier use.
  if (toBeSet.Contains(coAutoSpring)) FSpringRest = 0;
  const bool fixedChanged = toBeSet.Contains(coFixed) || toBeCleared.Contains(coFixed);
  const bool visibleChanged = toBeSet.Contains(coVisible) || toBeCleared.Contains(coVisible);
  TLazyTreeColumns* owner = Owner();
  // A hidden column adds nothing to the fixed area, so its coFixed can change without a new
  // scaling.
  if (owner && fixedChanged && FOptions.Contains(coVisible)) owner->FHeader->ReapplyHeaderScaling();
  Changed(false);
  TBaseLazyTree* tree = Tree();
  if (!tree || tree->Loading()) return;
  if ((visibleChanged || toBeSet.Contains(coParentColor)) && tree->UpdateCount() == 0 && tree->HandleAllocated()) {
    tree->Invalidate();
    // Showing or hiding a column changes the total width of the columns, and with it the scroll
    // range.
    if (visibleChanged) tree->UpdateHorizontalScrollBar(false);
  }
}

void TLazyTreeColumn::SetPosition(TColumnPosition value) {
  TLazyTreeColumns* owner = Owner();
  TBaseLazyTree* tree = Tree();
  if (!owner || tree->Loading()) {
    // The loaded positions become the position array once all are read.
    FPosition = value;
    return;
  }
  const auto count = static_cast<TColumnPosition>(owner->Count());
  // A place beyond the end means the last one: with 4 columns, 9 becomes 3.
  if (value >= count) value = count - 1;
  if (value == FPosition) return;
  // MoveColumnPosition ignores a position outside the array, so the array must have its full
  // length first.
  owner->SyncPositionArrayLength();
  tree->CancelRunningEdit();
  owner->MoveColumnPosition(Index(), value);
  Changed(false);
  if (owner->UpdateCount() == 0 && tree->HandleAllocated()) {
    owner->FHeader->Invalidate(this);
    tree->Invalidate();
  }
  // A column dropped next to the fixed area joins it, or leaves it.
  const auto& order = owner->FPositionToIndex;
  // The left neighbour is asked first: a column dropped right of a fixed one becomes fixed,
  // whatever stands on its other side. At position 0, or behind a column that is not fixed, the
  // right neighbour decides if there is one.
  if (FPosition > 0 && owner->Items(order[FPosition - 1])->FOptions.Contains(coFixed)) {
    SetOptions(FOptions + coFixed);
  } else if (FPosition + 1 < order.size()) {
    const bool fixed = owner->Items(order[FPosition + 1])->FOptions.Contains(coFixed);
    SetOptions(fixed ? FOptions + coFixed : FOptions - coFixed);
  }
}

void TLazyTreeColumn::ParentBiDiModeChanged() {
  TBaseLazyTree* tree = Tree();
  if (!tree || !FOptions.Contains(coParentBidiMode)) return;
  if (FBiDiMode != tree->BiDiMode()) {
    // Written directly, since SetBiDiMode would take coParentBidiMode out and end the following.
    FBiDiMode = tree->BiDiMode();
    Changed(false);
  }
}

void TLazyTreeColumn::ParentColorChanged() {
  TBaseLazyTree* tree = Tree();
  if (!tree || !FOptions.Contains(coParentColor)) return;
  if (FColor != tree->Color()) {
    // Written directly for the same reason as the mode above: SetColor would exclude
    // coParentColor.
    FColor = tree->Color();
    Changed(false);
  }
}

void TLazyTreeColumn::RestoreLastWidth() {
  // SetWidth, at the end of the resize, records the present width as the new FLastWidth, so a
  // second call brings it back: a column widened from 100 to 160 returns to 100, then to 160
  // again.
  if (Owner()) Owner()->AnimatedResize(Index(), FLastWidth);
}

void TLazyTreeColumn::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TLazyTreeColumn*>(source);
  if (!s) {
    inherited::Assign(source);
    return;
  }
  // With the options cleared for the copy, no setter reacts to a half-copied
  // column (a fixed column's limits, the parent's colour).
  const TLTColumnOptions own = FOptions;
  FOptions = {};
  SetBiDiMode(s->FBiDiMode);
  SetImageIndex(s->FImageIndex);
  SetLayout(s->FLayout);
  SetMargin(s->FMargin);
  SetMaxWidth(s->FMaxWidth);
  SetMinWidth(s->FMinWidth);
  SetPosition(s->FPosition);
  SetSpacing(s->FSpacing);
  SetStyle(s->FStyle);
  SetText(s->FText);
  FHint = s->FHint;
  SetWidth(s->FWidth);
  SetAlignment(s->FAlignment);
  // Takes the alignment in effect at the source. The setter also includes coUseCaptionAlignment,
  // which is undone when the options are restored below.
  SetCaptionAlignment(s->CaptionAlignment());
  SetColor(s->FColor);
  FTag = s->FTag;
  // The column's own options return first, so that SetOptions compares them with the source's and
  // reacts to the real differences, such as a change of coFixed.
  FOptions = own;
  SetOptions(s->FOptions);
  Changed(false);
}

// Compares the caption alignments in effect, not the stored fields, so an FCaptionAlignment that
// the options leave idle makes no difference.
bool TLazyTreeColumn::Equals(TLazyTreeColumn* other) const {
  return other && FBiDiMode == other->FBiDiMode && FImageIndex == other->FImageIndex &&
         FLayout == other->FLayout && FMargin == other->FMargin && FMaxWidth == other->FMaxWidth &&
         FMinWidth == other->FMinWidth && FPosition == other->FPosition && FSpacing == other->FSpacing &&
         FStyle == other->FStyle && FText == other->FText && FHint == other->FHint && FWidth == other->FWidth &&
         FAlignment == other->FAlignment && CaptionAlignment() == other->CaptionAlignment() &&
         FColor == other->FColor && FTag == other->FTag && FOptions == other->FOptions;
}

// An empty text or hint is left out of the form, since the last argument tells whether there is
// data to store.
void TLazyTreeColumn::DefineProperties(TFiler* filer) {
  inherited::DefineProperties(filer);
  // Text and hint are stored as wide strings under names of their own, and
  // read back from whichever string value a form holds.
  filer->DefineProperty(
      u"WideText", [this](TReader* r) { SetText(r->ReadString()); },
      [this](TWriter* w) { w->WriteWideString(FText); }, !FText.empty());
  filer->DefineProperty(
      u"WideHint", [this](TReader* r) { FHint = r->ReadString(); },
      [this](TWriter* w) { w->WriteWideString(FHint); }, !FHint.empty());
}

// Reads the fields in the order SaveToStream writes them. Later versions added theirs at the end,
// so an older record simply stops sooner.
void TLazyTreeColumn::LoadFromStream(TStream* stream, Integer version) {
  SetText(ReadWideText(stream));
  FHint = ReadWideText(stream);
  SetWidth(ReadInt(stream));
  SetMinWidth(ReadInt(stream));
  SetMaxWidth(ReadInt(stream));
  SetStyle(static_cast<TLazyTreeColumnStyle>(ReadOrdinal(stream, vsOwnerDraw)));
  SetImageIndex(ReadInt(stream));
  SetLayout(static_cast<TLTHeaderColumnLayout>(ReadOrdinal(stream, blGlyphBottom)));
  SetMargin(ReadInt(stream));
  SetSpacing(ReadInt(stream));
  SetBiDiMode(static_cast<TBiDiMode>(ReadOrdinal(stream, bdRightToLeftReadingOnly)));
  // The options follow the BiDi mode because SetBiDiMode takes coParentBidiMode out; read in this
  // order, the stored option stands.
  SetOptions(ConvertColumnOptions(static_cast<uint32_t>(ReadInt(stream)), version));
  if (version > 0) {
    FTag = ReadInt(stream);
    SetAlignment(static_cast<TAlignment>(ReadOrdinal(stream, taCenter)));
  }
  if (version > 1) SetColor(static_cast<TColor>(ReadInt(stream)));
  // The field is in the record just when the option is, so the options must have been read by now.
  if (version > 5 && FOptions.Contains(coUseCaptionAlignment))
    SetCaptionAlignment(static_cast<TAlignment>(ReadOrdinal(stream, taCenter)));
}

// The sequence and the 4-byte fields are the record's format and have to match LoadFromStream. A
// field written here but not read there would make the next column start at the wrong place.
void TLazyTreeColumn::SaveToStream(TStream* stream) {
  WriteWideText(stream, FText);
  WriteWideText(stream, FHint);
  WriteInt(stream, FWidth);
  WriteInt(stream, FMinWidth);
  WriteInt(stream, FMaxWidth);
  WriteInt(stream, FStyle);
  WriteInt(stream, FImageIndex);
  WriteInt(stream, FLayout);
  WriteInt(stream, FMargin);
  WriteInt(stream, FSpacing);
  WriteInt(stream, FBiDiMode);
  WriteInt(stream, static_cast<Integer>(FOptions.ToBits()));
  WriteInt(stream, FTag);
  WriteInt(stream, FAlignment);
  WriteInt(stream, static_cast<Integer>(FColor));
  if (FOptions.Contains(coUseCaptionAlignment)) WriteInt(stream, FCaptionAlignment);
}

// ---------------------------------------------------------------------------
// The collection

TLazyTreeColumns::TLazyTreeColumns(TLTHeader* owner)
    : TCollection(owner->Treeview()->GetColumnClass()), FHeader(owner) {
  FHeaderBitmap.reset(NewObject<TBitmap>());
  FHeaderBitmap->SetPixelFormat(pf32bit);
}

TLazyTreeColumns::~TLazyTreeColumns() {
  // The columns go while this object is still whole, without the
  // bookkeeping a single deletion needs.
  FClearing = true;
  // The update begun here is not ended, which keeps Update from laying out and repainting while
  // the columns go.
  BeginUpdate();
  TCollection::Clear();
}

TPersistent* TLazyTreeColumns::GetOwner() { return FHeader; }

TBaseLazyTree* TLazyTreeColumns::Tree() const { return FHeader->Treeview(); }

TLazyTreeColumn* TLazyTreeColumns::Items(TColumnIndex index) const {
  return static_cast<TLazyTreeColumn*>(TCollection::Items(index));
}

TLazyTreeColumn* TLazyTreeColumns::Add() { return static_cast<TLazyTreeColumn*>(TCollection::Add()); }

void TLazyTreeColumns::Clear() {
  // Tells BeforeDestruction and Notify to leave out their work for single columns, as the indexes
  // are reset here together. The guard lowers the flag even when something throws.
  FClearing = true;
  TScopeExit done([this] { FClearing = false; });
  Tree()->CancelRunningEdit();
  FHoverIndex = FDownIndex = FTrackIndex = FClickIndex = ColumnNone;
  FCheckBoxHit = false;
  // While the header loads, its own indexes are kept: LoadFromStream clears the old columns
  // through here and must not wipe them.
  if (!FHeader->FStates.Contains(hsLoading)) {
    FHeader->FAutoSizeIndex = ColumnNone;
    FHeader->FMainColumn = ColumnNone;
    FHeader->FSortColumn = ColumnNone;
  }
  if (!Tree()->Loading()) Tree()->FFocusedColumn = ColumnNone;
  TCollection::Clear();
}

void TLazyTreeColumns::Assign(TPersistent* source) {
  TCollection::Assign(source);
  if (auto* other = dynamic_cast<TLazyTreeColumns*>(source); other && other != this) {
    // The positions set one by one in the columns' Assign push each other about, so the finished
    // order is taken over whole. FNeedPositionsFix has to be down, or ComputeColumnLefts would
    // return at once.
    FPositionToIndex = other->FPositionToIndex;
    FNeedPositionsFix = false;
    ComputeColumnLefts(true);
  }
}

bool TLazyTreeColumns::Equals(TLazyTreeColumns* other) const {
  // Columns are compared by index and the order array separately, so the same columns shown in
  // another order are not equal.
  if (!other || other->Count() != Count() || other->FPositionToIndex != FPositionToIndex) return false;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->Equals(other->Items(i))) return false;
  return true;
}

void TLazyTreeColumns::Notify(TCollectionItem* item, TCollectionItemNotification action) {
  // The focus is dropped when its column goes. Clear resets the focus itself, and during loading
  // the stored value is left alone.
  if (action != TCollectionItemNotification::cnAdded && !Tree()->Loading() && !FClearing &&
      item->Index() == Tree()->FFocusedColumn)
    Tree()->FFocusedColumn = ColumnNone;
  TCollection::Notify(item, action);
}

void TLazyTreeColumns::Update(TCollectionItem* item) {
  TBaseLazyTree* tree = Tree();
  // Brings the array to the column count first, since the left edges are computed from it.
  SyncPositionArrayLength();
  // The positions read so far may be incomplete, so the left edges wait until RebuildPositionOrder
  // lowers the flag.
  if (tree->Loading()) FNeedPositionsFix = true;
  else ComputeColumnLefts(false);
  // A collection that has columns gets a main column: index 0, if none was set.
  if (Count() > 0 && FHeader->FMainColumn < 0) FHeader->FMainColumn = 0;
  if (tree->Loading() || FHeader->FStates.Contains(hsLoading)) return;
  if (FHeader->FOptions.Contains(hoAutoResize)) FitAutoSizeColumn(false);
  // An item means that one column changed and its header cell is enough. Null stands for the whole
  // set, where the scroll range may have changed too.
  if (item) {
    FHeader->Invalidate(static_cast<TLazyTreeColumn*>(item));
  } else if (tree->HandleAllocated()) {
    tree->UpdateHorizontalScrollBar(false);
    FHeader->Invalidate(nullptr);
    tree->Invalidate();
  }
  if (!tree->TreeStates().Contains(tsUpdating)) tree->NotifyDesignerModified();
}

// ---------------------------------------------------------------------------
// The position order

void TLazyTreeColumns::ComputeColumnLefts(bool force) {
  // force overrides a running update, but not the wait for loaded positions: until those are
  // sorted out, the array is no basis for edges.
  if (FNeedPositionsFix || (!force && UpdateCount() > 0)) return;
  Integer left = 0;
  for (size_t p = 0; p < FPositionToIndex.size(); ++p) {
    const TColumnIndex index = FPositionToIndex[p];
    if (!IsValidColumn(index)) continue;
    TLazyTreeColumn* c = Items(index);
    c->FPosition = static_cast<TColumnPosition>(p);
    c->FLeft = left;
    // A hidden column gets an edge but takes no room: widths of 100, 50 hidden and 80 give the
    // left edges 0, 100 and 100.
    if (c->FOptions.Contains(coVisible)) left += c->FWidth;
  }
}

// Turns the columns' loaded FPosition values into the array: positions 2, 0, 1 of the columns 0,
// 1, 2 give the order 1, 2, 0.
void TLazyTreeColumns::RebuildPositionOrder() {
  SyncPositionArrayLength();
  // Positions that do not make a permutation (a damaged form or stream)
  // give way to the index order rather than leave a column unreachable.
  std::vector<bool> seen(FPositionToIndex.size(), false);
  bool valid = true;
  for (int i = 0; i < Count() && valid; ++i) {
    const TColumnPosition p = Items(i)->FPosition;
    // A position out of range or taken twice spoils the permutation: with two columns at 1, the
    // later would overwrite the earlier and some place would have no column.
    if (p >= seen.size() || seen[p]) valid = false;
    else seen[p] = true;
  }
  for (int i = 0; i < Count(); ++i) FPositionToIndex[valid ? Items(i)->FPosition : static_cast<size_t>(i)] = i;
  FNeedPositionsFix = false;
  ComputeColumnLefts(true);
}

// Three columns give the order 0, 1, 2, or 2, 1, 0 from right to left.
void TLazyTreeColumns::ResetPositionOrder(bool rightToLeft) {
  FPositionToIndex.resize(static_cast<size_t>(Count()));
  for (int p = 0; p < Count(); ++p) FPositionToIndex[static_cast<size_t>(p)] = rightToLeft ? Count() - 1 - p : p;
  ComputeColumnLefts(true);
}

// New columns are appended in index order behind the present ones, whose order is kept: the column
// added as index 3 gets position 3.
void TLazyTreeColumns::SyncPositionArrayLength() {
  const auto count = static_cast<size_t>(Count());
  if (FPositionToIndex.size() == count) return;
  if (FPositionToIndex.size() < count) {
    while (FPositionToIndex.size() < count) FPositionToIndex.push_back(static_cast<TColumnIndex>(FPositionToIndex.size()));
    return;
  }
  FPositionToIndex.resize(count);
  const auto limit = static_cast<TColumnIndex>(count);
  bool again = true;
  while (again) {
    again = false;
    for (TColumnIndex& i : FPositionToIndex)
      if (i >= limit) {
        --i;
        again = true;
      }
  }
}

// Shifts the columns between the old and the new place by one and puts the moved column into the
// gap. Positions outside the array are ignored.
void TLazyTreeColumns::MoveColumnPosition(TColumnIndex column, TColumnPosition newPosition) {
  TLazyTreeColumn* c = Items(column);
  const TColumnPosition old = c->FPosition;
  if (old == newPosition || newPosition >= FPositionToIndex.size() || old >= FPositionToIndex.size()) return;
  // Moving column 0 from place 0 to 2 turns 0, 1, 2, 3 into 1, 2, 0, 3. Moving left needs
  // copy_backward, because the ranges overlap and a forward copy would overwrite entries not yet
  // moved.
  if (old < newPosition)
    std::copy(FPositionToIndex.begin() + old + 1, FPositionToIndex.begin() + newPosition + 1,
              FPositionToIndex.begin() + old);
  else
    std::copy_backward(FPositionToIndex.begin() + newPosition, FPositionToIndex.begin() + old,
                       FPositionToIndex.begin() + old + 1);
  FPositionToIndex[newPosition] = column;
  ComputeColumnLefts(false);
}

// Taking 0 out of 2, 0, 1 leaves 2, 1, and renumbering makes that 1, 0. Without it the array would
// name columns by indexes they are about to lose.
void TLazyTreeColumns::RemoveFromPositionOrder(TColumnIndex index) {
  auto it = std::find(FPositionToIndex.begin(), FPositionToIndex.end(), index);
  if (it != FPositionToIndex.end()) FPositionToIndex.erase(it);
  for (TColumnIndex& i : FPositionToIndex)
    if (i > index) --i;
}

// ---------------------------------------------------------------------------
// Searches

TColumnIndex TLazyTreeColumns::ColumnFromPosition(const TPoint& p, bool relative) {
  Integer left = 0, right = 0;
  return GetColumnAndBounds(p, left, right, relative);
}

TColumnIndex TLazyTreeColumns::ColumnFromPosition(TColumnPosition positionIndex) {
  // A position out of range gives ColumnNone here, whereas the search by point reports
  // ColumnInvalid.
  return positionIndex < FPositionToIndex.size() ? FPositionToIndex[positionIndex] : ColumnNone;
}

TColumnIndex TLazyTreeColumns::GetColumnAndBounds(const TPoint& p, Integer& columnLeft, Integer& columnRight,
                                                  bool relative) {
  TBaseLazyTree* tree = Tree();
  // Points left of or above the area belong to no column, so callers with header points have to
  // shift y into range first.
  if (p.X < 0 || p.Y < 0 || p.Y > tree->Height()) return ColumnInvalid;
  // Right of the fixed columns the row starts at the negative scroll offset. With a fixed column
  // of 100, a next one of 80 and an offset of 50, x = 120 finds the second, which now reaches from
  // 50 to 130.
  columnLeft = relative && p.X > GetVisibleFixedWidth() ? -tree->FEffectiveOffsetX : 0;
  if (tree->UseRightToLeftAlignment()) columnLeft += tree->GetRightToLeftShift(false);
  for (const TColumnIndex index : FPositionToIndex) {
    if (!IsValidColumn(index)) continue;
    TLazyTreeColumn* c = Items(index);
    if (!c->FOptions.Contains(coVisible)) continue;
    columnRight = columnLeft + c->FWidth;
    // The walk runs in position order and the right edge is exclusive, so the first column whose
    // edge lies beyond x is the hit. Its bounds are then in columnLeft and columnRight.
    if (p.X < columnRight) return index;
    columnLeft = columnRight;
  }
  return ColumnInvalid;
}

void TLazyTreeColumns::GetColumnBounds(TColumnIndex column, Integer& left, Integer& right) {
  TBaseLazyTree* tree = Tree();
  // A negative index stands for the whole client width.
  if (column < 0) {
    left = 0;
    right = tree->ClientWidth();
    return;
  }
  TLazyTreeColumn* c = Items(column);
  left = c->Left();
  right = left + c->FWidth;
  if (tree->UseRightToLeftAlignment()) {
    const Integer shift = tree->GetRightToLeftShift(false);
    left += shift;
    right += shift;
  }
}

// Walks the position order, so the result is the first in that order, not the lowest index.
// ColumnInvalid comes back when no column qualifies.
TColumnIndex TLazyTreeColumns::GetFirstVisibleColumn(bool considerAllowFocus) const {
  for (const TColumnIndex index : FPositionToIndex) {
    if (!IsValidColumn(index)) continue;
    const TLTColumnOptions o = Items(index)->FOptions;
    if (o.Contains(coVisible) && (!considerAllowFocus || o.Contains(coAllowFocus))) return index;
  }
  return ColumnInvalid;
}

TColumnIndex TLazyTreeColumns::GetLastVisibleColumn(bool considerAllowFocus) const {
  for (auto it = FPositionToIndex.rbegin(); it != FPositionToIndex.rend(); ++it) {
    if (!IsValidColumn(*it)) continue;
    const TLTColumnOptions o = Items(*it)->FOptions;
    if (o.Contains(coVisible) && (!considerAllowFocus || o.Contains(coAllowFocus))) return *it;
  }
  return ColumnInvalid;
}

TColumnIndex TLazyTreeColumns::GetFirstColumn() const {
  return FPositionToIndex.empty() ? ColumnInvalid : FPositionToIndex.front();
}

// Hidden columns count too; GetNextVisibleColumn builds on this step and passes over them.
TColumnIndex TLazyTreeColumns::GetNextColumn(TColumnIndex column) const {
  if (!IsValidColumn(column)) return ColumnInvalid;
  const TColumnPosition p = Items(column)->FPosition + 1;
  return p < FPositionToIndex.size() ? FPositionToIndex[p] : ColumnInvalid;
}

TColumnIndex TLazyTreeColumns::GetPreviousColumn(TColumnIndex column) const {
  if (!IsValidColumn(column)) return ColumnInvalid;
  const TColumnPosition p = Items(column)->FPosition;
  // Position 0 has no predecessor and is ruled out before 1 is taken off.
  return p > 0 && p - 1 < FPositionToIndex.size() ? FPositionToIndex[p - 1] : ColumnInvalid;
}

TColumnIndex TLazyTreeColumns::GetNextVisibleColumn(TColumnIndex column, bool considerAllowFocus) const {
  // The walk begins behind the given column, which is itself not a candidate, and ends when
  // GetNextColumn returns a negative index.
  for (column = GetNextColumn(column); column >= 0; column = GetNextColumn(column)) {
    const TLTColumnOptions o = Items(column)->FOptions;
    if (o.Contains(coVisible) && (!considerAllowFocus || o.Contains(coAllowFocus))) return column;
  }
  return ColumnInvalid;
}

TColumnIndex TLazyTreeColumns::GetPreviousVisibleColumn(TColumnIndex column, bool considerAllowFocus) const {
  for (column = GetPreviousColumn(column); column >= 0; column = GetPreviousColumn(column)) {
    const TLTColumnOptions o = Items(column)->FOptions;
    if (o.Contains(coVisible) && (!considerAllowFocus || o.Contains(coAllowFocus))) return column;
  }
  return ColumnInvalid;
}

std::vector<TLazyTreeColumn*> TLazyTreeColumns::GetVisibleColumns() const {
  std::vector<TLazyTreeColumn*> result;
  for (const TColumnIndex index : FPositionToIndex)
    if (IsValidColumn(index) && Items(index)->FOptions.Contains(coVisible)) result.push_back(Items(index));
  return result;
}

// Sums by index, as the order does not matter for a total. SetWidth and GetColumnAndBounds measure
// the fixed area with it.
Integer TLazyTreeColumns::GetVisibleFixedWidth() const {
  Integer result = 0;
  for (int i = 0; i < Count(); ++i) {
    const TLazyTreeColumn* c = Items(i);
    if (c->FOptions.Contains(coVisible) && c->FOptions.Contains(coFixed)) result += c->FWidth;
  }
  return result;
}

// The scroll step is the average width of the visible columns that are not fixed, or the indent
// when there are none. Widths of 50 and 51 average 50.5 and give 50, while 51 and 52 give 52.
Integer TLazyTreeColumns::GetScrollWidth() const {
  Int64 sum = 0;
  Integer n = 0;
  for (int i = 0; i < Count(); ++i) {
    const TLazyTreeColumn* c = Items(i);
    if (c->FOptions.Contains(coVisible) && !c->FOptions.Contains(coFixed)) {
      sum += c->FWidth;
      ++n;
    }
  }
  if (n == 0) return static_cast<Integer>(Tree()->Indent());
  // Halves go to the even neighbour, as the rounding of the scroll step
  // always has.
  return static_cast<Integer>(std::nearbyint(static_cast<double>(sum) / n));
}

// Fixed and scrolling columns share one row of FLeft values, so the right edge of the last visible
// column is the total.
Integer TLazyTreeColumns::TotalWidth() const {
  const TColumnIndex last = GetLastVisibleColumn();
  if (last < 0) return 0;
  const TLazyTreeColumn* c = Items(last);
  return c->FLeft + c->FWidth;
}

// ---------------------------------------------------------------------------
// Widths

void TLazyTreeColumns::FitAutoSizeColumn(bool force) {
  if (Count() == 0) return;
  TBaseLazyTree* tree = Tree();
  // Without a valid auto-size index, the column with the highest index does the fitting.
  const TColumnIndex index = IsValidColumn(FHeader->FAutoSizeIndex) ? FHeader->FAutoSizeIndex : Count() - 1;
  // Before there is a window, the tree's own width stands in for the client width.
  Integer available = tree->HandleAllocated() ? tree->ClientWidth() : tree->Width();
  for (int i = 0; i < Count(); ++i)
    if (i != index && Items(i)->FOptions.Contains(coVisible)) available -= Items(i)->FWidth;
  TLazyTreeColumn* c = Items(index);
  // A client width of 500 with other columns of 120 and 180 leaves 200. The minimum is applied
  // last, so the column keeps it even when no room is left.
  const Integer newWidth = std::max(std::min(c->FMaxWidth, available), c->FMinWidth);
  if (!force && newWidth == c->FWidth) return;
  // Set directly, since SetWidth leaves the auto-size column's width to this method and would call
  // it again.
  c->FWidth = newWidth;
  ComputeColumnLefts(false);
  tree->DoColumnResize(index);
}

void TLazyTreeColumns::AnimatedResize(TColumnIndex column, Integer newWidth) {
  if (!IsValidColumn(column)) return;
  TLazyTreeColumn* c = Items(column);
  // Limited first, so that the animation heads for a width within the column's own limits.
  newWidth = std::min(std::max(newWidth, c->FMinWidth), c->FMaxWidth);
  if (newWidth == c->FWidth) return;
  TBaseLazyTree* tree = Tree();
  if (!FHeader->FOptions.Contains(hoDisableAnimatedResize) && !c->FOptions.Contains(coDisableAnimatedResize) &&
      tree->HandleAllocated()) {
    // The window DC reaches the parts outside the client area as well. The guard gives it back
    // when the block ends.
    HDC dc = GetWindowDC(tree->Handle());
    TScopeExit release([&] { ReleaseDC(tree->Handle(), dc); });
    const Integer steps = 32;
    // Whole pixels per step: a change from 100 to 200 moves 3 pixels 32 times, and one of less
    // than 32 pixels gives 0 and no animation.
    const Integer step = (newWidth - c->FWidth) / steps;
    const TRect header = tree->HeaderRect();
    const Integer edge = header.Left + c->Left() + c->FWidth;
    const TRect client = tree->ClientRect();
    const Integer clientTop = header.Bottom;
    if (step > 0) {
      // The strip that opens is the tree's colour until the cells paint.
      HBRUSH brush = CreateSolidBrush(ColorToRGB(tree->Color()));
      const RECT fill{edge, clientTop, edge + (newWidth - c->FWidth), clientTop + client.Bottom};
      FillRect(dc, &fill, brush);
      DeleteObject(brush);
    }
    for (Integer i = 0; i < steps && step != 0; ++i) {
      // The strips move pixels already on the screen; the column itself keeps its old width until
      // SetWidth below.
      const RECT headerStrip{edge, header.Top, header.Right, header.Bottom};
      ScrollDC(dc, step, 0, &headerStrip, &headerStrip, nullptr, nullptr);
      const RECT clientStrip{edge, clientTop, header.Right, clientTop + client.Bottom};
      ScrollDC(dc, step, 0, &clientStrip, &clientStrip, nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The real change comes last and brings the limits, the layout and the resize event with it.
  c->SetWidth(newWidth);
}

// ---------------------------------------------------------------------------
// Pressing and hovering

TColumnIndex TLazyTreeColumns::UpdateDownColumn(const TPoint& p) {
  // The drawn image's place is in the header bitmap's coordinates, where
  // the band's top is y 0.
  const TPoint q{p.X, p.Y + FHeader->FHeight};
  // The search refuses a negative y, which a point in the header band has before the shift: with a
  // height of 20, -15 becomes 5.
  const TColumnIndex column = ColumnFromPosition(q, true);
  if (IsValidColumn(column) && column != FDownIndex) {
    TLazyTreeColumn* c = Items(column);
    // A column that is disabled or not clickable leaves FDownIndex alone, but its index is still
    // returned.
    if (c->FOptions.Contains(coAllowClick) && c->FOptions.Contains(coEnabled)) {
      if (IsValidColumn(FDownIndex)) FHeader->Invalidate(Items(FDownIndex));
      FDownIndex = column;
      FCheckBoxHit = c->FHasImage && c->FImageRect.Contains(q) && c->FCheckBox;
      FHeader->Invalidate(c);
    }
  }
  return column;
}

// Tells the caller whether the hover changed, after asking for a repaint of the old and the new
// header cell. A point outside the columns is stored as an invalid index, so leaving them counts
// as a change too.
bool TLazyTreeColumns::UpdateHoverColumn(const TPoint& p) {
  const TColumnIndex column = ColumnFromPosition(TPoint{p.X, p.Y + FHeader->FHeight}, true);
  if (column == FHoverIndex) return false;
  if (IsValidColumn(FHoverIndex)) FHeader->Invalidate(Items(FHoverIndex));
  FHoverIndex = column;
  if (IsValidColumn(column)) FHeader->Invalidate(Items(column));
  return true;
}

bool TLazyTreeColumns::QueryColumnResize(const TPoint& p, TColumnIndex column) {
  bool allowed = false;
  if (IsValidColumn(column)) {
    const TLTColumnOptions o = Items(column)->FOptions;
    allowed = o.Contains(coResizable) && o.Contains(coVisible);
  }
  TBaseLazyTree* tree = Tree();
  // The handler is asked after the options, and also for an index that names no column.
  if (tree->OnCanSplitterResizeColumn) tree->OnCanSplitterResizeColumn(FHeader, p, column, allowed);
  return allowed;
}

void TLazyTreeColumns::ProcessHeaderClick(const TPoint& p, TMouseButton button, bool force, bool dblClick) {
  TBaseLazyTree* tree = Tree();
  TLTHeaderHitInfo info;
  info.X = p.X;
  info.Y = p.Y + FHeader->FHeight;
  info.Button = button;
  info.Shift = TLTHeader::GetCurrentShiftState();
  if (dblClick) info.Shift.Include(ssDouble);
  info.Column = ColumnFromPosition(TPoint{info.X, info.Y}, true);
  // A click counts on the column that was pressed before. force drops that condition, but not
  // coAllowClick.
  if (IsValidColumn(info.Column) && Items(info.Column)->FOptions.Contains(coAllowClick) &&
      (force || info.Column == FDownIndex)) {
    TLazyTreeColumn* c = Items(info.Column);
    FClickIndex = info.Column;
    info.HitPosition = {hhiOnColumn};
    if (c->FHasImage && c->FImageRect.Contains(TPoint{info.X, info.Y})) {
      info.HitPosition.Include(hhiOnIcon);
      if (c->FCheckBox) {
        // The check is toggled before the click event, so a handler runs after it.
        if (button == mbLeft) tree->ToggleHeaderColumnCheck(c);
        info.HitPosition.Include(hhiOnCheckbox);
      }
    }
  } else {
    // A click elsewhere is still reported to the handlers, with no column and hhiNoWhere.
    FClickIndex = ColumnNone;
    info.Column = ColumnNone;
    info.HitPosition = {hhiNoWhere};
  }
  if (FHeader->FOptions.Contains(hoHeaderClickAutoSort) && button == mbLeft && !dblClick && info.Column >= 0) {
    // A click on the sort column turns its direction round; another column becomes the sort column
    // with its own default direction. Both happen before the event, and a double-click leaves the
    // sorting alone.
    if (info.Column == FHeader->FSortColumn) {
      FHeader->SetSortDirection(FHeader->FSortDirection == sdAscending ? sdDescending : sdAscending);
    } else {
      FHeader->SetSortColumn(info.Column);
      FHeader->SetSortDirection(Items(info.Column)->FDefaultSortDirection);
    }
  }
  // A handler may destroy the tree, and this collection with it. After the event no member is
  // touched unless the watch still reports the tree alive.
  auto alive = tree->FLife.Watch();
  if (dblClick) tree->DoHeaderDblClick(info);
  else tree->DoHeaderClick(info);
  if (!*alive) return;
  if (IsValidColumn(info.Column)) FHeader->Invalidate(Items(info.Column));
  // A handler may also delete columns, which renumbers FClickIndex but not info.Column: after a
  // click on 2 and the loss of 0, FClickIndex is 1 while info.Column is still 2.
  if (IsValidColumn(FClickIndex) && FClickIndex != info.Column) FHeader->Invalidate(Items(FClickIndex));
}

// ---------------------------------------------------------------------------
// The collection's record

void TLazyTreeColumns::LoadFromStream(TStream* stream, Integer version) {
  // One update spans the whole load, and the guard ends it even when a damaged record raises.
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  Clear();
  // The 48 bytes below are the twelve 4-byte fields found in a record of whatever version: two
  // text lengths, three widths and seven settings up to the options. With 100 bytes left, a count
  // of 2 passes and 3 raises.
  const Integer count = ReadInt(stream);
  // Each column takes at least its fixed fields: a count beyond what the
  // stream holds is damage, not a reason to make that many columns.
  CheckLength(stream, count, 48);
  for (Integer i = 0; i < count; ++i) Add()->LoadFromStream(stream, version);
  if (count > 0) {
    TIndexArray order(static_cast<size_t>(count));
    // Read into a local array first, so that FPositionToIndex takes over no order that has not
    // been checked.
    stream->ReadBuffer(order.data(), count * 4);
    std::vector<bool> seen(order.size(), false);
    bool valid = true;
    for (const TColumnIndex i : order) {
      // For three columns the order 2, 0, 0 fails, since 0 is repeated and 1 could not be reached.
      if (i < 0 || i >= count || seen[static_cast<size_t>(i)]) valid = false;
      else seen[static_cast<size_t>(i)] = true;
    }
    if (!valid) {
      // The columns stay reachable in index order before the error is told.
      ResetPositionOrder(false);
      throw EReadError(u"Stream read error");
    }
    FPositionToIndex = order;
  }
  // The flag must be down before the edges are computed, and force is needed because the update is
  // still open.
  FNeedPositionsFix = false;
  ComputeColumnLefts(true);
  // Records up to version 4 carry no default width, so the present one stays.
  if (version > 4) SetDefaultWidth(ReadInt(stream));
}

// Must match LoadFromStream: the count, the columns by index, the order array, then the default
// width. The array is written by its own size but read by the count, so the two have to be equal.
void TLazyTreeColumns::SaveToStream(TStream* stream) {
  WriteInt(stream, Count());
  if (Count() > 0) {
    for (int i = 0; i < Count(); ++i) Items(i)->SaveToStream(stream);
    stream->WriteBuffer(FPositionToIndex.data(), static_cast<Integer>(FPositionToIndex.size() * 4));
  }
  WriteInt(stream, FDefaultWidth);
}

}  // namespace tree
