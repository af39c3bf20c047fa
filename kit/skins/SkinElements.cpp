// Skin images (the strip textures and their cells) and elements.
#include <algorithm>

#include "kit/skins/Skins.h"
#include "kit/skins/internal/SkinsInternal.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace kit {

using kit_detail::ReadByte;
using kit_detail::ReadRect;
using kit_detail::WriteByte;
using kit_detail::WriteRect;

// Models what an element looks like and stores it. An image is one texture holding a strip of
// equal cells, one for each state within each image index; setters only mark its measures stale,
// and they are worked out again when next asked for. An element combines image, glyph, borders and
// offsets, and turns a change in any of these into its own notification, which also empties its
// cache and may renew its table of alternate drawings. Reading and writing follow one fixed field
// order, with branches for older stream versions.
TqmSkinImageSet qmSkinImageSet = imsDefault;

// Returns the parts row by row from top left to bottom right, the order of TqmSkinImagePart, by
// which the results are indexed.
std::array<TRect, 9> qmSkinCalculateNinePartRects(const TRect& r, const TRect& m) {
  // With r from 0 to 10 and margins 3 and 4, the columns are 0 to 3, 3 to 6 and 6 to 10. The
  // limits keep each cut from passing the opposite edge.
  const int x1 = std::min(r.Left + m.Left, r.Right), y1 = std::min(r.Top + m.Top, r.Bottom);
  const int x2 = std::max(r.Right - m.Right, r.Left), y2 = std::max(r.Bottom - m.Bottom, r.Top);
  return {Rect(r.Left, r.Top, x1, y1), Rect(x1, r.Top, x2, y1),    Rect(x2, r.Top, r.Right, y1),
          Rect(r.Left, y1, x1, y2),    Rect(x1, y1, x2, y2),       Rect(x2, y1, r.Right, y2),
          Rect(r.Left, y2, x1, r.Bottom), Rect(x1, y2, x2, r.Bottom), Rect(x2, y2, r.Right, r.Bottom)};
}

namespace {

// Shrinks two opposite margins in proportion until they fit: 6 and 4 in a room of 5 have an excess
// of 5, lose 3 and 2, and become 3 and 2. MulDiv rounds to nearest, so 3 and 3 in 5 both lose 1
// and leave a pixel over.
void FitPair(int& a, int& b, int room) {
  a = std::max(a, 0);
  b = std::max(b, 0);
  const int sum = a + b;
  if (sum - room >= 1) {
    const int excess = sum - room;
    a -= MulDiv(a, excess, sum);
    b -= MulDiv(b, excess, sum);
  }
}

}  // namespace

TRect qmSkinFitMargins(const TRect& m, const TRect& r) {
  TRect fit = m;
  FitPair(fit.Left, fit.Right, r.Right - r.Left);
  FitPair(fit.Top, fit.Bottom, r.Bottom - r.Top);
  return fit;
}

// ---------------------------------------------------------------------------
// TqmSkinImage

TqmSkinImage::TqmSkinImage(TqmSkinElement* owner)
    : FMargins(MakeOwned<TwkRect>(this)), FOwner(owner), FTexture(MakeOwned<TqmPNGImage>()) {
  FMargins->OnChange = [this](TObject*) { Changed(); };
  FTexture->OnChange = [this](TObject*) { Changed(); };
}

TqmSkinImage::~TqmSkinImage() = default;

// A source name alone makes the image count as present, even while the texture holds nothing.
bool TqmSkinImage::Empty() const { return FSourceName.empty() && FTexture->Empty(); }

void TqmSkinImage::Clear() {
  FSourceName.clear();
  FTexture->Clear();
  Changed();
}

void TqmSkinImage::Changed() {
  // Marked before the event, so a handler that asks for sizes gets fresh ones.
  FIsDirty = true;
  qmInvokeNotifyEvent(this, OnChange);
}

void TqmSkinImage::UpdateInfo() {
  FIsDirty = false;
  FStateCount = FStates.Size();
  // Starts as the whole texture and stays that way when the set of states is empty.
  FSize = TSize{FTexture->Width(), FTexture->Height()};
  if (FStateCount > 0) {
    // The count is at least 1 by its setter, so nothing divides by zero.
    int& along = FImageLayout == ilHorizontal ? FSize.cx : FSize.cy;
    // The strip runs along one axis only: 120 pixels with 2 images of 3 states give cells of 20. A
    // remainder is cut off.
    along = along / FImageCount / FStateCount;
  }
  TPoint at{0, 0};
  for (int s = 0; s < qmSkinElementStateCount; ++s) {
    // A state outside the set takes no room in the strip: with states 0 and 2 and a cell of 20,
    // state 0 is at 0 to 20 and state 2 directly after it at 20 to 40.
    if (!FStates.Contains(static_cast<TqmSkinElementState>(s))) {
      FStateBounds[s] = TRect();
      continue;
    }
    FStateBounds[s] = Rect(at.X, at.Y, at.X + FSize.cx, at.Y + FSize.cy);
    (FImageLayout == ilHorizontal ? at.X : at.Y) += FImageLayout == ilHorizontal ? FSize.cx : FSize.cy;
  }
  // Cut from one cell at the origin, not from the strip, so users have to add the position of the
  // cell.
  FPartsBounds = qmSkinCalculateNinePartRects(Rect(0, 0, FSize.cx, FSize.cy), FMargins->Rect());
  for (int p = 0; p < 9; ++p) FPartsVisibility[p] = !wkRectHasNoArea(FPartsBounds[p]);
}

TSize TqmSkinImage::Size() {
  CheckInfo();
  return FSize;
}

int TqmSkinImage::StateCount() {
  CheckInfo();
  return FStateCount;
}

TRect TqmSkinImage::GetStateBounds(int imageIndex, TqmSkinElementState state) {
  CheckInfo();
  TRect r = FStateBounds[state];
  if (imageIndex > 0) {
    // The stored bounds are those of the first image, and each further image lies a full set of
    // states behind: index 1 with 3 states of 20 moves 20 to 40 on to 80 to 100. Indexes below 1
    // give the first image.
    const int cells = imageIndex * FStateCount;
    if (FImageLayout == ilHorizontal) r.Offset(cells * FSize.cx, 0);
    else r.Offset(0, cells * FSize.cy);
  }
  return r;
}

TRect TqmSkinImage::GetPartBounds(TqmSkinImagePart part) {
  CheckInfo();
  return FPartsBounds[part];
}

bool TqmSkinImage::GetPartVisible(TqmSkinImagePart part) {
  CheckInfo();
  return FPartsVisibility[part];
}

void TqmSkinImage::CheckStateAndIndex(int& imageIndex, TqmSkinElementState& state) const {
  // Limits the index at the top only; a negative one passes through, and GetStateBounds treats it
  // as the first image.
  imageIndex = std::min(imageIndex, FImageCount - 1);
  // An empty set leaves the state as it is; otherwise a missing state falls back to the lowest one
  // in the set.
  if (FStates.Contains(state) || FStates.Empty()) return;
  for (int s = 0; s < qmSkinElementStateCount; ++s)
    if (FStates.Contains(static_cast<TqmSkinElementState>(s))) {
      state = static_cast<TqmSkinElementState>(s);
      return;
    }
}

void TqmSkinImage::Assign(TPersistent* source) {
  auto* from = dynamic_cast<TqmSkinImage*>(source);
  if (!from) return;
  // An empty source clears texture and file name, but the attributes below are copied all the
  // same, since gradient and margins also matter without a texture.
  if (from->Empty()) {
    Clear();
  } else {
    FTexture->Assign(from->FTexture.get());
    FSourceName = from->FSourceName;
  }
  SetGradientBeginColor(from->FGradientBeginColor);
  SetGradientEndColor(from->FGradientEndColor);
  SetGradient(from->FGradient);
  SetImageCount(from->FImageCount);
  SetImageLayout(from->FImageLayout);
  FMargins->Assign(from->FMargins.get());
  SetStretch(from->FStretch);
  SetStates(from->FStates);
}

bool TqmSkinImage::Compare(TqmSkinImage* image) {
  if (!image) return false;
  // The textures are compared last, so a difference in the simple attributes ends the test before
  // any picture is looked at.
  return FImageLayout == image->FImageLayout && Empty() == image->Empty() && FStates == image->FStates &&
         FGradient == image->FGradient && FGradientBeginColor == image->FGradientBeginColor &&
         FGradientEndColor == image->FGradientEndColor && FStretch == image->FStretch && Size() == image->Size() &&
         FMargins->Rect() == image->FMargins->Rect() && FTexture->Compare(image->FTexture.get());
}

void TqmSkinImage::LoadFromStream(TStream* stream) { FTexture->LoadFromStream(stream); }

void TqmSkinImage::LoadFromFile(const String& fileName) {
  // Remembered so that SourceName returns this file rather than a name built from the element.
  FSourceName = fileName;
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
  FTexture->LoadFromStream(stream.get());
}

void TqmSkinImage::SaveToFile(const String& fileName) {
  if (Empty()) return;
  // Whatever extension the caller gives is replaced by .png.
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(ChangeFileExt(fileName, u".png"), fmCreate);
  FTexture->SaveToStream(stream.get());
}

void TqmSkinImage::LoadFromResource(const void* instance, const String& name, const String& type) {
  TOwned<TResourceStream> stream = MakeOwned<TResourceStream>(instance, name, type);
  FTexture->LoadFromStream(stream.get());
}

// Rebuilds the strip so that it has a cell for each listed state. The list has to be free of
// duplicates and in ascending order, because UpdateInfo later hands out the cells in that order.
void TqmSkinImage::RemapStates(const std::vector<TqmSkinElementState>& states) {
  if (FTexture->Empty()) return;
  CheckInfo();
  const bool horizontal = FImageLayout == ilHorizontal;
  const int cells = static_cast<int>(states.size()) * FImageCount;
  TOwned<TwkBitmap32> bitmap(TwkBitmap32::CreateSize(horizontal ? cells * FSize.cx : FTexture->Width(),
                                                     horizontal ? FTexture->Height() : cells * FSize.cy,
                                                     TwkBitmap32::TClearing::Clear));
  TqmSkinElementStates remapped;
  int cell = 0;
  for (int index = 0; index < FImageCount; ++index) {
    for (TqmSkinElementState state : states) {
      // Cells are numbered across all images: with 3 listed states, the second state of image 1 is
      // cell 4 and starts at 4 times the cell size.
      const TRect dest = horizontal ? Rect(cell * FSize.cx, 0, (cell + 1) * FSize.cx, FSize.cy)
                                    : Rect(0, cell * FSize.cy, FSize.cx, (cell + 1) * FSize.cy);
      // A state that the old strip lacks keeps its cell in cleared pixels, but still joins the new
      // set.
      if (FStates.Contains(state))
        FTexture->StretchDraw(bitmap->Canvas()->Handle(), dest, GetStateBounds(index, state), 255);
      remapped += state;
      ++cell;
    }
  }
  // The texture is replaced only after the loop, which still reads from the old one. The states
  // follow it, so the measures are worked out from the new strip and the new set together.
  FTexture->SetBitmap(bitmap.get());
  SetStates(remapped);
  Changed();
}

void TqmSkinImage::SaveToStream(TStream* stream) {
  if (!Empty()) FTexture->SaveToStream(stream);
}

String TqmSkinImage::SourceName() const {
  // A remembered file name wins; otherwise the name is put together from the group's path and the
  // element's name, which needs an owner.
  if (!FSourceName.empty() || Empty() || !FOwner) return FSourceName;
  return FOwner->Path() + Name();
}

String TqmSkinImage::Name() const {
  if (Empty() || !FOwner) return String();
  // The cast is needed only for the parameter type: the callee just compares the pointer to tell
  // image from glyph.
  return FOwner->ElementImageFileName(const_cast<TqmSkinImage*>(this));
}

void TqmSkinImage::GetBitmap(int imageIndex, TqmSkinElementState state, TBitmap* bitmap, TColor backgroundColor) {
  bitmap->FreeImage();
  const TSize cell = Size();
  bitmap->SetSize(cell.cx, cell.cy);
  const TRect r = Rect(0, 0, cell.cx, cell.cy);
  // With clNone nothing is filled in before drawing; with clDefault the brush of the new bitmap is
  // used as it is.
  if (backgroundColor != clNone) {
    if (backgroundColor != clDefault) bitmap->Canvas()->Brush()->SetColor(backgroundColor);
    bitmap->Canvas()->FillRect(r);
  }
  Draw(bitmap->Canvas()->Handle(), r, imageIndex, state);
}

void TqmSkinImage::SetGradient(TqmSkinGradientMode value) {
  if (value == FGradient) return;
  FGradient = value;
  Changed();
}

void TqmSkinImage::SetGradientBeginColor(TColor value) {
  if (value == FGradientBeginColor) return;
  FGradientBeginColor = value;
  Changed();
}

void TqmSkinImage::SetGradientEndColor(TColor value) {
  if (value == FGradientEndColor) return;
  FGradientEndColor = value;
  Changed();
}

void TqmSkinImage::SetImageCount(int value) {
  // Keeps the count at 1 or more, which UpdateInfo relies on when it divides.
  value = std::max(value, 1);
  if (value == FImageCount) return;
  FImageCount = value;
  Changed();
}

void TqmSkinImage::SetImageLayout(TqmSkinImageLayout value) {
  if (value == FImageLayout) return;
  FImageLayout = value;
  Changed();
}

void TqmSkinImage::SetStates(TqmSkinElementStates value) {
  if (value == FStates) return;
  FStates = value;
  Changed();
}

void TqmSkinImage::SetStretch(TqmSkinStretchMode value) {
  if (value == FStretch) return;
  FStretch = value;
  Changed();
}

void TqmSkinImage::DataRead(TStream* stream, double version) {
  FMargins->SetRect(ReadRect(stream));
  // Enumerations from outside input: an unknown value is the first one.
  const Byte layout = ReadByte(stream);
  SetImageLayout(layout == ilVertical ? ilVertical : ilHorizontal);
  // Through the setter: a stored count below 1 would divide by zero.
  if (version >= qmSkinVersion110) SetImageCount(qmSkinReadInteger(stream));
  uint16_t states = 0;
  stream->ReadBuffer(&states, 2);
  // The set is stored as a 16-bit mask, one bit for each state.
  SetStates(TqmSkinElementStates::FromBits(states));
  const Byte stretch = ReadByte(stream);
  // The test relies on smNoResize being the last mode; a mode added behind it has to move this
  // limit.
  SetStretch(stretch <= smNoResize ? static_cast<TqmSkinStretchMode>(stretch) : smStretch);
  if (version >= qmSkinVersion102) {
    SetGradientBeginColor(static_cast<TColor>(qmSkinReadInteger(stream)));
    SetGradientEndColor(static_cast<TColor>(qmSkinReadInteger(stream)));
    const Byte mode = ReadByte(stream);
    SetGradient(mode <= gmBackwardDiagonal ? static_cast<TqmSkinGradientMode>(mode) : gmHorizontal);
  }
  // Comes last in the stream, behind the attributes that say how to divide the texture.
  qmSkinReadImage(stream, FTexture.get());
}

// Writes the fields unconditionally in the current layout, so a new field has to be added here
// and, behind a version test, in DataRead.
void TqmSkinImage::DataWrite(TStream* stream) {
  WriteRect(stream, FMargins->Rect());
  WriteByte(stream, FImageLayout);
  qmStreamWriteInteger(stream, FImageCount);
  const uint16_t states = static_cast<uint16_t>(FStates.ToBits());
  stream->WriteBuffer(&states, 2);
  WriteByte(stream, FStretch);
  qmStreamWriteInteger(stream, static_cast<int32_t>(FGradientBeginColor));
  qmStreamWriteInteger(stream, static_cast<int32_t>(FGradientEndColor));
  WriteByte(stream, FGradient);
  qmSkinWriteImage(stream, FTexture.get());
}

// ---------------------------------------------------------------------------
// TqmSkinElement

TqmSkinElement::TqmSkinElement(TPersistent* owner, const String& name)
    : TqmSkinPersistent(owner, name),
      FImage(MakeOwned<TqmSkinImage>(this)),
      FGlyph(MakeOwned<TqmSkinImage>(this)),
      FBorders(MakeOwned<TqmSkinBorders>(this, u"Borders")),
      FContentOffset(MakeOwned<TwkRect>(this)),
      FMinSize(MakeOwned<TwkSize>(this)) {
  FImage->OnChange = [this](TObject* sender) { PartChanged(sender); };
  FGlyph->OnChange = [this](TObject* sender) { PartChanged(sender); };
  FContentOffset->OnChange = [this](TObject* sender) { PartChanged(sender); };
  FMinSize->OnChange = [this](TObject* sender) { PartChanged(sender); };
  // The borders report their own kind of change, which is passed on as it is, while the other
  // parts are reported as scContent.
  FBorders->OnChange = [this](TObject*, TqmSkinChanges changes) { NotifyChanged(changes); };
}

TqmSkinElement::~TqmSkinElement() {
  // The cache first: it may still name this element.
  FCache.reset();
}

void TqmSkinElement::PartChanged(TObject* sender) {
  (void)sender;
  NotifyChanged({scContent});
}

void TqmSkinElement::NotifyChanged(TqmSkinChanges changes) {
  // A renamed or added property may be an alternate drawing.
  if (changes.Contains(scStruct)) FAlternateImageSetDirty = true;
  // A cached picture of the old look would go on being shown.
  if (FCache) FCache->Flush();
  // Passed on last, so a listener that redraws at once finds the cache already emptied and the
  // alternate table marked stale.
  TqmSkinPersistent::NotifyChanged(changes);
}

void TqmSkinElement::SetAlpha(Byte value) {
  if (value == FAlpha) return;
  FAlpha = value;
  NotifyChanged({scContent});
}

void TqmSkinElement::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  NotifyChanged({scContent});
}

void TqmSkinElement::SetTextColor(TColor value) {
  if (value == FTextColor) return;
  FTextColor = value;
  NotifyChanged({scContent});
}

void TqmSkinElement::Assign(TPersistent* source) {
  if (auto* from = dynamic_cast<TqmSkinElement*>(source)) {
    FImage->Assign(from->FImage.get());
    FGlyph->Assign(from->FGlyph.get());
    SetColor(from->FColor);
    SetAlpha(from->FAlpha);
    FContentOffset->Assign(from->FContentOffset.get());
    FBorders->Assign(from->FBorders.get());
    FMinSize->Assign(from->FMinSize.get());
    SetTextColor(from->FTextColor);
    // Copies only whether a cache is used; the cached picture itself stays with its element.
    SetUseCache(from->UseCache());
  }
  TqmSkinPersistent::Assign(source);
}

bool TqmSkinElement::Compare(TqmSkinElement* element) {
  // The null test comes first, then the plain values, and the textures inside the images only when
  // all else is equal.
  return element && SameText(Name(), element->Name()) && FColor == element->FColor && FAlpha == element->FAlpha &&
         FTextColor == element->FTextColor && FMinSize->Size() == element->FMinSize->Size() &&
         FContentOffset->Rect() == element->FContentOffset->Rect() && FBorders->Compare(element->FBorders.get()) &&
         PropertyList()->Compare(element->PropertyList()) && FImage->Compare(element->FImage.get()) &&
         FGlyph->Compare(element->FGlyph.get());
}

TColor TqmSkinElement::GetTextColor(TwkButtonState state) {
  // States outside the table of property names get the general text color, and the test has to
  // come before the table is indexed.
  if (state == wkbsDefault || state > wkbsDisabled) return FTextColor;
  TqmSkinProperty* property = GetPropertyByName(qmSkinTextColorPropertyNames[state]);
  if (!property) return FTextColor;
  const TColor value = As<TqmSkinColor>(property)->Value();
  // A state color of clDefault means that the element's general text color applies.
  return value == clDefault ? FTextColor : value;
}

String TqmSkinElement::ElementImageFileName(TqmSkinImage* image) {
  // Any image other than FImage is named as the glyph, so only the element's own two images should
  // be passed.
  return Name() + (image == FImage.get() ? qmSkinElementImageFileNameSuffix : qmSkinElementGlyphFileNameSuffix);
}

TqmSkinAlternateImageAttributes* TqmSkinElement::AddAlternateImageAttributes(TqmSkinElementState state,
                                                                             int imageIndex) {
  // The cast holds because the property is created with exactly this class. Its name encodes state
  // and index, by which the lookup finds it again.
  return static_cast<TqmSkinAlternateImageAttributes*>(
      AddProperty(qmSkinAlternateImageName(state, imageIndex), TqmSkinAlternateImageAttributes::StaticClass()));
}

void TqmSkinElement::UpdateAlternateImageSet(int imageIndex) {
  // The table covers a single image index, so drawing with alternating indexes fills it again each
  // time.
  if (!FAlternateImageSetDirty && FAlternateImageSetIndex == imageIndex) return;
  for (int s = 0; s < qmSkinElementStateCount; ++s)
    FAlternateImageSet[s] = dynamic_cast<TqmSkinAlternateImageAttributes*>(
        GetPropertyByName(qmSkinAlternateImageName(static_cast<TqmSkinElementState>(s), imageIndex)));
  FAlternateImageSetIndex = imageIndex;
  FAlternateImageSetDirty = false;
}

TqmSkinAlternateImageAttributes* TqmSkinElement::AlternateImage(int imageIndex, TqmSkinElementState state) {
  UpdateAlternateImageSet(imageIndex);
  return FAlternateImageSet[state];
}

void TqmSkinElement::RemapStates(const std::vector<TqmSkinElementState>& states) {
  FImage->RemapStates(states);
  FGlyph->RemapStates(states);
}

TqmSkinControlGroup* TqmSkinElement::Group() { return As<TqmSkinControlGroup>(Owner()); }

int TqmSkinElement::ImageCount() const { return FImage->ImageCount(); }

// Decides which of its two bitmaps TqmSkinElementCache fills: true leads to blending, false to a
// plain copy.
bool TqmSkinElement::IsAlphaUsed() {
  const bool noColor = !wkIsRealColor(FColor);
  if (!FImage->Empty()) return noColor && FImage->Texture()->IsAlphaUsed();
  return noColor || FAlpha < 255;
}

String TqmSkinElement::Path() {
  TqmSkinControlGroup* group = Group();
  // Ends in a backslash so that a file name can be appended directly: a group named Common gives
  // "Common\" followed by that name.
  return group ? group->Name() + u"\\" : String();
}

TSize TqmSkinElement::Size() { return FImage->Size(); }

TqmSkinElementStates TqmSkinElement::States() const { return FImage->States(); }

void TqmSkinElement::DataRead(TStream* stream, double version) {
  BeginUpdate();
  // Keeps the many setters below in one batch, closed even if the stream ends early and a read
  // throws.
  TScopeExit end([this] { EndUpdate(); });
  SetColor(static_cast<TColor>(qmSkinReadInteger(stream)));
  SetAlpha(ReadByte(stream));
  int oldImageCount = 1;
  // Before qmSkinVersion110 one count served image and glyph and stood at this place, so it has to
  // be read here to keep the following fields aligned.
  if (version < qmSkinVersion110) oldImageCount = qmSkinReadInteger(stream);
  FContentOffset->SetRect(ReadRect(stream));
  FGlyph->DataRead(stream, version);
  FImage->DataRead(stream, version);
  if (version < qmSkinVersion110) {
    // Applied after both images are read, as neither reads a count of its own from such a stream.
    FGlyph->SetImageCount(oldImageCount);
    FImage->SetImageCount(oldImageCount);
  }
  FBorders->DataRead(stream, version);
  SetTextColor(static_cast<TColor>(qmSkinReadInteger(stream)));
  const int32_t cx = qmSkinReadInteger(stream);
  const int32_t cy = qmSkinReadInteger(stream);
  FMinSize->AssignSize(TSize{cx, cy});
  PropertyList()->DataRead(stream, version);
}

void TqmSkinElement::DataWrite(TStream* stream) {
  qmStreamWriteInteger(stream, static_cast<int32_t>(FColor));
  WriteByte(stream, FAlpha);
  WriteRect(stream, FContentOffset->Rect());
  // The glyph goes ahead of the image, as DataRead expects; both have the same layout, so a swap
  // would go unnoticed until drawing.
  FGlyph->DataWrite(stream);
  FImage->DataWrite(stream);
  FBorders->DataWrite(stream);
  qmStreamWriteInteger(stream, static_cast<int32_t>(FTextColor));
  const TSize size = FMinSize->Size();
  qmStreamWriteInteger(stream, size.cx);
  qmStreamWriteInteger(stream, size.cy);
  // The properties close the element's data; alternate drawings and state text colors are among
  // them and so need no fields of their own.
  PropertyList()->DataWrite(stream);
}

QM_CLASS_IMPL(TqmSkinImage)
QM_CLASS_IMPL(TqmSkinElement)

}  // namespace kit
