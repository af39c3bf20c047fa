#pragma once
// The bar unit: the process-wide registries of the toolbar and menu
// framework (the bar managers, the live bar controls, the item classes),
// the lookups that walk between windows, forms, controls and managers, and
// the bar manager that owns everything of the bars on one form.

#include <vector>

#include "bars/Forward.h"
#include "kit/core/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Sets.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"

#include "platform/rtl/StringLists.h"
#include "platform/rtl/TypeInfo.h"

class TBitmap;
class TChangeLink;
class TCustomForm;
class TCustomImageList;
class TFont;
namespace containers {
class TqmScreenTip;
class TwkStyle;
}  // namespace containers
namespace kit {
class TqmThemeChangedNotificator;
class TwkEventHandlerCollection;
class TwkFreeNotificator;
class TwkLookAndFeel;
class TwkSystemPaletteChangedNotifier;
enum TwkLookAndFeelValue : uint8_t;
}  // namespace kit

namespace bars {

// ---------------------------------------------------------------------------
// Shared types

// When an item or a category is shown: never, only while customizing, always.
enum TqmBarItemVisible : uint8_t { ivNever, ivInCustomizing, ivAlways };
QM_ENUM_INFO(TqmBarItemVisible, "TqmBarItemVisible", {"ivNever", "ivInCustomizing", "ivAlways"})

enum TqmBarItemViewLevel : uint8_t {
  ivlLargeIconWithText,
  ivlLargeControlOnly,
  ivlSmallIconWithText,
  ivlSmallIcon,
  ivlControlOnly
};
QM_ENUM_INFO(TqmBarItemViewLevel, "TqmBarItemViewLevel",
             {"ivlLargeIconWithText", "ivlLargeControlOnly", "ivlSmallIconWithText", "ivlSmallIcon", "ivlControlOnly"})

// Where a bar may dock.
enum TqmBarDockingStyle : uint8_t { dsNone, dsLeft, dsTop, dsRight, dsBottom };
QM_ENUM_INFO(TqmBarDockingStyle, "TqmBarDockingStyle", {"dsNone", "dsLeft", "dsTop", "dsRight", "dsBottom"})

enum TqmBarMenuAnimations : uint8_t { maNone, maRandom, maUnfold, maSlide, maFade };
QM_ENUM_INFO(TqmBarMenuAnimations, "TqmBarMenuAnimations", {"maNone", "maRandom", "maUnfold", "maSlide", "maFade"})

enum TqmBarManagerStyle : uint8_t { bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel };
QM_ENUM_INFO(TqmBarManagerStyle, "TqmBarManagerStyle",
             {"bmsStandard", "bmsEnhanced", "bmsFlat", "bmsXP", "bmsOffice11", "bmsUseLookAndFeel"})

enum TqmBarInternalState : uint8_t {
  bisAfterLoading,
  bisBarsLoading,
  bisCreating,
  bisHandleCreating,
  bisModalActivating,
  bisFormActivating,
  bisToolbarsVisibleChanging,
  bisWasActive,
  bisStateSaving,
  bisStyleChanging
};

// The help topic of a component, as the class library numbers them.
using THelpContext = Integer;

}  // namespace bars

template <>
struct TSetTraits<bars::TqmBarItemViewLevel> {
  static constexpr int Count = 5;
};

template <>
struct TSetTraits<bars::TqmBarDockingStyle> {
  static constexpr int Count = 5;
};
template <>
struct TSetTraits<bars::TqmBarInternalState> {
  static constexpr int Count = 10;
};

namespace bars {

using TqmBarItemViewLevels = TSet<TqmBarItemViewLevel>;
QM_SET_INFO(TqmBarItemViewLevels, "TqmBarItemViewLevels")
using TqmBarDockingStyles = TSet<TqmBarDockingStyle>;
QM_SET_INFO(TqmBarDockingStyles, "TqmBarDockingStyles")
using TqmBarInternalStates = TSet<TqmBarInternalState>;

enum TqmBarSelectionStatus : uint8_t { ssUnselected, ssInactiveSelected, ssActiveSelected };
enum TqmBarSelectionOperation : uint8_t { soAdd, soExclude, soExclusive };

enum TqmBarCustomizationAction : uint8_t {
  caReset,
  caDelete,
  caDeleteItem,
  caDeleteLink,
  caSelectLink,
  caChangeCaption,
  caChangeButtonPaintStyle,
  caChangePosition,
  caChangeViewLevels,
  caChangeButtonGroup,
  caChangeDistributed,
  caChangeBeginGroup,
  caChangeVisible,
  caChangeRecentList
};

}  // namespace bars

template <>
struct TSetTraits<bars::TqmBarCustomizationAction> {
  static constexpr int Count = 14;
};

namespace bars {

using TqmBarCustomizationActions = TSet<TqmBarCustomizationAction>;

// Which form the owner-form search answers, climbing from a control's window.
enum class TqmBarFormKind : uint8_t {
  Outermost,            // the outermost form of the chain of child windows
  MDIChildOrOutermost,  // the nearest MDI child form, else the outermost form
  Nearest               // the nearest form
};

// ---------------------------------------------------------------------------
// Object lists

// A list of object references in which no object stands twice and nil never
// stands; it owns none of them.
class TqmObjectList : public TObjectList<TObject> {
  QM_CLASS(TqmObjectList, TObjectList<TObject>)
 public:
  TqmObjectList() : TObjectList<TObject>(false) {}

  // The position of the object; -1 (and nothing added) for nil or an
  // object already there.
  int Add(TObject* AObject);
  void AddList(const TList<TObject*>* AList);
  // Clears the destination, then copies in order; into a TqmObjectList the
  // copy goes through Add, so nil and duplicates are dropped.
  void CopyFrom(const TList<TObject*>* ASource);
  void CopyTo(TList<TObject*>* ADestination) const;
  // The objects of A that are not in B, then those of B that are not in A.
  void XorList(const TList<TObject*>* AListA, const TList<TObject*>* AListB);
  // Nil for an empty list or an index out of range.
  TObject* First() const;
  TObject* Last() const;
  TObject* GetItemOrNil(int AIndex) const;
};

// Every bar manager that exists, in creation order.
class TqmBarManagerList : public TqmObjectList {
  QM_CLASS(TqmBarManagerList, TqmObjectList)
 public:
  TqmBarManager* GetBarManager(int AIndex) const;
  // The first manager that is customizing, nil when none is.
  TqmBarManager* GetCustomizingBarManager() const;
};

// ---------------------------------------------------------------------------
// The item-class registry: which control class shows an item class, and
// whether customization offers the class.

struct TqmBarItemClassRecord {
  TClass ItemClass = nullptr;
  TClass ItemControlClass = nullptr;
  bool Visible = false;
};

class TqmBarItemList : public TObject {
  QM_CLASS(TqmBarItemList, TObject)
 public:
  void Add(TClass AItemClass, TClass AItemControlClass, bool AVisible);
  int Count() const { return static_cast<int>(FRecords.size()); }
  const TqmBarItemClassRecord& Records(int AIndex) const;
  // The position of the item class's record, -1 when it is not registered.
  int IndexOf(TClass AItemClass) const;

 private:
  std::vector<TqmBarItemClassRecord> FRecords;
};

// ---------------------------------------------------------------------------
// The bar control: here only what the registries need of it, the window that
// shows item links, owned by its bar manager and known to the list of live
// bar controls from its creation to its destruction.

class TCustomqmBarControl : public TCustomControl {
  QM_CLASS(TCustomqmBarControl, TCustomControl)
 public:
  explicit TCustomqmBarControl(TComponent* AOwner);
  ~TCustomqmBarControl() override;
  // The owner, nil when it is not a bar manager.
  TqmBarManager* BarManager() const;
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }

  // The links the control shows; the links own the control.
  TqmBarItemLinks* ItemLinks() const { return FItemLinks; }
  virtual void SetItemLinks(TqmBarItemLinks* AValue) { FItemLinks = AValue; }
  // The steps the links call; the toolbars and menus refine them.
  virtual bool ShowsGroupSeparators() { return true; }
  // The set or the order of the shown links changed.
  virtual void LayoutChanged() { Invalidate(); }
  // Brings the control up to date with its links.
  virtual void UpdateFromLinks() { Invalidate(); }
  virtual void RepaintBar() { Invalidate(); }

  TqmBarItemLink* FSelectedLink = nullptr;    // borrowed: one of FItemLinks
  TqmBarItemLink* FPrevTrackedLink = nullptr;  // borrowed: one of FItemLinks

  // The height of one line of item text with its margins, which the
  // painter measures menu text areas by.
  Integer TextSize() const { return FTextSize; }
  void SetTextSize(Integer AValue) { FTextSize = AValue; }
  // Paints the control's background over the rectangle, with the brush
  // where the control has no background image: the toolbar and menu
  // windows paint theirs, this base the brush alone.
  virtual void DrawBackgroundPart(HDC DC, const TRect& ADestRect, HBRUSH ABrush);

 private:
  TqmBarItemLinks* FItemLinks = nullptr;  // borrowed: the links own their control
  Integer FTextSize = 0;
};

// ---------------------------------------------------------------------------
// Registries and singletons

using TqmBarManagerNotifyProc = void (*)(TqmBarManager* AManager);

// The list of all bar managers; nil outside the unit's life.
TqmBarManagerList* BarManagerList();

void RegisterBarItemClass(TClass AItemClass, TClass AItemControlClass, bool AVisible);
// Made on the first call; nil once the unit has begun to end and it was
// never made.
TqmBarItemList* GetBarItemClassRegistry();

// The menu or toolbar that holds keyboard or mouse tracking now; set by the
// bar controls themselves.
TCustomqmBarControl* GetActiveBarControl();
void SetActiveBarControl(TCustomqmBarControl* AControl);
TqmBarManager* GetActiveBarManager();
// An active control exists, has a window, and that window and all its
// parents are enabled.
bool IsActiveBarControlEnabled();

void RegisterLiveBarControl(TCustomqmBarControl* AControl);
void UnregisterLiveBarControl(TCustomqmBarControl* AControl);
// For a control remembered earlier: whether it still exists.
bool IsLiveBarControl(const TCustomqmBarControl* AControl);

// An empty bitmap whose OnChange is AOnChange, for glyphs whose change must
// reach their owner. The caller owns it.
TBitmap* CreateNotifyingBitmap(const TNotifyEvent& AOnChange);

// The first manager subscribes the bars' keyboard, mouse and window-procedure
// hooks; the last one to go takes them off again.
void RegisterBarManager(TqmBarManager* AManager);
void UnregisterBarManager(TqmBarManager* AManager);
void RemoveBarHooks();
// Extension points, nil by default: told after a manager joins or leaves
// the list of all bar managers.
void SetBarManagerNotifications(TqmBarManagerNotifyProc AAdded, TqmBarManagerNotifyProc ARemoved);

// Object links: the object a link refers to (nil once it is gone or for a
// nil link), and the release of a link that clears the variable first, so
// that nothing reached from the release finds it set.
TObject* ObjectOfObjectLink(kit::TwkObjectLink* ALink);
void FreeAndNilObjectLink(kit::TwkObjectLink*& ALink);

// ---------------------------------------------------------------------------
// Windows and forms

// From the window up through parents while the window is a child window:
// the first that belongs to a control of the class library; nil when none.
TWinControl* FindVCLParentOfChildWindow(HWND AWnd);
// The first control of the class library from the window up through all
// its parents.
TWinControl* FindVCLControlOfWindow(HWND AWnd);
bool IsWindowOrParentFocused(HWND AWnd);
bool IsWindowParentOf(HWND AWnd, HWND AParent);
// True also for a zero window.
bool IsWindowOfOtherProcess(HWND AWnd);
// Activates the first non-child window at or above AWnd.
void ActivateTopLevelWindowOf(HWND AWnd);
// The active window's form (its active MDI child when it has one) when that
// window and its parents are enabled; nil otherwise.
TCustomForm* GetActiveFormOrMDIChild();
TCustomForm* FindFormAboveControl(TControl* AControl, TqmBarFormKind AFormKind);
// The nearest form from the component's windowed owner.
TCustomForm* GetComponentNearestForm(TComponent* AComponent);
TCustomForm* GetBarManagerOwnerForm(TqmBarManager* AManager, TqmBarFormKind AFormKind);
// Sends a cancel-mode to the active window's form, when it is a form.
void CancelActiveFormMode();
// Removes the window's pending WM_CHAR messages from the queue.
void KillPendingCharMessages(HWND AWnd);
// Loading as an ancestor of an inherited form: csLoading and csAncestor
// set, csReading clear.
bool IsLoadingAsAncestor(TComponent* AComponent);

// ---------------------------------------------------------------------------
// Bar managers

// The object itself when it is a manager, else the first manager it owns.
TqmBarManager* ResolveBarManager(TObject* AObject);
// From the component's windowed owner (or the component) up through the
// class library's parents of its window: the first that resolves to a manager.
TqmBarManager* FindBarManagerForComponent(TComponent* AComponent);
TqmBarManager* BarManagerOfWindow(HWND AWnd);
bool IsWindowAboveBarManager(TqmBarManager* AManager, HWND AWnd);
bool IsControlInsideControl(TControl* AParent, TControl* AControl);
bool IsControlInsideManagerOwner(TqmBarManager* AManager, TControl* AControl);
bool IsWindowInsideControl(TControl* AControl, HWND AWnd);

// ---------------------------------------------------------------------------
// Text and values

// The 1-based position of the accelerator character, 0 when there is none;
// "&&" marks nothing, and with AModify the marks are deleted from the text
// and the position is one in the text as modified.
int GetAccelCharPos(String& AText, bool AModify);
String StripBarAccelChars(const String& AText);
// " (" + shortcut text + ")", empty when the shortcut has no text.
String ShortCutToHintSuffix(TShortCut AShortCut);
// The shortcut of a key message: the key plus the Shift, Control and Alt
// (the message's context bit) flags.
TShortCut ShortCutFromKeyMessage(Word AKey, LPARAM AKeyData);
TqmBarItemVisible BoolToItemVisible(bool AValue);
// 255 for an empty set.
uint8_t HighestViewLevelOf(const TqmBarItemViewLevels& AViewLevels);
// The names of an enumeration's values from its minimum to its maximum; of
// a set type, those of its element type. Empty for other types.
void EnumTypeToStringArray(PTypeInfo ATypeInfo, std::vector<String>& AArray);
void SetTypeToStringArray(PTypeInfo ATypeInfo, std::vector<String>& AArray);

// ---------------------------------------------------------------------------
// Components: what the designer and the customization form select

// How the designer and the customization form handle a selected object of
// the bars. Components answer it without counting references: their owner
// decides how long they live.
struct IqmBarSelectableItem : virtual IInterface {
  QM_IID(IqmBarSelectableItem, "{6DCCAA42-48D0-4D7D-BEDF-1EADC2197131}")
  virtual bool AllowsDeletion() = 0;
  // Clears AReference and frees the object when deletion is allowed.
  virtual void DeleteIfAllowed(IqmBarSelectableItem*& AReference, bool ADestruction) = 0;
  virtual void ApplyCustomizationAction(TqmBarCustomizationAction AAction) = 0;
  virtual TqmBarManager* GetBarManager() = 0;
  virtual TPersistent* GetInstance() = 0;
  virtual void GetMasterObjects(TqmObjectList* AList) = 0;
  virtual void GetNextSelectableItem(IqmBarSelectableItem*& AItem) = 0;
  virtual TPersistent* GetSelectableParent() = 0;
  virtual TqmBarSelectionStatus GetSelectionStatus() = 0;
  virtual TqmBarCustomizationActions GetAllowedCustomizationActions() = 0;
  virtual void InvalidateSelection() = 0;
  virtual bool IsComplex() = 0;
  virtual bool IsSelected() = 0;
  virtual void SelectComponent(TqmBarSelectionOperation ASelectionOperation) = 0;
  virtual bool SelectParentComponent() = 0;
  virtual void SelectionChanged() = 0;
};

// What holds item links (a bar, a sub item, a popup menu, a menu of its
// own): it decides which items its links may show and makes the control
// that shows them.
struct IqmBarLinksOwner : virtual IInterface {
  QM_IID(IqmBarLinksOwner, "{1CB4E538-769E-45F4-9BE3-20814F440106}")
  // False, with the reason in AErrorText, for an item that may not stand here.
  virtual bool CanContainItem(TqmBarItem* AItem, String& AErrorText) = 0;
  // The control that shows the links; the links own it.
  virtual TCustomqmBarControl* CreateBarControl() = 0;
  // Nil when the owner holds no links.
  virtual TqmBarItemLinks* GetItemLinks() = 0;
};

// Told of every change of a component it listens to.
struct IqmBarComponentListener : virtual IInterface {
  QM_IID(IqmBarComponentListener, "{5E594B1F-C8BD-479B-8A22-E2E04545D354}")
  // AComponent is nil when the component changed as a whole.
  virtual void Changed(TqmBarComponent* AComponent) = 0;
};

// The base of the bars' selectable components (items, popup menus, groups).
class TqmBarComponent : public TComponent, public virtual IqmBarSelectableItem {
  QM_CLASS(TqmBarComponent, TComponent)
  QM_INTERFACES(IqmBarSelectableItem)
 public:
  explicit TqmBarComponent(TComponent* AOwner);
  ~TqmBarComponent() override;

  // Listeners are held without a reference; each removes itself before it goes.
  void AddChangeListener(IqmBarComponentListener* AListener);
  void RemoveChangeListener(IqmBarComponentListener* AListener);
  int ChangeListenerCount() const { return static_cast<int>(FChangeNotifies.size()); }

  TqmBarManager* BarManager() const { return FBarManager; }
  bool Enabled() const { return GetEnabled(); }
  TqmBarItemVisible Visible() const { return GetVisible(); }

  virtual void NotifyChangeListeners(bool ANilSender);
  virtual bool GetEnabled() const { return FEnabled; }
  virtual TqmBarItemVisible GetVisible() const { return FVisible; }
  virtual void SetBarManager(TqmBarManager* AValue) { FBarManager = AValue; }
  virtual void SetEnabled(bool AValue) { FEnabled = AValue; }
  virtual void SetVisible(TqmBarItemVisible AValue) { FVisible = AValue; }

  // IqmBarSelectableItem
  bool AllowsDeletion() override;
  void DeleteIfAllowed(IqmBarSelectableItem*& AReference, bool ADestruction) override;
  void ApplyCustomizationAction(TqmBarCustomizationAction) override {}
  TqmBarManager* GetBarManager() override { return FBarManager; }
  TPersistent* GetInstance() override { return this; }
  void GetMasterObjects(TqmObjectList* AList) override;
  void GetNextSelectableItem(IqmBarSelectableItem*& AItem) override { AItem = nullptr; }
  TPersistent* GetSelectableParent() override { return TComponent::Owner(); }
  TqmBarSelectionStatus GetSelectionStatus() override;
  TqmBarCustomizationActions GetAllowedCustomizationActions() override { return {caDelete}; }
  void InvalidateSelection() override {}
  bool IsComplex() override { return false; }
  bool IsSelected() override;
  void SelectComponent(TqmBarSelectionOperation ASelectionOperation) override;
  bool SelectParentComponent() override { return false; }
  void SelectionChanged() override {}

 protected:
  TqmBarManager* FBarManager = nullptr;  // borrowed: the manager the component belongs to

 private:
  std::vector<IqmBarComponentListener*> FChangeNotifies;  // borrowed
  bool FEnabled = true;
  TqmBarItemVisible FVisible = ivAlways;
};

// The list in which the manager keeps its items and groups, and a group its
// members: it listens to its members and tells of their changes.
class TqmBarComponentList : public kit::TwkComponentList, public virtual IqmBarComponentListener {
  QM_CLASS(TqmBarComponentList, kit::TwkComponentList)
 public:
  TqmBarComponentList() = default;
  // Stops listening to the members while this class still hears of them.
  ~TqmBarComponentList() override;

  TqmBarComponent* Items(int AIndex) const { return static_cast<TqmBarComponent*>(inherited::Items(AIndex)); }

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // IqmBarComponentListener
  void Changed(TqmBarComponent* AComponent) override;

 protected:
  void NotifyItem(TComponent* AItem, TListNotification AAction) override;
  TClass AcceptedItemClass() override { return TqmBarComponent::StaticClass(); }
};

// Binds items and other groups, so that enabling or showing the group
// enables or shows all of them.
class TqmBarGroup : public TqmBarComponent {
  QM_CLASS(TqmBarGroup, TqmBarComponent)
 public:
  explicit TqmBarGroup(TComponent* AOwner);
  ~TqmBarGroup() override;

  int Count() const { return FItems->Count(); }
  TqmBarComponent* Items(int AIndex) const { return FItems->Items(AIndex); }
  // The position in the manager's group list, -1 without a manager.
  int Index() const;
  void SetIndex(int AValue);
  int IndexOf(TqmBarComponent* AItem) const { return FItems->IndexOf(AItem); }
  // A group that is this one or holds it at any depth raises EqmException
  // and leaves the group as it was.
  void Add(TqmBarComponent* AItem);
  void Delete(int AIndex) { FItems->Delete(AIndex); }
  void Move(int AFromIndex, int AToIndex) { FItems->Move(AFromIndex, AToIndex); }
  void Remove(TqmBarComponent* AItem) { FItems->Remove(AItem); }
  // Whether the group holds AItem, itself or in a member group at any depth.
  bool Contains(TqmBarComponent* AItem) const;

  void SetEnabled(bool AValue) override;
  void SetVisible(TqmBarItemVisible AValue) override;

  TComponent* GetParentComponent() override;
  bool HasParent() override { return FBarManager != nullptr; }
  void SetParentComponent(TComponent* AParent) override;
  void SetName(const String& AName) override;
  void Loaded() override;

 protected:
  void DefineProperties(TFiler* AFiler) override;

 private:
  // The members' names, as the stream has them or as the members give them.
  int StoredCount() const;
  String StoredName(int AIndex) const;
  bool DiffersFrom(const TqmBarGroup* AAncestor) const;
  void ReadItems(TReader* AReader);
  void WriteItems(TWriter* AWriter);
  TComponent* FindMember(const String& AName) const;

  TOwned<TqmBarComponentList> FItems;  // the members are not owned
  TOwned<TStringList> FItemsNames;     // only between reading and Loaded
};

// ---------------------------------------------------------------------------
// Items

enum TqmBarPaintStyle : uint8_t { psStandard, psCaption, psCaptionInMenu, psCaptionGlyph };
QM_ENUM_INFO(TqmBarPaintStyle, "TqmBarPaintStyle", {"psStandard", "psCaption", "psCaptionInMenu", "psCaptionGlyph"})
enum TqmBarItemAlign : uint8_t { iaLeft, iaCenter, iaRight, iaClient };
QM_ENUM_INFO(TqmBarItemAlign, "TqmBarItemAlign", {"iaLeft", "iaCenter", "iaRight", "iaClient"})
enum TqmBarItemMergeKind : uint8_t { mkAdd, mkMergeByCaption, mkNone };
QM_ENUM_INFO(TqmBarItemMergeKind, "TqmBarItemMergeKind", {"mkAdd", "mkMergeByCaption", "mkNone"})

// How an item's controls look where its style says so; clDefault and nil
// leave the control's own look.
struct TqmBarItemViewParams {
  TBitmap* Bitmap = nullptr;  // borrowed: the style's
  TColor Color = clDefault;
  TFont* Font = nullptr;  // borrowed: the style's
  TColor TextColor = clDefault;
};

using TqmOnGetScreenTip = std::function<void(TObject* Sender, containers::TqmScreenTip*& AScreenTip)>;

// Ties an item to an action: while the item shows an action's value, a
// change of the action reaches the item; a value of the item's own stays.
class TqmBarItemActionLink : public TActionLink {
  QM_CLASS(TqmBarItemActionLink, TActionLink)
 public:
  explicit TqmBarItemActionLink(TObject* AClient) : TActionLink(AClient) {}
  TqmBarItem* Client() const { return FClient; }

  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHelpContextLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsShortCutLinked() override;
  bool IsVisibleLinked() override;
  bool IsOnExecuteLinked() override;
  void SetCaption(const String& AValue) override;
  void SetEnabled(bool AValue) override;
  void SetHelpContext(Integer AValue) override;
  void SetHint(const String& AValue) override;
  void SetImageIndex(Integer AValue) override;
  void SetShortCut(TShortCut AValue) override;
  void SetVisible(bool AValue) override;
  void SetOnExecute(const TNotifyEvent& AValue) override;

 protected:
  // A client that is no item raises the class library's cast error.
  void AssignClient(TObject* AClient) override;

 private:
  TqmBarItem* FClient = nullptr;  // borrowed: the item owns the link
};

// The command that bars and menus show through item links. It never draws
// itself: its data goes to the controls of its links, and it runs the click.
// An item belongs to the item list of its manager.
class TqmBarItem : public TqmBarComponent {
  QM_CLASS(TqmBarItem, TqmBarComponent)
 public:
  // The manager is the owner when it is one, else the manager owned by the
  // owner, else the first manager of the process.
  explicit TqmBarItem(TComponent* AOwner);
  // Frees the item's links first: a link never outlives its item.
  ~TqmBarItem() override;
  // Raises OnDestroy, then removes the links while the item is whole.
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void SetBarManager(TqmBarManager* AValue) override;
  void SetName(const String& AName) override;

  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }

  // Form files nest items with a category under their manager.
  bool HasParent() override { return FCategory >= 0; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* AParent) override;

  // Published properties
  TBasicAction* GetAction() const;
  void SetAction(TBasicAction* AValue);
  TqmBarItemAlign Align() const { return FAlign; }
  void SetAlign(TqmBarItemAlign AValue);
  const String& Caption() const { return GetCaption(); }
  virtual const String& GetCaption() const { return FCaption; }
  // A hint that follows the caption follows it: the short part becomes
  // the new caption without its accelerator and ellipsis.
  virtual void SetCaption(const String& AValue);
  Integer Category() const { return FCategory; }
  // A valid category moves the item to the end of that category's items in
  // the manager's list; an invalid one changes nothing.
  void SetCategory(Integer AValue);
  const String& Description() const { return FDescription; }
  void SetDescription(const String& AValue);
  // At run time, while the manager customizes, an item with a category is
  // enabled, so that the customization form shows it so.
  bool GetEnabled() const override;
  void SetEnabled(bool AValue) override;
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext AValue) { FHelpContext = AValue; }
  const String& Hint() const { return GetHint(); }
  virtual const String& GetHint() const { return FHint; }
  virtual void SetHint(const String& AValue) { FHint = AValue; }
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& AValue) { FKeyTip = AValue; }
  TqmBarItemMergeKind MergeKind() const { return FMergeKind; }
  void SetMergeKind(TqmBarItemMergeKind AValue) { FMergeKind = AValue; }
  Integer MergeOrder() const { return FMergeOrder; }
  // Negative values are 0.
  void SetMergeOrder(Integer AValue);
  containers::TqmScreenTip* ScreenTip() const { return GetScreenTip(); }
  virtual containers::TqmScreenTip* GetScreenTip() const { return FScreenTip; }
  // Watched for its freeing.
  virtual void SetScreenTip(containers::TqmScreenTip* AValue);
  void SetVisible(TqmBarItemVisible AValue) override;

  // Public properties
  // An item shown always shows when it has content (or while customizing),
  // one shown in customizing only then, one never shown never.
  bool GetActuallyVisible() const;
  bool ActuallyVisible() const { return GetActuallyVisible(); }
  // The link whose control runs the click now; nil outside a click.
  TqmBarItemLink* ClickItemLink() const { return FClickItemLink; }
  // The first link whose control is active; nil without one.
  TqmBarItemLink* CurItemLink() const;
  TObject* Data() const { return FData; }
  void SetData(TObject* AValue) { FData = AValue; }  // borrowed
  TBitmap* Glyph() const { return GetGlyph(); }
  virtual TBitmap* GetGlyph() const { return FGlyph.get(); }
  // Copies the bitmap; the copy's change reaches the links' controls.
  virtual void SetGlyph(TBitmap* AValue);
  Integer ImageIndex() const { return GetImageIndex(); }
  virtual Integer GetImageIndex() const { return FImageIndex; }
  virtual void SetImageIndex(Integer AValue);
  // The position in the manager's item list, -1 without a manager.
  Integer Index() const;
  void SetIndex(Integer AValue);
  TBitmap* LargeGlyph() const { return FLargeGlyph.get(); }
  void SetLargeGlyph(TBitmap* AValue);
  Integer LargeImageIndex() const { return FLargeImageIndex; }
  virtual void SetLargeImageIndex(Integer AValue);
  // The links that show the item, in the order they were linked; kept by
  // the links themselves.
  int LinkCount() const { return static_cast<int>(FLinks.size()); }
  // Nil outside the range.
  TqmBarItemLink* Links(int AIndex) const;
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AValue);
  bool UnclickAfterDoing() const { return FUnclickAfterDoing; }
  void SetUnclickAfterDoing(bool AValue) { FUnclickAfterDoing = AValue; }
  // Whether a link shows the item where the user can reach it.
  bool VisibleForUser() const;
  const TNotifyEvent& OnClick() const { return FOnClick; }
  // A handler set here is the item's own, even when it is the action's.
  void SetOnClick(const TNotifyEvent& AValue);

  // The values the descendants publish.
  bool CanSelect() const { return FCanSelect; }
  void SetCanSelect(bool AValue) { FCanSelect = AValue; }
  TqmBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TqmBarPaintStyle AValue);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool AValue);
  Integer Width() const { return FWidth; }
  // Negative values are ignored.
  void SetWidth(Integer AValue);

  // Stored tests: a value that comes from the action is not written.
  bool IsCaptionStored() const;
  bool IsEnabledStored() const;
  bool IsHelpContextStored() const;
  bool IsHintStored() const;
  bool IsImageIndexStored() const;
  bool IsShortCutStored() const;
  bool IsVisibleStored() const;
  bool IsOnClickStored() const;

  // The click: Click when the item takes clicks; DirectClick runs an
  // enabled item's click and reports what it raises to the application;
  // ClickThroughLink is what a link's control calls.
  virtual void Click();
  void DirectClick();
  void ClickThroughLink(TqmBarItemLink* ALink);
  // A shortcut that runs the item, or one of the items of its menus.
  virtual bool HandleShortCut(TShortCut AShortCut);

  // The caption without its first "&" and its first "...".
  String GetCleanCaption() const;
  // The hint's short part is the clean caption.
  bool IsHintFromCaption() const;
  TqmBarItemLink* GetSelectableLink() const;
  bool CanMergeWith(TqmBarItem* AItem) { return AcceptsMergeWith(AItem) && AItem->AcceptsMergeWith(this); }
  // Frees every link, the last first.
  void RemoveAllLinks();

  // What the item classes refine.
  virtual void BarManagerChanged() {}
  virtual bool CanBePlacedOn(String& AErrorText) {
    AErrorText = String();
    return true;
  }
  virtual bool CanChangePaintStyle() const { return false; }
  virtual bool AcceptsClick() const { return true; }
  virtual Integer GetActionImageIndex() const { return ImageIndex(); }
  virtual void SetActionImageIndex(Integer AValue) { SetImageIndex(AValue); }
  // The control class registered for the item's class; nil when none is.
  virtual TClass GetItemControlClass() const;
  virtual bool IsHiddenInCategory() const { return false; }
  // The links of a sub item's menu; nil for items without a menu.
  virtual TqmBarItemLinks* GetItemLinks() const { return nullptr; }
  // Whether the link's accelerator may reach the item.
  virtual bool IsEnabledForLink(TqmBarItemLink* ALink) const {
    (void)ALink;
    return Enabled();
  }
  virtual bool HasContent() const { return true; }
  virtual bool AcceptsMergeWith(TqmBarItem* AItem) const {
    (void)AItem;
    return false;
  }
  virtual bool HasHotImage() const { return false; }
  // Whether a hint that follows the caption follows it here; sub items,
  // whose hints are their own, answer False.
  virtual bool CaptionSetsHint() const { return true; }
  bool HasImageIndexes() const { return ImageIndex() >= 0 || LargeImageIndex() >= 0; }
  virtual TCustomImageList* GetCurImages() const;
  bool HasValidImage() const;
  virtual String GetDefaultCaption() const;
  virtual String GetAddMessageName() const { return String(); }
  containers::TqmScreenTip* GetScreenTipToShow();
  // The defaults, with each value the style has assigned in its place; a
  // nil style gives the defaults.
  static void GetStyleViewParams(containers::TwkStyle* AStyle, TqmBarItemViewParams& AParams);
  void UpdateActionLink();

  // The action's values: all of them, or with ACheckDefaults only where
  // the item still has its default.
  void TakeActionProperties(TBasicAction* AAction, bool ACheckDefaults);

  // IqmBarSelectableItem
  bool AllowsDeletion() override;
  void DeleteIfAllowed(IqmBarSelectableItem*& AReference, bool ADestruction) override;
  void GetMasterObjects(TqmObjectList* AList) override;
  void GetNextSelectableItem(IqmBarSelectableItem*& AItem) override;
  TqmBarCustomizationActions GetAllowedCustomizationActions() override;
  bool IsComplex() override { return LinkCount() > 1; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TqmOnGetScreenTip OnGetScreenTip;

  std::vector<TqmBarItemLink*> FLinks;  // borrowed: each link leaves the list when it goes

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  void AssignTo(TPersistent* Dest) override;
  virtual void DoClick();
  // What a change of the item's data tells; the link controls add their
  // reactions here.
  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void ImageChanged();
  virtual void LargeImageChanged();
  virtual void PaintStyleChanged() {}
  virtual void ShortCutChanged();
  virtual void VisibleChanged();
  virtual void WidthChanged() {}

 private:
  friend class TqmBarItemActionLink;
  // Renumbers items as categories move, without moving the items.
  friend class TqmBarManagerCategories;
  void DoActionChange(TObject* Sender);
  bool ActionLinked(bool (TqmBarItemActionLink::*AIsLinked)()) const;
  // The hint with its short part replaced by the clean form of ACaption.
  String HintFollowing(const String& ACaption) const;

  TOwned<TqmBarItemActionLink> FActionLink;
  TqmBarItemAlign FAlign = iaLeft;
  bool FCanSelect = true;
  String FCaption;
  Integer FCategory = -1;
  bool FCheckDefaults = false;
  TqmBarItemLink* FClickItemLink = nullptr;  // borrowed: only during a click
  TObject* FData = nullptr;                  // borrowed: the user's
  String FDescription;
  TOwned<TBitmap> FGlyph;
  THelpContext FHelpContext = 0;
  String FHint;
  Integer FImageIndex = -1;
  String FKeyTip;
  TOwned<TBitmap> FLargeGlyph;
  Integer FLargeImageIndex = -1;
  TqmBarItemMergeKind FMergeKind = mkAdd;
  Integer FMergeOrder = 0;
  TqmBarPaintStyle FPaintStyle = psStandard;
  TShortCut FShortCut = 0;
  containers::TqmScreenTip* FScreenTip = nullptr;  // borrowed: watched for its freeing
  bool FUnclickAfterDoing = false;
  Integer FWidth = 0;
  TNotifyEvent FOnClick;
  // Handlers cannot be compared: the item remembers that its handler is
  // the action's, which it is until one of its own is set.
  bool FOnClickFromAction = false;
  bool FShowCaption = false;
};

// A line between groups of items.
class TqmBarSeparator : public TqmBarItem {
  QM_CLASS(TqmBarSeparator, TqmBarItem)
 public:
  using TqmBarItem::TqmBarItem;
};

// ---------------------------------------------------------------------------
// Categories

// The flags of one category, made on the first write of one.
class TqmBarCategoryData : public TObject {
  QM_CLASS(TqmBarCategoryData, TObject)
 public:
  TqmBarItemVisible ItemsVisible = ivAlways;
  // As the form file had it; the manager applies it when loading ends.
  TqmBarItemVisible LoadedItemsVisible = ivAlways;
  bool Visible = true;
};

// The manager's categories: a category's number is its index, which every
// item of the manager holds, and the list keeps those numbers right when
// categories are inserted, deleted, moved, exchanged or sorted. It never
// stays empty: deleting the last category brings "Default" back.
class TqmBarManagerCategories : public TStringList {
  QM_CLASS(TqmBarManagerCategories, TStringList)
 public:
  explicit TqmBarManagerCategories(TqmBarManager* AOwner);
  // Frees every category's data first.
  ~TqmBarManagerCategories() override;

  // The names, and copies of the data records of another categories list:
  // two lists never share a record.
  void Assign(TPersistent* Source) override;
  void Clear() override;
  void Delete(Integer AIndex) override;
  void Insert(Integer AIndex, const String& S) override;
  void InsertObject(Integer AIndex, const String& S, TObject* AObject) override;
  void Exchange(Integer AIndex1, Integer AIndex2) override;
  void Move(Integer ACurIndex, Integer ANewIndex) override;
  // A quicksort that swaps through Exchange, so that items follow their
  // categories.
  void CustomSort(const TStringListSortCompare& ACompare) override;

  bool GetVisible(Integer AIndex) const;
  void SetVisible(Integer AIndex, bool AValue);
  TqmBarItemVisible GetItemsVisible(Integer AIndex) const;
  void SetItemsVisible(Integer AIndex, TqmBarItemVisible AValue);
  bool IndexInRange(Integer AIndex) const { return AIndex >= 0 && AIndex < Count(); }
  TqmBarCategoryData* Data(Integer AIndex) const;

 protected:
  void DefineProperties(TFiler* AFiler) override;

 private:
  // Gives every item of category A the number B.
  void Renumber(Integer A, Integer B);
  std::vector<TqmBarItem*> ItemsOf(Integer ACategory) const;
  void FreeData();
  void QuickSort(Integer L, Integer R, const TStringListSortCompare& ACompare);
  bool ItemsVisiblesDiffer(TqmBarManagerCategories* AAncestor) const;
  bool VisiblesDiffer(TqmBarManagerCategories* AAncestor) const;

  TqmBarManager* FOwner;  // borrowed: the manager that owns the list
  bool FMoving = false;
};

// ---------------------------------------------------------------------------
// Key tips

struct TqmBarKeyTipInfo {
  String KeyTip;
  TPoint BasePoint;
  TAlignment HorzAlign = taLeftJustify;
  kit::TwkAlignmentVert VertAlign = kit::vaTop;
  bool Visible = true;
  bool Enabled = true;
  TNotifyEvent OnExecute;
};

// Whoever shows key tips: adds a window for a tip and deletes it again.
struct IqmBarKeyTipWindowsManager : virtual IInterface {
  QM_IID(IqmBarKeyTipWindowsManager, "{ABA47F3E-5F8B-4A4B-863F-B70AC02F3C1D}")
  virtual void Add(const String& ACaption, const TPoint& ABasePoint, TObject*& AWindow, bool AEnabled,
                   kit::TwkAlignmentVert AVertAlign, TAlignment AHorzAlign) = 0;
  virtual void Delete(TObject* AWindow) = 0;
};

class TqmBarKeyTipData : public TObject {
  QM_CLASS(TqmBarKeyTipData, TObject)
 public:
  explicit TqmBarKeyTipData(const TqmBarKeyTipInfo& AKeyTipInfo) : FKeyTipInfo(AKeyTipInfo) {}
  String NormalizedKeyTip() const;
  void ShowKeyTipWindow(IqmBarKeyTipWindowsManager* AKeyTipWindowsManager);
  void HideKeyTipWindow(IqmBarKeyTipWindowsManager* AKeyTipWindowsManager);
  const TqmBarKeyTipInfo& KeyTipInfo() const { return FKeyTipInfo; }
  // The numbering that makes key tips unique renames them.
  void SetKeyTip(const String& AKeyTip) { FKeyTipInfo.KeyTip = AKeyTip; }
  TObject* KeyTipWindow() const { return FKeyTipWindow; }

 private:
  TqmBarKeyTipInfo FKeyTipInfo;
  TObject* FKeyTipWindow = nullptr;  // borrowed: the windows manager's, while shown
};

// ---------------------------------------------------------------------------
// The manager's option objects

class TqmBarPersistent : public TPersistent {
  QM_CLASS(TqmBarPersistent, TPersistent)
 public:
  explicit TqmBarPersistent(TqmBarManager* ABarManager) : FBarManager(ABarManager) {}
  TqmBarManager* BarManager() const { return FBarManager; }

 protected:
  TPersistent* GetOwner() override;

 private:
  TqmBarManager* FBarManager;  // borrowed: the manager that owns the object
};

class TqmBarImageOptions : public TqmBarPersistent {
  QM_CLASS(TqmBarImageOptions, TqmBarPersistent)
 public:
  explicit TqmBarImageOptions(TqmBarManager* ABarManager);
  ~TqmBarImageOptions() override;
  void Assign(TPersistent* Source) override;

  bool AnyImageListLoading() const;
  bool UsesLargeImagesForLargeIcons() const { return FUseLargeImagesForLargeIcons && FLargeImages; }
  // 16 without large icons; with them the large list's width when large
  // images are used for large icons, else 32.
  void UpdateGlyphSize();
  Integer GlyphSize() const { return FGlyphSize; }

  bool CacheGlyphs() const { return FCacheGlyphs; }
  void SetCacheGlyphs(bool AValue) { FCacheGlyphs = AValue; }
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* AValue);
  TCustomImageList* DisabledLargeImages() const { return FDisabledLargeImages; }
  void SetDisabledLargeImages(TCustomImageList* AValue);
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* AValue);
  TColor ImageListBkColor() const { return FImageListBkColor; }
  void SetImageListBkColor(TColor AValue);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* AValue);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* AValue);
  bool LargeIcons() const { return FLargeIcons; }
  void SetLargeIcons(bool AValue);
  bool MakeDisabledImagesFaded() const { return FMakeDisabledImagesFaded; }
  void SetMakeDisabledImagesFaded(bool AValue);
  bool SmoothGlyphs() const { return FSmoothGlyphs; }
  void SetSmoothGlyphs(bool AValue) { FSmoothGlyphs = AValue; }
  bool StretchGlyphs() const { return FStretchGlyphs; }
  void SetStretchGlyphs(bool AValue) { FStretchGlyphs = AValue; }
  bool UseLargeImagesForLargeIcons() const { return FUseLargeImagesForLargeIcons; }
  void SetUseLargeImagesForLargeIcons(bool AValue);
  bool UseLeftBottomPixelAsTransparent() const { return FUseLeftBottomPixelAsTransparent; }
  void SetUseLeftBottomPixelAsTransparent(bool AValue);

  TChangeLink* ImagesChangeLink() const { return FImagesChangeLink.get(); }
  TChangeLink* LargeImagesChangeLink() const { return FLargeImagesChangeLink.get(); }
  TChangeLink* HotImagesChangeLink() const { return FHotImagesChangeLink.get(); }
  TChangeLink* DisabledImagesChangeLink() const { return FDisabledImagesChangeLink.get(); }
  TChangeLink* DisabledLargeImagesChangeLink() const { return FDisabledLargeImagesChangeLink.get(); }

  // Set by the manager.
  TNotifyEvent OnImageOptionsChange;
  TNotifyEvent OnLargeIconsChange;

 private:
  void Changed();
  void LargeIconsChanged();
  void ImageListFreed(TComponent* AComponent);
  void Assign(TCustomImageList* AValue, TCustomImageList*& AField, TChangeLink* ALink);

  bool FCacheGlyphs = true;
  TCustomImageList* FDisabledImages = nullptr;       // borrowed: watched for its freeing
  TCustomImageList* FDisabledLargeImages = nullptr;  // borrowed: watched for its freeing
  TCustomImageList* FHotImages = nullptr;            // borrowed: watched for its freeing
  TColor FImageListBkColor;
  TCustomImageList* FImages = nullptr;       // borrowed: watched for its freeing
  TCustomImageList* FLargeImages = nullptr;  // borrowed: watched for its freeing
  bool FLargeIcons = false;
  bool FMakeDisabledImagesFaded = false;
  bool FSmoothGlyphs = false;
  bool FStretchGlyphs = true;
  bool FUseLargeImagesForLargeIcons = false;
  bool FUseLeftBottomPixelAsTransparent = true;
  Integer FGlyphSize = 16;
  TOwned<TChangeLink> FImagesChangeLink;
  TOwned<TChangeLink> FLargeImagesChangeLink;
  TOwned<TChangeLink> FHotImagesChangeLink;
  TOwned<TChangeLink> FDisabledImagesChangeLink;
  TOwned<TChangeLink> FDisabledLargeImagesChangeLink;
  TOwned<kit::TwkFreeNotificator> FNotifyComponent;
};

// Selectable items: the interface of an object, nil when it has none.
bool SupportsSelectableItem(TObject* AObject, IqmBarSelectableItem*& AItem);
bool SupportsSelectableItem(TObject* AObject);
IqmBarSelectableItem* QuerySelectableItem(TObject* AObject);
TPersistent* InstanceOfSelectableItem(IqmBarSelectableItem* AItem);
// Deletes, from the end, every object that does not support the interface.
void RemoveUnselectableObjects(TList<TObject*>* AList);

// ---------------------------------------------------------------------------
// Painter classes of the paint styles

// A painter class as the manager makes its painter: the class, and the
// step that makes one with the argument a style takes (the skin painter of
// a skinned look and feel, 0 otherwise).
struct TqmBarPainterClassInfo {
  TClass ClassRef = nullptr;
  TqmBarPainter* (*Create)(NativeInt AData) = nullptr;
};
using TqmBarPainterClass = const TqmBarPainterClassInfo*;

// The painter class of a painter type; instantiate it where the painter's
// header is included.
template <class TPainter>
TqmBarPainterClass BarPainterClassOf() {
  static const TqmBarPainterClassInfo info{
      TPainter::StaticClass(), [](NativeInt AData) -> TqmBarPainter* { return NewObject<TPainter>(AData); }};
  return &info;
}

// The painter class each internal paint style draws with. A style whose
// own painter has not registered draws with the base painter; the skinned
// style (bmsUseLookAndFeel) draws with the standard style's class unless a
// skin library sets one of its own. Setting nil puts the default back.
TqmBarPainterClass GetBarPainterClass(TqmBarManagerStyle AStyle);
void SetBarPainterClass(TqmBarManagerStyle AStyle, TqmBarPainterClass AClass);

// ---------------------------------------------------------------------------
// The bar manager

using TqmBarClickItemEvent = std::function<void(TObject* Sender, TqmBarItem* ClickedItem)>;
using TqmBarItemLinkEvent = std::function<void(TObject* Sender, TqmBarItemLink* ALink)>;
using TqmBarEvent = std::function<void(TqmBarManager* Sender, TqmBar* ABar)>;

// Everything of the bars on one windowed control: items and their
// categories, groups, the image options; at most one manager per owner.
class TqmBarManager : public TComponent {
  QM_CLASS(TqmBarManager, TComponent)
 public:
  // A nil owner is the application's main form; an owner that is not a
  // windowed control, or one that has a manager already, raises EqmException
  // before anything is made.
  explicit TqmBarManager(TComponent* AOwner);
  ~TqmBarManager() override;

  // The owner as a windowed control.
  TWinControl* Owner() const;
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsLoadingOrAfterLoading() const { return IsLoading() || FInternalState.Contains(bisAfterLoading); }
  bool BarsLoading() const { return FInternalState.Contains(bisBarsLoading); }
  bool IsHandleCreating() const { return FInternalState.Contains(bisHandleCreating); }
  bool IsStateSaving() const { return FInternalState.Contains(bisStateSaving); }
  bool IsCustomizing() const { return FIsCustomizing || Designing(); }
  // False for a manager on a frame placed inline in a form being designed.
  bool IsEditableInDesigner() const;
  // Once read from a form file (or while being read) and allowed to reset.
  bool IsReadingWithReset() const {
    return (FReadStateCount > 0 || ComponentState().Contains(csReading)) && FAllowReset;
  }
  TqmBarInternalStates InternalState() const { return FInternalState; }
  // The owner's form is showing and not minimized.
  bool IsOwnerShownNotMinimized();

  TCustomForm* MainForm() { return GetBarManagerOwnerForm(this, TqmBarFormKind::Nearest); }
  TCustomForm* ParentForm() { return MainForm(); }
  TCustomForm* MasterForm() { return GetBarManagerOwnerForm(this, TqmBarFormKind::MDIChildOrOutermost); }
  TCustomForm* GetTopLevelForm() { return GetBarManagerOwnerForm(this, TqmBarFormKind::Outermost); }
  // The manager found for the parent above the owner's window.
  TqmBarManager* ParentBarManager() const;

  // Groups: the manager's list of them; attaching sets the group's manager.
  TqmBarComponentList* Groups() const { return FGroups.get(); }
  void AttachGroup(TqmBarGroup* AGroup);

  // Items and categories.
  Integer ItemCount() const { return FItems->Count(); }
  // Nil outside the range.
  TqmBarItem* Items(Integer AIndex) const;
  TqmBarComponentList* ItemList() const { return FItems.get(); }
  TqmBarManagerCategories* Categories() const { return FCategories.get(); }
  void SetCategories(TqmBarManagerCategories* AValue) { FCategories->Assign(AValue); }
  // Clears the list and fills it with the items of the category, in item
  // order; answers the count.
  Integer GetAllItemsByCategory(Integer ACategory, TList<TqmBarItem*>* AList) const;
  bool GetCategoryVisible(Integer AIndex) const;
  void SetCategoryVisible(Integer AIndex, bool AValue);
  TqmBarItemVisible GetCategoryItemsVisible(Integer AIndex) const;
  void SetCategoryItemsVisible(Integer AIndex, TqmBarItemVisible AValue);
  TqmBarImageOptions* ImageOptions() const { return FImageOptions.get(); }
  void SetImageOptions(TqmBarImageOptions* AValue) { FImageOptions->Assign(AValue); }
  // Forwarded to the image options, which stream them.
  TCustomImageList* DisabledImages() const { return FImageOptions->DisabledImages(); }
  void SetDisabledImages(TCustomImageList* AValue) { FImageOptions->SetDisabledImages(AValue); }
  TCustomImageList* DisabledLargeImages() const { return FImageOptions->DisabledLargeImages(); }
  void SetDisabledLargeImages(TCustomImageList* AValue) { FImageOptions->SetDisabledLargeImages(AValue); }
  TCustomImageList* HotImages() const { return FImageOptions->HotImages(); }
  void SetHotImages(TCustomImageList* AValue) { FImageOptions->SetHotImages(AValue); }
  TColor ImageListBkColor() const { return FImageOptions->ImageListBkColor(); }
  void SetImageListBkColor(TColor AValue) { FImageOptions->SetImageListBkColor(AValue); }
  TCustomImageList* Images() const { return FImageOptions->Images(); }
  void SetImages(TCustomImageList* AValue) { FImageOptions->SetImages(AValue); }
  TCustomImageList* LargeImages() const { return FImageOptions->LargeImages(); }
  void SetLargeImages(TCustomImageList* AValue) { FImageOptions->SetLargeImages(AValue); }
  bool LargeIcons() const { return FImageOptions->LargeIcons(); }
  void SetLargeIcons(bool AValue) { FImageOptions->SetLargeIcons(AValue); }
  bool MakeDisabledImagesFaded() const { return FImageOptions->MakeDisabledImagesFaded(); }
  void SetMakeDisabledImagesFaded(bool AValue) { FImageOptions->SetMakeDisabledImagesFaded(AValue); }
  bool StretchGlyphs() const { return FImageOptions->StretchGlyphs(); }
  void SetStretchGlyphs(bool AValue) { FImageOptions->SetStretchGlyphs(AValue); }
  bool UseLargeImagesForLargeIcons() const { return FImageOptions->UseLargeImagesForLargeIcons(); }
  void SetUseLargeImagesForLargeIcons(bool AValue) { FImageOptions->SetUseLargeImagesForLargeIcons(AValue); }
  TBitmap* HelpButtonGlyph() const { return FHelpButtonGlyph.get(); }
  void SetHelpButtonGlyph(TBitmap* AValue);
  // The fonts of the bars, of floating bars' captions and of edit items;
  // each setter copies the font given.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* AValue);
  TFont* BarCaptionFont() const { return FBarCaptionFont.get(); }
  TFont* EditFont() const { return FEditFont.get(); }
  kit::TwkLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(kit::TwkLookAndFeel* AValue);
  // Another manager of the process is customizing.
  bool IsAnotherManagerCustomizing() const;

  // Records a change for the designer; nothing while loading or destroying,
  // and only noted while a lock holds.
  void NotifyDesignerModified();
  void LockDesignerModified(bool ALock, bool AInvoke = true);
  bool Modified() const { return FModified; }

  // Update locking: nested pairs; the outermost EndUpdate brings the bars
  // up to date once.
  void BeginUpdate();
  void EndUpdate(bool ACheckBarsChanges = true);
  bool IsUpdateLocked() const { return FLockUpdateCount > 0; }
  bool LockUpdate() const { return FLockUpdate; }
  void SetLockUpdate(bool AValue);

  // The designer's answers; at run time, without a design helper, the
  // defaults.
  bool CanDeleteComponent(TComponent* AComponent);
  TqmBarSelectionStatus GetSelectionStatus(TPersistent* APersistent);
  bool IsActiveSelected(TPersistent* APersistent) { return GetSelectionStatus(APersistent) == ssActiveSelected; }
  void DesignerSelectComponent(TPersistent* APersistent, TqmBarSelectionOperation AOperation);

  // The toolbars and the four dock controls along the owner's edges.
  TqmBars* Bars() const { return FBars.get(); }
  // Nil when no bar is the main menu.
  TqmBar* MainMenuBar() const { return FMainMenuBar; }
  // The first bar whose caption is exactly ACaption; nil when none.
  TqmBar* BarByCaption(const String& ACaption) const;
  // ABaseName and the first number from 1 that no bar and no component of
  // the owner has as its name.
  String GetUniqueToolbarName(const String& ABaseName) const;
  // Raises OnBarDockingStyleChange unless bars are loading.
  void DoBarDockingStyleChange(TqmBar* ABar);

  virtual void DoClickItem(TqmBarItem* AItem);
  // Raises OnItemLinkChange, except while loading.
  void DoItemLinkChange(TqmBarItemLink* ALink);
  // Menus hide rarely used items in every paint style but the standard one.
  bool CanShowRecentItems() const;

  // Paint style and painter. The paint style the bars and item controls
  // are told: Style itself, or what the look and feel stands for.
  TqmBarManagerStyle GetPaintStyle() const;
  // The style the painter is chosen by: bmsXP only with themes, and the
  // skinned style (bmsUseLookAndFeel) for a look and feel with a skin.
  TqmBarManagerStyle GetInternalPaintStyle() const;
  bool IsFlatStyle() const { return FStyle == bmsFlat; }
  // Themes serve every kind of themed object the bars draw; read again
  // each time the painter is made.
  bool ThemeAvailable() const { return FThemeAvailable; }
  // The painter every bar control of the manager draws through by default.
  TqmBarPainter* DefaultPainter() const { return FDefaultPainter.get(); }
  TqmBarPainterClass PainterClass() const { return FDefaultPainterClass; }
  virtual TqmBarPainterClass GetDefaultPainterClass() const;
  // Makes the painter again and brings the bars up to date with it; nothing
  // while the manager goes or while a change of style is being applied.
  void ApplyPaintStyle();
  // Makes a look and feel of an edit-like item control draw as the bars do.
  void AssignEditLookAndFeel(kit::TwkLookAndFeel* ALookAndFeel) const;

  // Shared colours of the flat paint styles, each the nearest colour the
  // screen shows, and their brushes, made again on a system colour change.
  static TColor GetFlatToolbarsBorderColor();
  static TColor GetFlatToolbarsColor();
  static TColor GetFlatToolbarsDownedColor();
  static TColor GetFlatToolbarsDownedSelColor();
  static TColor GetFlatToolbarsSelColor();
  HBRUSH FlatToolbarsBorderBrush() const { return FFlatToolbarsBorderBrush; }
  HBRUSH FlatToolbarsBrush() const { return FFlatToolbarsBrush; }
  HBRUSH FlatToolbarsDownedBrush() const { return FFlatToolbarsDownedBrush; }
  HBRUSH FlatToolbarsDownedSelBrush() const { return FFlatToolbarsDownedSelBrush; }
  HBRUSH FlatToolbarsSelBrush() const { return FFlatToolbarsSelBrush; }
  // The toolbar theme's fill; 0 without themes.
  HBRUSH ThemeToolbarsBrush() const { return FThemeToolbarsBrush; }
  // What the manager does when the system colours change, which it hears
  // through the component base's palette notifier: the brushes and the
  // shared Office 2003 colours again, then the bars refreshed.
  void SystemColorsChanged();

  // Fonts. The handler of Font's change: a change from outside stops the
  // system font, and the edit and caption fonts follow the font.
  void FontChanged(TObject* Sender);
  // The system menu font, or with Scaled only its height, into Font.
  void ApplySystemFont();
  // Told after the fonts changed.
  kit::TwkEventHandlerCollection* SystemFontChangedHandlers() const { return FSystemFontChangedHandlers.get(); }
  // What the manager hears of a changed system setting (a SPI_SET* code):
  // the non-client metrics bring the system font.
  void SystemInfoChanged(Integer AParameter);

  // Published properties
  bool AllowCallFromAnotherForm() const { return FAllowCallFromAnotherForm; }
  void SetAllowCallFromAnotherForm(bool AValue) { FAllowCallFromAnotherForm = AValue; }
  bool AllowReset() const { return FAllowReset; }
  void SetAllowReset(bool AValue) { FAllowReset = AValue; }
  bool AlwaysMerge() const { return FAlwaysMerge; }
  void SetAlwaysMerge(bool AValue) { FAlwaysMerge = AValue; }
  bool AlwaysSaveText() const { return FAlwaysSaveText; }
  void SetAlwaysSaveText(bool AValue) { FAlwaysSaveText = AValue; }
  bool AutoAlignBars() const { return FAutoAlignBars; }
  void SetAutoAlignBars(bool AValue);
  bool AutoDockColor() const { return FAutoDockColor; }
  void SetAutoDockColor(bool AValue);
  bool AutoHideEmptyBars() const { return FAutoHideEmptyBars; }
  void SetAutoHideEmptyBars(bool AValue) { FAutoHideEmptyBars = AValue; }
  bool Scaled() const { return FScaled; }
  // Switched on without the system font, it takes the system font's height.
  void SetScaled(bool AValue);
  Integer ButtonArrowWidth() const { return FButtonArrowWidth; }
  // Values of 1 or less are ignored.
  void SetButtonArrowWidth(Integer AValue);
  bool CanCustomize() const { return FCanCustomize; }
  void SetCanCustomize(bool AValue) { FCanCustomize = AValue; }
  // With AutoDockColor, the owner's colour.
  TColor DockColor() const;
  // Turns AutoDockColor off.
  void SetDockColor(TColor AValue);
  bool IsDockColorStored() const { return !FAutoDockColor; }
  bool FlatCloseButton() const { return FFlatCloseButton; }
  void SetFlatCloseButton(bool AValue) { FFlatCloseButton = AValue; }
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext AValue) { FHelpContext = AValue; }
  bool HideFloatingBarsWhenInactive() const { return FHideFloatingBarsWhenInactive; }
  void SetHideFloatingBarsWhenInactive(bool AValue) { FHideFloatingBarsWhenInactive = AValue; }
  const String& IniFileName() const { return FIniFileName; }
  void SetIniFileName(const String& AValue) { FIniFileName = AValue; }
  Integer LargeButtonArrowWidth() const { return FLargeButtonArrowWidth; }
  // Values below 2 are ignored.
  void SetLargeButtonArrowWidth(Integer AValue);
  TqmBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
  void SetMenuAnimations(TqmBarMenuAnimations AValue);
  bool MenusShowRecentItemsFirst() const { return FMenusShowRecentItemsFirst; }
  void SetMenusShowRecentItemsFirst(bool AValue);
  uint8_t MostRecentItemsPercents() const { return FMostRecentItemsPercents; }
  // Values above 100 are 100.
  void SetMostRecentItemsPercents(uint8_t AValue);
  // How often an item must have been used to count as recently used.
  Integer MostRecentlyUsedUseCount() const { return FMostRecentlyUsedUseCount; }
  TqmBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TqmBarDockingStyles AValue) { FNotDocking = AValue; }
  const String& RegistryPath() const { return FRegistryPath; }
  // Stored with a leading and a trailing "\"; an empty path stays empty.
  void SetRegistryPath(const String& AValue);
  bool ShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(bool AValue) { FShowCloseButton = AValue; }
  bool ShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
  void SetShowFullMenusAfterDelay(bool AValue);
  bool ShowHelpButton() const { return FShowHelpButton; }
  void SetShowHelpButton(bool AValue) { FShowHelpButton = AValue; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool AValue);
  bool ShowHintForDisabledItems() const { return FShowHintForDisabledItems; }
  void SetShowHintForDisabledItems(bool AValue) { FShowHintForDisabledItems = AValue; }
  bool ShowShortCutInHint() const { return FShowShortCutInHint; }
  void SetShowShortCutInHint(bool AValue);
  bool StoreInIniFile() const { return FStoreInIniFile; }
  void SetStoreInIniFile(bool AValue) { FStoreInIniFile = AValue; }
  bool StoreInRegistry() const { return FStoreInRegistry; }
  void SetStoreInRegistry(bool AValue) { FStoreInRegistry = AValue; }
  TqmBarManagerStyle Style() const { return FStyle; }
  // A change makes the painter of the new style.
  void SetStyle(TqmBarManagerStyle AValue);
  bool SunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(bool AValue) { FSunkenBorder = AValue; }
  bool UseBarHintWindow() const { return FUseBarHintWindow; }
  void SetUseBarHintWindow(bool AValue) { FUseBarHintWindow = AValue; }
  bool UseF10ForMenu() const { return FUseF10ForMenu; }
  void SetUseF10ForMenu(bool AValue) { FUseF10ForMenu = AValue; }
  bool UseFullReset() const { return FUseFullReset; }
  void SetUseFullReset(bool AValue) { FUseFullReset = AValue; }
  bool UseSystemFont() const { return FUseSystemFont; }
  // Switched on, the font becomes the system menu font.
  void SetUseSystemFont(bool AValue);
  Integer WaitForDockingTime() const { return FWaitForDockingTime; }
  // Negative values are ignored.
  void SetWaitForDockingTime(Integer AValue);

  TqmBarClickItemEvent OnClickItem;
  // A link was made (not while loading), is being freed (not while the
  // manager goes), or changed.
  TqmBarItemLinkEvent OnItemLinkAdd;
  TqmBarItemLinkEvent OnItemLinkDelete;
  TqmBarItemLinkEvent OnItemLinkChange;
  // A bar joined the manager's bars (not while loading), is being freed
  // (not while the manager goes), or changed its docking style.
  TqmBarEvent OnBarAdd;
  TqmBarEvent OnBarDelete;
  TqmBarEvent OnBarDockingStyleChange;

  void Loaded() override;
  void SetName(const String& AName) override;
  void GetChildren(const std::function<void(TComponent* Child)>& AProc, TComponent* ARoot) override;
  TComponent* GetChildOwner() override { return TComponent::Owner(); }

 protected:
  void SetChildOrder(TComponent* AChild, int AOrder) override;

  bool FIsCustomizing = false;

 private:
  friend class TqmBar;
  // What the customization form shows of the options, once it is open.
  void OptionsChanged();
  static TComponent* CheckedOwner(TComponent* AOwner);
  // Paint style, brushes and fonts (BarManagerStyle.cpp).
  void CreatePainter();
  void RefreshBarsLook();
  void LookAndFeelChanged(kit::TwkLookAndFeel* Sender, TSet<kit::TwkLookAndFeelValue> AChangedValues);
  void CreateFlatToolbarsBrushes();
  void CreateThemeToolbarsBrush();
  void DeleteBrushes();
  void StartPaintStyle();
  void EndPaintStyle();

  bool FAllowCallFromAnotherForm = false;
  bool FAllowReset = true;
  bool FAlwaysMerge = false;
  bool FAlwaysSaveText = false;
  bool FAutoAlignBars = false;
  bool FAutoDockColor = true;
  bool FAutoHideEmptyBars = false;
  Integer FButtonArrowWidth = 11;
  bool FCanCustomize = true;
  bool FDesignerModifiedInvoked = false;
  TColor FDockColor = clBtnFace;
  bool FFlatCloseButton = false;
  THelpContext FHelpContext = 0;
  bool FHideFloatingBarsWhenInactive = true;
  String FIniFileName;
  TqmBarInternalStates FInternalState;
  Integer FLargeButtonArrowWidth = 13;
  Integer FLockDesignerModifiedCount = 0;
  bool FLockUpdate = false;
  Integer FLockUpdateCount = 0;
  TqmBarMenuAnimations FMenuAnimations = maNone;
  bool FMenusShowRecentItemsFirst = true;
  bool FModified = false;
  uint8_t FMostRecentItemsPercents = 95;
  Integer FMostRecentlyUsedUseCount = 20;
  TqmBarDockingStyles FNotDocking;
  Integer FReadStateCount = 0;
  String FRegistryPath;
  bool FScaled = true;
  bool FShowCloseButton = false;
  bool FShowFullMenusAfterDelay = true;
  bool FShowHelpButton = false;
  bool FShowHint = true;
  bool FShowHintForDisabledItems = true;
  bool FShowShortCutInHint = false;
  bool FStoreInIniFile = false;
  bool FStoreInRegistry = false;
  TqmBarManagerStyle FStyle = bmsUseLookAndFeel;
  bool FSunkenBorder = false;
  bool FUseBarHintWindow = true;
  bool FUseF10ForMenu = true;
  bool FUseFullReset = false;
  bool FUseSystemFont = true;
  Integer FWaitForDockingTime = 21;
  TOwned<TqmBarComponentList> FItems;
  TOwned<TqmBarManagerCategories> FCategories;
  TOwned<TqmBarComponentList> FGroups;
  TOwned<TqmBarImageOptions> FImageOptions;
  TOwned<TBitmap> FHelpButtonGlyph;
  TOwned<kit::TwkLookAndFeel> FLookAndFeel;
  TOwned<TFont> FBarCaptionFont;
  TOwned<TFont> FEditFont;
  TOwned<TFont> FFont;
  bool FInternalFontChange = false;
  std::unique_ptr<kit::TwkEventHandlerCollection> FSystemFontChangedHandlers;
  bool FThemeAvailable = false;
  TOwned<TqmBarPainter> FDefaultPainter;
  TqmBarPainterClass FDefaultPainterClass = nullptr;
  std::unique_ptr<kit::TqmThemeChangedNotificator> FThemeChangedNotificator;
  std::unique_ptr<kit::TwkSystemPaletteChangedNotifier> FSystemColorsNotifier;
  // Hears the system settings for the manager while it is registered.
  TOwned<TObject> FSystemInfoListener;
  HBRUSH FFlatToolbarsBorderBrush = nullptr;
  HBRUSH FFlatToolbarsBrush = nullptr;
  HBRUSH FFlatToolbarsDownedBrush = nullptr;
  HBRUSH FFlatToolbarsDownedSelBrush = nullptr;
  HBRUSH FFlatToolbarsSelBrush = nullptr;
  HBRUSH FThemeToolbarsBrush = nullptr;
  TOwned<TqmBars> FBars;  // made last: its docks and bars read the manager
  TqmBar* FMainMenuBar = nullptr;  // borrowed: one of FBars; the bar clears it as it goes
};

void InitializeBarUnit();
void FinalizeBarUnit();

}  // namespace bars
