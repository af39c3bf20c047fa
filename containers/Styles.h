#pragma once
// Styles: small components that carry a background colour and bitmap, a
// font and a text colour, each with a mark saying whether it is really set;
// maps from a control's style slots to styles, which fall back to a style
// sheet for every slot they leave open; and the repository component that
// owns styles and sheets on a form.

#include <vector>

#include "containers/Forward.h"
#include "kit/core/Classes.h"
#include "kit/core/CoreClasses.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

namespace containers {

enum TwkStyleValue : uint8_t { svBitmap, svColor, svFont, svTextColor };
QM_ENUM_INFO(TwkStyleValue, "TwkStyleValue", {"svBitmap", "svColor", "svFont", "svTextColor"})
}  // namespace containers
template <>
struct TSetTraits<containers::TwkStyleValue> {
  static constexpr int Count = 4;
};

namespace containers {

using TwkStyleValues = TSet<TwkStyleValue>;
QM_SET_INFO(TwkStyleValues, "TwkStyleValues")

// Told by a style when one of its values changed and when it goes; a
// listener must remove itself from the style inside StyleDestroying.
struct IwkStyleChangeListener : virtual IInterface {
  QM_IID(IwkStyleChangeListener, "{E25A5395-C1E8-4311-A281-9575F79DE862}")
  virtual void StyleValueChanged(TwkCustomStyle* AStyle) = 0;
  virtual void StyleDestroying(TwkCustomStyle* AStyle) = 0;
};

class TwkCustomStyle : public TComponent {
  QM_CLASS(TwkCustomStyle, TComponent)
 public:
  explicit TwkCustomStyle(TComponent* AOwner) : TComponent(AOwner) {}
  // Tells every listener it goes, then leaves its repository.
  void BeforeDestruction() override;

  // The position in its repository, -1 without one.
  Integer Index() const;
  TwkStyleRepository* StyleRepository() const { return FStyleRepository; }
  void SetStyleRepository(TwkStyleRepository* Value);

  virtual void NotifyListeners();
  virtual void ScaleStyle(Integer M, Integer D) {
    (void)M;
    (void)D;
  }
  // Adds a listener once; removing does nothing once the style is going.
  virtual void AddListener(IwkStyleChangeListener* AListener);
  virtual void RemoveListener(IwkStyleChangeListener* AListener);
  virtual void RestoreDefaults() {}

  // Form data nests a style under its repository.
  bool HasParent() override;
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* AParent) override;

 private:
  std::vector<IwkStyleChangeListener*> FListeners;  // borrowed: each removes itself
  bool FListenersFreed = false;
  TwkStyleRepository* FStyleRepository = nullptr;  // borrowed: the repository forgets its styles as they go
  friend class TwkStyleRepository;
};

class TwkStyle : public TwkCustomStyle {
  QM_CLASS(TwkStyle, TwkCustomStyle)
 public:
  explicit TwkStyle(TComponent* AOwner);
  ~TwkStyle() override;

  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  void ScaleStyle(Integer M, Integer D) override;

  TwkStyleValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TwkStyleValues Value);
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);

 private:
  void BitmapChanged(TObject* Sender);
  void FontChanged(TObject* Sender);
  bool IsBitmapStored() const { return FAssignedValues.Contains(svBitmap); }
  bool IsColorStored() const { return FAssignedValues.Contains(svColor); }
  bool IsFontStored() const { return FAssignedValues.Contains(svFont); }
  bool IsTextColorStored() const { return FAssignedValues.Contains(svTextColor); }

  TwkStyleValues FAssignedValues;
  TOwned<TBitmap> FBitmap;
  TColor FColor = clDefault;
  TOwned<TFont> FFont;
  TColor FTextColor = clDefault;
};

// One slot of a styles map: the style index and the style there.
class TwkCustomStylesItem : public TObject {
  QM_CLASS(TwkCustomStylesItem, TObject)
 public:
  Integer Index = 0;
  TwkCustomStyle* Item = nullptr;  // borrowed: the map listens and drops the slot when it goes
};

// A sparse map from style index to style, kept sorted by index; indexes it
// does not set come from its style sheet and the sheets behind that one.
class TwkCustomStyles : public kit::TwkInterfacedPersistent, public virtual IwkStyleChangeListener {
  QM_CLASS(TwkCustomStyles, kit::TwkInterfacedPersistent)
  QM_INTERFACES(IwkStyleChangeListener)
 public:
  explicit TwkCustomStyles(TPersistent* AOwner) : kit::TwkInterfacedPersistent(AOwner) {}
  void BeforeDestruction() override;

  void Assign(TPersistent* Source) override;
  // Nil is valid; else a sheet of this map's class that is not the owning
  // sheet and whose chain of sheets never leads back to it.
  bool IsValidStyleSheet(TwkCustomStyleSheet* AStyleSheet);
  // Clears every slot this map sets itself.
  void ResetStyles();

  // Nil when neither the map nor its sheets set the index, and for a value
  // only a sheet sets while the owner is being written to a form file.
  TwkCustomStyle* Values(Integer Index) { return GetValue(Index); }
  void SetValues(Integer Index, TwkCustomStyle* Value) { SetValue(Index, Value); }
  TwkCustomStyleSheet* StyleSheet() const { return FStyleSheet; }
  void SetStyleSheet(TwkCustomStyleSheet* Value);
  // The sheet that owns this map, nil for a control's own map.
  TwkCustomStyleSheet* OwnerStyleSheet() const { return FOwnerStyleSheet; }
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  TwkCustomStylesItem* Items(Integer Index) const { return FItems[Index].get(); }

  void StyleValueChanged(TwkCustomStyle* AStyle) override;
  void StyleDestroying(TwkCustomStyle* AStyle) override;

 protected:
  virtual void DoValueChanged(Integer AIndex) { (void)AIndex; }
  virtual void ValueChanged(Integer AIndex);
  TwkCustomStyle* GetValue(Integer Index);
  void SetValue(Integer Index, TwkCustomStyle* Value);

 private:
  // The place of the item with that index, or where it would be inserted.
  bool FindItem(Integer Index, size_t& APosition) const;
  void RemoveItemAt(size_t APosition);
  TComponent* OwnerComponent();
  void CollectSheetIndexes(TwkCustomStyleSheet* ASheet, std::vector<Integer>& AIndexes);

  bool FDestroying = false;
  std::vector<TOwned<TwkCustomStylesItem>> FItems;
  TwkCustomStyleSheet* FStyleSheet = nullptr;       // borrowed: the sheet detaches its maps when it goes
  TwkCustomStyleSheet* FOwnerStyleSheet = nullptr;  // borrowed: the sheet owns this map
  friend class TwkCustomStyleSheet;
};

class TwkCustomStyleSheet : public kit::TwkComponent {
  QM_CLASS(TwkCustomStyleSheet, kit::TwkComponent)
 public:
  explicit TwkCustomStyleSheet(TComponent* AOwner);
  ~TwkCustomStyleSheet() override;
  // Makes the styles map of the class GetStylesClass names.
  void AfterConstruction() override;
  // Detaches the maps that take defaults from it and leaves its repository.
  void BeforeDestruction() override;

  void Assign(TPersistent* Source) override;
  void AddStyles(TwkCustomStyles* AStyles);
  void RemoveStyles(TwkCustomStyles* AStyles);
  // Copies the styles of a sheet of the same styles class as new styles.
  void CopyFrom(TwkCustomStyleSheet* AStyleSheet);
  virtual TClass GetStylesClass() const { return TwkCustomStyles::StaticClass(); }

  bool BuiltIn() const { return FBuiltIn; }
  // The name while no caption of its own is set.
  String Caption() const;
  void SetCaption(const String& Value);
  Integer Index() const;
  TwkStyleRepository* StyleRepository() const { return FStyleRepository; }
  void SetStyleRepository(TwkStyleRepository* Value);
  TwkCustomStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TwkCustomStyles* Value) { FStyles->Assign(Value); }
  // Called by its own map: every map that takes defaults from the sheet
  // learns of the change.
  void StylesChanged(Integer AIndex);

  bool HasParent() override;
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* AParent) override;

 protected:
  void CollectFakeLinks(TList<TComponent*>* AList) override;
  // "BuiltIn", always written.
  void DefineProperties(TFiler* Filer) override;

 private:
  bool IsCaptionStored() const { return !FCaption.empty(); }

  bool FBuiltIn;
  String FCaption;
  TOwned<TwkCustomStyles> FStyles;
  std::vector<TwkCustomStyles*> FStylesList;          // borrowed: each map removes itself
  TwkStyleRepository* FStyleRepository = nullptr;  // borrowed: the repository forgets its sheets as they go
  friend class TwkStyleRepository;
};

class TwkStyleRepository : public kit::TwkScalableComponent {
  QM_CLASS(TwkStyleRepository, kit::TwkScalableComponent)
 public:
  explicit TwkStyleRepository(TComponent* AOwner);
  void BeforeDestruction() override;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TwkCustomStyle* Items(Integer Index) const { return FItems[Index]; }
  Integer StyleSheetCount() const { return static_cast<Integer>(FStyleSheets.size()); }
  TwkCustomStyleSheet* StyleSheets(Integer Index) const { return FStyleSheets[Index]; }
  // Free the styles (sheets) from the last to the first.
  void Clear();
  void ClearStyleSheets();
  Integer StyleIndexOf(const TwkCustomStyle* AStyle) const;
  Integer StyleSheetIndexOf(const TwkCustomStyleSheet* AStyleSheet) const;

  virtual TwkCustomStyle* CreateItem(TClass AStyleClass);
  virtual TwkCustomStyle* CreateItemEx(TClass AStyleClass, TComponent* AOwner);
  virtual TwkCustomStyleSheet* CreateStyleSheet(TClass AStyleSheetClass);
  virtual TwkCustomStyleSheet* CreateStyleSheetEx(TClass AStyleSheetClass, TComponent* AOwner);

  // First the styles, then the sheets, that the root being written owns.
  void GetChildren(const std::function<void(TComponent* Child)>& Proc, TComponent* Root) override;

 protected:
  void ApplyScale(Integer M, Integer D) override;

 private:
  std::vector<TwkCustomStyle*> FItems;             // borrowed: each style leaves as it goes
  std::vector<TwkCustomStyleSheet*> FStyleSheets;  // borrowed: each sheet leaves as it goes
  friend class TwkCustomStyle;
  friend class TwkCustomStyleSheet;
};

// The unit's start: the styles' classes grouped with the controls for form
// streaming, TwkStyle registered.
void InitializeStylesUnit();
void FinalizeStylesUnit();

}  // namespace containers
