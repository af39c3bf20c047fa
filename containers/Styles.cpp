/*
 * Keeps shared styles and carries their changes to the maps that use them. A map, TwkCustomStyles,
 * holds slots sorted by index; a slot it lacks is looked up in its style sheet, whose own map may
 * lead on to another sheet. Changes run the other way: a style tells its listening maps, and a map
 * that belongs to a sheet passes the index on to the maps attached to that sheet. All these
 * objects hold plain pointers to one another, so destruction first unlinks both sides.
 */
#include "containers/Styles.h"

#include <algorithm>

#include "platform/rtl/ClassGroups.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"

namespace containers {

namespace {

// Linear search that gives -1 when the item is absent, the same value the Index methods return for
// no repository.
template <class T>
Integer IndexIn(const std::vector<T*>& AList, const T* AItem) {
  auto it = std::find(AList.begin(), AList.end(), AItem);
  return it == AList.end() ? -1 : static_cast<Integer>(it - AList.begin());
}

// Removes the first match and does nothing when there is none, so callers need not check. One
// removal is enough because the code that adds to these lists refuses duplicates.
template <class T>
void RemoveFrom(std::vector<T*>& AList, const T* AItem) {
  auto it = std::find(AList.begin(), AList.end(), AItem);
  if (it != AList.end()) AList.erase(it);
}

}  // namespace

// ---------------------------------------------------------------------------
// TwkCustomStyle

void TwkCustomStyle::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Each listener is taken off the list before it is told, so that one that
  // fails to remove itself cannot keep the loop going for ever.
  while (!FListeners.empty()) {
    IwkStyleChangeListener* listener = FListeners.back();
    FListeners.pop_back();
    listener->StyleDestroying(this);
  }
  // From here on AddListener and RemoveListener do nothing, so a late call during the rest of the
  // destruction cannot touch the list.
  FListenersFreed = true;
  // Takes the style out of its repository's list, which would otherwise keep a pointer to freed
  // memory. When the repository is the one freeing the style, the link is already null and this
  // returns at once.
  SetStyleRepository(nullptr);
}

Integer TwkCustomStyle::Index() const { return FStyleRepository ? FStyleRepository->StyleIndexOf(this) : -1; }

// Keeps both sides of the link in step: the style leaves the old list before it enters the new
// one, so it is listed in one repository at most. Null just detaches it.
void TwkCustomStyle::SetStyleRepository(TwkStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) RemoveFrom(FStyleRepository->FItems, this);
  FStyleRepository = Value;
  if (Value && IndexIn(Value->FItems, this) < 0) Value->FItems.push_back(this);
}

void TwkCustomStyle::NotifyListeners() {
  // A listener may remove itself (or others) while it is told.
  for (size_t i = FListeners.size(); i-- > 0;) {
    // One listener may take several others with it. With three listeners, if the one at 2 removes
    // itself and the one at 1, the list has size 1: index 1 is skipped here and index 0 is still
    // told.
    if (i >= FListeners.size()) continue;
    FListeners[i]->StyleValueChanged(this);
  }
}

// A repeated registration adds nothing. A map with the same style in slots 2 and 5 is listed once,
// and StyleValueChanged looks for both slots itself.
void TwkCustomStyle::AddListener(IwkStyleChangeListener* AListener) {
  if (FListenersFreed || !AListener) return;
  if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end()) FListeners.push_back(AListener);
}

void TwkCustomStyle::RemoveListener(IwkStyleChangeListener* AListener) {
  if (FListenersFreed) return;
  RemoveFrom(FListeners, AListener);
}

// The reader asks HasParent before it hands over the parent, when a style
// it reads has no repository yet: while loading it answers true, so that
// the repository it is read under takes it.
bool TwkCustomStyle::HasParent() {
  return FStyleRepository != nullptr || ComponentState().Contains(csLoading);
}

TComponent* TwkCustomStyle::GetParentComponent() { return FStyleRepository; }

void TwkCustomStyle::SetParentComponent(TComponent* AParent) {
  // A parent that is not a style repository, null included, is ignored and the style stays where
  // it is.
  if (auto* repository = dynamic_cast<TwkStyleRepository*>(AParent)) SetStyleRepository(repository);
}

// ---------------------------------------------------------------------------
// TwkStyle

TwkStyle::TwkStyle(TComponent* AOwner) : TwkCustomStyle(AOwner) {
  // Bitmap and font are objects that can be edited in place, without a setter of the style. The
  // handlers catch such edits, keep the assigned marks right and tell the listeners.
  FBitmap = MakeOwned<TBitmap>();
  FBitmap->OnChange = [this](TObject* Sender) { BitmapChanged(Sender); };
  FFont = MakeOwned<TFont>();
  FFont->OnChange = TNotifyDelegate(this, &TwkStyle::FontChanged);
}

TwkStyle::~TwkStyle() {
  // The handlers point at this style, so they are taken off before the members go; a change event
  // during their destruction would otherwise call into an object that is half gone.
  FBitmap->OnChange = nullptr;
  FFont->OnChange = TNotifyDelegate();
}

void TwkStyle::Assign(TPersistent* Source) {
  if (auto* style = dynamic_cast<TwkStyle*>(Source)) {
    SetBitmap(style->Bitmap());
    SetColor(style->Color());
    SetFont(style->Font());
    SetTextColor(style->TextColor());
    // The source's marks win over what the setters above concluded.
    SetAssignedValues(style->AssignedValues());
    return;
  }
  TwkCustomStyle::Assign(Source);
}

// The two colours are written to the fields directly, not through their setters, so that the
// closing call reports them together.
void TwkStyle::RestoreDefaults() {
  FAssignedValues = {};
  FBitmap->Assign(nullptr);
  FColor = clDefault;
  FTextColor = clDefault;
  NotifyListeners();
}

// Scales by M/D with rounding and keeps the sign of the height: -12 with M = 144 and D = 96
// becomes -18.
void TwkStyle::ScaleStyle(Integer M, Integer D) { FFont->SetHeight(MulDiv(FFont->Height(), M, D)); }

// Changes the marks without touching the values, so a colour can stay set and yet count as not
// assigned.
void TwkStyle::SetAssignedValues(TwkStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  NotifyListeners();
}

void TwkStyle::SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }

// clDefault stands for no colour, so it clears the mark and any other value sets it. The mark is
// updated before the listeners are told, as they may read it at once. An unchanged colour returns
// early and leaves the marks alone.
void TwkStyle::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (Value == clDefault)
    FAssignedValues.Exclude(svColor);
  else
    FAssignedValues.Include(svColor);
  NotifyListeners();
}

void TwkStyle::SetFont(TFont* Value) { FFont->Assign(Value); }

void TwkStyle::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  if (Value == clDefault)
    FAssignedValues.Exclude(svTextColor);
  else
    FAssignedValues.Include(svTextColor);
  NotifyListeners();
}

// The bitmap has a natural empty state, so its mark can follow the content in both directions.
void TwkStyle::BitmapChanged(TObject*) {
  if (FBitmap->Empty())
    FAssignedValues.Exclude(svBitmap);
  else
    FAssignedValues.Include(svBitmap);
  NotifyListeners();
}

// A font has no empty state to compare with, so a change always sets the mark. RestoreDefaults and
// SetAssignedValues are the ways to clear it.
void TwkStyle::FontChanged(TObject*) {
  FAssignedValues.Include(svFont);
  NotifyListeners();
}

// ---------------------------------------------------------------------------
// TwkCustomStyles

void TwkCustomStyles::BeforeDestruction() {
  // Set first, so that ValueChanged stays silent while slots and sheet are let go; its override
  // DoValueChanged should not be asked to react for a dying map.
  FDestroying = true;
  while (!FItems.empty()) RemoveItemAt(FItems.size() - 1);
  // Leaves the sheet's list of attached maps, through which the sheet would otherwise still call
  // this map.
  SetStyleSheet(nullptr);
  kit::TwkInterfacedPersistent::BeforeDestruction();
}

// Takes over the link to the sheet and leaves the map's own slots as they are.
void TwkCustomStyles::Assign(TPersistent* Source) {
  if (auto* styles = dynamic_cast<TwkCustomStyles*>(Source)) {
    SetStyleSheet(styles->StyleSheet());
    return;
  }
  kit::TwkInterfacedPersistent::Assign(Source);
}

// Null is valid, as it detaches. A sheet must make maps of exactly this class, because slot
// indexes have a meaning per class. A sheet's own map must not lead back to that sheet either: if
// A already uses B, giving A to B walks A, then B, meets the owner and is refused. Without this,
// GetValue would never end.
bool TwkCustomStyles::IsValidStyleSheet(TwkCustomStyleSheet* AStyleSheet) {
  if (!AStyleSheet) return true;
  if (AStyleSheet == FOwnerStyleSheet || AStyleSheet->GetStylesClass() != ClassType()) return false;
  if (FOwnerStyleSheet) {
    for (TwkCustomStyleSheet* s = AStyleSheet; s; s = s->Styles()->StyleSheet())
      if (s == FOwnerStyleSheet) return false;
  }
  return true;
}

// Every slot the map sets goes, the lowest index first. Clearing the style
// indexes 0 .. count - 1 instead would keep every slot at or above the count
// of a map whose indexes have gaps.
void TwkCustomStyles::ResetStyles() {
  while (!FItems.empty()) SetValue(FItems.front()->Index, nullptr);
}

// Tells the map about the slots that the old or the new chain of sheets sets, each index once: old
// 1 and 3 with new 3 and 4 gives 1, 3, 4. The old indexes are collected before the switch, and the
// calls come after it, so a handler that reads a value gets the new one. A sheet that is not valid
// is ignored without an error.
void TwkCustomStyles::SetStyleSheet(TwkCustomStyleSheet* Value) {
  if (Value == FStyleSheet || !IsValidStyleSheet(Value)) return;
  std::vector<Integer> indexes;
  if (!FDestroying) CollectSheetIndexes(FStyleSheet, indexes);
  if (FStyleSheet) FStyleSheet->RemoveStyles(this);
  FStyleSheet = Value;
  if (Value) Value->AddStyles(this);
  CollectSheetIndexes(Value, indexes);
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (Integer index : indexes) ValueChanged(index);
}

// Follows the whole chain, since a slot may be supplied by a sheet further along. An index can
// appear more than once; the caller sorts and removes repeats.
void TwkCustomStyles::CollectSheetIndexes(TwkCustomStyleSheet* ASheet, std::vector<Integer>& AIndexes) {
  for (TwkCustomStyleSheet* s = ASheet; s; s = s->Styles()->StyleSheet())
    for (const auto& item : s->Styles()->FItems) AIndexes.push_back(item->Index);
}

// The same style may fill several slots, so the search does not stop at the first. The size is
// read on every round because a handler may change the slots.
void TwkCustomStyles::StyleValueChanged(TwkCustomStyle* AStyle) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Item == AStyle) ValueChanged(FItems[i]->Index);
}

// Runs from the back because slots are erased on the way. The index is copied before the erase
// destroys the item, and the change is reported after it, so a handler already sees the sheet's
// value or null. The size test covers handlers that remove further slots.
void TwkCustomStyles::StyleDestroying(TwkCustomStyle* AStyle) {
  for (size_t i = FItems.size(); i-- > 0;) {
    if (i >= FItems.size() || FItems[i]->Item != AStyle) continue;
    const Integer index = FItems[i]->Index;
    RemoveItemAt(i);
    ValueChanged(index);
  }
}

// The map reacts first, then its sheet, if it belongs to one, passes the index to the maps
// attached to it. This is how a change climbs through chained sheets.
void TwkCustomStyles::ValueChanged(Integer AIndex) {
  if (FDestroying) return;
  DoValueChanged(AIndex);
  if (FOwnerStyleSheet) FOwnerStyleSheet->StylesChanged(AIndex);
}

TComponent* TwkCustomStyles::OwnerComponent() { return dynamic_cast<TComponent*>(GetOwner()); }

// The map's own slot wins, then the sheet's map is asked in the same way. The recursion ends
// because IsValidStyleSheet refuses circular chains.
TwkCustomStyle* TwkCustomStyles::GetValue(Integer Index) {
  size_t position;
  if (FindItem(Index, position)) return FItems[position]->Item;
  if (!FStyleSheet) return nullptr;
  // Values a sheet supplies are not the control's own: a form file being
  // written must not store them.
  TComponent* owner = OwnerComponent();
  if (owner && owner->ComponentState().Contains(csWriting)) return nullptr;
  return FStyleSheet->Styles()->GetValue(Index);
}

void TwkCustomStyles::SetValue(Integer Index, TwkCustomStyle* Value) {
  if (Value && !Value->Name().empty()) {
    // A form inheriting from the form that holds the style uses its own
    // copy of the style, found by name.
    TPersistent* top = GetOwner();
    // Climbs to the topmost owner, normally the form. If that form holds no style of this name,
    // the given one is used.
    for (auto* c = dynamic_cast<TComponent*>(top); c && c->Owner(); c = c->Owner()) top = c->Owner();
    auto* root = dynamic_cast<TComponent*>(top);
    TComponent* valueOwner = Value->Owner();
    if (root && valueOwner && root != valueOwner && root->InheritsFrom(valueOwner->ClassType())) {
      if (auto* own = dynamic_cast<TwkCustomStyle*>(root->FindComponent(Value->Name()))) Value = own;
    }
  }
  // The comparison is with the effective value. Setting a style that the sheet already supplies
  // therefore stores nothing, and the slot goes on following the sheet.
  if (Value == GetValue(Index)) return;
  size_t position;
  if (FindItem(Index, position)) {
    TwkCustomStylesItem* item = FItems[position].get();
    item->Item->RemoveListener(this);
    if (Value) {
      item->Item = Value;
      Value->AddListener(this);
    } else {
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(position));
    }
    ValueChanged(Index);
  } else if (Value) {
    auto item = MakeOwned<TwkCustomStylesItem>();
    item->Index = Index;
    item->Item = Value;
    // FindItem has returned the insertion point, so the list stays sorted, which its binary search
    // relies on. Index 3 put into slots 1 and 4 goes in at position 1.
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
    Value->AddListener(this);
    ValueChanged(Index);
  }
}

// APosition is filled on a miss as well, with the place where the index belongs. For slots 1, 4
// and 7, index 4 gives position 1 and true, 5 gives 2 and false, and 9 gives 3 and false.
bool TwkCustomStyles::FindItem(Integer Index, size_t& APosition) const {
  auto it = std::lower_bound(FItems.begin(), FItems.end(), Index,
                             [](const TOwned<TwkCustomStylesItem>& item, Integer i) { return item->Index < i; });
  APosition = static_cast<size_t>(it - FItems.begin());
  return it != FItems.end() && (*it)->Index == Index;
}

// Reports no change; a caller that wants one must call ValueChanged afterwards. APosition must be
// below the number of slots.
void TwkCustomStyles::RemoveItemAt(size_t APosition) {
  FItems[APosition]->Item->RemoveListener(this);
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(APosition));
}

// ---------------------------------------------------------------------------
// TwkCustomStyleSheet

TwkCustomStyleSheet::TwkCustomStyleSheet(TComponent* AOwner)
    : kit::TwkComponent(AOwner), FBuiltIn(AOwner && AOwner->ComponentState().Contains(csDesigning)) {}

TwkCustomStyleSheet::~TwkCustomStyleSheet() = default;

void TwkCustomStyleSheet::AfterConstruction() {
  kit::TwkComponent::AfterConstruction();
  // A component made for a designed owner is designed from its creation on.
  FBuiltIn = FBuiltIn || ComponentState().Contains(csDesigning);
  // Done here and not in the constructor, because a virtual call there would not reach the
  // descendant's GetStylesClass.
  TObject* styles = CreateInstance(GetStylesClass(), this);
  FStyles.reset(As<TwkCustomStyles>(styles));
  // Tells the map which sheet it belongs to. Its changes are passed on, and circular chains are
  // found, through this pointer.
  FStyles->FOwnerStyleSheet = this;
}

void TwkCustomStyleSheet::BeforeDestruction() {
  kit::TwkComponent::BeforeDestruction();
  // Detaching a map makes it collect the indexes of this sheet, so the sheet's own map must still
  // exist here. That is why FStyles is reset last.
  while (!FStylesList.empty()) {
    TwkCustomStyles* styles = FStylesList.back();
    styles->SetStyleSheet(nullptr);
    // A map that refused to let go still leaves the list.
    RemoveStyles(styles);
  }
  SetStyleRepository(nullptr);
  FStyles.reset();
}

void TwkCustomStyleSheet::Assign(TPersistent* Source) {
  if (auto* sheet = dynamic_cast<TwkCustomStyleSheet*>(Source)) {
    // Caption falls back to the name, so copying an uncaptioned sheet named Blue gives this one
    // the caption Blue.
    SetCaption(sheet->Caption());
    SetStyles(sheet->Styles());
    return;
  }
  kit::TwkComponent::Assign(Source);
}

void TwkCustomStyleSheet::AddStyles(TwkCustomStyles* AStyles) {
  if (IndexIn(FStylesList, AStyles) < 0) FStylesList.push_back(AStyles);
}

void TwkCustomStyleSheet::RemoveStyles(TwkCustomStyles* AStyles) { RemoveFrom(FStylesList, AStyles); }

// Makes new styles and does not share the source's. The classes of the maps must match exactly;
// anything else, null included, is ignored. Slots that the source lacks keep their styles. The
// copies belong to the owner of the repository or of this sheet, not to the sheet.
void TwkCustomStyleSheet::CopyFrom(TwkCustomStyleSheet* AStyleSheet) {
  if (!AStyleSheet || AStyleSheet->GetStylesClass() != GetStylesClass()) return;
  TwkCustomStyles* source = AStyleSheet->Styles();
  for (Integer i = 0; i < source->ItemCount(); ++i) {
    TwkCustomStylesItem* item = source->Items(i);
    TwkCustomStyle* style;
    if (FStyleRepository)
      style = FStyleRepository->CreateItemEx(item->Item->ClassType(), FStyleRepository->Owner());
    else
      style = As<TwkCustomStyle>(CreateInstance(item->Item->ClassType(), Owner()));
    // Filled before it goes into the slot, so the map hears of one finished style and not of each
    // property on the way.
    style->Assign(item->Item);
    FStyles->SetValues(item->Index, style);
  }
}

String TwkCustomStyleSheet::Caption() const { return FCaption.empty() ? Name() : FCaption; }

void TwkCustomStyleSheet::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  // A caption equal to the name, in any letter case, is stored as empty, so it goes on following
  // the name when that changes.
  FCaption = SameText(Value, Name()) ? String() : Value;
}

Integer TwkCustomStyleSheet::Index() const {
  return FStyleRepository ? FStyleRepository->StyleSheetIndexOf(this) : -1;
}

void TwkCustomStyleSheet::SetStyleRepository(TwkStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) RemoveFrom(FStyleRepository->FStyleSheets, this);
  FStyleRepository = Value;
  if (Value && IndexIn(Value->FStyleSheets, this) < 0) Value->FStyleSheets.push_back(this);
}

void TwkCustomStyleSheet::StylesChanged(Integer AIndex) {
  // A map may detach itself while it is told.
  std::vector<TwkCustomStyles*> maps = FStylesList;
  // The copy keeps the loop stable, and the look into the live list skips a map that has detached
  // meanwhile and may no longer exist.
  for (TwkCustomStyles* styles : maps)
    if (IndexIn(FStylesList, styles) >= 0) styles->ValueChanged(AIndex);
  UpdateFakeLinks();
}

bool TwkCustomStyleSheet::HasParent() {
  return FStyleRepository != nullptr || ComponentState().Contains(csLoading);
}

TComponent* TwkCustomStyleSheet::GetParentComponent() { return FStyleRepository; }

void TwkCustomStyleSheet::SetParentComponent(TComponent* AParent) {
  if (auto* repository = dynamic_cast<TwkStyleRepository*>(AParent)) SetStyleRepository(repository);
}

void TwkCustomStyleSheet::CollectFakeLinks(TList<TComponent*>* AList) {
  // The map exists from AfterConstruction until the end of BeforeDestruction; outside that span
  // there is nothing to collect.
  if (!FStyles) return;
  for (Integer i = 0; i < FStyles->ItemCount(); ++i) {
    TComponent* owner = FStyles->Items(i)->Item->Owner();
    // Collects the owners of styles from elsewhere, such as another form, and lists each of them
    // once.
    if (owner && owner != Owner() && AList->IndexOf(owner) < 0) AList->Add(owner);
  }
}

void TwkCustomStyleSheet::DefineProperties(TFiler* Filer) {
  kit::TwkComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      u"BuiltIn", [this](TReader* reader) { FBuiltIn = reader->ReadBoolean(); },
      [this](TWriter* writer) { writer->WriteBoolean(FBuiltIn); }, true);
}

// ---------------------------------------------------------------------------
// TwkStyleRepository

TwkStyleRepository::TwkStyleRepository(TComponent* AOwner) : kit::TwkScalableComponent(AOwner) {
  // Matches the default declared for Scalable at the end, which keeps the unchanged value out of
  // the form file. The two must change together.
  SetScalable(false);
}

void TwkStyleRepository::BeforeDestruction() {
  kit::TwkScalableComponent::BeforeDestruction();
  // Styles go before sheets, so the sheets' maps are still there to be told that a style is going.
  Clear();
  ClearStyleSheets();
}

void TwkStyleRepository::Clear() {
  while (!FItems.empty()) {
    TwkCustomStyle* style = FItems.back();
    // Leaves the list at once, so a style that will not go cannot stall it.
    FItems.pop_back();
    // Cleared by hand because the style has already left the list; its own BeforeDestruction then
    // finds nothing to detach. Clear frees every listed style, whoever owns it. ClearStyleSheets
    // follows the same pattern.
    style->FStyleRepository = nullptr;
    FreeObject(style);
  }
}

void TwkStyleRepository::ClearStyleSheets() {
  while (!FStyleSheets.empty()) {
    TwkCustomStyleSheet* sheet = FStyleSheets.back();
    FStyleSheets.pop_back();
    sheet->FStyleRepository = nullptr;
    FreeObject(sheet);
  }
}

Integer TwkStyleRepository::StyleIndexOf(const TwkCustomStyle* AStyle) const { return IndexIn(FItems, AStyle); }

Integer TwkStyleRepository::StyleSheetIndexOf(const TwkCustomStyleSheet* AStyleSheet) const {
  return IndexIn(FStyleSheets, AStyleSheet);
}

// Makes the repository the owner. Use CreateItemEx with the form as owner for a style that should
// be written as part of that form, because GetChildren goes by owner.
TwkCustomStyle* TwkStyleRepository::CreateItem(TClass AStyleClass) { return CreateItemEx(AStyleClass, this); }

TwkCustomStyle* TwkStyleRepository::CreateItemEx(TClass AStyleClass, TComponent* AOwner) {
  auto* style = As<TwkCustomStyle>(CreateInstance(AStyleClass, AOwner));
  style->SetStyleRepository(this);
  return style;
}

TwkCustomStyleSheet* TwkStyleRepository::CreateStyleSheet(TClass AStyleSheetClass) {
  return CreateStyleSheetEx(AStyleSheetClass, this);
}

TwkCustomStyleSheet* TwkStyleRepository::CreateStyleSheetEx(TClass AStyleSheetClass, TComponent* AOwner) {
  auto* sheet = As<TwkCustomStyleSheet>(CreateInstance(AStyleSheetClass, AOwner));
  sheet->SetStyleRepository(this);
  return sheet;
}

void TwkStyleRepository::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Walks a copy, so Proc may change the list. Styles owned by something other than Root are left
  // out.
  for (TwkCustomStyle* style : std::vector<TwkCustomStyle*>(FItems))
    if (style->Owner() == Root) Proc(style);
  for (TwkCustomStyleSheet* sheet : std::vector<TwkCustomStyleSheet*>(FStyleSheets))
    if (sheet->Owner() == Root) Proc(sheet);
}

void TwkStyleRepository::ApplyScale(Integer M, Integer D) {
  kit::TwkScalableComponent::ApplyScale(M, D);
  // Scaling a font tells the style's listeners while this loop walks the live list, so a listener
  // must not add styles to the repository or remove them during it.
  for (TwkCustomStyle* style : FItems) style->ScaleStyle(M, D);
}

// ---------------------------------------------------------------------------

void InitializeStylesUnit() {
  GroupDescendentsWith(TwkCustomStyle::StaticClass(), TControl::StaticClass());
  GroupDescendentsWith(TwkCustomStyleSheet::StaticClass(), TControl::StaticClass());
  GroupDescendentsWith(TwkStyleRepository::StaticClass(), TControl::StaticClass());
  // Registered so that the reader can create the class from its name in a form file.
  RegisterClass(TwkStyle::StaticClass());
}

void FinalizeStylesUnit() { UnRegisterClass(TwkStyle::StaticClass()); }

}  // namespace containers

QM_CLASS_IMPL(containers::TwkCustomStyle)
QM_CLASS_INFO(containers::TwkStyle, "wkStyles") {
  using S = containers::TwkStyle;
  // An empty set is the default and is not written. Reading a colour other than clDefault sets its
  // mark again through the setter.
  d.Property(u"AssignedValues", &S::AssignedValues, &S::SetAssignedValues).Default(containers::TwkStyleValues{});
  d.Property(u"Bitmap", &S::Bitmap, &S::SetBitmap).Stored(&S::IsBitmapStored);
  d.Property(u"Color", &S::Color, &S::SetColor).Stored(&S::IsColorStored);
  d.Property(u"Font", &S::Font, &S::SetFont).Stored(&S::IsFontStored);
  d.Property(u"TextColor", &S::TextColor, &S::SetTextColor).Stored(&S::IsTextColorStored);
}
QM_CLASS_IMPL(containers::TwkCustomStylesItem)
QM_CLASS_IMPL(containers::TwkCustomStyles)
QM_CLASS_INFO(containers::TwkCustomStyleSheet, "wkStyles") {
  using S = containers::TwkCustomStyleSheet;
  // The getter returns the name for an empty caption, so a stored test has to keep a mere name
  // from being written as a caption.
  d.Property(u"Caption", &S::Caption, &S::SetCaption).Stored(&S::IsCaptionStored);
}
QM_CLASS_INFO(containers::TwkStyleRepository, "wkStyles") {
  using R = containers::TwkStyleRepository;
  d.Property(u"Scalable", &R::Scalable, &R::SetScalable).Default(0);
}
