#pragma once
// The toolbars of a bar manager and the manager's collection of them: what
// a toolbar holds and where it lives (docked in a row of a dock control at
// a position along the row, or floating at a screen position), how it is
// shown and hidden, and the four dock controls every manager has along the
// edges of its owner. The dock controls, their rows and the toolbar window
// are here only as far as a toolbar needs them; their layout comes with
// the docking and toolbar-window units.

#include <array>
#include <vector>

#include "bars/Bar.h"
#include "bars/BarItemLinks.h"
#include "kit/core/Classes.h"
#include "platform/vcl/Controls.h"

namespace bars {

enum TqmBarBorderStyle : uint8_t { bbsNone, bbsSingle };
QM_ENUM_INFO(TqmBarBorderStyle, "TqmBarBorderStyle", {"bbsNone", "bbsSingle"})

// Told whenever a bar is shown or hidden.
struct IqmBarListener : virtual IInterface {
  QM_IID(IqmBarListener, "{0B7C1E55-3F44-4E0F-9E63-52B5C2A5E7A1}")
  virtual void BarVisibilityChanged(TqmBar* ABar) = 0;
};

// ---------------------------------------------------------------------------
// Dock controls and their rows

// One row of a dock control: the bars in it, in order along the row.
class TqmDockRow : public TObject {
  QM_CLASS(TqmDockRow, TObject)
 public:
  explicit TqmDockRow(TqmBarDockControl* ADockControl) : FDockControl(ADockControl) {}
  TqmBarDockControl* DockControl() const { return FDockControl; }
  int BarCount() const { return static_cast<int>(FBars.size()); }
  TqmBar* Bars(int AIndex) const { return FBars.at(static_cast<size_t>(AIndex)); }
  void InsertBar(TqmBar* ABar);
  void RemoveBar(TqmBar* ABar);

 private:
  TqmBarDockControl* FDockControl;  // borrowed: the dock owns its rows
  std::vector<TqmBar*> FBars;       // borrowed: each bar leaves its row as it goes
};

// A window along which bars dock in rows; its docking style follows its
// alignment.
class TqmBarDockControl : public TCustomControl {
  QM_CLASS(TqmBarDockControl, TCustomControl)
 public:
  explicit TqmBarDockControl(TComponent* AOwner);
  ~TqmBarDockControl() override;

  TqmBarManager* BarManager() const { return FBarManager; }
  // The dock hears when the manager goes before it.
  void SetBarManager(TqmBarManager* AValue);
  virtual TqmBarDockingStyle DockingStyle() const;
  bool IsVertical() const { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }

  int RowCount() const { return static_cast<int>(FRows.size()); }
  TqmDockRow* Rows(int AIndex) const { return FRows.at(static_cast<size_t>(AIndex)).get(); }
  int IndexOfRow(const TqmDockRow* ARow) const;
  // A new last row.
  TqmDockRow* AddRow();
  void DeleteRow(TqmDockRow* ARow);

  // Places a bar's control at the point of the dock's client area: the bar
  // joins the row it asks for.
  virtual void DockBarControlAt(TqmBarControl* AControl, TPoint AClientPoint);
  // The rows' columns take their positions from their controls; the
  // docking unit lays them out.
  virtual void AssignColumnPositions() {}
  virtual void RefreshLayout() { Invalidate(); }

  // Set while the dock destroys the windows of its bars.
  bool FIsBarHandleDestroying = false;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;

 private:
  TqmBarManager* FBarManager = nullptr;  // borrowed: cleared by the manager's free notification
  std::vector<TOwned<TqmDockRow>> FRows;
};

// One of the four dock controls every manager has along its owner's edges.
class TqmDockControl : public TqmBarDockControl {
  QM_CLASS(TqmDockControl, TqmBarDockControl)
 public:
  explicit TqmDockControl(TComponent* AOwner) : TqmBarDockControl(AOwner) {}
  static TqmDockControl* CreateEx(TComponent* AOwner, TqmBarDockingStyle AStyle, TqmBarManager* AManager);
  TqmBarDockingStyle DockingStyle() const override { return FStyle; }

 private:
  TqmBarDockingStyle FStyle = dsTop;
};

// ---------------------------------------------------------------------------
// The toolbar window

// The window that shows a visible bar; its bar's links own it. Here only
// what the bar needs: its dock and writing its place back into the bar.
class TqmBarControl : public TCustomqmBarControl {
  QM_CLASS(TqmBarControl, TCustomqmBarControl)
 public:
  TqmBarControl(TComponent* AOwner, TqmBar* ABar);
  ~TqmBarControl() override;

  TqmBar* Bar() const { return FBar; }
  TqmBarDockControl* DockControl() const { return FDockControl; }
  TqmBarDockingStyle DockingStyle() const { return FDockingStyle; }
  bool IsSavingPosition() const { return FSavingPosition; }
  virtual void SetDockControl(TqmBarDockControl* AValue) { FDockControl = AValue; }
  // Moves the window into the dock (nil: floating, without a parent).
  virtual void ChangeDockControl(TqmBarDockControl* ADockControl, TqmBarDockingStyle AStyle);
  virtual void DockingStyleChanged() {}
  // The size the window takes for the style; the toolbar layout refines it.
  virtual TPoint CalcSizeForDockingStyle(TqmBarDockingStyle AStyle);
  // Writes the window's place into the bar.
  virtual void SavePosition();
  virtual void CaptionChanged() {}
  virtual void UpdateFrameAndRepaint() { Invalidate(); }
  // Held while the dock changes, so that the window's own moves do not
  // reach the bar.
  void InternalLock(bool ALock) { FLockCount += ALock ? 1 : -1; }
  bool InternallyLocked() const { return FLockCount > 0; }

 private:
  TqmBar* FBar;                               // borrowed: the bar's links own the window
  TqmBarDockControl* FDockControl = nullptr;  // borrowed: a dock of the bar's manager
  TqmBarDockingStyle FDockingStyle = dsNone;
  bool FSavingPosition = false;
  int FLockCount = 0;
};

// ---------------------------------------------------------------------------
// The toolbar

// One toolbar of a manager. It is no window: while it is visible its links
// own a bar control that shows it.
class TqmBar : public kit::TwkComponentCollectionItem,
               public virtual IqmBarLinksOwner,
               public virtual IqmBarSelectableItem {
  QM_CLASS(TqmBar, kit::TwkComponentCollectionItem)
  QM_INTERFACES(IqmBarLinksOwner, IqmBarSelectableItem)
 public:
  explicit TqmBar(TComponent* AOwner);
  void BeforeDestruction() override;
  ~TqmBar() override;
  void Assign(TPersistent* Source) override;

  kit::TwkComponentCollection* CollectionOfParent(TComponent* AParent) override;
  // Joining a manager's bars makes the links and raises OnBarAdd.
  void SetParentComponent(TComponent* AValue) override;
  void Updating() override;
  void Updated() override;

  TqmBarManager* BarManager() const { return FBarManager; }
  TqmBars* Bars() const;
  // The links' window; nil while the bar is hidden.
  TqmBarControl* Control() const;
  TqmDockRow* DockRow() const { return FDockRow; }
  void SetDockRow(TqmDockRow* AValue);
  // Leaves the row; an emptied row is freed when asked.
  void LeaveDockRow(bool AFreeEmptyRow);
  // The user dock control, or the manager's dock of the style; nil floating.
  TqmBarDockControl* RealDockControl() const;
  bool IsPredefined() const { return FIsPredefined; }

  // Placement
  void Move(Integer X, Integer Y);
  void Move(TqmBarDockControl* ADockControl, Integer ARow, Integer APosition);
  void Move(TqmBarDockingStyle ADockingStyle, Integer ARow, Integer APosition);
  void Move(TqmBar* ABar, bool AInsertAfter);
  void ChangeDockingStyle(TqmBarDockingStyle AStyle, TqmBarDockControl* ADockControl);
  // Re-applies the stored place to an existing window.
  void UpdateControlPosition();
  // A user dock control that goes: the bar forgets it and docks again in
  // the manager's dock of the same side.
  void DockControlDestroyed(TqmBarDockControl* ADockControl);

  // Tests
  bool IsVertical() const;
  bool IsFloating() const { return DockingStyle() == dsNone; }
  bool IsStatusBarStyle() const;
  bool ShowsSizeGrip() const;
  bool CanBeClosed() const { return FAllowClose; }
  bool CanDock() const;
  bool CanReset() const { return FIsPredefined && FAllowReset; }

  // Listeners are held without a reference; each removes itself before it goes.
  void AddListener(IqmBarListener* AListener);
  void RemoveListener(IqmBarListener* AListener);

  // IqmBarLinksOwner
  bool CanContainItem(TqmBarItem* AItem, String& AErrorText) override;
  TCustomqmBarControl* CreateBarControl() override { return CreateBarControlForLinks(); }
  TqmBarItemLinks* GetItemLinks() override { return FItemLinks.get(); }

  // IqmBarSelectableItem: what the designer and the customization form
  // select, with the manager as its parent.
  bool AllowsDeletion() override { return CanDelete(); }
  void DeleteIfAllowed(IqmBarSelectableItem*& AReference, bool ADestruction) override;
  void ApplyCustomizationAction(TqmBarCustomizationAction) override {}
  TqmBarManager* GetBarManager() override { return FBarManager; }
  TPersistent* GetInstance() override { return this; }
  void GetMasterObjects(TqmObjectList* AList) override;
  void GetNextSelectableItem(IqmBarSelectableItem*& AItem) override { AItem = GetNextBar(); }
  TPersistent* GetSelectableParent() override { return FBarManager; }
  TqmBarSelectionStatus GetSelectionStatus() override;
  TqmBarCustomizationActions GetAllowedCustomizationActions() override { return {caDelete}; }
  void InvalidateSelection() override;
  bool IsComplex() override { return false; }
  bool IsSelected() override;
  void SelectComponent(TqmBarSelectionOperation ASelectionOperation) override;
  bool SelectParentComponent() override;
  void SelectionChanged() override { InvalidateSelection(); }
  bool CanDelete();
  // The bar after this one in the manager's bars; nil after the last.
  TqmBar* GetNextBar() const;

  // Published properties
  bool AllowClose() const { return FAllowClose; }
  void SetAllowClose(bool AValue);
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool AValue) { FAllowCustomizing = AValue; }
  bool AllowQuickCustomizing() const { return FAllowQuickCustomizing; }
  void SetAllowQuickCustomizing(bool AValue);
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool AValue) { FAllowReset = AValue; }
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t AValue) { FAlphaBlendValue = AValue; }
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* AValue);
  TqmBarBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TqmBarBorderStyle AValue);
  const String& Caption() const { return FCaption; }
  // Ignored when another bar of the manager has the caption.
  void SetCaption(const String& AValue);
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue);
  TqmBarDockControl* DockControl() const;
  void SetDockControl(TqmBarDockControl* AValue);
  TqmBarDockControl* DockedDockControl() const { return FDockedDockControl; }
  void SetDockedDockControl(TqmBarDockControl* AValue);
  TqmBarDockingStyle DockedDockingStyle() const;
  void SetDockedDockingStyle(TqmBarDockingStyle AValue) { FDockedDockingStyle = AValue; }
  bool IsDockedDockingStyleStored() const { return !FDockedDockControl; }
  Integer DockedLeft() const { return FDockedLeft; }
  void SetDockedLeft(Integer AValue) { SetPosition(1, AValue); }
  Integer DockedTop() const { return FDockedTop; }
  void SetDockedTop(Integer AValue) { SetPosition(2, AValue); }
  TqmBarDockingStyle DockingStyle() const;
  void SetDockingStyle(TqmBarDockingStyle AValue);
  bool IsDockingStyleStored() const { return !FDockControl; }
  Integer FloatLeft() const { return FFloatLeft; }
  void SetFloatLeft(Integer AValue) { SetFloatPosition(1, AValue); }
  Integer FloatTop() const { return FFloatTop; }
  void SetFloatTop(Integer AValue) { SetFloatPosition(2, AValue); }
  Integer FloatClientWidth() const { return FFloatClientWidth; }
  void SetFloatClientWidth(Integer AValue) { SetFloatPosition(3, AValue); }
  Integer FloatClientHeight() const { return FFloatClientHeight; }
  void SetFloatClientHeight(Integer AValue) { SetFloatPosition(4, AValue); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* AValue) { FFont->Assign(AValue); }
  bool IsFontStored() const { return FUseOwnFont; }
  TFont* EditFont() const { return FEditFont.get(); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* AValue);
  bool Hidden() const { return FHidden; }
  void SetHidden(bool AValue);
  bool IsMainMenu() const { return FIsMainMenu; }
  void SetIsMainMenu(bool AValue);
  TqmBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TqmBarItemLinks* AValue);
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& AValue) { FKeyTip = AValue; }
  bool LockUpdate() const { return FLockUpdate; }
  void SetLockUpdate(bool AValue);
  bool MultiLine() const { return FMultiLine; }
  // Clearing is refused for the main menu.
  void SetMultiLine(bool AValue);
  TqmBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TqmBarDockingStyles AValue);
  const String& OldName() const { return FOldName; }
  void SetOldName(const String& AValue) { FOldName = AValue; }
  bool OneOnRow() const { return FOneOnRow; }
  void SetOneOnRow(bool AValue);
  bool RotateWhenVertical() const { return FRotateWhenVertical; }
  void SetRotateWhenVertical(bool AValue);
  // The index of the bar's dock row while it is in one.
  Integer Row() const;
  void SetRow(Integer AValue);
  bool ShowMark() const { return FShowMark; }
  void SetShowMark(bool AValue);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool AValue);
  bool UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(bool AValue);
  bool UseRecentItems() const;
  void SetUseRecentItems(bool AValue);
  bool UseRestSpace() const { return FUseRestSpace; }
  void SetUseRestSpace(bool AValue);
  bool Visible() const;
  void SetVisible(bool AValue);
  bool WholeRow() const { return FWholeRow; }
  void SetWholeRow(bool AValue);

  TNotifyEvent OnDestroy;

 protected:
  // Makes the window that shows the links.
  virtual TqmBarControl* CreateBarControlForLinks();
  virtual void PlaceBarControl();
  void Changed();
  void DoVisibleChanged();

 private:
  void SetPosition(int AIndex, Integer AValue);
  void SetFloatPosition(int AIndex, Integer AValue);
  void PositionChanged();
  void RepaintControl();
  void TakeManagerFont();
  void FontChanged(TObject* Sender);
  bool ManagerLoading() const;
  Integer GetDockedPosition() const;

  bool FAllowClose = true;
  bool FAllowCustomizing = true;
  bool FAllowQuickCustomizing = true;
  bool FAllowReset = true;
  uint8_t FAlphaBlendValue = 255;
  TOwned<TBitmap> FBackgroundBitmap;
  TqmBarBorderStyle FBorderStyle = bbsSingle;
  String FCaption;
  bool FChanged = false;
  TColor FColor = clDefault;
  bool FChangingDockingStyle = false;
  TqmBarDockControl* FDockControl = nullptr;        // borrowed: a dock of the same manager
  TqmBarDockControl* FDockedDockControl = nullptr;  // borrowed: a dock of the same manager
  TqmBarDockingStyle FDockedDockingStyle = dsTop;
  Integer FDockedLeft = 0;
  Integer FDockedTop = 0;
  TqmBarDockingStyle FDockingStyle = dsNone;
  TqmDockRow* FDockRow = nullptr;  // borrowed: a row of the real dock control
  TOwned<TFont> FEditFont;
  Integer FFloatLeft = 0;
  Integer FFloatTop = 0;
  Integer FFloatClientWidth = 0;
  Integer FFloatClientHeight = 0;
  TOwned<TFont> FFont;
  TOwned<TBitmap> FGlyph;
  bool FHidden = false;
  bool FInternalFontChange = false;
  bool FInternallyHidden = false;
  bool FIsMainMenu = false;
  bool FIsPredefined = false;
  TOwned<TqmBarItemLinks> FItemLinks;
  String FKeyTip;
  std::vector<IqmBarListener*> FListeners;  // borrowed
  TqmBarDockControl* FLoadedDockControl = nullptr;  // borrowed: as FDockControl
  TqmBarDockingStyle FLoadedDockingStyle = dsNone;
  bool FLoadedVisible = false;
  bool FLockUpdate = false;
  TqmBarManager* FBarManager = nullptr;  // borrowed: the manager whose bars hold this one
  bool FNeedUpdateControlPosition = false;
  TqmBarDockingStyles FNotDocking;
  bool FMultiLine = false;
  bool FOneOnRow = false;
  String FOldName;
  bool FRotateWhenVertical = true;
  Integer FRow = 0;
  bool FShowMark = true;
  bool FSizeGrip = true;
  bool FUseOwnFont = false;
  bool FUseRestSpace = false;
  bool FVisible = false;
  bool FWholeRow = false;
};

// ---------------------------------------------------------------------------
// The bars collection

class TqmBars : public kit::TwkComponentCollection {
  QM_CLASS(TqmBars, kit::TwkComponentCollection)
 public:
  explicit TqmBars(TqmBarManager* ABarManager);
  ~TqmBars() override;

  TqmBar* Add() { return static_cast<TqmBar*>(TwkComponentCollection::Add()); }
  TqmBar* Insert(Integer AIndex) { return static_cast<TqmBar*>(TwkComponentCollection::Insert(AIndex)); }
  TqmBar* Items(Integer AIndex) const { return static_cast<TqmBar*>(TwkComponentCollection::Items(AIndex)); }
  void SetItems(Integer AIndex, TqmBar* AValue) { TwkComponentCollection::SetItems(AIndex, AValue); }
  TqmBarManager* BarManager() const { return FBarManager; }
  // Nil for dsNone.
  TqmDockControl* DockControls(TqmBarDockingStyle AStyle) const;
  TqmDockControl* GetDockControl(TqmBarDockingStyle AStyle) const { return DockControls(AStyle); }
  bool IsBuiltInDockControl(const TqmBarDockControl* ADockControl) const;
  String GetUniqueToolbarName(const String& ABaseName) const;
  bool IsMoving() const { return FMoving; }
  Integer DockingZoneSize() const { return FDockingZoneSize; }
  void DockBarControl(TqmBar* ABar, TqmBarDockControl* ADockControl, TPoint AClientPoint);
  void RepaintBarControls();
  // A dock control that its parent frees before the bars forget it.
  void DockControlDestroyed(TqmBarDockControl* ADockControl);

 protected:
  void SetItemName(kit::TwkComponentCollectionItem* AItem) override;
  void NotifyChange(kit::TwkComponentCollectionItem* AItem, kit::TwkComponentCollectionNotification AAction) override;

 private:
  std::array<TqmDockControl*, 5> FDockControls{};  // owned: freed by hand in the destructor
  Integer FDockingZoneSize = 23;
  TqmBarManager* FBarManager;  // borrowed: the manager owns its bars
  bool FMoving = false;
};

}  // namespace bars
