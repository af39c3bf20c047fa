#pragma once
// The tab control's data: the tab list with its tabs and new-tab button,
// the custom buttons, the tab image lists, the tab slants and the
// properties that hold them all and decide which change of a setting asks
// for a relayout or a repaint.

#include <memory>
#include <vector>

#include "containers/Forward.h"
#include "containers/PCGoDialog.h"
#include "containers/PCPaintersFactory.h"
#include "kit/controls/Controls.h"
#include "kit/core/Classes.h"
#include "kit/core/CoreClasses.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/UITypes.h"

class TBitmap;

namespace containers {

using TImageIndex = Integer;

// ---------------------------------------------------------------------------
// Kinds, options and positions

enum TwkPCTabChange : uint8_t {
  tcNone,
  tcColor,
  tcEnabled,
  tcFocused,
  tcHighlighted,
  tcHotTrack,
  tcMainTab,
  tcLayout,
  tcPressed,
  tcSelected,
  tcTracking,
  tcVisible
};

// What a tab list tells its subscribers: one tab, or nil for the whole list.
struct TwkPCTabsChangedEventArgs {
  TwkTab* Tab;
  TwkPCTabChange Kind;
};

enum TwkCustomTabControlPropertiesChangedType : uint8_t { pctHard, pctMedium, pctLight };
enum TwkPCButtonMode : uint8_t { cbmNone, cbmActiveTab, cbmEveryTab, cbmActiveAndHoverTabs };
enum TwkPCNavigatorPosition : uint8_t { npLeftTop, npLeftBottom, npRightTop, npRightBottom };
enum TwkPCNewButtonMode : uint8_t { nbmNone, nbmTab };
enum TwkTabPosition : uint8_t { tpTop, tpBottom, tpLeft, tpRight };
enum TwkPCNavigatorButton : uint8_t { nbTopLeft, nbBottomRight, nbGoDialog, nbClose };
enum TwkPCButtonPosition : uint8_t { pcbpTabs, pcbpHeader, pcbpTabsAndHeader };
enum TwkTabSlantKind : uint8_t { skCutCorner, skSlant };
enum TwkTabSlantPosition : uint8_t { spLeft, spRight };
enum TwkPCOption : uint8_t {
  pcoAlwaysShowGoDialogButton,
  pcoCloseButton,
  pcoFixedTabWidthWhenRotated,
  pcoGoDialog,
  pcoGradient,
  pcoGradientClientArea,
  pcoNoArrows,
  pcoRedrawOnResize,
  pcoSort,
  pcoTopToBottomText,
  pcoUsePageColorForTab
};
}  // namespace containers

template <>
struct TSetTraits<containers::TwkPCNavigatorButton> {
  static constexpr int Count = 4;
};
template <>
struct TSetTraits<containers::TwkTabSlantPosition> {
  static constexpr int Count = 2;
};
// Sixteen bits, as the form files store the options.
template <>
struct TSetTraits<containers::TwkPCOption> {
  static constexpr int Count = 16;
};

namespace containers {

using TwkPCNavigatorButtons = TSet<TwkPCNavigatorButton>;
using TwkTabSlantPositions = TSet<TwkTabSlantPosition>;
using TwkPCOptions = TSet<TwkPCOption>;

QM_ENUM_INFO(TwkPCButtonMode, "TwkPCButtonMode", {"cbmNone", "cbmActiveTab", "cbmEveryTab", "cbmActiveAndHoverTabs"})
QM_ENUM_INFO(TwkPCNavigatorPosition, "TwkPCNavigatorPosition",
             {"npLeftTop", "npLeftBottom", "npRightTop", "npRightBottom"})
QM_ENUM_INFO(TwkPCNewButtonMode, "TwkPCNewButtonMode", {"nbmNone", "nbmTab"})
QM_ENUM_INFO(TwkTabPosition, "TwkTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"})
QM_ENUM_INFO(TwkPCButtonPosition, "TwkPCButtonPosition", {"pcbpTabs", "pcbpHeader", "pcbpTabsAndHeader"})
QM_ENUM_INFO(TwkTabSlantKind, "TwkTabSlantKind", {"skCutCorner", "skSlant"})
QM_ENUM_INFO(TwkTabSlantPosition, "TwkTabSlantPosition", {"spLeft", "spRight"})
QM_SET_INFO(TwkTabSlantPositions, "TwkTabSlantPositions")

inline constexpr TwkPCOptions wkPCDefaultOptions{pcoAlwaysShowGoDialogButton, pcoGradient, pcoGradientClientArea,
                                                 pcoRedrawOnResize};

// ---------------------------------------------------------------------------
// Tabs

class TwkTab : public TPersistent {
  QM_CLASS(TwkTab, TPersistent)
 public:
  explicit TwkTab(TwkTabs* ATabs);
  ~TwkTab() override;
  void AssignTo(TPersistent* Dest) override;

  bool AllowCloseButton() const { return FAllowCloseButton; }
  void SetAllowCloseButton(bool Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TObject* Data() const { return FObject; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);
  // The index the properties resolve through OnGetImageIndex and the lists.
  TImageIndex ImageIndex() const;
  void SetImageIndex(TImageIndex Value);
  TImageIndex StoredImageIndex() const { return FImageIndex; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Index() const { return GetIndex(); }
  TwkTabs* Tabs() const { return FTabs; }
  kit::TwkEventHandlerCollection& DestroyHandlers() { return FDestroyHandlers; }

  // Answered by the tab's view info while it has one.
  TRect FullRect() const;
  bool HotTrack() const;
  bool IsMainTab() const;
  bool Pressed() const;
  bool Tracking() const;
  Integer VisibleIndex() const;
  TRect VisibleRect() const;
  bool RealVisible() const;
  Integer VisibleRow() const;

  // The layout's view info of this tab, nil while it is not laid out.
  TwkTabViewInfo* ViewInfo() const;

  virtual void Detach();
  virtual TClass GetViewInfoClass() const;
  virtual Integer GetIndex() const;
  virtual bool IsNewButton() const { return false; }

 protected:
  void Changed(TwkPCTabChange AType);

 private:
  friend class TwkTabs;
  friend class TwkPCNewButton;
  bool FAllowCloseButton = true;
  String FCaption;
  TColor FColor = clDefault;
  kit::TwkEventHandlerCollection FDestroyHandlers;
  bool FEnabled = true;
  TImageIndex FImageIndex = -1;
  TObject* FObject = nullptr;  // borrowed: the user's
  bool FSelected = false;
  bool FHighlighted = false;
  TwkTabs* FTabs;  // the owning list
  bool FVisible = true;
  // The position in the list, kept by the list on every structural change.
  Integer FIndex = -1;
  // Set by the tab's view info while it lives.
  TwkTabViewInfo* FViewInfo = nullptr;
  friend class TwkTabViewInfo;
};

class TwkPCNewButton : public TwkTab {
  QM_CLASS(TwkPCNewButton, TwkTab)
 public:
  explicit TwkPCNewButton(TwkTabs* ATabs);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

  void Detach() override {}
  TClass GetViewInfoClass() const override;
  Integer GetIndex() const override { return -2; }
  bool IsNewButton() const override { return true; }

 private:
  Integer FWidth = 0;
};

class TwkTabs : public TStrings {
  QM_CLASS(TwkTabs, TStrings)
 public:
  explicit TwkTabs(TwkCustomTabControlProperties* AProperties);
  ~TwkTabs() override;
  void AfterConstruction() override;

  TwkTab* Tabs(Integer Index) const;
  void SetTab(Integer Index, TwkTab* Value) { Tabs(Index)->Assign(Value); }
  TwkTab* GetVisibleTab(Integer ATabVisibleIndex) const;
  Integer VisibleTabsCount() const;
  TwkPCNewButton* NewButton() const { return FNewButton.get(); }
  TwkCustomTabControlProperties* Properties() const { return FProperties; }
  kit::TwkEventHandlerCollection& ChangedHandlers() { return FChangedHandlers; }
  kit::TwkEventHandlerCollection& DestroyHandlers() { return FDestroyHandlers; }
  bool IsTabsCleaning() const { return FIsTabsCleaning; }
  // Counts every insertion, removal and move, so that a loop over tabs can
  // tell that a handler it called changed the list under it.
  uint64_t StructureVersion() const { return FStructureVersion; }

  void Insert(Integer Index, const String& S) override;
  void Delete(Integer Index) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  void Clear() override;

  void Changed(TwkTab* ATab, TwkPCTabChange AType);

  virtual TClass GetTabsViewInfoClass() const;
  virtual TClass GetNewButtonClass() const;
  virtual void CreateNewButton();
  virtual void DestroyNewButton();

 protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override { return static_cast<Integer>(FTabItems.size()); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const String& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;

 private:
  friend class TwkTab;
  void CheckIndex(Integer Index) const;
  void TabDetached(TwkTab* ATab);
  void Renumber(Integer AFrom);
  void FreeAllTabs();

  kit::TwkEventHandlerCollection FChangedHandlers;
  kit::TwkEventHandlerCollection FDestroyHandlers;
  bool FIsTabsCleaning = false;
  TOwned<TwkPCNewButton> FNewButton;
  TwkCustomTabControlProperties* FProperties;  // the owner
  // The tabs in tab order; the list frees them.
  std::vector<TwkTab*> FTabItems;
  uint64_t FStructureVersion = 0;
  // Set by the list of view infos that shows these tabs while it lives.
  TwkTabsViewInfo* FViewInfos = nullptr;
  friend class TwkTabsViewInfo;
};

// ---------------------------------------------------------------------------
// Custom buttons and tab image lists

using TwkPCButtonCanShowEvent = std::function<void(TObject* AButton, Integer ATabIndex, bool& ACanShow)>;

class TwkPCButton : public TCollectionItem {
  QM_CLASS(TwkPCButton, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;

  bool CanShow(Integer ATabIndex);
  void Click();

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TImageIndex HeaderImageIndex() const { return FHeaderImageIndex; }
  void SetHeaderImageIndex(TImageIndex Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  TwkPCButtonPosition Position() const { return FPosition; }
  void SetPosition(TwkPCButtonPosition Value);
  TImageIndex TabImageIndex() const { return FTabImageIndex; }
  void SetTabImageIndex(TImageIndex Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TwkPCButtonCanShowEvent OnCanShow;
  TNotifyEvent OnClick;

 private:
  bool FEnabled = true;
  TImageIndex FHeaderImageIndex = -1;
  String FHint;
  TwkPCButtonPosition FPosition = pcbpHeader;
  TImageIndex FTabImageIndex = -1;
  bool FVisible = true;
};

class TwkPCButtons : public TOwnedCollection {
  QM_CLASS(TwkPCButtons, TOwnedCollection)
 public:
  explicit TwkPCButtons(TwkPCCustomButtons* AOwner);
  TwkPCButton* Add() { return static_cast<TwkPCButton*>(TCollection::Add()); }
  TwkPCButton* Items(Integer Index) const { return static_cast<TwkPCButton*>(TCollection::Items(Index)); }
  void SetItems(Integer Index, TwkPCButton* Value) { TCollection::SetItems(Index, Value); }

 protected:
  void Update(TCollectionItem* Item) override;
};

class TwkPCImageList : public TObject {
  QM_CLASS(TwkPCImageList, TObject)
 public:
  explicit TwkPCImageList(TwkCustomTabControlProperties* AProperties);
  ~TwkPCImageList() override;

  TCustomImageList* BaseImages() const { return FBaseImages; }
  void SetBaseImages(TCustomImageList* Value);
  TCustomImageList* BaseHotImages() const { return FBaseHotImages; }
  void SetBaseHotImages(TCustomImageList* Value);
  TSize BaseImageSize() const;
  TSize RotatedImageSize() const;
  bool IsImagesAssigned() const { return FBaseImages || FBaseHotImages; }
  // The layout sets it.
  kit::TwkRotationAngle ImageRotationAngle = kit::ra0;
  TNotifyEvent OnChange;

  void Draw(kit::TwkCanvas* ACanvas, Integer X, Integer Y, Integer AIndex, TColor ABackgroundColor,
            bool AIsNativePainting, bool AEnabled, bool AHot);

 private:
  void Change(TObject* Sender);
  void FreeNotification(TComponent* Sender);

  TOwned<TChangeLink> FBaseHotImageChangeLink;
  TCustomImageList* FBaseHotImages = nullptr;  // borrowed, watched by the notificator
  TOwned<TChangeLink> FBaseImageChangeLink;
  TCustomImageList* FBaseImages = nullptr;  // borrowed, watched by the notificator
  TOwned<kit::TwkFreeNotificator> FFreeNotificator;
  TwkCustomTabControlProperties* FProperties;  // the owner
};

class TwkPCCustomButtons : public kit::TwkOwnedPersistent {
  QM_CLASS(TwkPCCustomButtons, kit::TwkOwnedPersistent)
 public:
  explicit TwkPCCustomButtons(TPersistent* AOwner);
  ~TwkPCCustomButtons() override;

  TwkPCButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TwkPCButtons* Value) { FButtons->Assign(Value); }
  TCustomImageList* HeaderImages() const { return FHeaderImages->BaseImages(); }
  void SetHeaderImages(TCustomImageList* Value) { FHeaderImages->SetBaseImages(Value); }
  TCustomImageList* TabImages() const { return FTabImages->BaseImages(); }
  void SetTabImages(TCustomImageList* Value) { FTabImages->SetBaseImages(Value); }
  TwkPCImageList* HeaderImageList() const { return FHeaderImages.get(); }
  TwkPCImageList* TabImageList() const { return FTabImages.get(); }
  TwkPCButtonMode Mode() const { return FMode; }
  void SetMode(TwkPCButtonMode Value);
  Integer Count() const { return FButtons->Count(); }

  // The collection changed: the properties lay out anew.
  void Changed();

 protected:
  void DoAssign(TPersistent* Source) override;

 private:
  TOwned<TwkPCButtons> FButtons;
  TOwned<TwkPCImageList> FHeaderImages;
  TwkPCButtonMode FMode = cbmNone;
  TwkCustomTabControlProperties* FProperties;  // the owner
  TOwned<TwkPCImageList> FTabImages;
};

class TwkTabSlants : public TPersistent {
  QM_CLASS(TwkTabSlants, TPersistent)
 public:
  explicit TwkTabSlants(TPersistent* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;

  TwkTabSlantKind Kind() const { return FKind; }
  void SetKind(TwkTabSlantKind Value);
  TwkTabSlantPositions Positions() const { return FPositions; }
  void SetPositions(TwkTabSlantPositions Value);
  TNotifyEvent OnChange;

 protected:
  TPersistent* GetOwner() override { return FOwner; }

 private:
  void Changed();

  TwkTabSlantKind FKind = skSlant;
  TPersistent* FOwner;  // borrowed
  TwkTabSlantPositions FPositions{spLeft};
};

// ---------------------------------------------------------------------------
// The owner's side, as the properties and the layout reach it

struct IwkControlComponentState : virtual IInterface {
  QM_IID(IwkControlComponentState, "{E29BF582-E8C0-4868-A799-DB4C41AC3BC8}")
  virtual bool IsDesignTime() = 0;
  virtual bool IsBeingDestroyed() = 0;
  virtual bool IsBeingLoaded() = 0;
};

// How the properties, the layout, the painter and the controller reach the
// control they serve.
struct IwkTabControl : virtual IwkControlComponentState {
  QM_IID(IwkTabControl, "{8C8C2262-5419-46E1-BCE0-5A5311C330A0}")
  virtual TwkCustomTabControlController* ControlController() = 0;
  virtual TwkPCCustomPainter* ControlPainter() = 0;
  virtual TwkCustomTabControlProperties* ControlProperties() = 0;
  virtual TwkCustomTabControlViewInfo* ControlViewInfo() = 0;
  virtual bool ParentBackgroundPaintable() = 0;
  virtual TRect ControlBoundsRect() = 0;
  virtual kit::TwkCanvas* ControlCanvas() = 0;
  virtual TWinControl* ControlInstance() = 0;
  virtual TColor ControlColor() = 0;
  virtual kit::TwkDragAndDropObject* ControlDragAndDropObject() = 0;
  virtual kit::TwkDragAndDropState ControlDragAndDropState() = 0;
  virtual TFont* ControlFont() = 0;
  virtual kit::TwkLookAndFeel* ControlLookAndFeel() = 0;
  virtual void InvalidateControlRect(const TRect& R, bool AEraseBackground) = 0;
  virtual void NotifyDesignerModified() = 0;
  virtual bool ControlEnabled() = 0;
  virtual bool ControlFocused() = 0;
  virtual bool ControlParentBackground() = 0;
  virtual void RequestRecalculation() = 0;
};

// ---------------------------------------------------------------------------
// Properties

using TwkCustomTabControlPropertiesChangedEvent =
    std::function<void(TObject* Sender, TwkCustomTabControlPropertiesChangedType AType)>;
using TwkPCCanCloseEventEx = std::function<void(TObject* Sender, Integer AIndex, bool& ACanClose)>;
using TwkPCCloseEvent = std::function<void(TObject* Sender, Integer AIndex)>;
using TwkTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TwkPCDrawTabEvent = std::function<void(TObject* Sender, TwkTab* ATab, bool& DefaultDraw)>;
using TwkPCDrawTabExEvent = std::function<void(TObject* Sender, TwkTab* ATab, TFont* Font)>;
using TwkPCGetImageIndexEvent = std::function<void(TObject* Sender, Integer Index, TImageIndex& AImageIndex)>;
using TwkPCGetTabHintEvent = std::function<void(TObject* Sender, Integer ATabIndex, String& AHint, bool& ACanShow)>;
using TwkPCNewTabButtonClickEvent = std::function<void(TObject* Sender, bool& AHandled)>;
using TwkPCNewTabCreateEvent = std::function<void(TObject* Sender, Integer AIndex)>;
using TwkPCPaintDragImageEvent = std::function<void(TObject* Sender, TBitmap* AImage, bool& ADone)>;
using TwkPCPrepareTabCanvasFontEvent = std::function<void(TObject* Sender, TwkTab* ATab, TCanvas* ACanvas)>;
using TwkPCTabClickEvent = std::function<void(TObject* Sender, Integer ATabVisibleIndex, TShiftState AShift)>;

class TwkCustomTabControlProperties : public kit::TwkOwnedPersistent {
  QM_CLASS(TwkCustomTabControlProperties, kit::TwkOwnedPersistent)
 public:
  explicit TwkCustomTabControlProperties(TPersistent* AOwner);
  ~TwkCustomTabControlProperties() override;
  void Assign(TPersistent* Source) override;

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void CancelUpdate() { --FLockCount; }
  void Changed(TwkCustomTabControlPropertiesChangedType AType);
  bool IsLockedForUpdate() const;

  void NewTabButtonClick();
  TwkPCNavigatorButtons GetNavigatorButtons(bool ATabsFit) const;
  bool DrawTabByOwner(Integer ATabVisibleIndex);
  TwkCustomTabControlViewInfo* GetOwnerViewInfo() const;
  bool OwnerDesigning() const;
  bool OwnerDestroying() const;
  bool OwnerLoading() const;
  void DesignerModified();
  void DeselectAllTabs();

  // Settings
  bool ActivateFocusedTab() const { return FActivateFocusedTab; }
  void SetActivateFocusedTab(bool Value);
  bool AllowDisabledTabAccess() const { return FAllowDisabledTabAccess; }
  void SetAllowDisabledTabAccess(bool Value);
  bool AllowTabDragDrop = false;
  TwkPCButtonMode CloseButtonMode() const { return FCloseButtonMode; }
  void SetCloseButtonMode(TwkPCButtonMode Value);
  bool CloseTabWithMiddleClick = false;
  TwkPCCustomButtons* CustomButtons() const { return FCustomButtons.get(); }
  void SetCustomButtons(TwkPCCustomButtons* Value) { FCustomButtons->Assign(Value); }
  TBitmap* DragImage() const { return FDragImage.get(); }
  void SetDragImage(TBitmap* Value);
  bool HideTabs() const { return FHideTabs; }
  void SetHideTabs(bool Value);
  TCustomImageList* HotImages() const { return FImages->BaseHotImages(); }
  void SetHotImages(TCustomImageList* Value) { FImages->SetBaseHotImages(Value); }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  Integer ImageBorder() const { return FImageBorder; }
  void SetImageBorder(Integer Value);
  TCustomImageList* Images() const { return FImages->BaseImages(); }
  void SetImages(TCustomImageList* Value) { FImages->SetBaseImages(Value); }
  TwkPCImageList* InnerImages() const { return FImages.get(); }
  bool IsTabsContainer() const { return FIsTabsContainer; }
  void SetIsTabsContainer(bool Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  TwkPCNavigatorPosition NavigatorPosition() const { return FNavigatorPosition; }
  void SetNavigatorPosition(TwkPCNavigatorPosition Value);
  TwkPCNewButton* NewButton() const { return FTabs->NewButton(); }
  TwkPCNewButtonMode NewButtonMode() const;
  void SetNewButtonMode(TwkPCNewButtonMode Value);
  TwkPCOptions Options() const { return FOptions; }
  void SetOptions(TwkPCOptions Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool Rotate() const { return FRotate; }
  void SetRotate(bool Value);
  Integer RotatedTabsMaxWidth() const { return FRotatedTabsMaxWidth; }
  void SetRotatedTabsMaxWidth(Integer Value);
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool Value);
  bool ShowButtonHints = false;
  bool ShowFrame() const { return FShowFrame; }
  void SetShowFrame(bool Value);
  bool ShowTabHints = false;
  TwkPCStyleID Style() const { return FStyle; }
  void SetStyle(TwkPCStyleID Value);
  TAlignment TabCaptionAlignment() const { return FTabCaptionAlignment; }
  void SetTabCaptionAlignment(TAlignment Value);
  SmallInt TabHeight() const { return FTabHeight; }
  void SetTabHeight(SmallInt Value);
  Integer TabIndex() const { return FTabIndex; }
  void SetTabIndex(Integer Value);
  TwkTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TwkTabPosition Value);
  TwkTabs* Tabs() const { return FTabs.get(); }
  void SetTabs(TwkTabs* Value) { FTabs->Assign(Value); }
  bool TabsScroll() const { return FTabsScroll; }
  void SetTabsScroll(bool Value);
  TwkTabSlants* TabSlants() const { return FTabSlants.get(); }
  void SetTabSlants(TwkTabSlants* Value) { FTabSlants->Assign(Value); }
  SmallInt TabWidth() const { return FTabWidth; }
  void SetTabWidth(SmallInt Value);

  // Events
  TwkPCCanCloseEventEx OnCanClose;
  TwkTabChangingEvent OnChanging;
  TNotifyEvent OnChange;
  TwkCustomTabControlPropertiesChangedEvent OnChanged;
  TwkPCCloseEvent OnClose;
  TwkPCDrawTabEvent OnDrawTab;
  TwkPCDrawTabExEvent OnDrawTabEx;
  TwkPCGetImageIndexEvent OnGetImageIndex;
  TwkPCGetTabHintEvent OnGetTabHint;
  TwkPCNewTabButtonClickEvent OnNewTabButtonClick;
  TwkPCNewTabCreateEvent OnNewTabCreate;
  TwkPCPaintDragImageEvent OnPaintDragImage;
  TwkPCPrepareTabCanvasFontEvent OnPrepareTabCanvasFont;
  TNotifyEvent OnStyleChanged;
  TwkPCTabClickEvent OnTabClick;

  virtual bool IsTabCloseButtonAllowed(TwkTab* ATab);
  virtual void FireChanged(TwkCustomTabControlPropertiesChangedType AType);
  virtual bool PaintDragImage(kit::TwkDragImage* ADragImage);
  virtual void FirePrepareTabCanvasFont(TwkTab* ATab, TCanvas* ACanvas);
  virtual void CloseActiveTab();
  virtual void CloseTab(Integer AIndex);
  virtual Integer CreateNewTab();
  virtual bool CanCloseTab(Integer AIndex);
  virtual void FireClose(Integer AIndex);
  virtual void RemoveTabAt(Integer AIndex);
  virtual void TabCloseButtonClick(Integer AIndex);
  virtual void FireGetTabHint(TwkTab* ATab, String& AHint, bool& ACanShow);
  virtual bool FireNewTabButtonClick();
  virtual void FireNewTabCreate(Integer AIndex);
  virtual void FireTabClick(Integer ATabVisibleIndex, TShiftState AShift);
  virtual void MoveTabTo(Integer ACurrentIndex, Integer ANewIndex);
  virtual void FireDrawTabEx(Integer ATabVisibleIndex, TFont* AFont);
  virtual IwkTabControl* GetOwnerTabControl() const;
  virtual void ImagesChanged(TObject* Sender);
  virtual void GetDefaultTabHint(TwkTab* ATab, bool& ACanShow, String& AHint);
  virtual void GetButtonHint(TwkPCCustomButtonViewInfo* AButtonViewInfo, String& AHint);
  virtual Integer GetTabImageIndex(TwkTab* ATab);
  virtual void GetTabHint(TwkTab* ATab, String& AHint);
  virtual bool SelectedTabMustBeVisible() { return false; }
  // Dynamic in the original design; plain virtuals here.
  virtual bool CanChangeTab(Integer ANewTabIndex);
  virtual void FireChange();

 protected:
  void FireStyleChanged();
  void TabSlantsChanged(TObject* Sender);
  // The selection's field alone, for a descendant that keeps it in step
  // itself (the page control, as pages go or move).
  void SetTabIndexField(Integer Value) { FTabIndex = Value; }
  // The tab at the index the list has, or nil.
  TwkTab* TabAtVisibleIndex(Integer ATabVisibleIndex) const;

 private:
  void SetBoolHard(bool& AField, bool Value);

  bool FActivateFocusedTab = true;
  bool FAllowDisabledTabAccess = false;
  TwkPCButtonMode FCloseButtonMode = cbmNone;
  TOwned<TwkPCCustomButtons> FCustomButtons;
  TOwned<TBitmap> FDragImage;
  bool FHideTabs = false;
  bool FHotTrack = false;
  Integer FImageBorder = 0;
  TOwned<TwkPCImageList> FImages;
  bool FIsTabsContainer = false;
  Integer FLockCount = 0;
  bool FMultiLine = false;
  bool FMultiSelect = false;
  TwkPCNavigatorPosition FNavigatorPosition = npRightTop;
  TwkPCOptions FOptions = wkPCDefaultOptions;
  bool FOwnerDraw = false;
  bool FRaggedRight = false;
  bool FRotate = false;
  Integer FRotatedTabsMaxWidth = 0;
  bool FScrollOpposite = false;
  bool FShowFrame = false;
  TwkPCStyleID FStyle = 0;
  TAlignment FTabCaptionAlignment = taCenter;
  SmallInt FTabHeight = 0;
  Integer FTabIndex = -1;
  TwkTabPosition FTabPosition = tpTop;
  TOwned<TwkTabs> FTabs;
  bool FTabsScroll = true;
  TOwned<TwkTabSlants> FTabSlants;
  SmallInt FTabWidth = 0;

  friend class TwkTabs;
  friend class TwkCustomTabControl;
};

// ---------------------------------------------------------------------------
// What a painted tab reports to the view info

// Its image and caption, in control coordinates.
struct TwkPCOutTabImageAndTextData {
  TRect TabImageRect;
  TRect TabTextRect;
  Integer TabVisibleIndex;
};

// ---------------------------------------------------------------------------
// Element and button view infos: what of a tab control the mouse can hit or
// a hint can describe.

enum TwkPCNavigatorButtonState : uint8_t { nbsNormal, nbsPressed, nbsHotTrack, nbsDisabled };

// The hit-test codes of the elements.
inline constexpr Integer wkPCNavigatorButtonHitCode = 1;
inline constexpr Integer wkPCTabHitCode = 2;
inline constexpr Integer wkPCTabCloseButtonHitCode = 3;
inline constexpr Integer wkPCTabButtonHitCode = 4;
inline constexpr Integer wkPCHeaderButtonHitCode = 5;

class TwkPCCustomElementViewInfo : public kit::TwkIUnknownObject {
  QM_CLASS(TwkPCCustomElementViewInfo, kit::TwkIUnknownObject)
 public:
  const TRect& Bounds() const { return FBounds; }
  void SetBounds(const TRect& Value) { FBounds = Value; }
  TRect AbsoluteBounds() const { return GetAbsoluteBounds(); }
  TwkCustomTabControlViewInfo* ControlViewInfo() const { return GetControlViewInfo(); }
  String Hint() { return GetHint(); }

  virtual TRect GetAbsoluteBounds() const { return FBounds; }
  virtual TwkCustomTabControlViewInfo* GetControlViewInfo() const = 0;
  virtual String GetHint() { return String(); }
  // Fills the hit test when the element contains its point.
  virtual bool CheckHitTest(TwkCustomTabControlHitTest* AHitTest);
  virtual Integer GetHitTestCode() const = 0;
  // Left and top edges inside, right and bottom edges outside.
  virtual bool ContainsPoint(const TPoint& P) const;
  // Sets the hit test's bit of this element's code and makes it the hit object.
  virtual void FillHitTest(TwkCustomTabControlHitTest* AHitTest);
  // Whether this element is the controller's current hit object.
  virtual bool HasHintPoint(const TPoint& P);
  virtual bool IsHintAtMousePos() { return false; }
  virtual bool UseHintHidePause() { return true; }

 private:
  TRect FBounds{};
};

class TwkPCCustomButtonViewInfo : public TwkPCCustomElementViewInfo {
  QM_CLASS(TwkPCCustomButtonViewInfo, TwkPCCustomElementViewInfo)
 public:
  TImageIndex ImageIndex() const { return GetImageIndex(); }
  TwkPCNavigatorButtonState State() const { return GetState(); }
  // Runs the click only while the button can be clicked.
  void PerformClick();

  String GetHint() override;
  bool ContainsPoint(const TPoint& P) const override;
  virtual bool IsClickable() const { return GetState() != nbsDisabled; }
  virtual void ExecuteClick() {}
  virtual void InvalidateButton();
  virtual TImageIndex GetImageIndex() const { return -1; }
  virtual TwkPCNavigatorButtonState GetState() const { return FState; }
  virtual void SetState(TwkPCNavigatorButtonState Value);
  virtual Integer GetWidth() const = 0;
  virtual bool HasImage() const { return GetImageIndex() != -1; }

 private:
  TwkPCNavigatorButtonState FState = nbsNormal;
};

class TwkPCCustomHeaderButtonViewInfo : public TwkPCCustomButtonViewInfo {
  QM_CLASS(TwkPCCustomHeaderButtonViewInfo, TwkPCCustomButtonViewInfo)
 public:
  // AViewInfo is borrowed: the control view info owns its header buttons.
  explicit TwkPCCustomHeaderButtonViewInfo(TwkCustomTabControlViewInfo* AViewInfo) : FTabControlViewInfo(AViewInfo) {}
  // Tells the control view info, so that no hot or pressed reference keeps
  // pointing at a freed button.
  ~TwkPCCustomHeaderButtonViewInfo() override;

  TwkCustomTabControlViewInfo* GetControlViewInfo() const override { return FTabControlViewInfo; }
  Integer GetHitTestCode() const override { return wkPCHeaderButtonHitCode; }
  virtual bool CanHotTrack() const;
  bool IsNavigatorButton() const { return GetHitTestCode() == wkPCNavigatorButtonHitCode; }
  virtual bool IsNavigatorButton(TwkPCNavigatorButtons) const { return false; }

 private:
  TwkCustomTabControlViewInfo* FTabControlViewInfo;
};

class TwkPCHeaderButtonViewInfo : public TwkPCCustomHeaderButtonViewInfo {
  QM_CLASS(TwkPCHeaderButtonViewInfo, TwkPCCustomHeaderButtonViewInfo)
 public:
  // AButton is borrowed from the properties' custom buttons.
  TwkPCHeaderButtonViewInfo(TwkCustomTabControlViewInfo* AViewInfo, TwkPCButton* AButton)
      : TwkPCCustomHeaderButtonViewInfo(AViewInfo), FButton(AButton) {}
  TwkPCButton* Button() const { return FButton; }

  Integer GetHitTestCode() const override { return wkPCHeaderButtonHitCode; }
  void ExecuteClick() override { FButton->Click(); }
  TImageIndex GetImageIndex() const override { return FButton->HeaderImageIndex(); }
  TwkPCNavigatorButtonState GetState() const override;
  Integer GetWidth() const override;

 private:
  TwkPCButton* FButton;
};

class TwkPCNavigatorButtonViewInfo : public TwkPCCustomHeaderButtonViewInfo {
  QM_CLASS(TwkPCNavigatorButtonViewInfo, TwkPCCustomHeaderButtonViewInfo)
 public:
  TwkPCNavigatorButtonViewInfo(TwkCustomTabControlViewInfo* AViewInfo, TwkPCNavigatorButton AButtonType)
      : TwkPCCustomHeaderButtonViewInfo(AViewInfo), FButtonType(AButtonType) {}
  TwkPCNavigatorButton ButtonType() const { return FButtonType; }

  Integer GetHitTestCode() const override { return wkPCNavigatorButtonHitCode; }
  bool CanHotTrack() const override;
  using TwkPCCustomHeaderButtonViewInfo::IsNavigatorButton;
  bool IsNavigatorButton(TwkPCNavigatorButtons AKinds) const override { return AKinds.Contains(FButtonType); }
  void ExecuteClick() override;
  Integer GetWidth() const override;

 private:
  TwkPCNavigatorButton FButtonType;
};

class TwkPCCustomTabButtonViewInfo : public TwkPCCustomButtonViewInfo {
  QM_CLASS(TwkPCCustomTabButtonViewInfo, TwkPCCustomButtonViewInfo)
 public:
  // ATabViewInfo is borrowed: it owns its buttons.
  explicit TwkPCCustomTabButtonViewInfo(TwkTabViewInfo* ATabViewInfo) : FTabViewInfo(ATabViewInfo) {}
  // Tells the control view info, as a header button does.
  ~TwkPCCustomTabButtonViewInfo() override;
  TwkTabViewInfo* TabViewInfo() const { return FTabViewInfo; }

  TRect GetAbsoluteBounds() const override;
  TwkCustomTabControlViewInfo* GetControlViewInfo() const override;
  TwkPCNavigatorButtonState GetState() const override;

 private:
  TwkTabViewInfo* FTabViewInfo;
};

class TwkPCTabButtonViewInfo : public TwkPCCustomTabButtonViewInfo {
  QM_CLASS(TwkPCTabButtonViewInfo, TwkPCCustomTabButtonViewInfo)
 public:
  // AButton is borrowed from the properties' custom buttons.
  TwkPCTabButtonViewInfo(TwkTabViewInfo* ATabViewInfo, TwkPCButton* AButton)
      : TwkPCCustomTabButtonViewInfo(ATabViewInfo), FButton(AButton) {}
  TwkPCButton* Button() const { return FButton; }

  Integer GetHitTestCode() const override { return wkPCTabButtonHitCode; }
  void ExecuteClick() override { FButton->Click(); }
  TImageIndex GetImageIndex() const override { return FButton->TabImageIndex(); }
  TwkPCNavigatorButtonState GetState() const override;
  Integer GetWidth() const override;

 private:
  TwkPCButton* FButton;
};

class TwkPCTabCloseButtonViewInfo : public TwkPCCustomTabButtonViewInfo {
  QM_CLASS(TwkPCTabCloseButtonViewInfo, TwkPCCustomTabButtonViewInfo)
 public:
  using TwkPCCustomTabButtonViewInfo::TwkPCCustomTabButtonViewInfo;
  Integer GetHitTestCode() const override { return wkPCTabCloseButtonHitCode; }
  void ExecuteClick() override;
  Integer GetWidth() const override;
};

// The buttons of one tab, owned.
class TwkPCButtonViewInfos {
 public:
  explicit TwkPCButtonViewInfos(TwkTabViewInfo* ATabViewInfo) : FTabViewInfo(ATabViewInfo) {}
  void Add(TwkPCCustomTabButtonViewInfo* AButton) { FItems.Add(AButton); }
  void Clear() { FItems.Clear(); }
  Integer Count() const { return FItems.Count(); }
  TwkPCCustomTabButtonViewInfo* Items(Integer Index) const {
    return static_cast<TwkPCCustomTabButtonViewInfo*>(FItems[Index]);
  }
  // The first close button, or nil.
  TwkPCTabCloseButtonViewInfo* GetCloseButtonInfo() const;
  // The first button, in list order, that takes the hit test.
  bool GetHitTest(TwkCustomTabControlHitTest* AHitTest) const;

 private:
  kit::TwkObjectList FItems{true};
  TwkTabViewInfo* FTabViewInfo;  // the owner
};

// ---------------------------------------------------------------------------
// Tab view infos: one for each visible tab, in visible order.

class TwkTabViewInfo : public TwkPCCustomElementViewInfo {
  QM_CLASS(TwkTabViewInfo, TwkPCCustomElementViewInfo)
 public:
  // Both are borrowed: the list owns its view infos, and the tab tells the
  // view info when it goes.
  TwkTabViewInfo(TwkTab* ATab, TwkTabsViewInfo* ATabsViewInfo);
  ~TwkTabViewInfo() override;

  TwkPCButtonViewInfos* ButtonInfos() const { return FButtonInfos.get(); }
  Integer ButtonsCount() const { return FButtonInfos->Count(); }
  TwkPCTabCloseButtonViewInfo* CloseButtonInfo() const { return FButtonInfos->GetCloseButtonInfo(); }
  String Caption() const { return FTab ? FTab->Caption() : String(); }
  TColor Color() const { return FTab ? FTab->Color() : clDefault; }
  bool Enabled() const { return FTab && FTab->Enabled(); }
  TImageIndex ImageIndex() const { return FTab ? FTab->ImageIndex() : -1; }
  // -1 for the new-tab button.
  Integer Index() const { return FTab ? FTab->Index() : -1; }
  TwkPCCustomPainter* Painter() const;
  TwkCustomTabControlProperties* Properties() const;
  TwkTab* Tab() const { return FTab; }
  TwkTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo; }
  // The place in the list, kept by the list on every change of it.
  Integer VisibleIndex() const { return FVisibleIndex; }

  // Layout: set by the control view info.
  const TPoint& NormalPosition() const { return FNormalPosition; }
  void SetNormalPosition(const TPoint& Value) { FNormalPosition = Value; }
  Integer NormalWidth() const { return FNormalWidth; }
  void SetNormalWidth(Integer Value) { FNormalWidth = Value; }
  Integer Row() const { return FRow; }
  void SetRow(Integer Value) { FRow = Value; }
  Integer VisibleRow() const { return FVisibleRow; }
  void SetVisibleRow(Integer Value) { FVisibleRow = Value; }
  const TRect& ContentRect() const { return FContentRect; }
  const TRect& ImageRect() const { return FImageRect; }
  const TRect& TextRect() const { return FTextRect; }
  bool IsTextTooLong() const { return FIsTextTooLong; }
  TRect NormalRect() const;
  // The normal rectangle grown by the painter's full-rect offsets.
  TRect FullRect() const;
  // The full rectangle within its part's rows; empty when not shown.
  TRect VisibleRect() const;
  Integer GetLengthAlongRow() const;
  // Where a dragged tab scrolls the row: the whole tab when it is the last
  // and cut, else a strip at its start.
  TRect GetScrollZoneRect() const;
  TwkTabPosition PaintingPosition() const;
  Integer PaintingPositionIndex() const;
  // The caption's turn relative to a tab upright on its painting side.
  kit::TwkRotationAngle GetRelativeTextRotationAngle() const;
  bool IsButtonsPlacedFirst() const { return GetRelativeTextRotationAngle() == kit::raMinus90; }
  void CalculateNormalWidth();
  // Content, image, caption and button rectangles; only while tabs show.
  void CalculateParts();
  TRect PartRectToControl(const TRect& R) const;

  bool ActuallyEnabled() const;
  bool ActuallyVisible() const;
  bool IsActive() const;
  bool IsFocused() const;
  bool IsHotTrack() const;
  bool IsMainTab() const;
  bool IsPressed() const;
  bool IsTracking() const;
  bool IsHighlighted() const { return FTab && FTab->Highlighted(); }
  bool IsSelected() const { return FTab && FTab->Selected(); }
  bool IsNewTabButton() const { return FTab && FTab->IsNewButton(); }
  bool HasButtons() const { return ButtonsCount() > 0; }
  bool HasCaption() const { return !Caption().empty(); }
  bool HasImage() const { return ImageIndex() != -1; }
  bool IsButtonsOnDemandMode() const;
  bool IsButtonShownByMode(TwkPCButtonMode AMode) const;
  // Builds the close button (first) and the custom buttons shown on this tab.
  void CreateButtonInfos();

  void TrySelect(bool ACtrl);
  void TryFocus();
  void TryClick(TShiftState AShift);
  bool HandleAccelerator(Char AKey);

  TwkCustomTabControlViewInfo* GetControlViewInfo() const override;
  String GetHint() override;
  Integer GetHitTestCode() const override { return wkPCTabHitCode; }
  bool ContainsPoint(const TPoint& P) const override;
  void FillHitTest(TwkCustomTabControlHitTest* AHitTest) override;
  virtual bool IsClickable() { return true; }
  virtual bool IsFocusable() { return true; }
  virtual bool AllowsMultiSelection();
  virtual bool IsActivatable() { return true; }
  virtual void ActivateByAccelerator();
  virtual void SelectTab(bool ACtrl);
  virtual void FocusTab();
  virtual void ClickTab(TShiftState AShift);
  virtual bool IsPressable();
  virtual bool HasButton(TwkPCButton* AButton);
  virtual bool HasCloseButton();
  virtual bool IsVisibleForGoDialog();
  virtual Integer GetDefinedWidth();
  virtual void CorrectTabNormalWidth(Integer& AWidth);

 private:
  void TabDestroyed(TObject* Sender, const void* AEventArgs);
  kit::TwkRotationAngle TextRotation() const;
  bool VerticalText() const;
  void GetContentHorzOffsets(Integer& AStart, Integer& AEnd) const;
  TRect GetContentBaseRect() const;
  void CheckTextTooLong(kit::TwkCanvas* ACanvas);
  void CalculateContentRect();
  TRect PlacePartAcrossTab(const TRect& R, Integer AHeight, TRect AOffsets) const;
  void ArrangeButtons();
  TRect GetContentRectWithoutButtons() const;
  void CenterImageAlone(TRect R);
  void ArrangeImageAndText(TRect R, kit::TwkCanvas* ACanvas);
  Integer GetCaptionAlignmentOffset(Integer AAvailable, Integer ANeeded) const;
  Integer ImageAreaLength(bool& AReserved) const;

  std::unique_ptr<TwkPCButtonViewInfos> FButtonInfos;
  TwkTab* FTab;  // nil once the tab is gone
  TwkTabsViewInfo* FTabsViewInfo;
  TPoint FNormalPosition{};
  Integer FNormalWidth = 0;
  Integer FRow = 0;
  Integer FVisibleRow = 0;
  TRect FContentRect{};
  TRect FImageRect{};
  bool FIsTextTooLong = false;
  TRect FTextRect{};
  Integer FVisibleIndex = -1;
  friend class TwkTabsViewInfo;
};

class TwkPCNewButtonViewInfo : public TwkTabViewInfo {
  QM_CLASS(TwkPCNewButtonViewInfo, TwkTabViewInfo)
 public:
  using TwkTabViewInfo::TwkTabViewInfo;
  bool IsClickable() override { return ActuallyEnabled(); }
  bool IsFocusable() override;
  bool AllowsMultiSelection() override { return false; }
  bool IsActivatable() override { return false; }
  void ClickTab(TShiftState AShift) override;
  bool HasButton(TwkPCButton*) override { return false; }
  bool HasCloseButton() override { return false; }
  bool IsVisibleForGoDialog() override { return false; }
  Integer GetDefinedWidth() override;
  void CorrectTabNormalWidth(Integer&) override {}
};

class TwkTabsViewInfo : public TObject {
  QM_CLASS(TwkTabsViewInfo, TObject)
 public:
  // Both borrowed: the control view info owns this list.
  TwkTabsViewInfo(TwkTabs* ATabs, TwkCustomTabControlViewInfo* AControlViewInfo);
  ~TwkTabsViewInfo() override;

  TwkCustomTabControlViewInfo* ControlViewInfo() const { return FControlViewInfo; }
  TwkTabs* Tabs() const { return FTabs; }
  Integer ViewInfoCount() const { return FViewInfos.Count(); }
  TwkTabViewInfo* ViewInfo(Integer Index) const { return static_cast<TwkTabViewInfo*>(FViewInfos[Index]); }
  // While the properties are locked only marks the list; otherwise builds
  // it anew when marked.
  void RebuildViewInfosIfNeeded();
  void RebuildButtonInfos();
  // The last visible index whose tab is a real one (not the new-tab
  // button), or -1.
  Integer GetLastTabVisibleIndex() const;
  Integer TabNormalHeight() const { return FTabNormalHeight; }
  void CalculateNormalSizes();
  void CalculateTabParts();
  // The first tab, in order, that takes the hit test.
  bool HitTestTabs(TwkCustomTabControlHitTest* AHitTest);
  bool FindAcceleratorTab(Char AKey);
  void NotifyTabChanged(TwkTabViewInfo* ATab, TwkPCTabChange AKind);
  // After a hidden main tab: the tab index follows the new main tab.
  void ApplyPendingTabIndex();

  virtual void BuildViewInfos();
  virtual void ClearViewInfos();
  virtual Integer GetTabDefaultHeight() const;

 private:
  void RemoveViewInfo(TwkTabViewInfo* AViewInfo);
  void Renumber(Integer AFrom);
  void TabListChanged(TObject* Sender, const void* AEventArgs);
  void TabsDestroyed(TObject* Sender, const void* AEventArgs);

  TwkCustomTabControlViewInfo* FControlViewInfo;
  TwkTabs* FTabs;  // nil once the tabs are gone
  kit::TwkObjectList FViewInfos{true};
  bool FNeedCheckTabIndex = false;
  bool FNeedRecreateViewInfos = false;
  Integer FTabNormalHeight = 0;
  friend class TwkTabViewInfo;
};

// ---------------------------------------------------------------------------
// The control's view info: the layout of rows, tabs and header buttons, and
// which tab and button is main, focused, hot, pressed or tracked.

// Where the painter lets the rows lie, in control coordinates.
struct TwkPCTabsPosition {
  // The whole tabs area with borders: its extent along the row is that of
  // both part rectangles, its edges across the rows bound them.
  TRect ExtendedTabsRect{};
  Integer ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = 0;
  Integer ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = 0;
  Integer MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = 0;
  // The usable length of a row; below 1 there is no room for tabs.
  Integer NormalRowWidth = 0;
  // Where the rows are laid out: the first tab starts at its near corner.
  TRect NormalTabsRect{};
};

// The first and last visible index of one row; Left > Right for a row left
// empty.
struct TwkPCIndexInterval {
  Integer Left;
  Integer Right;
  friend bool operator==(const TwkPCIndexInterval&, const TwkPCIndexInterval&) = default;
};
using TwkPCLineIndexBoundsArray = std::vector<TwkPCIndexInterval>;

class TwkCustomTabControlViewInfo : public TObject {
  QM_CLASS(TwkCustomTabControlViewInfo, TObject)
 public:
  // AControl is borrowed: the control owns its view info.
  explicit TwkCustomTabControlViewInfo(IwkTabControl* AControl);
  // Frees the tabs' and the header's view infos while the fields their
  // destructors clear are still there.
  ~TwkCustomTabControlViewInfo() override;
  TwkTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo.get(); }

  IwkTabControl* IControl() const { return FIControl; }
  TwkPCCustomPainter* Painter() const { return FIControl->ControlPainter(); }
  TwkCustomTabControlProperties* Properties() const { return FIControl->ControlProperties(); }
  bool IsDesigning() const { return FIControl->IsDesignTime(); }
  void InvalidateRect(const TRect& R, bool AEraseBackground) { FIControl->InvalidateControlRect(R, AEraseBackground); }

  // The layout. Calculate is not re-entrant: a call from a handler it runs
  // asks for one more layout once it is done.
  void Calculate();
  bool Updating() const { return FUpdating; }
  Integer GetOptimalSize();
  void InitializeVisibleTabRange(Integer& AFirst, Integer& ALast) const;
  void InitializeLineBoundsArray(TwkPCLineIndexBoundsArray& ABounds) const;
  void CalculateVisibleRows();
  // Makes the tab wholly visible in a single row; asks for a relayout when
  // the row scrolled.
  void EnsureTabVisible(Integer AVisibleIndex);
  // Scrolls the row by one tab; whether it moved.
  bool ScrollByNavigatorArrow(TwkPCNavigatorButton AKind);

  bool ActuallyRotate() const;
  bool IsVerticalText() const;
  kit::TwkRotationAngle GetTextRotationAngle() const;
  bool IsRightToLeftAlignment() const;
  bool IsBottomToTopAlignment() const;
  bool IsTabsOnBothSides() const;
  bool IsTabsVisible() const { return !Properties()->HideTabs() && FRowCount > 0; }
  bool IsTabsContainer() const { return Properties()->IsTabsContainer(); }
  bool IsNativePainting() const;
  bool IsEnabled() const { return FIControl->ControlEnabled(); }
  bool IsFocused() const { return FIControl->ControlFocused(); }
  bool HasTabCloseButtons() const { return Properties()->CloseButtonMode() != cbmNone; }
  TSize GetTabImageSize() const;
  Integer GetImageAreaWidth() const;
  Integer GetImageAreaHeight() const;
  Integer GetRotatedTabsMaxWidth() const;
  TColor GetColor() const;
  TRect BoundsRect() const { return FIControl->ControlBoundsRect(); }
  // The control's canvas, or the screen's for measuring without one.
  kit::TwkCanvas* Canvas() const;
  TRect GetClientRect() const;
  TRect GetControlBounds() const;
  Integer Width() const;
  Integer Height() const;
  TRect GetTabsAreaRect() const;
  TRect GetPageClientRect() const;
  TRect GetPageClientRectOffset() const;
  // The rows' rectangle of the part in which the tab lies.
  TRect GetTabPartRect(const TwkTabViewInfo* ATab) const;
  // The gap between the tabs of a row and between rows.
  Integer GetTabsGapAlongRow() const;
  Integer GetTabsGapBetweenRows() const;

  Integer FirstTabVisibleIndex() const { return FFirstTabVisibleIndex; }
  void SetFirstTabVisibleIndex(Integer Value) { FFirstTabVisibleIndex = Value; }
  Integer LastTabVisibleIndex() const { return FLastTabVisibleIndex; }
  bool IsLastTabFullyVisible() const { return FIsLastTabFullyVisible; }
  Integer MaxTabCaptionWidth() const { return FMaxTabCaptionWidth; }
  Integer RowCount() const { return FRowCount; }
  Integer RowHeight() const { return FRowHeight; }
  Integer TopOrLeftPartRowCount() const { return FTopOrLeftPartRowCount; }
  const TRect& ExtendedTopOrLeftTabsRect() const { return FExtendedTopOrLeftTabsRect; }
  const TRect& ExtendedBottomOrRightTabsRect() const { return FExtendedBottomOrRightTabsRect; }
  const TwkPCTabsPosition& TabsPosition() const { return FTabsPosition; }
  Integer TabIndex() const { return GetTabIndex(); }
  TwkTabPosition TabPosition() const { return Properties()->TabPosition(); }

  // The navigator buttons the properties want when all tabs fit or not.
  void UpdateNavigatorButtons(bool AAllFit);
  TwkPCNavigatorButtons NavigatorButtons() const { return FNavigatorButtons; }
  // Makes the header buttons anew in their order along the header.
  void CreateNavigatorButtons();
  void ClearNavigatorButtons() { FNavigatorButtonInfos.Clear(); }
  // Tabs left or right with the navigator at the top, or on top or bottom
  // with it at the left: the navigator buttons come first.
  bool AreNavigatorButtonsReversed() const;
  Integer NavigatorButtonCount() const { return FNavigatorButtonInfos.Count(); }
  TwkPCCustomHeaderButtonViewInfo* GetNavigatorButtonInfos(Integer Index) const {
    return static_cast<TwkPCCustomHeaderButtonViewInfo*>(FNavigatorButtonInfos[Index]);
  }
  TwkPCNavigatorButtonViewInfo* GetNavigatorButtonInfoByType(TwkPCNavigatorButton AKind) const;
  bool HasNavigatorButton(TwkPCNavigatorButton AKind) const { return GetNavigatorButtonInfoByType(AKind) != nullptr; }
  bool IsNavigatorButtonEnabled(TwkPCNavigatorButton AKind) const;
  void UpdateNavigatorButtonStates();
  // The painter's spacing between the two, a custom button counting as the
  // go-dialog button.
  Integer GetHeaderButtonsDistance(TwkPCCustomHeaderButtonViewInfo* AButton1,
                                   TwkPCCustomHeaderButtonViewInfo* AButton2) const;
  Integer HeaderButtonHeight() const { return FHeaderButtonHeight; }
  // The painter's header button height, or taller for the custom buttons'
  // header images with the painter's content margins.
  void CalculateHeaderButtonHeight();
  TwkPCCustomHeaderButtonViewInfo* HotTrackNavigatorButton() const { return FHotTrackNavigatorButton; }
  TwkPCCustomHeaderButtonViewInfo* PressedNavigatorButton() const { return FPressedNavigatorButton; }
  void SetPressedNavigatorButton(TwkPCCustomHeaderButtonViewInfo* AButton);

  Integer TabButtonHeight() const { return FTabButtonHeight; }
  bool HasTabButtons() const;
  // 0 without tab buttons; else the painter's button height, or taller for
  // the custom buttons' tab images with the painter's content margins.
  void CalculateTabButtonHeight();

  // Element states.
  Integer MainTabVisibleIndex() const { return FMainTabVisibleIndex; }
  void SetMainTabVisibleIndex(Integer Value);
  // The main tab while no tab has the focus or focusing activates.
  Integer FocusedTabVisibleIndex() const;
  void SetFocusedTabVisibleIndex(Integer Value);
  Integer TrackingTabVisibleIndex() const { return FTrackingTabVisibleIndex; }
  void SetTrackingTabVisibleIndex(Integer Value);
  Integer HotTrackTabVisibleIndex() const { return FHotTrackTabVisibleIndex; }
  void SetHotTrackTabVisibleIndex(Integer Value);
  TwkPCCustomTabButtonViewInfo* HotTrackTabButton() const { return FHotTrackTabButton; }
  TwkPCCustomTabButtonViewInfo* PressedTabButton() const { return FPressedTabButton; }
  void SetHotTrackTabButton(TwkPCCustomTabButtonViewInfo* AButton);
  void SetPressedTabButton(TwkPCCustomTabButtonViewInfo* AButton);
  void SetHotTrackNavigatorButton(TwkPCCustomHeaderButtonViewInfo* AButton);
  // The properties' HotTrack, or forced by a painter that paints natively.
  bool IsHotTrackEnabled() const;
  Integer PressedTabVisibleIndex() const { return FPressedTabVisibleIndex; }
  void SetPressedTabVisibleIndex(Integer Value);
  void ResetHotTrack();
  void TabMouseDown(Integer AVisibleIndex, TShiftState AShift);
  void TabMouseUp(Integer AVisibleIndex);
  // The index reached from AStart in steps of AStep, wrapping over the ends
  // when asked, at the first tab that may take the focus (and be activated
  // when asked); -1 when there is none or fewer than two tabs.
  Integer FindNextFocusableTab(Integer AStart, Integer AStep, bool AWrap, bool ANeedActivatable) const;
  void NotifyTabChanged(Integer AVisibleIndex, TwkPCTabChange AKind);
  bool IsValidVisibleIndex(Integer Index) const;
  // A valid tab that is enabled, or any valid tab with disabled-tab access
  // or while the control is designed.
  bool CanAccessTab(Integer AVisibleIndex) const;
  bool IsTabFullyVisible(Integer AVisibleIndex) const;

  // Point queries and the hit test.
  Integer VisibleIndexOfTabAt(Integer X, Integer Y) const;
  Integer IndexOfTabAt(Integer X, Integer Y) const;
  bool IsPointInTabRowBand(const TPoint& P) const;
  bool GetScrollDirectionAt(const TPoint& P, Integer& ADirection) const;
  void CalculateHitTest(TwkCustomTabControlHitTest* AHitTest);
  // From the mouse position the controller gives.
  void UpdateHotTrackStates(TShiftState AShift);

  void NotifyElementDestroying(TwkPCCustomElementViewInfo* AElement);
  void NotifyButtonDestroying(TwkPCCustomButtonViewInfo* AButton);
  void NotifyTabDestroying(TwkTabViewInfo* ATab);
  // A tab view info that goes clears every index that names it.
  void ForgetTab(Integer AVisibleIndex);

  virtual bool IsActiveTabAt(Integer X, Integer Y) const;
  // The painter class of the style in effect; nil without a registry.
  virtual TwkPCPainterClass GetPainterClass() const;
  virtual void CalculateLayout();
  virtual Integer GetTabIndex() const { return Properties()->TabIndex(); }
  virtual void SetTabIndex(Integer Value) { Properties()->SetTabIndex(Value); }
  // Told by the painter of every tab it painted; nothing listens here.
  virtual void TabPainted(kit::TwkCanvas*, TwkTabViewInfo*, const TwkPCOutTabImageAndTextData&) {}
  virtual TColor GetActivePageColor() const { return clNone; }
  virtual TColor GetTabColor(TwkTabViewInfo* ATab) const { return ATab->Color(); }
  virtual bool HasShownPage() const { return false; }
  virtual bool ShowsBorders() const { return true; }
  virtual bool UsesOwnPageColor() const { return false; }
  virtual TWinControl* GetPopupOwner() const;
  // The control's font in the canvas with the painter's text colour, then
  // the handlers that may change it.
  virtual void PrepareTabCanvasFont(TwkTabViewInfo* ATab, kit::TwkCanvas* ACanvas);

 private:
  void ValidateIndices();
  void UpdateMainTabVisibleIndex();
  void RecalculateTabsPosition(bool ACreateButtons);
  void CalculateRows();
  void CalculateSingleLineRows();
  void CalculateMultiLineRows();
  void DistributeTabsToRows();
  void PositionTabsAlongRows();
  void PlaceTabs(Integer AFirst, Integer ALast, bool AIgnoreOverflow);
  void ScrollingPlacement();
  void FittingPlacement();
  void MultiRowPlacement();
  void SpreadOverTabs(Integer AFirst, Integer ALast, Integer ADelta);
  void CalculateRowHeight();
  void PositionRows();
  bool IsReversedAlongRow() const { return IsRightToLeftAlignment() || IsBottomToTopAlignment(); }
  bool IsVerticalPosition() const { return TabPosition() == tpLeft || TabPosition() == tpRight; }
  bool IsTopOrLeftPosition() const { return TabPosition() == tpTop || TabPosition() == tpLeft; }
  bool IsRowStretched() const { return !ActuallyRotate() && !Properties()->RaggedRight(); }
  bool NoRoomForTabs() const { return FTabsPosition.NormalRowWidth < 1; }
  bool ScrollToShowTab(Integer AVisibleIndex);
  // A handler run by the layout changed the tabs: the rest of this layout
  // is dropped and one more follows.
  bool TabsChangedDuringLayout();
  TwkTabViewInfo* Tab(Integer AVisibleIndex) const { return FTabsViewInfo->ViewInfo(AVisibleIndex); }
  Integer TabCount() const { return FTabsViewInfo->ViewInfoCount(); }

  TRect FExtendedBottomOrRightTabsRect{};
  TRect FExtendedTopOrLeftTabsRect{};
  Integer FFirstTabVisibleIndex = -1;
  Integer FFocusedTabVisibleIndex = -1;
  IwkTabControl* FIControl;
  Integer FLastTabVisibleIndex = -1;
  TwkPCCustomTabButtonViewInfo* FHotTrackTabButton = nullptr;           // borrowed
  TwkPCCustomHeaderButtonViewInfo* FHotTrackNavigatorButton = nullptr;  // borrowed
  Integer FHotTrackTabVisibleIndex = -1;
  bool FIsLastTabFullyVisible = false;
  Integer FMainTabVisibleIndex = -1;
  Integer FMaxTabCaptionWidth = 0;
  TwkPCCustomHeaderButtonViewInfo* FPressedNavigatorButton = nullptr;  // borrowed
  TwkPCCustomTabButtonViewInfo* FPressedTabButton = nullptr;           // borrowed
  Integer FPressedTabVisibleIndex = -1;
  Integer FRowCount = 0;
  Integer FRowHeight = 0;
  Integer FTabButtonHeight = 0;
  TwkPCTabsPosition FTabsPosition;
  TOwned<TwkTabsViewInfo> FTabsViewInfo;
  Integer FTopOrLeftPartRowCount = 0;
  Integer FTrackingTabVisibleIndex = -1;
  bool FUpdating = false;
  // A Calculate asked for while one ran: one more layout follows.
  bool FCalculateAgain = false;
  uint64_t FLayoutStructureVersion = 0;
  Integer FLayoutTabCount = 0;
  Integer FHeaderButtonHeight = 0;
  TwkPCNavigatorButtons FNavigatorButtons;
  kit::TwkObjectList FNavigatorButtonInfos{true};
};

// ---------------------------------------------------------------------------
// What the view info finds under a point of the control.

class TwkCustomTabControlHitTest : public TObject {
  QM_CLASS(TwkCustomTabControlHitTest, TObject)
 public:
  // AController is borrowed: it owns the hit test.
  explicit TwkCustomTabControlHitTest(TwkCustomTabControlController* AController) : FController(AController) {}

  // Clears the hit and lets the view info fill it anew for the point.
  void Update(TShiftState AShift, const TPoint& P);
  void Clear();
  TObject* HitObject() const { return FHitObject; }
  void SetHitObject(TObject* Value) { FHitObject = Value; }
  const TPoint& HitPoint() const { return FHitPoint; }
  TwkTabViewInfo* HitTab() const { return FHitTab; }
  void SetHitTab(TwkTabViewInfo* Value) { FHitTab = Value; }
  TShiftState Shift() const { return FShift; }
  bool GetBitState(Integer AIndex) const { return (FFlags >> AIndex & 1) != 0; }
  void SetBitState(Integer AIndex, bool AValue);
  bool HitAtNavigatorButton() const { return GetBitState(wkPCNavigatorButtonHitCode); }
  bool HitAtTab() const { return GetBitState(wkPCTabHitCode); }
  bool HitAtTabCloseButton() const { return GetBitState(wkPCTabCloseButtonHitCode); }
  bool HitAtTabButton() const { return GetBitState(wkPCTabButtonHitCode) || HitAtTabCloseButton(); }
  bool HitAtHeaderButton() const { return GetBitState(wkPCHeaderButtonHitCode) || HitAtNavigatorButton(); }

 private:
  TwkCustomTabControlController* FController;
  TObject* FHitObject = nullptr;  // borrowed: an element of the view info
  uint64_t FFlags = 0;
  TPoint FHitPoint{};
  TwkTabViewInfo* FHitTab = nullptr;  // borrowed
  TShiftState FShift;
};

class TwkCustomTabControlHintHelper;

// The controller's side that the layout and the element states use: the
// hit test, the control's coordinates and the hint of the element under the
// mouse. Its input handling comes with the controller's own work.
class TwkCustomTabControlController : public kit::TwkIUnknownObject {
  QM_CLASS(TwkCustomTabControlController, kit::TwkIUnknownObject)
 public:
  // AControl is borrowed: the control owns its controller.
  explicit TwkCustomTabControlController(IwkTabControl* AControl);
  ~TwkCustomTabControlController() override;

  TwkCustomTabControlHitTest* HitTest() const { return FHitTest.get(); }
  IwkTabControl* IControl() const { return FIControl; }
  bool IsGoDialogShowing() const { return FIsGoDialogShowing; }
  TwkPCCustomElementViewInfo* HintObject() const { return FHintObject; }
  // Forgets the element whose hint shows.
  void ForgetHintObject() { FHintObject = nullptr; }
  TwkCustomTabControlHintHelper* HintHelper() const { return FHintHelper.get(); }
  // Shows the hint of the element the hit test found (containers/PCHintHelper.cpp).
  virtual void UpdateHint();

  virtual TPoint ClientToScreen(const TPoint& P);
  // The cursor in client coordinates, (0, 0) without a window.
  virtual TPoint GetMouseCursorClientPos();
  virtual TPoint ScreenToClient(const TPoint& P);
  // The control's window, 0 while it has none.
  virtual HWND GetWindowHandle();

  // Input the control passes on (PCController.cpp).
  // Whether the point lies in the tab row's band; scrolls the row when so.
  virtual bool MouseWheelDown(TShiftState AShift, const TPoint& AMousePos);
  virtual bool MouseWheelUp(TShiftState AShift, const TPoint& AMousePos);
  virtual void MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y);
  virtual void MouseLeave();
  virtual void MouseMove(TShiftState AShift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y);
  virtual void FocusChanged();
  virtual bool DialogChar(Char ACharCode);
  // Whether the key moved through or activated the tabs.
  virtual bool KeyDown(Word& AKey, TShiftState AShift);
  virtual void TabClick(Integer ATabVisibleIndex, TShiftState AShift);
  // Selects, focuses and clicks an accessible tab, stopping when a handler
  // freed the control or the tab.
  virtual void ActivateTab(Integer ATabVisibleIndex, TShiftState AShift);
  virtual void MouseDownOnTab(Integer ATabVisibleIndex, TShiftState AShift);
  virtual void MouseUpOnTab(Integer ATabVisibleIndex, TShiftState AShift);
  virtual void PressTabButton(TwkPCCustomTabButtonViewInfo* AButton);
  virtual void DragAndDropEnded(bool AAccepted) { (void)AAccepted; }
  virtual bool StartDragAndDrop(const TPoint& P);
  virtual void ShowGoDialog();
  virtual void GoDialogClick(Integer ATabVisibleIndex);

  // Scrolls the single row by |ADelta| arrow steps.
  void ScrollTabs(Integer ADelta);
  void OpenGoDialog();
  void CloseActiveTab();
  void NavigatorArrowClick(TwkPCNavigatorButton AKind);
  // A held arrow scrolls again after 300 ms, then every 150 ms.
  void StartAutoRepeat();
  void StopAutoRepeat();
  bool IsAutoRepeating() const;
  // Made at first use, never in the form designer (nil there).
  TwkPCCustomGoDialog* GoDialog();

 private:
  void GoDialogClosed(Integer ATabVisibleIndex);
  void AutoRepeatTimer(TObject* Sender);
  TwkCustomTabControlViewInfo* ViewInfo() const { return FIControl->ControlViewInfo(); }

  TwkPCCustomElementViewInfo* FHintObject = nullptr;  // borrowed
  TOwned<TwkCustomTabControlHitTest> FHitTest;
  TOwned<TwkCustomTabControlHintHelper> FHintHelper;
  IwkTabControl* FIControl;
  bool FIsGoDialogShowing = false;
  Integer FMouseDownTabVisibleIndex = -1;
  bool FGoDialogJustClosed = false;
  TOwned<TwkPCCustomGoDialog> FGoDialog;
  TOwned<kit::TwkTimer> FTimer;
};

// ---------------------------------------------------------------------------
// The painter base: every metric the layout asks and the painting skeleton
// the styles fill in. Virtuals stand in the order of the painters' table;
// the class-level answers are the painter class record's.

class TwkPCCustomPainter : public TObject {
  QM_CLASS(TwkPCCustomPainter, TObject)
 public:
  // AViewInfo is borrowed: the control owns both.
  explicit TwkPCCustomPainter(TwkCustomTabControlViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  TwkCustomTabControlViewInfo* ViewInfo() const { return FViewInfo; }
  TwkPCImageList* ImagePainter() const;
  TwkPCImageList* TabButtonImagePainter() const;
  TwkPCImageList* HeaderButtonImagePainter() const;
  // The record of the painter's class, which answers for it where the
  // class itself is asked.
  virtual TwkPCPainterClass PainterClass() const { return &wkPCCustomPainterClass; }

  virtual Integer CalculateTabNormalWidth(TwkTabViewInfo* ATabViewInfo) = 0;
  virtual bool CanPaintParentBackground();
  virtual void CorrectTabPartOffsets(Integer AVisibleIndex, TRect& AOffsets);
  virtual void AdjustTabNormalWidth(Integer&) {}
  // (1, 1, 1, 1) around the look and feel's buttons when painting natively.
  virtual void GetLookAndFeelTabButtonMargins(TRect& AMargins);
  virtual void GetTabFullRectOffsets(Integer, TRect& AMargins) { AMargins = TRect{}; }
  virtual void PaintControlBackground(kit::TwkCanvas* ACanvas);
  virtual void DrawTabButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState) = 0;
  virtual void DrawTabCloseButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState) = 0;
  virtual void PaintTabFocusRect(kit::TwkCanvas*, Integer) {}
  // ATabSheet is the page control's sheet; nothing here paints it.
  virtual void PaintNativeTabSheetBackground(HDC, TObject*) {}
  virtual void DrawTabImage(kit::TwkCanvas* ACanvas, const TRect& AImageRect, Integer AVisibleIndex,
                            TColor ABackgroundColor, bool AEnabled, TImageIndex AImageIndex);
  virtual void PaintTabContent(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  virtual void DrawTabText(kit::TwkCanvas* ACanvas, const TRect& ATextRect, Integer AVisibleIndex,
                           TColor ABackgroundColor, bool AEnabled, const String& AText);
  virtual void FillBackgroundArea(kit::TwkCanvas* ACanvas, const TRect& ARect);
  virtual void PaintPageBackground(kit::TwkCanvas* ACanvas);
  virtual void PaintPageBackgroundForChild(kit::TwkCanvas* ACanvas) { PaintPageBackground(ACanvas); }
  virtual Integer GetHeaderButtonHeight() = 0;
  virtual Integer NavigatorButtonSpacing(TwkPCNavigatorButton, TwkPCNavigatorButton) { return 0; }
  virtual Integer GetHeaderButtonsAreaExtraWidth() { return 0; }
  virtual Integer GetHeaderButtonsAreaCrossOffset() { return 0; }
  virtual Integer GetHeaderButtonsAreaEndOffset() { return 0; }
  virtual Integer GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) = 0;
  virtual TColor GetPageColor();
  virtual Integer GetTabHeightForButtons(Integer AVisibleIndex);
  virtual Integer GetTabWidthForButton(Integer AVisibleIndex);
  virtual void GetTabButtonSize(TSize& ASize) { ASize = TSize{16, 14}; }
  // (4, 2, 0, 2); a real tab takes its top and bottom from its image margins.
  virtual void GetTabContentOffsets(Integer AVisibleIndex, TRect& AMargins);
  virtual void GetPageDisplayRect(TRect& ARect) { CalculatePageClientArea(ARect); }
  virtual TColor GetBackgroundColor();
  virtual void GetHeaderButtonContentMargins(TRect& AMargins) { AMargins = TRect{2, 2, 2, 2}; }
  // For tabs on top: the frame offsets and the widths of the frame sides
  // drawn.
  virtual void GetPageClientOffsets(TRect& AMargins);
  virtual TColor GetDefaultPageColor();
  virtual void CalculatePageFrameArea(TRect& ARect);
  virtual void GetPageFrameOffsets(TRect& AMargins);
  virtual void GetTabImageMargins(Integer AVisibleIndex, TRect& AMargins) = 0;
  virtual void GetTabImageAloneOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) = 0;
  virtual void GetTabTextMargins(Integer AVisibleIndex, TRect& AMargins) = 0;
  // The painter of the control's look and feel (the kit's default one
  // without a look and feel).
  virtual kit::TwkCustomLookAndFeelPainter* GetCurrentLookAndFeelPainter();
  virtual void GetFrameSideWidths(TRect& AMargins);
  virtual Integer GetPageFrameWidth() { return 0; }
  virtual void GetTabButtonContentMargins(TRect& AMargins) { AMargins = TRect{2, 2, 2, 2}; }
  virtual Integer GetTabButtonsAreaWidth(Integer AVisibleIndex);
  virtual Integer GetTabButtonsSpacing() { return 3; }
  virtual void NotifyTabPainted(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  virtual bool UsesPageColorForTabs() { return false; }
  virtual void GetGoDialogPosition(const TSize& ASize, TPoint& APoint) = 0;
  virtual Integer GetTabImageTextSpacing(Integer AVisibleIndex) = 0;
  virtual Integer GetTabMinWidth(Integer AVisibleIndex) = 0;
  virtual void GetTabsAreaExtraOffsets(Integer& AStart, Integer& AEnd) = 0;
  virtual void GetNativePageContentMargins(TRect& AMargins);
  virtual TColor GetTabBodyColor(Integer AVisibleIndex) = 0;
  virtual TColor QueryTabColor(Integer AVisibleIndex);
  // A new region; the caller frees it.
  virtual kit::TwkRegion* CreateTabClipRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  virtual kit::TwkRegionOperation GetTabClipRegionOperation(Integer) { return kit::rgoIntersect; }
  virtual void GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) = 0;
  virtual void GetTabThemePartAndState(Integer, Integer& APart, Integer& AState) { APart = AState = 0; }
  virtual void GetTabsContainerMargins(TRect& AMargins) { AMargins = TRect{}; }
  virtual void GetTabsSpacing(Integer& ADW, Integer& ADH) { ADW = ADH = 0; }
  virtual void CalculateTabsPosition(TwkPCTabsPosition& APosition) = 0;
  virtual TColor GetTabTextColor(Integer AVisibleIndex);
  virtual void GetTruncatedTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) = 0;
  virtual void PrepareCalculation() {}
  virtual void DrawTabCaptionText(kit::TwkCanvas* ACanvas, const String& AText, Integer AVisibleIndex,
                                  const TRect& ARect);
  // Top (the tab side) and Bottom (the opposite side) of margins for tabs
  // on top, from the rows' extended rectangles.
  virtual void GetTabRowsThickness(TRect& AMargins);
  virtual void PaintContent(kit::TwkCanvas* ACanvas);
  virtual void PaintDragImageTab(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) = 0;
  virtual void InvalidateTab(Integer AVisibleIndex);
  virtual bool IsHotTrackForced() { return PaintsNatively(); }
  virtual bool PaintsNatively() { return false; }
  virtual bool IsPointInTab(Integer, Integer, Integer) { return true; }
  virtual bool PaintTabsBeforePage() { return true; }
  virtual bool IsTabDrawnActive(Integer AVisibleIndex) = 0;
  virtual bool IsTabTransparent(Integer) { return false; }
  virtual bool HasTabsAreaToPaint(kit::TwkCanvas* ACanvas);
  virtual bool UseEmbossedDisabledText() { return true; }
  virtual bool NeedsDoubleBuffering() { return false; }
  virtual bool NeedsRedrawOnResize() { return PaintsNatively(); }
  virtual bool IsFrameShown();
  virtual void DrawNavigatorButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButton AButton,
                                   TwkPCNavigatorButtonState AState) = 0;
  virtual void PaintHeaderButtons(kit::TwkCanvas* ACanvas) = 0;
  virtual void DrawPageFrame(kit::TwkCanvas*) {}
  virtual void PaintTabsArea(kit::TwkCanvas* ACanvas);
  virtual void PaintTabClipped(kit::TwkCanvas*, Integer) {}
  virtual void PaintTabs(kit::TwkCanvas* ACanvas) = 0;
  virtual void DrawTabOnBitmap(TBitmap*, const TPoint&, Integer) {}
  virtual void FillTabBackground(kit::TwkCanvas* ACanvas, const TRect& ARect, Integer AVisibleIndex, TColor AColor);
  virtual void InvalidateHeaderButtons() {}
  virtual void TabStateChanged(Integer, TwkPCTabChange) {}
  virtual bool UsesLookAndFeelTabButtons() { return false; }
  virtual void Paint(kit::TwkCanvas* ACanvas);
  virtual void PaintPageClientArea(kit::TwkCanvas* ACanvas);
  virtual Integer CalculateTabNormalHeight() = 0;

  TwkTabViewInfo* GetTabViewInfo(Integer AVisibleIndex) const;
  // The page-frame sides to draw: left 1, top 2, right 4, bottom 8.
  Integer GetFrameBorders();
  bool TabsLeaveRoomForPage();
  void CalculatePageClientArea(TRect& ARect);

  static TColor DisabledTextEmbossLightColor() { return clBtnHighlight; }
  static TColor DisabledTextEmbossDarkColor() { return clBtnShadow; }
  static TColor HighlightTabBodyColor() { return clHighlight; }
  static TColor HotTrackTextColor();
  TColor GetHighlightedTabTextColor(Integer AVisibleIndex, TColor AFallback);
  // 3 for the main tab, 2 for a hot tab, else 1.
  Integer GetTabNativeState(Integer AVisibleIndex);

  bool HasTabImages() const;
  bool TabHasImage(Integer AVisibleIndex) const;
  TSize QueryTabImageSize() const;
  TSize QueryRotatedTabImageSize() const;
  Integer GetTabImageAreaWidth() const;
  Integer GetTabImageAreaHeight() const;
  Integer GetMaxTabTextHeight();

  // False, with nothing saved, for an empty rectangle or, when intersecting,
  // one the canvas does not show; EndClipToRect only after a True.
  bool BeginClipToRect(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AIntersect);
  void EndClipToRect(kit::TwkCanvas* ACanvas);
  void ExcludeTabFromClipRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  void InvalidateTabRect(Integer AVisibleIndex);
  bool IsPageShown();
  bool UsesViewInfoPageColor();

  // Tab outlines are written for tabs on top and turned to the position.
  static void RotatePointForTabPosition(const TRect& ARect, TPoint& APoint, TwkTabPosition ATabPosition);
  static void MapPointsForTabPosition(const TRect& ARect, TPoint* APoints, TwkTabPosition ATabPosition,
                                      Integer ALastIndex);
  // The polyline and then its last pixel, which a polyline leaves out.
  static void DrawPolylineWithLastPoint(const TPoint* APoints, Integer ALastIndex, kit::TwkCanvas* ACanvas,
                                        TColor AColor);
  static void DrawMappedPolyline(kit::TwkCanvas* ACanvas, const TRect& ARect, TColor AColor,
                                 TwkTabPosition ATabPosition, Integer ALastIndex, const TPoint* APoints);

  bool DoCustomDrawTab(Integer AVisibleIndex);
  void DrawHeaderButtonGlyph(kit::TwkCanvas* ACanvas, TwkPCCustomHeaderButtonViewInfo* AButton);
  void DrawTabButtons(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  // The two 3 x 3 rectangles the drop arrows of a tab drag point at.
  void CalculateInsertionMarkRects(Integer ADraggedIndex, Integer AHitIndex, TRect (&ARects)[2],
                                   Integer ADestinationIndex);
  void PaintTabForDragImage(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  void PaintPageFrameArea(kit::TwkCanvas* ACanvas);
  bool IsDragImagePainted() const { return FIsDragImagePainted; }

  // The tab's effective text rotation: none when painting natively.
  kit::TwkRotationAngle TabTextRotation();

 private:
  void DrawOneTabButton(kit::TwkCanvas* ACanvas, TwkPCCustomTabButtonViewInfo* AButton, const TRect& ARect);

  TwkCustomTabControlViewInfo* FViewInfo;
  bool FIsDragImagePainted = false;
};

// The margins, given for tabs on top, taken off the rectangle at the real
// tab position.
TRect wkPCDeflateRectByTabMargins(const TRect& ARect, const TRect& AMargins, TwkTabPosition ATabPosition);

// ---------------------------------------------------------------------------
// The tab control: owns its properties, controller, view info and painter
// and wires them together; its collaborators reach it through IwkTabControl.

using TwkPCCanCloseEvent = std::function<void(TObject* Sender, bool& ACanClose)>;
using TwkDrawTabEvent = std::function<void(TwkCustomTabControl* AControl, TwkTab* ATab, bool& DefaultDraw)>;
using TwkDrawTabExEvent = std::function<void(TwkCustomTabControl* AControl, TwkTab* ATab, TFont* Font)>;

class TwkCustomTabControl : public kit::TwkControl,
                            public virtual kit::IqmSkinSupport,
                            public virtual kit::IwkMouseTrackingCaller2,
                            public virtual IwkTabControl {
  QM_CLASS(TwkCustomTabControl, kit::TwkControl)
  QM_INTERFACES(kit::IqmSkinSupport, kit::IwkMouseTrackingCaller, kit::IwkMouseTrackingCaller2, IwkControlComponentState,
                IwkTabControl)
 public:
  explicit TwkCustomTabControl(TComponent* AOwner);
  // The collaborators come from the virtual factories, which a descendant's
  // constructor cannot reach.
  void AfterConstruction() override;
  // Frees the painter, the view info, the controller and the properties, in
  // that order.
  ~TwkCustomTabControl() override;

  TwkCustomTabControlController* Controller() const { return FController.get(); }
  TwkPCCustomPainter* Painter() const { return FPainter.get(); }
  TwkCustomTabControlProperties* Properties() const { return FProperties.get(); }
  void SetProperties(TwkCustomTabControlProperties* Value) { FProperties->Assign(Value); }
  TwkCustomTabControlViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool Focusable() const { return FFocusable; }
  void SetFocusable(bool Value) { FFocusable = Value; }

  bool CanFocus() override;
  void CloseTab(Integer AIndex) { FProperties->CloseTab(AIndex); }
  Integer GetOptimalSize() { return FViewInfo->GetOptimalSize(); }
  Integer IndexOfTabAt(Integer X, Integer Y) const { return FViewInfo->IndexOfTabAt(X, Y); }
  Integer VisibleIndexOfTabAt(Integer X, Integer Y) const { return FViewInfo->VisibleIndexOfTabAt(X, Y); }
  void SetStandardStyle(TwkPCStandardStyle StandardStyle = tsTabs);
  void SetStyleByStyleName(const String& StyleName);
  void LockChangeEvents(bool ALock) { FChangeEventLockCount += ALock ? 1 : -1; }
  bool ChangeEventsLocked() const { return FChangeEventLockCount > 0; }
  // Lays out and repaints, unless loading, destroying or laying out.
  virtual void UpdateLayout();

  TwkPCCanCloseEvent OnCanClose;
  TwkPCCanCloseEventEx OnCanCloseEx;
  TNotifyEvent OnChange;
  TwkTabChangingEvent OnChanging;
  TwkDrawTabEvent OnDrawTab;
  TwkDrawTabExEvent OnDrawTabEx;
  TwkPCGetImageIndexEvent OnGetImageIndex;
  TwkPCGetTabHintEvent OnGetTabHint;
  TwkPCNewTabButtonClickEvent OnNewTabButtonClick;
  TwkPCNewTabCreateEvent OnNewTabCreate;
  TwkPCPaintDragImageEvent OnPaintDragImage;

  // IwkControlComponentState
  bool IsDesignTime() override { return IsDesigning(); }
  bool IsBeingDestroyed() override { return IsDestroying(); }
  bool IsBeingLoaded() override { return IsLoading(); }
  // IwkTabControl
  TwkCustomTabControlController* ControlController() override { return FController.get(); }
  TwkPCCustomPainter* ControlPainter() override { return FPainter.get(); }
  TwkCustomTabControlProperties* ControlProperties() override { return FProperties.get(); }
  TwkCustomTabControlViewInfo* ControlViewInfo() override { return FViewInfo.get(); }
  bool ParentBackgroundPaintable() override { return true; }
  TRect ControlBoundsRect() override { return BoundsRect(); }
  kit::TwkCanvas* ControlCanvas() override { return ActiveCanvas(); }
  TWinControl* ControlInstance() override { return this; }
  TColor ControlColor() override { return Color(); }
  kit::TwkDragAndDropObject* ControlDragAndDropObject() override { return DragAndDropObject(); }
  kit::TwkDragAndDropState ControlDragAndDropState() override { return DragAndDropState(); }
  TFont* ControlFont() override { return Font(); }
  kit::TwkLookAndFeel* ControlLookAndFeel() override { return GetLookAndFeel(); }
  void InvalidateControlRect(const TRect& R, bool AEraseBackground) override { InvalidateRect(R, AEraseBackground); }
  void NotifyDesignerModified() override;
  bool ControlEnabled() override { return Enabled(); }
  bool ControlFocused() override { return Focused(); }
  bool ControlParentBackground() override { return ControlStyle().Contains(csParentBackground); }
  void RequestRecalculation() override { UpdateLayout(); }
  // IwkMouseTrackingCaller2
  using kit::TwkControl::MouseLeave;
  void MouseLeave() override;
  bool IsPointInTrackedArea(const TPoint& P) override;

 protected:
  virtual void TabClicked(Integer, TShiftState) {}
  virtual void InitializeTabIndex();
  virtual void Change();
  // An accelerator of a tab, when the control may take the focus.
  virtual bool ProcessDialogChar(Char ACharCode);
  virtual TwkCustomTabControlController* CreateController();
  virtual TwkCustomTabControlProperties* CreateProperties();
  virtual TwkCustomTabControlViewInfo* CreateViewInfo();
  virtual void PrepareTabCanvasFont(TwkTab*, TCanvas*) {}

  void AdjustClientRect(TRect& ARect) override;
  // Scales the sides of the page area that form data gave, then the rest.
  void ChangeScale(Integer M, Integer D) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& AParams) override;
  void DefineProperties(TFiler* Filer) override;
  void DoPaint() override;
  // The painter's page background, also what a page erases itself with.
  void EraseBackground(HDC DC) override;
  void FontChanged() override;
  void HandleLookAndFeelChange(kit::TwkLookAndFeel* Sender, kit::TwkLookAndFeelValues AChangedValues) override;
  bool HasScrollBars() override { return false; }
  bool AllowAutoDragAndDropAtDesignTime(Integer, Integer, TShiftState) override { return false; }
  void Loaded() override;
  bool NeedsRedrawOnResize() override;
  void Resize() override;
  void WndProc(TMessage& Message) override;

  // Input handed on to the controller, after the inherited handling
  // (PCController.cpp).
  void MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override;
  void MouseMove(TShiftState AShift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState AShift, Integer AWheelDelta, TPoint AMousePos) override;
  void KeyDown(Word& AKey, TShiftState AShift) override;
  void MouseLeave(TControl* AControl) override;
  void FocusChanged() override;
  // The keys and characters the form hands round to its controls: those of
  // a control inside a page reach the controller too.
  void CMDialogKey(TMessage& Message);
  void CMDialogChar(TMessage& Message);
  // Tab dragging (PCDragDrop.cpp).
  bool StartDragAndDrop(const TPoint& P) override;
  TClass GetDragAndDropObjectClass() override;

  void RecreatePainter();
  void PropertiesChanged(TObject* Sender, TwkCustomTabControlPropertiesChangedType AType);
  // The page area: the painter's once loaded, else the one form data gave.
  TRect GetPageClientRect();

 private:
  void ConnectProperties();

  Integer FChangeEventLockCount = 0;
  TOwned<TwkCustomTabControlController> FController;
  bool FFocusable = true;
  TOwned<TwkPCCustomPainter> FPainter;
  TOwned<TwkCustomTabControlProperties> FProperties;
  TOwned<TwkCustomTabControlViewInfo> FViewInfo;
  TRect FClientRect{};
  bool FIsClientRectLoaded = false;
  // Sides of FClientRect read from form data and not yet scaled: sfLeft,
  // sfTop, sfWidth for the right and sfHeight for the bottom.
  TScalingFlags FScalingFlags;
};

// ---------------------------------------------------------------------------
// Geometry the layout and the painters share. Margins are written for tabs
// on top and turned to the real tab position.

void wkPCAddRectSides(TRect& R, const TRect& M);
Integer wkPCSizeDimension(const TSize& S, bool AWidth);
TRect wkPCLocalBounds(TControl* AControl);
bool wkPCIsEitherButton(TwkPCNavigatorButton B1, TwkPCNavigatorButton B2, TwkPCNavigatorButton B);
Integer wkPCPointCoordinate(const TPoint& P, bool AY);
void wkPCSetPointCoordinate(TPoint& P, bool AY, Integer V);
void wkPCSetRectSide(TRect& R, bool ALeftTop, bool AY, Integer V);
TRect wkPCRotateMargins(const TRect& R, TwkTabPosition ATabPosition);
TRect wkPCRotateMarginsBack(const TRect& R, TwkTabPosition ATabPosition);
// A rectangle from form data or arithmetic made whole: Right not left of
// Left, Bottom not above Top.
void wkPCValidateRect(TRect& R);
kit::TwkRotationAngle wkPCEffectiveTextRotation(const TwkCustomTabControlViewInfo* AViewInfo);
bool wkPCEffectiveVerticalText(const TwkCustomTabControlViewInfo* AViewInfo);
// On the screen canvas, with AFont or, when nil, the tab's prepared font.
TSize wkPCMeasureTabText(TwkTabViewInfo* ATabViewInfo, const String& AText, TFont* AFont);

// ---------------------------------------------------------------------------
// Page control and tab sheets (PCPageControl.cpp): the tab control whose
// tabs select pages, each a child control filling the page area.

class TwkTabSheet;
class TwkPageControl;

using TwkPageChangingEvent = std::function<void(TObject* Sender, TwkTabSheet* NewPage, bool& AllowChange)>;

class TwkPageControlProperties : public TwkCustomTabControlProperties {
  QM_CLASS(TwkPageControlProperties, TwkCustomTabControlProperties)
 public:
  explicit TwkPageControlProperties(TPersistent* AOwner);
  // The pages outlive the properties as the control's children: they are
  // told to call back no more.
  ~TwkPageControlProperties() override;
  void Assign(TPersistent* Source) override;

  TwkTabSheet* ActivePage() const { return GetActivePage(); }
  // Switches pages with OnPageChanging, the old page's OnHide and the new
  // page's OnShow once the switch is done, then OnChange.
  void SetActivePage(TwkTabSheet* APage);
  Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
  TwkTabSheet* Pages(Integer AIndex) const { return FPages[static_cast<size_t>(AIndex)]; }
  Integer IndexOfPage(const TwkTabSheet* APage) const;
  TClass TabSheetClass() const { return FTabSheetClass; }
  void SetTabSheetClass(TClass Value) { FTabSheetClass = Value; }
  TwkTabSheet* FindNextPage(TwkTabSheet* ACurrentPage, bool AGoForward, bool ACheckTabAccessibility,
                            bool ACircular);
  virtual TwkTabSheet* GetActivePage() const { return FActivePage; }
  // The page of the tab at that index, nil for none.
  virtual TwkTabSheet* GetPage(Integer ATabIndex);
  virtual void SynchronizeActivePage();
  virtual bool CanChangePage(TwkTabSheet* APage);
  virtual void FireChangeOnly();
  virtual void FirePageChanging(TwkTabSheet* APage, bool& AllowChange);

  // What the pages call.
  void AddPage(TwkTabSheet* APage);
  void DetachPage(TwkTabSheet* APage);
  void MovePage(TwkTabSheet* APage, Integer ANewIndex);
  void SyncTabWithPage(TwkTabSheet* APage);
  void SyncAllTabsWithPages();
  bool NotificationsLocked() const { return FLockCount > 0; }
  // Keeps a page's OnShow or OnHide until the switch is done.
  void QueueNotifyEvent(const TNotifyEvent& AEvent, TObject* ASender);

  TwkPageChangingEvent OnPageChanging;

  bool CanChangeTab(Integer ANewTabIndex) override;
  void FireChange() override;
  bool SelectedTabMustBeVisible() override { return true; }
  Integer CreateNewTab() override;
  void RemoveTabAt(Integer AIndex) override;
  void MoveTabTo(Integer ACurrentIndex, Integer ANewIndex) override;
  bool IsTabCloseButtonAllowed(TwkTab* ATab) override;
  void GetDefaultTabHint(TwkTab* ATab, bool& ACanShow, String& AHint) override;
  void ImagesChanged(TObject* Sender) override;

  TwkPageControl* PageControl() const;

 private:
  struct TEventInfo {
    TNotifyEvent Event;
    TObject* Sender;  // borrowed: watched, skipped once freed
    kit::TwkObjectLink* Link;
  };
  void ActivatePage(TwkTabSheet* APage);
  void LockNotifications() { ++FLockCount; }
  void UnlockNotifications();

  TwkTabSheet* FActivePage = nullptr;  // borrowed: one of FPages
  bool FActivePageSetting = false;
  Integer FLockCount = 0;
  std::vector<TEventInfo> FLockedEvents;
  bool FPageInserting = false;
  std::vector<TwkTabSheet*> FPages;  // borrowed: the control's children, in tab order
  TClass FTabSheetClass;
};

class TwkTabSheet : public TCustomControl {
  QM_CLASS(TwkTabSheet, TCustomControl)
 public:
  explicit TwkTabSheet(TComponent* AOwner);
  // Leaves its page control while it is still whole.
  void BeforeDestruction() override;
  // Clears the weak links to it.
  ~TwkTabSheet() override;

  bool AllowCloseButton() const { return FAllowCloseButton; }
  void SetAllowCloseButton(bool Value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);
  TImageIndex ImageIndex() const { return FImageIndex; }
  void SetImageIndex(TImageIndex Value);
  TwkPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TwkPageControl* AControl);
  // The position among the pages, -1 without a page control.
  Integer PageIndex() const;
  // Beyond the pages raises EListError.
  void SetPageIndex(Integer Value);
  TwkTab* Tab() const { return FTab; }
  // The visible index of its tab, -1 while the tab shows no view info.
  Integer TabIndex() const;
  const String& TabHint() const { return FTabHint; }
  void SetTabHint(const String& Value) { FTabHint = Value; }
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);

  // Accepts only a page control or nil; anything else aborts silently.
  void SetParent(TWinControl* AParent) override;

  TNotifyEvent OnHide;
  TNotifyEvent OnShow;

 protected:
  virtual void AttachToPageControl(TwkPageControl* APageControl);
  virtual void DoHide();
  virtual void DoShow();
  void WndProc(TMessage& Message) override;

 private:
  friend class TwkPageControlProperties;
  // The page continues the page control's page background.
  void EraseWithPageControl(HDC ADC);
  void SyncTab();

  bool FAllowCloseButton = true;
  bool FHighlighted = false;
  TImageIndex FImageIndex = -1;
  TwkPageControl* FPageControl = nullptr;  // borrowed: the page control clears it as it goes
  TwkTab* FTab = nullptr;                  // borrowed: the page control's tab of this page
  String FTabHint;
  bool FTabVisible = true;
};

class TwkPageControlViewInfo : public TwkCustomTabControlViewInfo {
  QM_CLASS(TwkPageControlViewInfo, TwkCustomTabControlViewInfo)
 public:
  using TwkCustomTabControlViewInfo::TwkCustomTabControlViewInfo;
  TColor GetActivePageColor() const override;
  TColor GetTabColor(TwkTabViewInfo* ATab) const override;
  bool HasShownPage() const override;
  bool UsesOwnPageColor() const override;

 private:
  TwkPageControlProperties* PageProperties() const { return static_cast<TwkPageControlProperties*>(Properties()); }
};

class TwkPageControl : public TwkCustomTabControl {
  QM_CLASS(TwkPageControl, TwkCustomTabControl)
 public:
  explicit TwkPageControl(TComponent* AOwner) : TwkCustomTabControl(AOwner) {}

  TwkPageControlProperties* Properties() const {
    return static_cast<TwkPageControlProperties*>(TwkCustomTabControl::Properties());
  }
  TwkTabSheet* ActivePage() const { return Properties()->ActivePage(); }
  void SetActivePage(TwkTabSheet* APage) { Properties()->SetActivePage(APage); }
  Integer ActivePageIndex() const;
  // No page for an index outside the pages.
  void SetActivePageIndex(Integer Value);
  Integer PageCount() const { return Properties()->PageCount(); }
  TwkTabSheet* Pages(Integer AIndex) const { return Properties()->Pages(AIndex); }
  Integer TabCount() const { return ViewInfo()->TabsViewInfo()->ViewInfoCount(); }
  TwkTabSheet* FindNextPage(TwkTabSheet* ACurrentPage, bool AGoForward, bool ACheckTabAccessibility) {
    return FindNextPageEx(ACurrentPage, AGoForward, ACheckTabAccessibility, true);
  }
  TwkTabSheet* FindNextPageEx(TwkTabSheet* ACurrentPage, bool AGoForward, bool ACheckTabAccessibility,
                              bool ACircular) {
    return Properties()->FindNextPage(ACurrentPage, AGoForward, ACheckTabAccessibility, ACircular);
  }
  void SelectNextPage(bool AGoForward, bool ACheckTabVisible = true);
  void UpdateLayout() override;

  void GetChildren(const std::function<void(TComponent* Child)>& Proc, TComponent* Root) override;

  TwkPageChangingEvent OnPageChanging;

 protected:
  TwkCustomTabControlProperties* CreateProperties() override;
  TwkCustomTabControlViewInfo* CreateViewInfo() override;
  void InitializeTabIndex() override;
  void SetChildOrder(TComponent* Child, int Order) override;

 private:
  friend class TwkPageControlProperties;
  friend class TwkTabSheet;
};

// ---------------------------------------------------------------------------
// Tab dragging (PCDragDrop.cpp): the dragged tab floats under the mouse,
// two arrows mark where it would land, the row scrolls while the mouse
// rests at its cut ends, and the drop moves the tab and selects it.

class TwkTabControlDragAndDropObject : public kit::TwkDragAndDropObject {
  QM_CLASS(TwkTabControlDragAndDropObject, kit::TwkDragAndDropObject)
 public:
  // AControl is the tab control, which owns this object.
  explicit TwkTabControlDragAndDropObject(TComponent* AControl);
  ~TwkTabControlDragAndDropObject() override;

  void Init(Integer ATabVisibleIndex, const TPoint& P);
  // -1 for none.
  Integer DestinationTabVisibleIndex() const { return FDestinationTabVisibleIndex; }
  Integer TabVisibleIndex() const { return FTabVisibleIndex; }
  bool IsScrolling() const { return FScrollingTimer != nullptr; }
  // The arrows at the destination (0 and 1), nil without one.
  kit::TwkDragAndDropArrow* DestinationArrow(Integer AIndex) const {
    return (AIndex == 0 ? FDestinationArrowFirst : FDestinationArrowSecond).get();
  }

 protected:
  TPoint GetCursorClientPos() override;
  TCursor GetDropCursor(bool Accepted) override { return Accepted ? crDefault : crNoDrop; }
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  virtual void DrawTabDragImage();
  virtual void DropTab(bool Accepted);

 private:
  Integer CalculateDestination(const TPoint& P);
  void SetDestination(Integer AVisibleIndex);
  void ScrollingTimer(TObject* Sender);
  void StopScrolling();
  // The dragged tab is gone (freed during the drag).
  bool DraggedTabLost() const;

  Integer FHitTabVisibleIndex = -1;
  TOwned<kit::TwkDragImage> FDragImage;
  TOwned<kit::TwkDragAndDropArrow> FDestinationArrowFirst;
  TOwned<kit::TwkDragAndDropArrow> FDestinationArrowSecond;
  Integer FDestinationTabVisibleIndex = -1;
  IwkTabControl* FIControl;  // borrowed: the control owns this object
  Integer FScrollingDirection = 0;
  TOwned<kit::TwkTimer> FScrollingTimer;
  TPoint FDragPointOffset{};
  Integer FTabVisibleIndex = -1;
  kit::TwkObjectLink* FDraggedTab = nullptr;  // weak: the tab dragged, nil once freed
};

}  // namespace containers
